#include "model/HeadValue.h"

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
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::size_t value_start = line.find_first_not_of(' ', colon + 1);
    FList.Add(line.substr(0, colon));
    FList.Add(value_start == std::string::npos ? std::string() : line.substr(value_start));
  }
}

}  // namespace sorvandel
