// ParsePlayUrl on any URL the browser could report, and the play links of
// both editions built from a fuzzed record (ghost, TAB, channel, TAB,
// script) read back. Reading fails only with the list-index error of a
// missing field, and a record is made only when it does not fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "editions/Edition.h"
#include "ghost/PlayLink.h"
#include "model/MessageItem.h"
#include "platform/Classes.h"
#include "platform/Exception.h"

using namespace sorvandel;

namespace {

void Read(TComponent& owner, const std::string& url) {
  const int before = owner.ComponentCount();
  try {
    TMessageItem* record = ReadPlayUrl(url, &owner);
    fuzz::Check(owner.ComponentCount() == before + 1, "no record, or more than one");
    fuzz::Check(record->Params.Count() == 1, "a play record holds one header line");
    fuzz::Check(record->ScriptText.find_first_of("\r\n") == std::string::npos, "a line break in the script");
  } catch (const EStringListError&) {
    fuzz::Check(owner.ComponentCount() == before, "a failed link left a record");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  TComponent owner(nullptr);  // the records' owner, as the main window is for the program
  Read(owner, input);
  std::size_t tab1 = input.find('\t');
  std::size_t tab2 = tab1 == std::string::npos ? tab1 : input.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) return 0;
  TMessageItem record(nullptr);
  record.IfGhost = input.substr(0, tab1);
  record.Params.Add("Channel:" + input.substr(tab1 + 1, tab2 - tab1 - 1));
  record.ScriptText = input.substr(tab2 + 1);
  Read(owner, InternetExplorerEdition().BuildPlayUrl(record));
  Read(owner, MozillaEdition().BuildPlayUrl(record));
  return 0;
}
