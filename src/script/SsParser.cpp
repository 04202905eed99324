#include "script/SsParser.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <utility>

#include "platform/Mbcs.h"
#include "platform/SysUtils.h"

namespace sorvandel {

namespace ssparser_detail {

// The pattern lists sorted for the search at one backslash or "%". A line
// whose byte after the backslash (for a meta line, whose first byte) is a
// literal can only match where the script has that byte, so it is filed
// under it; every other non-empty line, a malformed tag line included
// (which raises when the search reaches it), is tried everywhere. Both
// lists hold indexes in list order, so merging them keeps the first-match
// order of the whole list.
struct Compiled {
  std::uint64_t tag_version = 0, meta_version = 0;
  std::array<std::vector<std::uint32_t>, 256> tag_by_byte;
  std::vector<std::uint32_t> tag_anywhere;
  std::array<std::vector<std::uint32_t>, 256> meta_by_byte;
  std::vector<std::uint32_t> meta_anywhere;

  void Build(const std::vector<std::string>& tags, const std::vector<std::string>& metas) {
    for (auto& lines : tag_by_byte) lines.clear();
    for (auto& lines : meta_by_byte) lines.clear();
    tag_anywhere.clear();
    meta_anywhere.clear();
    for (std::uint32_t k = 0; k < tags.size(); ++k) {
      const std::string& line = tags[k];
      if (line.empty()) continue;
      const bool well_formed = line[0] == '\\' || line[0] == '!';
      if (well_formed && line.size() >= 2 && line[1] != '%')
        tag_by_byte[static_cast<unsigned char>(line[1])].push_back(k);
      else
        tag_anywhere.push_back(k);
    }
    for (std::uint32_t k = 0; k < metas.size(); ++k) {
      const std::string& line = metas[k];
      if (line.empty()) continue;
      if (line[0] != '%')
        meta_by_byte[static_cast<unsigned char>(line[0])].push_back(k);
      else
        meta_anywhere.push_back(k);
    }
  }
};

// Where the bracket runs and digit runs that begin at each position of the
// text being parsed end. Every pattern line that asks for a run at the
// same place gets the same answer, and runs that meet share their end, so
// each byte is walked once per parse however many lines and backslashes
// ask: "\URL[" repeated without "]" stays linear. Entries of another
// generation are unknown; a new parse only starts a new generation.
struct Memo {
  struct Entry {
    std::uint32_t generation;
    std::uint32_t end;
  };
  std::uint32_t generation = 0;
  std::size_t size = 0;
  std::vector<Entry> bracket, digits;
  std::vector<std::uint32_t> path;

  // False for a text too long for the entries; the walks are then plain.
  bool Begin(std::size_t n) {
    if (n >= std::numeric_limits<std::uint32_t>::max() - 4) return false;
    if (++generation == 0) {
      bracket.clear();
      digits.clear();
      generation = 1;
    }
    size = n;
    return true;
  }
  void EnsureSize(std::vector<Entry>& entries) const {
    if (entries.size() < size) entries.resize(size, Entry{0, 0});
  }
};

}  // namespace ssparser_detail

namespace {

using ssparser_detail::Compiled;
using ssparser_detail::Memo;

const char kIndexError[] = "インデックスが範囲をこえています";
const char kElementTypeError[] = "正しいエレメントタイプを返してください";

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Where a run of plain text from the character boundary `i` ends: at the
// first backslash or "%" that begins a character, or at the end. The bytes
// are searched for first, without stepping character by character: whether
// one found begins a character shows from the lead bytes right before it,
// since a byte that can lead no character always ends one, and from there
// on the lead bytes pair off with the byte after them.
std::size_t PlainRunEnd(std::string_view s, std::size_t i) {
  for (;;) {
    std::size_t c = i;
    while (c < s.size() && s[c] != '\\' && s[c] != '%') ++c;
    if (c == s.size()) return c;
    std::size_t k = c;
    while (k > i && IsLeadByte(s[k - 1])) --k;
    if ((c - k) % 2 == 0) return c;
    i = c + 1;  // it is the second byte of a character
  }
}

// One pattern line against the script at one position. A NUL reads at and
// beyond the end of the script and ends it.
class Matcher {
 public:
  Matcher(std::string_view script, Memo* memo) : s_(script), memo_(memo) {}

  unsigned char At(std::size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }

  // `bang_as_backslash`: the pattern's first byte is read as a backslash,
  // so that "!" lines need no copy.
  int Match(std::size_t pos, std::string_view pattern, bool bang_as_backslash) const {
    std::size_t s = pos;
    std::size_t p = 0;
    while (p < pattern.size()) {
      unsigned char pb = static_cast<unsigned char>(pattern[p]);
      if (p == 0 && bang_as_backslash) pb = '\\';
      const unsigned char sb = At(s);
      if (pb != '%') {
        // No pattern byte equals the end of the script.
        if (sb == 0 || sb != pb) return 0;
        ++s;
        ++p;
        continue;
      }
      if (sb == 0) return 0;
      if (p + 1 >= pattern.size()) {  // a lone "%" at the end matches one "%"
        if (sb != '%') return 0;
        ++s;
        ++p;
        continue;
      }
      const unsigned char code = static_cast<unsigned char>(pattern[p + 1]);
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
          s = DigitsEnd(s);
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
          // The character right after the "[" is examined too.
          const std::size_t close = BracketEnd(s + 1);
          if (At(close) == 0) return 0;
          s = close + 1;
          break;
        }
        case 'c':
          if (sb == ']') return 0;
          s = BracketEnd(s);
          break;
        default: {  // "%X": a literal "%" followed by the literal X
          const unsigned char next = At(s + 1);
          if (sb != '%' || next == 0 || next != code) return 0;
          s += 2;
          break;
        }
      }
    }
    return static_cast<int>(s - pos);
  }

