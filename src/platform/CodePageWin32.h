// Shift_JIS <-> UTF-16 for the Windows API, always through code page 932:
// the data is Shift_JIS whatever the user's ANSI code page is.
#pragma once

#include <string>

namespace sorvandel {

std::wstring ShiftJisToWide(const std::string& text);
std::string WideToShiftJis(const std::wstring& text);

}  // namespace sorvandel
