// Number and text conversions with the platform's rules: the integer reader
// takes leading blanks, a sign and decimal or "$"/"0x"/"x" hexadecimal digits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvandel {

std::string IntToStr(std::int64_t value);

// The whole text as a signed 32-bit integer, or nothing. Hexadecimal values
// cover the 32-bit pattern (so "$FFFFFFFF" is -1); decimal ones must fit.
std::optional<std::int32_t> TryStrToInt(const std::string& text);

// As TryStrToInt, raising EConvertError "'%s' is not a valid integer value".
std::int32_t StrToInt(const std::string& text);

std::int32_t StrToIntDef(const std::string& text, std::int32_t fallback);

}  // namespace sorvandel
