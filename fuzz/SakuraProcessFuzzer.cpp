// The ghost host's shared memory: FmoViewText on the input as a whole view
// (libFuzzer's buffer is exactly that long, so a read past the view's end
// shows), and the entries of its text, or of the bytes after the declared
// size when the view is refused. FmoViewText gives the bytes up to the NUL
// or fails with the FMO error; the entries have distinct ids, every line's
// id has one, and their keys are distinct and keep non-empty values. Read
// as two objects cut at a line break, the text gives the same entries, each
// with the name of the object it was first seen in, and the same entries
// as a plain model that looks every id and key up one by one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "ghost/SakuraProcess.h"
#include "platform/Exception.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"

using namespace sorvandel;

namespace {

// What the view must give: the text up to its NUL, when there is one and
// the declared size covers it; false for the FMO error.
bool ExpectedText(const unsigned char* view, std::size_t size, std::string* text) {
  if (size < 4) return false;
  const auto* nul = static_cast<const unsigned char*>(std::memchr(view + 4, 0, size - 4));
  if (nul == nullptr) return false;
  const std::int32_t declared = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(view[0]) | static_cast<std::uint32_t>(view[1]) << 8 |
      static_cast<std::uint32_t>(view[2]) << 16 | static_cast<std::uint32_t>(view[3]) << 24);
  if (nul - (view + 4) > static_cast<std::int64_t>(declared)) return false;
  text->assign(reinterpret_cast<const char*>(view + 4), static_cast<std::size_t>(nul - (view + 4)));
  return true;
}

void CheckEntries(const TSakuraProcessList& list, const std::string& text) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Processes(i)->Name());
  // The lookups go through the list, so a long one is sampled.
  const int step = list.Count() / 64 + 1;
  std::set<std::string> ids;
  for (int i = 0; i < list.Count(); ++i) {
    TSakuraProcess* p = list.Processes(i);
    fuzz::Check(ids.insert(p->Id).second, "two entries of one id", p->Id);
    if (i % step == 0) {
      fuzz::Check(list.ProcessById(p->Id) == p, "ProcessById is not the entry of the id", p->Id);
      int first = 0;
      while (names[static_cast<std::size_t>(first)] != names[static_cast<std::size_t>(i)]) ++first;
      fuzz::Check(list.ProcessByName(names[static_cast<std::size_t>(i)]) == list.Processes(first),
                  "ProcessByName is not the first entry of the name", names[static_cast<std::size_t>(i)]);
    }
    const auto& values = p->Values();
    for (std::size_t k = 0; k < values.size(); ++k) {
      fuzz::Check(!values[k].second.empty(), "an empty value kept", values[k].first);
      fuzz::Check(p->GetValue(values[k].first) == values[k].second, "GetValue is not the key's value");
      for (std::size_t m = 0; m < k; ++m)
        fuzz::Check(!SameTextIgnoringCase(values[m].first, values[k].first), "a key twice", values[k].first);
    }
    p->HWnd();
    fuzz::Check(p->IfGhostName() == p->Name() + "," + p->KeroName(), "IfGhostName");
  }
  for (const std::string& line : SplitLines(text)) {
    const std::string id = line.substr(0, line.find('.') == std::string::npos ? 0 : line.find('.'));
    fuzz::Check(list.ProcessById(id) != nullptr, "a line's id has no entry", id);
  }
  for (int index : {-1, list.Count()}) {
    try {
      list.Processes(index);
      fuzz::Fail("Processes outside the list");
    } catch (const EStringListError&) {
    }
  }
}

// The entries as the lines define them, each id and key found by a scan.
using ModelEntry = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
std::vector<ModelEntry> ModelEntries(const std::string& text) {
  std::vector<ModelEntry> entries;
  for (const std::string& line : SplitLines(text)) {
    const std::size_t dot = line.find('.');
    const std::size_t mark = line.find('\x01');
    const std::string id = dot == std::string::npos ? std::string() : line.substr(0, dot);
    std::string key;
    std::string value = line;
    if (mark != std::string::npos) {
      value = line.substr(mark + 1);
      if (dot == std::string::npos)
        key = line.substr(0, mark);
      else if (mark > dot)
        key = line.substr(dot + 1, mark - dot - 1);
    }
    std::size_t e = 0;
    while (e < entries.size() && entries[e].first != id) ++e;
    if (e == entries.size()) entries.push_back({id, {}});
    auto& values = entries[e].second;
    std::size_t k = 0;
    while (k < values.size() && !SameTextIgnoringCase(values[k].first, key)) ++k;
    if (k == values.size()) {
      if (!value.empty()) values.emplace_back(key, value);
    } else if (value.empty()) {
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(k));
    } else {
      values[k].second = value;
    }
  }
  return entries;
}

void ParseText(const std::string& text, std::size_t cut_byte) {
  TSakuraProcessList whole;
  whole.AddText(text, "Sakura", nullptr);
  CheckEntries(whole, text);
  const std::vector<ModelEntry> model = ModelEntries(text);
  fuzz::Check(whole.Count() == static_cast<int>(model.size()), "another number of entries than the model's");
  for (int i = 0; i < whole.Count(); ++i) {
    const TSakuraProcess* p = whole.Processes(i);
    const ModelEntry& m = model[static_cast<std::size_t>(i)];
    fuzz::Check(p->Id == m.first && p->Values() == m.second, "another entry than the model's", p->Id);
  }

  const std::vector<std::string> lines = SplitLines(text);
  const std::size_t cut = cut_byte % (lines.size() + 1);
  std::string first, second;
  for (std::size_t i = 0; i < lines.size(); ++i) (i < cut ? first : second) += lines[i] + "\n";
  TSakuraProcessList merged;
  merged.AddText(first, "First", nullptr);
  const int first_count = merged.Count();
  merged.AddText(second, "Second", nullptr);
  fuzz::Check(merged.Count() == whole.Count(), "the two objects give other entries");
  for (int i = 0; i < whole.Count(); ++i) {
    const TSakuraProcess* a = whole.Processes(i);
    const TSakuraProcess* b = merged.Processes(i);
    fuzz::Check(a->Id == b->Id && a->Values() == b->Values(), "the two objects give another entry", a->Id);
    fuzz::Check(b->FileMappingName == (i < first_count ? "First" : "Second"), "the entry's object", b->Id);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string expected;
  const bool readable = ExpectedText(data, size, &expected);
  std::string text;
  try {
    text = FmoViewText(data, size);
    fuzz::Check(readable && text == expected, "FmoViewText gave another text", text);
  } catch (const ESakuraSeekerError& e) {
    fuzz::Check(!readable, "FmoViewText refused a readable view");
    fuzz::Check(e.Message() == kFmoError, "another error", e.Message());
    if (size > 4) text.assign(reinterpret_cast<const char*>(data) + 4, size - 4);
  }
  ParseText(text, size > 0 ? data[0] : 0);
  return 0;
}
