// The user's date and time formats, read from the locale.
#pragma once

#include "platform/DateTime.h"

namespace sorvandel {

// The short date and long time pictures, the time designators and the
// month and day names of the user's locale, in Shift_JIS.
TFormatSettings UserFormatSettings();

}  // namespace sorvandel
