// The tokenizer with fuzzed pattern lists and settings, against a plain
// parse kept apart from its own: every line tried in list order through
// MatchPattern, which walks every run afresh. The input holds the tag
// lines, a NUL, the meta lines, a NUL, one byte of settings and the script.
// Both give the same markups, and a malformed tag line raises in both at
// the same place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"
#include "script/SsParser.h"

using namespace sorvandel;

namespace {

// The markups as "kind:text" lines, and the error text at the end if any.
std::string Reference(const TSsParser& p, const std::string& script) {
  const std::string s = script.substr(0, script.find('\0'));
  const std::size_t n = s.size();
  std::string out, text;
  auto markup = [&](char kind, const std::string& str) {
    if (!text.empty()) out += "T:" + text + "\n";
    text.clear();
    if (kind != 0) out += std::string(1, kind) + ":" + str + "\n";
  };
  auto at = [&](std::size_t i) -> unsigned char { return i < n ? static_cast<unsigned char>(s[i]) : 0; };
  std::size_t i = 0;
  while (i < n) {
    if (s[i] == '\\' && (at(i + 1) == '\\' || at(i + 1) == '%')) {
      text += p.LeaveEscape ? s.substr(i, 2) : s.substr(i + 1, 1);
      i += 2;
    } else if (s[i] == '\\') {
      int len = 0;
      bool invalid = false;
      const auto& lines = p.TagPattern.Lines();
      for (std::size_t k = 0; k < lines.size() && len == 0; ++k) {
        std::string line = lines[k];
        if (line.empty()) continue;
        invalid = line[0] == '!';
        if (line[0] != '!' && line[0] != '\\') return out + "error: TagPattern line " + std::to_string(k + 1);
        line[0] = '\\';
        len = TSsParser::MatchPattern(s, i, line);
      }
      if (len > 0) {
        markup(invalid ? 'I' : 'G', s.substr(i, static_cast<std::size_t>(len)));
        i += static_cast<std::size_t>(len);
      } else {
        const std::size_t width = at(i + 1) == 0                                      ? 1
                                  : IsLeadByte(static_cast<unsigned char>(at(i + 1))) ? 3
                                                                                      : 2;
        markup('I', s.substr(i, width));
        i += width;
      }
    } else if (s[i] == '%') {
      int len = 0;
      for (const auto& line : p.MetaPattern.Lines()) {
        if (!line.empty() && len == 0) len = TSsParser::MatchPattern(s, i + 1, line);
      }
      if (len > 0) {
        markup('M', s.substr(i, static_cast<std::size_t>(len) + 1));
        i += static_cast<std::size_t>(len) + 1;
      } else {
        text += p.EscapeInvalidMeta ? "\\%" : "%";
        ++i;
      }
    } else {
      const std::size_t width = IsLeadByte(s[i]) ? 2 : 1;
      text += s.substr(i, width);
      i += width;
    }
  }
  markup(0, "");
  return out;
}

std::string Describe(const TSsParser& p) {
  std::string out;
  for (int i = 0; i < p.Count(); ++i) out += std::string(1, "GMIT"[p.MarkUpType(i)]) + ":" + p.Str(i) + "\n";
  return out;
}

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
  std::string got;
  try {
    parser.InputString(script);
    got = Describe(parser);
  } catch (const ESsParserError& e) {
    fuzz::Check(e.Message().rfind("TagPattern", 0) == 0, "an unexpected parser error", e.Message());
    const std::string number = e.Message().substr(e.Message().find(' ') + 1);
    got = Describe(parser) + "error: TagPattern line " + number.substr(0, number.find(' '));
  }
  const std::string want = Reference(parser, script);
  fuzz::Check(got == want, "the tokenizer differs from the plain parse", "got:\n" + got + "want:\n" + want);
  if (got.find("error: ") != std::string::npos) return 0;
  std::string joined;
  for (int i = 0; i < parser.Count(); ++i) joined += parser.Str(i);
  if (parser.LeaveEscape && !parser.EscapeInvalidMeta) {
    fuzz::Check(joined == script.substr(0, script.find('\0')), "the markups are not the script", joined);
  }
  return 0;
}
