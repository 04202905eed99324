// MatchPattern on a fuzzed pattern line and script: the input holds the
// pattern, a NUL, a start position byte and the script. A match takes at
// most the bytes that remain, plus one for a double-byte step at the end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "script/SsParser.h"

using namespace sorvandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  if (nul == std::string::npos || nul + 1 >= input.size()) return 0;
  const std::string pattern = input.substr(0, nul);
  std::string script = input.substr(nul + 2);
  script = script.substr(0, script.find('\0'));
  const std::size_t pos = static_cast<unsigned char>(input[nul + 1]) % (script.size() + 1);
  const int matched = TSsParser::MatchPattern(script, pos, pattern);
  fuzz::Check(matched >= 0, "a negative match");
  fuzz::Check(static_cast<std::size_t>(matched) <= script.size() - pos + 1, "a match past the end");
  return 0;
}
