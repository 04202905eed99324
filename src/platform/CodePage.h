// Shift_JIS (code page 932) <-> UTF-16 for the core, where a file comes in
// UTF-16: the Windows build converts through the system's code page 932,
// the native one through iconv's CP932.
#pragma once

#include <string>

namespace sorvandel {

std::u16string ShiftJisToUtf16(const std::string& text);
// A character code page 932 has no byte for becomes "?".
std::string Utf16ToShiftJis(const std::u16string& text);

}  // namespace sorvandel
