// Text conversions for the core, where a file comes in UTF-16 or UTF-8.
// Shift_JIS (code page 932) <-> UTF-16: the Windows build converts through
// the system's code page 932, the native one through iconv's CP932. UTF-8
// <-> UTF-16 is the same code on both.
#pragma once

#include <string>

namespace sorvandel {

std::u16string ShiftJisToUtf16(const std::string& text);
// A character code page 932 has no byte for becomes "?".
std::string Utf16ToShiftJis(const std::u16string& text);

// A byte that does not begin a well-formed UTF-8 sequence (a stray
// continuation byte, a cut, overlong or surrogate sequence, one beyond
// U+10FFFF) becomes U+FFFD, and decoding goes on at the next byte.
std::u16string Utf8ToUtf16(const std::string& text);
// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace sorvandel
