// The Sakura Script tokenizer: cuts a script into tags, metas, invalid tags
// and runs of text by the tag and meta pattern lines it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

namespace sorvandel {

enum TSsMarkUpType : std::uint8_t { mtTag = 0, mtMeta = 1, mtInvalidTag = 2, mtText = 3 };

class TSsMarkUp : public TObject {
 public:
  TSsMarkUp(TSsMarkUpType mark_type, std::string str, std::string extra)
      : Extra(std::move(extra)), Str(std::move(str)), MarkType(mark_type) {}
  std::string ClassName() const override { return "TSsMarkUp"; }
  void SetExtra(const std::string& extra) { Extra = extra; }

  std::string Extra;
  std::string Str;
  TSsMarkUpType MarkType;
};

class ESsParserError : public Exception {
  using Exception::Exception;
};

// Consulted at every tag and meta before the pattern lists. `script` is the
// rest of the script from the backslash or "%" (a view, so that a parse
// with a handler stays linear); the handler sets `len` (the bytes of the
// markup, counted from that first byte), `mark_type` and `extra`.
// `mark_type` keeps what the previous call of the same parse left in it.
using TSsParseEvent = std::function<void(TObject* sender, std::string_view script, int& len,
                                         TSsMarkUpType& mark_type, std::string& extra)>;

// The markups of one parse kept flat, for a reader that goes through them
// once (the renderer): each markup's kind and the bytes its text takes in
// one buffer that holds all their texts in order. No string per markup.
struct TSsTokens {
  struct Token {
    TSsMarkUpType type;
    std::size_t begin, end;  // in `text`
    int extra;               // in `extras`, or -1: the handler left none
  };
  std::string text;
  std::vector<Token> tokens;
  std::vector<std::string> extras;

  std::string_view Str(const Token& t) const {
    return std::string_view(text).substr(t.begin, t.end - t.begin);
  }
};

namespace ssparser_detail {
struct Compiled;
struct Memo;
}  // namespace ssparser_detail

class TSsParser : public TComponent {
 public:
  explicit TSsParser(TComponent* owner = nullptr);
  ~TSsParser() override;
  std::string ClassName() const override { return "TSsParser"; }

  // Tag lines begin with a backslash (an mtTag) or "!" (an mtInvalidTag, the
  // "!" standing for the backslash); meta lines are what follows the "%".
  TStringList TagPattern;
  TStringList MetaPattern;
  bool LeaveEscape = true;
  bool EscapeInvalidMeta = false;
  TSsParseEvent OnParse;

  // Stores the script and parses it at once, replacing every markup.
  void InputString(const std::string& script);

  int Count() const { return static_cast<int>(markups_.size()); }
  // Raises ESsParserError for an index out of range.
  TSsMarkUpType MarkUpType(int index) const;
  // Empty text for an index out of range.
  const std::string& Str(int index) const;
  const std::string& Extra(int index) const;
  // Raises ESsParserError for an index out of range.
  void SetExtra(int index, const std::string& extra);

  // Parses `script` as InputString does, with the same patterns, settings
  // and handler, into `out` instead of the parser's own markups (which it
  // leaves alone). On a raise, `out` holds the markups made before it.
  void Tokenize(std::string_view script, TSsTokens& out);

  // For the "%" at each of `percents` (positions in `text`), whether a
  // meta pattern line matches after it, as when a parse of `text` reaches
  // that "%"; the handler is not asked. A position at or after a NUL gives
  // false. The bracket and digit runs are walked once for all positions.
  void MatchMetas(std::string_view text, const std::vector<std::size_t>& percents,
                  std::vector<bool>& matched);

  // Bytes of `script` that the whole pattern line matches from `pos`
  // (anchored, prefix match), or 0. Reading at or past the end gives NUL.
  static int MatchPattern(const std::string& script, std::size_t pos, const std::string& pattern);

 private:
  bool InRange(int index) const { return index >= 0 && index < Count(); }
  const ssparser_detail::Compiled& Patterns();

  std::string input_;
  std::vector<TSsMarkUp> markups_;
  // Derived from the pattern lists and rebuilt when they change; the memo
  // of the bracket and digit runs of the text being parsed.
  std::unique_ptr<ssparser_detail::Compiled> compiled_;
  std::unique_ptr<ssparser_detail::Memo> memo_;
  TSsTokens scratch_;
};

}  // namespace sorvandel
