// Date-times as the platform keeps them: days since 30 December 1899, the
// time of day as the fraction; and their text forms in the user's formats.
#pragma once

#include <string>

namespace sorvandel {

using TDateTime = double;

// The user's formats, in the picture syntax of the Windows locale settings
// ("yyyy/MM/dd", "M/d/yyyy", "H:mm:ss", "h:mm:ss tt"). The Windows shell
// reads them from the locale; tests pin them.
struct TFormatSettings {
  std::string ShortDateFormat = "yyyy/MM/dd";
  std::string LongTimeFormat = "H:mm:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  // Names for "MMM", "MMMM", "ddd" and "dddd": January first, Sunday first.
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
};

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
  int DayOfWeek = 0;  // 0 Sunday .. 6 Saturday
};

// False when the parts are no valid calendar date (year 1 to 9999) and time
// of day (hours 0 to 23, minutes and seconds 0 to 59).
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, TDateTime& result);

TDateTimeParts DecodeDateTime(TDateTime value);

// The date in the short date format, then a blank and the time in the long
// time format; the time is left out when it is exactly midnight.
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings);
// The same, appended to `out`.
void AppendDateTimeToStr(std::string& out, TDateTime value, const TFormatSettings& settings);

// One value in a Windows date or time picture.
std::string FormatDatePicture(const std::string& picture, const TDateTimeParts& parts,
                              const TFormatSettings& settings);

}  // namespace sorvandel
