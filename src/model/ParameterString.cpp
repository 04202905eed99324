#include "model/ParameterString.h"

namespace sorvandel {

bool SplitHeaderLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    key = value = std::string_view();
    return false;
  }
  key = line.substr(0, colon);
  value = line.substr(colon + 1);
  return true;
}

std::string TParameterString::Key() const {
  std::string_view key, value;
  SplitHeaderLine(source_, key, value);
  return std::string(key);
}

std::string TParameterString::Value() const {
  std::string_view key, value;
  SplitHeaderLine(source_, key, value);
  return std::string(value);
}

}  // namespace sorvandel
