#include "platform/Url.h"

#include <algorithm>

namespace sorvandel {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string UrlDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendUrlDecoded(out, text);
  return out;
}

void AppendUrlDecoded(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    std::size_t digits = std::min<std::size_t>(2, text.size() - i - 1);
    int value = digits > 0 ? 0 : -1;
    for (std::size_t k = 1; k <= digits; ++k) {
      int d = HexDigit(text[i + k]);
      if (d < 0) {
        value = -1;
        break;
      }
      value = value * 16 + d;
    }
    if (value >= 1 && value <= 255) out += static_cast<char>(value);
    i += 1 + digits;
  }
}

}  // namespace sorvandel
