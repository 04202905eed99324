// The tokenizer with fuzzed pattern lists and settings. The input holds the
// tag lines, a NUL, the meta lines, a NUL, one byte of settings and the
// script. A malformed tag line may raise; nothing else may.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "script/SsParser.h"

using namespace sorvandel;

namespace {

std::string TakeUntilNul(std::string& rest) {
  std::size_t nul = rest.find('\0');
  std::string part = rest.substr(0, nul);
  rest = nul == std::string::npos ? std::string() : rest.substr(nul + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  TSsParser parser;
  parser.TagPattern.SetText(TakeUntilNul(rest));
  parser.MetaPattern.SetText(TakeUntilNul(rest));
  const unsigned char settings = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
  const std::string script = rest.empty() ? std::string() : rest.substr(1);
  parser.LeaveEscape = (settings & 1) == 0;
  parser.EscapeInvalidMeta = (settings & 2) != 0;
  try {
    parser.InputString(script);
  } catch (const ESsParserError& e) {
    fuzz::Check(e.Message().rfind("TagPattern", 0) == 0, "an unexpected parser error", e.Message());
    return 0;
  }
  std::string joined;
  for (int i = 0; i < parser.Count(); ++i) joined += parser.Str(i);
  if (parser.LeaveEscape && !parser.EscapeInvalidMeta) {
    fuzz::Check(joined == script.substr(0, script.find('\0')), "the markups are not the script", joined);
  }
  return 0;
}
