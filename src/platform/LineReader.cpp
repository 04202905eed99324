/*
 * Checks a text for any CR, LF or NUL with three whole-text searches.
 */
#include "platform/LineReader.h"

namespace sorvandel {

bool HasLineBreakOrNul(std::string_view text) {
  return text.find('\r') != text.npos || text.find('\n') != text.npos || text.find('\0') != text.npos;
}

}  // namespace sorvandel
