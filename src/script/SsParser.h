// The Sakura Script tokenizer: cuts a script into tags, metas, invalid tags
// and runs of text by the tag and meta pattern lines it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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
// rest of the script from the backslash or "%"; the handler sets `len` (the
// bytes of the markup, counted from that first byte), `mark_type` and `extra`.
// `mark_type` keeps what the previous call of the same parse left in it.
using TSsParseEvent = std::function<void(TObject* sender, const std::string& script, int& len,
                                         TSsMarkUpType& mark_type, std::string& extra)>;

class TSsParser : public TComponent {
 public:
  explicit TSsParser(TComponent* owner = nullptr) : TComponent(owner) {}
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

  // Bytes of `script` that the whole pattern line matches from `pos`
  // (anchored, prefix match), or 0. Reading at or past the end gives NUL.
  static int MatchPattern(const std::string& script, std::size_t pos, const std::string& pattern);

 private:
  void Parse();
  bool InRange(int index) const { return index >= 0 && index < Count(); }

  std::string input_;
  std::vector<TSsMarkUp> markups_;
};

}  // namespace sorvandel
