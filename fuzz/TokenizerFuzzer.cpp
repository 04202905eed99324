// The tokenizer with the shipped pattern files, on any script: it never
// fails, and its markups, read in order, give the script back (up to a
// NUL), since with the default settings every markup's text is copied.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "script/SsParser.h"

using namespace sorvandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSsParser* parser = [] {
    auto* p = new TSsParser();
    p->TagPattern = fuzz::ShippedTagPatterns();
    p->MetaPattern = fuzz::ShippedMetaPatterns();
    return p;
  }();
  const std::string script(reinterpret_cast<const char*>(data), size);
  parser->InputString(script);
  std::string joined;
  for (int i = 0; i < parser->Count(); ++i) {
    fuzz::Check(!parser->Str(i).empty(), "a markup is empty");
    fuzz::Check(parser->MarkUpType(i) != mtText || i == 0 || parser->MarkUpType(i - 1) != mtText,
                "two text runs in a row");
    joined += parser->Str(i);
  }
  fuzz::Check(joined == script.substr(0, script.find('\0')), "the markups are not the script", joined);
  return 0;
}
