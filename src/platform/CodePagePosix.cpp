#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "platform/CodePage.h"

namespace sorvandel {

namespace {

// Converts `in` with `cd`; a sequence that does not convert becomes
// `replacement` and is passed by `skip` bytes.
std::string Convert(const char* to, const char* from, const std::string& in, const std::string& replacement,
                    std::size_t skip) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char buffer[4096];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    std::size_t result = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or cut sequence: replace it and go on after it.
      out += replacement;
      std::size_t n = std::min(skip, left);
      src += n;
      left -= n;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::u16string ShiftJisToUtf16(const std::string& text) {
  const std::string bytes = Convert("UTF-16LE", "CP932", text, std::string("\xFB\x30", 2), 1);
  std::u16string wide(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return wide;
}

std::string Utf16ToShiftJis(const std::u16string& text) {
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return Convert("CP932", "UTF-16LE", bytes, "?", 2);
}

}  // namespace sorvandel