 private:
  // One character of a bracket run: a lead byte with the byte after it, a
  // backslash with the character after it (so an escaped "]" stays inside),
  // or a single byte.
  std::size_t Step(std::size_t k) const {
    const unsigned char b = At(k);
    if (IsLeadByte(b)) return k + 2;
    if (b == '\\') {
      ++k;
      const unsigned char next = At(k);
      if (next == 0) return k;
      return k + (IsLeadByte(next) ? 2 : 1);
    }
    return k + 1;
  }

  bool EndsBracketRun(std::size_t k) const {
    const unsigned char b = At(k);
    return b == 0 || b == ']';
  }

  // The first position, stepping by characters from k, that is a "]" or
  // the end of the script.
  std::size_t BracketEnd(std::size_t k) const {
    if (memo_ == nullptr) {
      while (!EndsBracketRun(k)) k = Step(k);
      return k;
    }
    return Walk(
        memo_->bracket, k, [this](std::size_t at) { return EndsBracketRun(at); },
        [this](std::size_t at) { return Step(at); });
  }

  // The first position from k that is no ASCII digit.
  std::size_t DigitsEnd(std::size_t k) const {
    if (memo_ == nullptr) {
      while (IsDigit(At(k))) ++k;
      return k;
    }
    return Walk(
        memo_->digits, k, [this](std::size_t at) { return !IsDigit(At(at)); },
        [](std::size_t at) { return at + 1; });
  }

  // Steps from k until `stop`, or until a position whose end is known, and
  // files the end under every position on the way.
  template <typename Stop, typename Next>
  std::size_t Walk(std::vector<Memo::Entry>& entries, std::size_t k, Stop stop, Next next) const {
    memo_->EnsureSize(entries);
    const std::uint32_t generation = memo_->generation;
    auto& path = memo_->path;
    path.clear();
    std::size_t end;
    for (;;) {
      if (k >= s_.size() || stop(k)) {
        end = k;
        break;
      }
      if (entries[k].generation == generation) {
        end = entries[k].end;
        break;
      }
      path.push_back(static_cast<std::uint32_t>(k));
      k = next(k);
    }
    for (std::uint32_t at : path) entries[at] = {generation, static_cast<std::uint32_t>(end)};
    return end;
  }

  std::string_view s_;
  Memo* memo_;
};

// Calls `try_line` with the indexes of both lists in ascending order until
// it returns true.
template <typename TryLine>
void InListOrder(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, TryLine try_line) {
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const std::uint32_t k = (j >= b.size() || (i < a.size() && a[i] < b[j])) ? a[i++] : b[j++];
    if (try_line(k)) return;
  }
}

}  // namespace

TSsParser::TSsParser(TComponent* owner) : TComponent(owner) {}

TSsParser::~TSsParser() = default;

int TSsParser::MatchPattern(const std::string& script, std::size_t pos, const std::string& pattern) {
  return Matcher(script, nullptr).Match(pos, pattern, false);
}

const Compiled& TSsParser::Patterns() {
  // Read through const references: the lists' writable Lines() counts as a
  // change.
  const TStringList& tags = TagPattern;
  const TStringList& metas = MetaPattern;
  if (!compiled_) compiled_ = std::make_unique<Compiled>();
  if (compiled_->tag_version != tags.Version() || compiled_->meta_version != metas.Version()) {
    compiled_->Build(tags.Lines(), metas.Lines());
    compiled_->tag_version = tags.Version();
    compiled_->meta_version = metas.Version();
  }
  return *compiled_;
}

