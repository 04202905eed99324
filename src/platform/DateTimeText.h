// Date-time texts read in the user's formats, as the command line takes
// them: the date in the order and with the separator of the short date
// picture, optionally followed by blanks and a time of day.
#pragma once

#include <string>

#include "platform/DateTime.h"

namespace sorvandel {

// The present year of the local clock.
int ThisYear();

// Two or three numbers joined by the date separator (two: a date of
// `current_year`; a year of one or two digits lies within 50 years of it),
// then optionally a time "h[:m[:s]]" with the time separator of the long
// time picture and an AM or PM designator before or after it. Blanks may
// surround every part. False when the text is anything else or no valid
// date and time.
bool TryStrToDateTime(const std::string& text, const TFormatSettings& settings, int current_year,
                      TDateTime& value);

}  // namespace sorvandel
