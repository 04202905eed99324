#include "model/MessageItem.h"

#include "model/ParameterString.h"

namespace sorvandel {

std::string TMessageItem::GetParameter(const std::string& key) const {
  TParameterString line;
  for (const auto& source : Params.Lines()) {
    line.SetSource(source);
    if (line.Key() == key) return line.Value();
  }
  return std::string();
}

}  // namespace sorvandel
