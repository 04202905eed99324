#include "model/MessageItem.h"

namespace sorvandel {

std::string TMessageItem::GetParameter(const std::string& key) const {
  return std::string(ParameterValue(key));
}

std::string_view TMessageItem::ParameterValue(std::string_view key) const {
  // Each line is cut as TParameterString cuts it, at its first colon (the
  // first 0x3A byte, which no second byte of Shift_JIS is), without a copy.
  for (const auto& line : Params.Lines()) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {  // empty key and value
      if (key.empty()) return std::string_view();
      continue;
    }
    if (std::string_view(line).substr(0, colon) == key) return std::string_view(line).substr(colon + 1);
  }
  return std::string_view();
}

}  // namespace sorvandel
