#include "ghost/SakuraProcess.h"

#include <algorithm>
#include <cstring>

#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace sorvandel {

const char kMutexHandleError[] = "Mutexハンドルを取得できませんでした";
const char kMutexTimeoutError[] = "Mutex同期タイムアウト";
const char kFmoError[] = "FMOを取得できませんでした";

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    // Both sides must agree on where characters begin, or they differ.
    std::size_t len = CharLength(a, i);
    if (len != CharLength(b, i)) return false;
    if (len == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

void TSakuraProcess::SetValue(const std::string& key, const std::string& value) {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const auto& pair) { return SameTextIgnoringCase(pair.first, key); });
  if (it == values_.end()) {
    if (!value.empty()) values_.emplace_back(key, value);
  } else if (value.empty()) {
    values_.erase(it);
  } else {
    it->second = value;
  }
}

std::string TSakuraProcess::GetValue(const std::string& key) const {
  for (const auto& pair : values_)
    if (SameTextIgnoringCase(pair.first, key)) return pair.second;
  return std::string();
}

std::int32_t TSakuraProcess::HWnd() const { return TryStrToInt(GetValue("hwnd")).value_or(0); }

TSakuraProcess* TSakuraProcessList::Processes(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[static_cast<std::size_t>(index)].get();
}

TSakuraProcess* TSakuraProcessList::ProcessById(const std::string& id) const {
  for (const auto& p : items_)
    if (p->Id == id) return p.get();
  return nullptr;
}

TSakuraProcess* TSakuraProcessList::ProcessByName(const std::string& name) const {
  for (const auto& p : items_)
    if (p->Name() == name) return p.get();
  return nullptr;
}

void TSakuraProcessList::AddText(const std::string& text, const std::string& file_mapping_name,
                                 TSakuraSeeker* seeker) {
  for (const std::string& line : SplitLines(text)) {
    const std::size_t dot = line.find('.');
    const std::size_t mark = line.find('\x01');
    std::string id = dot == std::string::npos ? std::string() : line.substr(0, dot);
    std::string key;
    std::string value = line;
    if (mark != std::string::npos) {
      value = line.substr(mark + 1);
      if (dot == std::string::npos)
        key = line.substr(0, mark);
      else if (mark > dot)
        key = line.substr(dot + 1, mark - dot - 1);
    }
    TSakuraProcess* entry = ProcessById(id);
    if (entry == nullptr) {
      items_.push_back(std::make_unique<TSakuraProcess>(seeker));
      entry = items_.back().get();
      entry->Id = id;
      entry->FileMappingName = file_mapping_name;
    }
    entry->SetValue(key, value);
  }
}

std::string FmoViewText(const unsigned char* view, std::size_t view_size) {
  if (view_size < 4) throw ESakuraSeekerError(kFmoError);
  const std::uint32_t bits = static_cast<std::uint32_t>(view[0]) | static_cast<std::uint32_t>(view[1]) << 8 |
                             static_cast<std::uint32_t>(view[2]) << 16 |
                             static_cast<std::uint32_t>(view[3]) << 24;
  const auto declared = static_cast<std::int32_t>(bits);
  const unsigned char* text = view + 4;
  const auto* nul = static_cast<const unsigned char*>(std::memchr(text, 0, view_size - 4));
  // Without its NUL the text may be cut anywhere, a window handle too: a
  // request could then go to some other window.
  if (nul == nullptr) throw ESakuraSeekerError(kFmoError);
  const auto length = static_cast<std::int64_t>(nul - text);
  if (length > declared) throw ESakuraSeekerError(kFmoError);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

}  // namespace sorvandel
