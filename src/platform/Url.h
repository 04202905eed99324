// Percent-coding of URLs: decoding as the HTTP library does it, and
// escaping by a rule of the caller's.
#pragma once

#include <string>
#include <string_view>

namespace sorvandel {

// Each "%" is read with the two characters after it (fewer at the end of the
// text) as a hexadecimal number: 1 to 255 gives that byte, anything else
// nothing; the characters read are dropped either way. Every other byte,
// "+" included, is copied.
std::string UrlDecode(const std::string& text);
// The same, appended to `out`.
void AppendUrlDecoded(std::string& out, std::string_view text);

// Every byte b for which escaped(b) holds as "%" and two upper-case
// hexadecimal digits; the others as they are.
template <typename Escaped>
std::string PercentEscape(const std::string& text, Escaped escaped) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (escaped(b)) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace sorvandel
