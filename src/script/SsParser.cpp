#include "script/SsParser.h"

#include <algorithm>

#include "platform/Mbcs.h"
#include "platform/SysUtils.h"

namespace sorvandel {

namespace {

const char kIndexError[] = "インデックスが範囲をこえています";
const char kElementTypeError[] = "正しいエレメントタイプを返してください";

// The script as the matcher sees it: NUL at and beyond its end.
struct Cursor {
  const std::string& s;
  unsigned char At(std::size_t i) const { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// One character of a bracket run: a lead byte with the byte after it, a
// backslash with the character after it (so an escaped "]" stays inside),
// or a single byte.
std::size_t StepInBrackets(const Cursor& c, std::size_t k) {
  unsigned char b = c.At(k);
  if (IsLeadByte(b)) return k + 2;
  if (b == '\\') {
    ++k;
    unsigned char next = c.At(k);
    if (next == 0) return k;
    return k + (IsLeadByte(next) ? 2 : 1);
  }
  return k + 1;
}

// `bang_as_backslash`: the pattern's first byte is read as a backslash, so
// that "!" lines need no copy.
int Match(const std::string& script, std::size_t pos, const std::string& pattern, bool bang_as_backslash) {
  Cursor c{script};
  std::size_t s = pos;
  std::size_t p = 0;
  while (p < pattern.size()) {
    unsigned char pb = static_cast<unsigned char>(pattern[p]);
    if (p == 0 && bang_as_backslash) pb = '\\';
    if (pb != '%') {
      if (c.At(s) != pb) return 0;
      ++s;
      ++p;
      continue;
    }
    unsigned char sb = c.At(s);
    if (sb == 0) return 0;
    if (p + 1 >= pattern.size()) {  // a lone "%" at the end matches one "%"
      if (sb != '%') return 0;
      ++s;
      ++p;
      continue;
    }
    unsigned char code = static_cast<unsigned char>(pattern[p + 1]);
    p += 2;
    switch (code) {
      case '%':
        if (sb != '%') return 0;
        ++s;
        break;
      case 'd':
        if (!IsDigit(sb)) return 0;
        ++s;
        break;
      case 'D':
        if (!IsDigit(sb)) return 0;
        while (IsDigit(c.At(s))) ++s;
        break;
      case 'm':
        if (IsLeadByte(sb)) return 0;
        ++s;
        break;
      case 'M':
        if (!IsLeadByte(sb)) return 0;
        s += 2;
        break;
      case '.':
        s += IsLeadByte(sb) ? 2 : 1;
        break;
      case 'b': {
        if (sb != '[') return 0;
        std::size_t k = s + 1;
        for (;;) {
          unsigned char b = c.At(k);
          if (b == 0) return 0;
          if (b == ']') {
            ++k;
            break;
          }
          k = StepInBrackets(c, k);
        }
        s = k;
        break;
      }
      case 'c': {
        if (sb == ']') return 0;
        std::size_t k = s;
        while (c.At(k) != 0 && c.At(k) != ']') k = StepInBrackets(c, k);
        s = k;
        break;
      }
      default:  // "%X": a literal "%" followed by the literal X
        if (sb != '%' || c.At(s + 1) != code) return 0;
        s += 2;
        break;
    }
  }
  return static_cast<int>(s - pos);
}

}  // namespace

int TSsParser::MatchPattern(const std::string& script, std::size_t pos, const std::string& pattern) {
  return Match(script, pos, pattern, false);
}

void TSsParser::InputString(const std::string& script) {
  // A NUL ends a script.
  input_ = script.substr(0, script.find('\0'));
  Parse();
}

void TSsParser::Parse() {
  markups_.clear();
  TSsMarkUpType handler_type = mtTag;
  const std::string& s = input_;
  const std::size_t n = s.size();
  Cursor c{s};
  std::string text;
  auto flush_text = [&] {
    if (!text.empty()) {
      markups_.emplace_back(mtText, std::move(text), std::string());
      text.clear();
    }
  };

  std::size_t i = 0;
  while (i < n) {
    unsigned char b = c.At(i);
    if (b == '\\') {
      unsigned char next = c.At(i + 1);
      if (next == '\\') {
        text += LeaveEscape ? "\\\\" : "\\";
        i += 2;
        continue;
      }
      if (next == '%') {
        text += LeaveEscape ? "\\%" : "%";
        i += 2;
        continue;
      }
      int len = 0;
      std::string extra;
      bool invalid = false;
      if (OnParse) {
        OnParse(this, s.substr(i), len, handler_type, extra);
        if (len > 0) {
          if (handler_type == mtInvalidTag)
            invalid = true;
          else if (handler_type != mtTag)
            throw ESsParserError(kElementTypeError);
        }
      }
      if (len <= 0) {
        const auto& lines = TagPattern.Lines();
        for (std::size_t k = 0; k < lines.size(); ++k) {
          const std::string& line = lines[k];
          if (line.empty()) continue;
          // Most lines differ from the tag in their first letter; such a
          // line is passed over without the matcher.
          bool literal_mismatch = line.size() >= 2 && line[1] != '%' && line[1] != s[i + 1];
          int matched;
          if (line[0] == '!') {
            invalid = true;
            matched = literal_mismatch ? 0 : Match(s, i, line, true);
          } else if (line[0] == '\\') {
            invalid = false;
            matched = literal_mismatch ? 0 : Match(s, i, line, false);
          } else {
            throw ESsParserError("TagPattern表記ミス " + IntToStr(static_cast<std::int64_t>(k) + 1) +
                                 " 行目");
          }
          if (matched > 0) {
            len = matched;
            break;
          }
        }
      }
      flush_text();
      if (len > 0) {
        markups_.emplace_back(invalid ? mtInvalidTag : mtTag, s.substr(i, static_cast<std::size_t>(len)),
                              std::move(extra));
        i += static_cast<std::size_t>(len);
      } else if (next == 0) {
        markups_.emplace_back(mtInvalidTag, "\\", std::string());
        i += 1;
      } else {
        std::size_t width = IsLeadByte(next) ? 3 : 2;
        markups_.emplace_back(mtInvalidTag, s.substr(i, width), std::string());
        i += width;
      }
    } else if (b == '%') {
      int len = 0;
      std::string extra;
      if (OnParse) {
        OnParse(this, s.substr(i), len, handler_type, extra);
        if (len > 0) {
          if (handler_type != mtMeta) throw ESsParserError(kElementTypeError);
          len -= 1;  // the handler counts the "%", the patterns do not
        }
      }
      ++i;
      if (len <= 0) {
        for (const auto& line : MetaPattern.Lines()) {
          if (line.empty()) continue;
          int matched = Match(s, i, line, false);
          if (matched > 0) {
            len = matched;
            break;
          }
        }
      }
      if (len > 0) {
        flush_text();
        markups_.emplace_back(mtMeta, "%" + s.substr(i, static_cast<std::size_t>(len)), std::move(extra));
        i += static_cast<std::size_t>(len);
      } else {
        text += EscapeInvalidMeta ? "\\%" : "%";
      }
    } else {
      // Plain characters up to the next backslash or "%" go in as one run.
      std::size_t j = i;
      while (j < n && s[j] != '\\' && s[j] != '%') j += IsLeadByte(s[j]) ? 2 : 1;
      text.append(s, i, std::min(j, n) - i);
      i = j;
    }
  }
  flush_text();
}

TSsMarkUpType TSsParser::MarkUpType(int index) const {
  if (!InRange(index)) throw ESsParserError(kIndexError);
  return markups_[static_cast<std::size_t>(index)].MarkType;
}

const std::string& TSsParser::Str(int index) const {
  static const std::string kNone;
  return InRange(index) ? markups_[static_cast<std::size_t>(index)].Str : kNone;
}

const std::string& TSsParser::Extra(int index) const {
  static const std::string kNone;
  return InRange(index) ? markups_[static_cast<std::size_t>(index)].Extra : kNone;
}

void TSsParser::SetExtra(int index, const std::string& extra) {
  if (!InRange(index)) throw ESsParserError(kIndexError);
  markups_[static_cast<std::size_t>(index)].SetExtra(extra);
}

}  // namespace sorvandel
