#include "platform/StringList.h"

#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace sorvandel {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t end = text.find('\0');
  if (end == std::string::npos) end = text.size();
  std::size_t start = 0;
  while (start < end) {
    std::size_t i = start;
    while (i < end && text[i] != '\r' && text[i] != '\n') ++i;
    lines.emplace_back(text, start, i - start);
    if (i < end) i += (text[i] == '\r' && i + 1 < end && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  return lines;
}

void RaiseListIndexError(long long index) {
  throw EStringListError("リストのインデックスが範囲を超えています (" + IntToStr(index) + ")");
}

const std::string& TStringList::Strings(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return lines_[static_cast<std::size_t>(index)];
}

std::string TStringList::Text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace sorvandel
