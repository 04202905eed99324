#include "ghost/SakuraProcess.h"

#include <cstring>
#include <utility>

#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace sorvandel {

const char kMutexHandleError[] = "Mutexハンドルを取得できませんでした";
const char kMutexTimeoutError[] = "Mutex同期タイムアウト";
const char kFmoError[] = "FMOを取得できませんでした";

std::size_t TSakuraProcess::Find(const std::string& key) const {
  if (indexed_) {
    const auto it = index_.find(FoldedText(key));
    return it != index_.end() ? it->second : std::string::npos;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].second.empty() && SameTextIgnoringCase(slots_[i].first, key)) return i;
  return std::string::npos;
}

void TSakuraProcess::Reindex() {
  // Built aside and then swapped in, so that a failure leaves slots and
  // index as they were.
  std::vector<std::pair<std::string, std::string>> live;
  live.reserve(slots_.size() - removed_);
  for (const auto& slot : slots_)
    if (!slot.second.empty()) live.push_back(slot);
  std::unordered_map<std::string, std::size_t> index;
  const bool indexed = live.size() > kIndexFrom;
  if (indexed) {
    index.reserve(live.size());
    for (std::size_t i = 0; i < live.size(); ++i) index.emplace(FoldedText(live[i].first), i);
  }
  slots_.swap(live);
  index_.swap(index);
  indexed_ = indexed;
  removed_ = 0;
}

void TSakuraProcess::SetValue(const std::string& key, const std::string& value) {
  const std::size_t at = Find(key);
  if (at != std::string::npos && !value.empty()) {
    slots_[at].second = value;
  } else if (at != std::string::npos) {
    if (!indexed_) {
      slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(at));
      return;
    }
    index_.erase(FoldedText(key));
    std::string().swap(slots_[at].first);
    std::string().swap(slots_[at].second);
    // Closed up once most slots are empty: each removal costs a constant
    // share of it.
    if (++removed_ > slots_.size() / 2) Reindex();
  } else if (!value.empty()) {
    slots_.emplace_back(key, value);
    if (indexed_) {
      try {
        index_.emplace(FoldedText(key), slots_.size() - 1);
      } catch (...) {
        slots_.pop_back();
        throw;
      }
    } else if (slots_.size() > kIndexFrom) {
      Reindex();
    }
  }
}

std::string TSakuraProcess::GetValue(const std::string& key) const {
  const std::size_t at = Find(key);
  return at != std::string::npos ? slots_[at].second : std::string();
}

std::vector<std::pair<std::string, std::string>> TSakuraProcess::Values() const {
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(slots_.size() - removed_);
  for (const auto& slot : slots_)
    if (!slot.second.empty()) values.push_back(slot);
  return values;
}

std::int32_t TSakuraProcess::HWnd() const { return TryStrToInt(GetValue("hwnd")).value_or(0); }

TSakuraProcess* TSakuraProcessList::Processes(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return items_[static_cast<std::size_t>(index)].get();
}

void TSakuraProcessList::Clear() {
  by_id_.clear();
  items_.clear();
}

TSakuraProcess* TSakuraProcessList::ProcessById(const std::string& id) const {
  const auto it = by_id_.find(id);
  return it != by_id_.end() ? it->second : nullptr;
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
    // The first line of an id makes its entry, at the end of the list;
    // every later one, from this text or a later one, adds to it.
    TSakuraProcess* entry = ProcessById(id);
    if (entry == nullptr) {
      auto made = std::make_unique<TSakuraProcess>(seeker);
      made->Id = id;
      made->FileMappingName = file_mapping_name;
      entry = made.get();
      items_.push_back(std::move(made));
      // A parse cut short by an error keeps what it made: list and index
      // must then still agree.
      try {
        by_id_.emplace(std::move(id), entry);
      } catch (...) {
        items_.pop_back();
        throw;
      }
    }
    entry->SetValue(key, value);
  }
}

std::string FmoViewText(const unsigned char* view, std::size_t view_size) {
  // The view opens with the text's declared length, 32 bits little-endian.
  constexpr std::size_t kLengthBytes = 4;
  if (view_size < kLengthBytes) throw ESakuraSeekerError(kFmoError);
  const std::uint32_t bits = static_cast<std::uint32_t>(view[0]) | static_cast<std::uint32_t>(view[1]) << 8 |
                             static_cast<std::uint32_t>(view[2]) << 16 |
                             static_cast<std::uint32_t>(view[3]) << 24;
  const auto declared = static_cast<std::int32_t>(bits);
  const unsigned char* text = view + kLengthBytes;
  const auto* nul = static_cast<const unsigned char*>(std::memchr(text, 0, view_size - kLengthBytes));
  // Without its NUL the text may be cut anywhere, a window handle too: a
  // request could then go to some other window.
  if (nul == nullptr) throw ESakuraSeekerError(kFmoError);
  const auto length = static_cast<std::int64_t>(nul - text);
  if (length > declared) throw ESakuraSeekerError(kFmoError);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

}  // namespace sorvandel
