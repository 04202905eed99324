#include "platform/LocaleWin32.h"

#include <windows.h>

#include "platform/CodePageWin32.h"

namespace sorvandel {

namespace {

// The locale's value; `value` stays as it was when the locale gives none.
void Read(LCTYPE type, std::string& value) {
  wchar_t buffer[256];
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 256);
  if (n > 0) value = WideToShiftJis(std::wstring(buffer, static_cast<std::size_t>(n - 1)));
}

}  // namespace

TFormatSettings UserFormatSettings() {
  TFormatSettings f;
  Read(LOCALE_SSHORTDATE, f.ShortDateFormat);
  Read(LOCALE_STIMEFORMAT, f.LongTimeFormat);
  Read(LOCALE_S1159, f.TimeAMString);
  Read(LOCALE_S2359, f.TimePMString);
  for (int m = 0; m < 12; ++m) {
    Read(LOCALE_SABBREVMONTHNAME1 + m, f.ShortMonthNames[m]);
    Read(LOCALE_SMONTHNAME1 + m, f.LongMonthNames[m]);
  }
  // The locale counts the days from Monday, the formats from Sunday.
  for (int d = 0; d < 7; ++d) {
    Read(LOCALE_SABBREVDAYNAME1 + (d + 6) % 7, f.ShortDayNames[d]);
    Read(LOCALE_SDAYNAME1 + (d + 6) % 7, f.LongDayNames[d]);
  }
  return f;
}

}  // namespace sorvandel
