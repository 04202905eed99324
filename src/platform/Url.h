// Percent-decoding of URLs as the HTTP library does it.
#pragma once

#include <string>

namespace sorvandel {

// Each "%" is read with the two characters after it (fewer at the end of the
// text) as a hexadecimal number: 1 to 255 gives that byte, anything else
// nothing; the characters read are dropped either way. Every other byte,
// "+" included, is copied.
std::string UrlDecode(const std::string& text);

}  // namespace sorvandel
