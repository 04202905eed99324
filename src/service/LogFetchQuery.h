// The query of the service's log CGI for the span chosen in the log fetch
// dialog: the past N hours, days or minutes, a date range, or everything
// since a moment.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DateTime.h"

namespace sorvandel {

// Which of the dialog's three radio buttons is checked. A dialog whose
// past and since buttons are both unchecked reads as the date range.
enum class TLogSpanChoice { Time, Date, From };

// What the dialog's spin edit holds: a count of units from 1 to 5000.
constexpr std::int32_t kTimeSpinEditMin = 1;
constexpr std::int32_t kTimeSpinEditMax = 5000;

// The values of the log fetch dialog's controls, named after them.
struct TLogDownControls {
  TLogSpanChoice Checked = TLogSpanChoice::Time;
  std::int32_t TimeSpinEdit = 1;
  int UnitComboBox = 0;           // selected item: 0 hours, 1 days, 2 minutes; -1 none
  TDateTime DateTimePicker1 = 0;  // start date of the range (00:00)
  TDateTime DateTimePicker2 = 0;  // end date of the range (00:00)
  TDateTime DateTimePicker3 = 0;  // date of the moment (00:00)
  TDateTime DateTimePicker4 = 0;  // time of day of the moment, on day zero
};

// The unit combo box's items, in their order.
extern const char* const kTimeUnitItems[3];

// Minutes in one of the selected unit: 60, 1440, or 1 for minutes and for
// no selection.
std::int32_t UnitFactor(int unit_index);

// The query after "?": "recent=N" (N in minutes) or the six keys of the date
// range. `now` is the present local date and time. Raises EIntOverflow
// ("Integer overflow") when N does not fit 32 bits.
std::string FetchLogQuery(const TLogDownControls& controls, TDateTime now);

// "/fetchlog.cgi?" followed by the query: what the GET asks of the host.
std::string FetchLogPath(const TLogDownControls& controls, TDateTime now);

}  // namespace sorvandel
