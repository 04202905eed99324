#include "model/HeadValue.h"

#include "model/ParameterString.h"

namespace sorvandel {

void THeadValue::Assign(const TPersistent* source) {
  if (auto other = dynamic_cast<const THeadValue*>(source)) {
    FList = other->FList;
    return;
  }
  TPersistent::Assign(source);
}

const std::string& THeadValue::Entry(long long index) const {
  if (index < 0 || index >= FList.Count()) RaiseListIndexError(index);
  return FList.Lines()[static_cast<std::size_t>(index)];
}

std::string THeadValue::Names(int index) const { return Entry(2LL * index); }

std::string THeadValue::ValueAt(int index) const { return Entry(2LL * index + 1); }

std::string THeadValue::Values(const std::string& key) const {
  const auto& entries = FList.Lines();
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (entries[i] == key) return entries[i + 1];
  }
  return std::string();
}

void THeadValue::SetText(const std::string& text) {
  FList.Clear();
  for (const auto& line : SplitLines(text)) {
    std::string_view key, value;
    if (!SplitHeaderLine(line, key, value) || key.empty()) continue;
    const std::size_t value_start = value.find_first_not_of(' ');
    FList.Add(std::string(key));
    FList.Add(value_start == std::string_view::npos ? std::string() : std::string(value.substr(value_start)));
  }
}

}  // namespace sorvandel
