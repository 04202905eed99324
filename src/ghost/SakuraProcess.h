// The ghosts a ghost host lists in its shared memory: one entry per ghost,
// each a set of keys and values ("hwnd", "name", "keroname"...), read from
// the text of one or more shared-memory objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Classes.h"
#include "platform/Exception.h"

namespace sorvandel {

class TSakuraSeeker;

class ESakuraSeekerError : public Exception {
  using Exception::Exception;
};

extern const char kMutexHandleError[];   // "Mutexハンドルを取得できませんでした"
extern const char kMutexTimeoutError[];  // "Mutex同期タイムアウト"
extern const char kFmoError[];           // "FMOを取得できませんでした"

class TSakuraProcess : public TObject {
 public:
  explicit TSakuraProcess(TSakuraSeeker* seeker) : seeker_(seeker) {}
  std::string ClassName() const override { return "TSakuraProcess"; }

  // Keys compare without regard to letter case and keep the place where they
  // were first set; an empty value removes the key.
  void SetValue(const std::string& key, const std::string& value);
  // Empty when the key is missing.
  std::string GetValue(const std::string& key) const;
  // The keys and values in the order the keys were first set.
  std::vector<std::pair<std::string, std::string>> Values() const;

  // The "hwnd" value as a signed 32-bit integer; 0 when missing or no integer.
  std::int32_t HWnd() const;
  std::string Name() const { return GetValue("name"); }
  std::string KeroName() const { return GetValue("keroname"); }
  // Name, ",", KeroName: what an SSTP request's "IfGhost" names.
  std::string IfGhostName() const { return Name() + "," + KeroName(); }

  std::string Id;               // the text before the first "." of the lines
  std::string FileMappingName;  // the object the entry was first read from
  TSakuraSeeker* Seeker() const { return seeker_; }

 private:
  // A host may give one entry any number of keys. Past a few, the keys are
  // found through an index by their folded form, and a removed key leaves
  // a slot with an empty value (no kept key has one) until the slots are
  // closed up.
  static constexpr std::size_t kIndexFrom = 16;
  std::size_t Find(const std::string& key) const;  // a live slot, or npos
  void Reindex();

  TSakuraSeeker* seeker_;
  std::vector<std::pair<std::string, std::string>> slots_;
  std::unordered_map<std::string, std::size_t> index_;  // folded key to slot
  bool indexed_ = false;
  std::size_t removed_ = 0;  // slots with an empty value
};

// The entries of one detection, in the order of their first line across the
// objects read. Owns its entries.
class TSakuraProcessList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises the list-index error outside 0 to Count - 1.
  TSakuraProcess* Processes(int index) const;
  void Clear();

  // The first entry whose Id, or Name, equals the argument byte for byte.
  // Ids are unique in the list: AddText gives each its one entry.
  TSakuraProcess* ProcessById(const std::string& id) const;
  TSakuraProcess* ProcessByName(const std::string& name) const;

  // Adds the lines of one object's text: lines of id, ".", key, 0x01 and
  // value. A line of an id already listed adds to that entry.
  void AddText(const std::string& text, const std::string& file_mapping_name, TSakuraSeeker* seeker);

 private:
  std::vector<std::unique_ptr<TSakuraProcess>> items_;
  // Each entry by its Id, compared byte for byte: a host may list hundreds
  // of thousands of lines, and each line's entry is looked up.
  std::unordered_map<std::string, TSakuraProcess*> by_id_;
};

// The text of a shared-memory view: a 32-bit little-endian declared size at
// offset 0, then the text up to its NUL byte, never read past the view's end.
// A text longer than the declared size, and a view with no NUL after offset
// 4, raise ESakuraSeekerError "FMOを取得できませんでした".
std::string FmoViewText(const unsigned char* view, std::size_t view_size);

}  // namespace sorvandel
