// The line ends of every text the program reads or writes as lines: CR LF,
// a lone CR or a lone LF, with a NUL byte ending the text.
#pragma once

#include <algorithm>
#include <string_view>

namespace sorvandel {

// Reads a text's lines one at a time, as views into it. A break at the very
// end opens no further line, so an empty line at the end is one only when
// two breaks end the text; an empty text, or one that begins with a NUL,
// has no line at all.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {
    next_cr_ = Find('\r');
    next_lf_ = Find('\n');
  }

  // The next line, without its break; false when none is left.
  bool Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    // The next CR and the next LF are looked for apart, each only once it
    // is passed, so that a text of one kind of line end is not searched to
    // its end for the other at every line.
    if (next_cr_ < pos_) next_cr_ = Find('\r');
    if (next_lf_ < pos_) next_lf_ = Find('\n');
    const std::size_t end = std::min(next_cr_, next_lf_);
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size())
      pos_ += (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
    return true;
  }

 private:
  std::size_t Find(char c) const {
    const std::size_t at = text_.find(c, pos_);
    return at == std::string_view::npos ? text_.size() : at;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t next_cr_ = 0, next_lf_ = 0;
};

// True when the text holds a CR, an LF or a NUL: a text without one is a
// single line as it stands (or none, when empty).
bool HasLineBreakOrNul(std::string_view text);

}  // namespace sorvandel