void TSsParser::Tokenize(std::string_view script, TSsTokens& out) {
  out.text.clear();
  out.tokens.clear();
  out.extras.clear();
  // A NUL ends a script.
  script = script.substr(0, script.find('\0'));
  const Compiled& patterns = Patterns();
  if (!memo_) memo_ = std::make_unique<Memo>();
  const Matcher m(script, memo_->Begin(script.size()) ? memo_.get() : nullptr);
  const std::vector<std::string>& tag_lines = std::as_const(TagPattern).Lines();
  const std::vector<std::string>& meta_lines = std::as_const(MetaPattern).Lines();
  const std::size_t n = script.size();
  TSsMarkUpType handler_type = mtTag;

  // The pending text run is out.text from text_begin on.
  std::size_t text_begin = 0;
  auto flush_text = [&] {
    if (out.text.size() > text_begin) out.tokens.push_back({mtText, text_begin, out.text.size(), -1});
    text_begin = out.text.size();
  };
  auto add = [&](TSsMarkUpType type, std::size_t from, std::size_t len, std::string& extra) {
    const std::size_t begin = out.text.size();
    out.text.append(script.substr(from, len));
    int extra_index = -1;
    if (!extra.empty()) {
      extra_index = static_cast<int>(out.extras.size());
      out.extras.push_back(std::move(extra));
    }
    out.tokens.push_back({type, begin, out.text.size(), extra_index});
    text_begin = out.text.size();
  };

  std::size_t i = 0;
  while (i < n) {
    const char b = script[i];
    if (b == '\\') {
      const unsigned char next = m.At(i + 1);
      if (next == '\\' || next == '%') {  // an escaped backslash or "%"
        if (LeaveEscape)
          out.text.append(script.substr(i, 2));
        else
          out.text += static_cast<char>(next);
        i += 2;
        continue;
      }
      int len = 0;
      std::string extra;
      bool invalid = false;
      if (OnParse) {
        OnParse(this, script.substr(i), len, handler_type, extra);
        if (len > 0) {
          if (handler_type == mtInvalidTag)
            invalid = true;
          else if (handler_type != mtTag)
            throw ESsParserError(kElementTypeError);
        }
      }
      if (len <= 0) {
        InListOrder(patterns.tag_by_byte[next], patterns.tag_anywhere, [&](std::uint32_t k) {
          const std::string& line = tag_lines[k];
          int matched;
          if (line[0] == '!') {
            invalid = true;
            matched = m.Match(i, line, true);
          } else if (line[0] == '\\') {
            invalid = false;
            matched = m.Match(i, line, false);
          } else {
            throw ESsParserError("TagPattern表記ミス " + IntToStr(static_cast<std::int64_t>(k) + 1) +
                                 " 行目");
          }
          if (matched <= 0) return false;
          len = matched;
          return true;
        });
      }
      flush_text();
      if (len > 0) {
        add(invalid ? mtInvalidTag : mtTag, i, static_cast<std::size_t>(len), extra);
        i += static_cast<std::size_t>(len);
      } else {
        // Nothing took it: the backslash and the character after it.
        std::string none;
        const std::size_t width = next == 0 ? 1 : IsLeadByte(next) ? 3 : 2;
        add(mtInvalidTag, i, width, none);
        i += width;
      }
    } else if (b == '%') {
      int len = 0;
      std::string extra;
      if (OnParse) {
        OnParse(this, script.substr(i), len, handler_type, extra);
        if (len > 0) {
          if (handler_type != mtMeta) throw ESsParserError(kElementTypeError);
          len -= 1;  // the handler counts the "%", the patterns do not
        }
      }
      ++i;
      if (len <= 0) {
        InListOrder(patterns.meta_by_byte[m.At(i)], patterns.meta_anywhere, [&](std::uint32_t k) {
          const int matched = m.Match(i, meta_lines[k], false);
          if (matched <= 0) return false;
          len = matched;
          return true;
        });
      }
      if (len > 0) {
        flush_text();
        add(mtMeta, i - 1, static_cast<std::size_t>(len) + 1, extra);
        i += static_cast<std::size_t>(len);
      } else {
        out.text += EscapeInvalidMeta ? "\\%" : "%";
      }
    } else {
      // Plain characters up to the next backslash or "%" go in as one run.
      const std::size_t j = PlainRunEnd(script, i);
      out.text.append(script.substr(i, j - i));
      i = j;
    }
  }
  flush_text();
}

void TSsParser::MatchMetas(std::string_view text, const std::vector<std::size_t>& percents,
                           std::vector<bool>& matched) {
  text = text.substr(0, text.find('\0'));
  matched.assign(percents.size(), false);
  const Compiled& patterns = Patterns();
  if (!memo_) memo_ = std::make_unique<Memo>();
  const Matcher m(text, memo_->Begin(text.size()) ? memo_.get() : nullptr);
  const std::vector<std::string>& meta_lines = std::as_const(MetaPattern).Lines();
  for (std::size_t k = 0; k < percents.size(); ++k) {
    const std::size_t i = percents[k] + 1;
    if (i > text.size()) continue;
    bool found = false;
    InListOrder(patterns.meta_by_byte[m.At(i)], patterns.meta_anywhere, [&](std::uint32_t line) {
      found = m.Match(i, meta_lines[line], false) > 0;
      return found;
    });
    matched[k] = found;
  }
}

void TSsParser::InputString(const std::string& script) {
  input_ = script.substr(0, script.find('\0'));
  markups_.clear();
  // A raise ends the parse: the markups made before it stay, the pending
  // text run is dropped.
  std::exception_ptr failure;
  try {
    Tokenize(input_, scratch_);
  } catch (...) {
    failure = std::current_exception();
  }
  markups_.reserve(scratch_.tokens.size());
  for (const auto& t : scratch_.tokens) {
    markups_.emplace_back(t.type, std::string(scratch_.Str(t)),
                          t.extra >= 0 ? scratch_.extras[static_cast<std::size_t>(t.extra)] : std::string());
  }
  if (failure) std::rethrow_exception(failure);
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
