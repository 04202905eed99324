/*
 * Parses integers by hand: leading spaces, a sign, an optional hexadecimal prefix, then digits
 * summed in 64 bits and bounded to 32. StrToInt and StrToIntDef wrap the optional result with an
 * exception or a fallback.
 */
#include "platform/SysUtils.h"

#include "platform/Exception.h"

namespace sorvandel {

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::optional<std::int32_t> TryStrToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A text with nothing after its spaces, sign or prefix, such as "-" or "$", is no number.
  if (i >= text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    // The check runs at each digit, so the 64-bit sum never overflows before the text is rejected.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (hex) {
    auto bits = static_cast<std::uint32_t>(value);
    // Hexadecimal negation works on the 32-bit pattern: "-$1" gives 0xFFFFFFFF, which is -1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  if (negative) {
    // A negative decimal may go one further: "-2147483648" passes, but "2147483648" fails below.
    if (value > 2147483648ull) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (value > 2147483647ull) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(const std::string& text) {
  auto value = TryStrToInt(text);
  if (!value) throw EConvertError("'" + text + "' is not a valid integer value");
  return *value;
}

std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback) {
  return TryStrToInt(text).value_or(fallback);
}

}  // namespace sorvandel
