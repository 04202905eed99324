#include "model/MessageItem.h"

#include "model/ParameterString.h"

namespace sorvandel {

std::string TMessageItem::GetParameter(const std::string& key) const {
  return std::string(ParameterValue(key));
}

std::string_view TMessageItem::ParameterValue(std::string_view key) const {
  // Each line is cut as TParameterString cuts it, without a copy; a line
  // without a colon has an empty key and value.
  for (const auto& line : Params.Lines()) {
    std::string_view line_key, value;
    SplitHeaderLine(line, line_key, value);
    if (line_key == key) return value;
  }
  return std::string_view();
}

}  // namespace sorvandel
