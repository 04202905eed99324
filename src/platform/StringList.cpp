#include "platform/StringList.h"

#include <atomic>

#include "platform/Exception.h"
#include "platform/LineReader.h"
#include "platform/SysUtils.h"

namespace sorvandel {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  TLineReader reader(text);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

namespace {

// True when cutting and joining again would give the text back: no NUL,
// every CR followed by LF, every LF preceded by CR, and a break at the end.
// Pages are made that way, so the check spares them the copy line by line.
bool IsCrLfLines(const std::string& text) {
  if (text.empty()) return true;
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) return false;
  if (text.find('\0') != std::string::npos) return false;
  for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
    if (at + 1 >= text.size() || text[at + 1] != '\n') return false;
  }
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
  }
  return true;
}

}  // namespace

std::string CrLfLines(std::string text) {
  if (IsCrLfLines(text)) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 32 + 2);
  TLineReader reader(text);
  for (std::string_view line; reader.Next(line);) {
    out += line;
    out += "\r\n";
  }
  return out;
}

std::uint64_t TStringList::NewVersion() noexcept {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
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
