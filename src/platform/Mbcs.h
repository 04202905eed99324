// Shift_JIS (code page 932) character boundaries and whole-character search
// and replace. Logs, pages and pattern files are Shift_JIS whatever the
// user's locale, so the lead-byte set is fixed rather than read from the
// system: a second byte 0x5C must never be taken for a backslash.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvandel {

constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

inline bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// A byte that can follow a lead byte. No ASCII control, blank, digit or
// punctuation below "@" is one, so a quote, an angle bracket, a colon, a
// slash or a digit after a lead byte is always a character of its own.
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Bytes of the character that starts at `pos`: 2 at a lead byte followed by
// a byte that can follow it, else 1. A lead byte without such a byte is a
// character of its own and never takes the byte after it. Every escaper and
// every whole-character search walks text by this; only the tokenizer, whose
// steps are its own, pairs a lead byte with whatever follows.
inline std::size_t CharLength(std::string_view s, std::size_t pos) {
  return (IsLeadByte(s[pos]) && pos + 1 < s.size() && IsTrailByte(static_cast<unsigned char>(s[pos + 1])))
             ? 2
             : 1;
}

// A lead byte that has no byte after it which can follow it: a byte that
// stands for no character.
inline bool IsLoneLeadByte(std::string_view s, std::size_t pos) {
  return IsLeadByte(s[pos]) && CharLength(s, pos) == 1;
}

// First occurrence of `sub` at or after `from` that begins on a character
// boundary; npos when there is none. `from` must be a boundary.
std::size_t FindChars(const std::string& text, const std::string& sub, std::size_t from = 0);

inline bool ContainsChars(const std::string& text, const std::string& sub) {
  return FindChars(text, sub) != std::string::npos;
}

// Every occurrence of `from` replaced by `to`, scanning left to right and
// going on after each replacement.
std::string ReplaceAllChars(const std::string& text, const std::string& from, const std::string& to);
// The same, appended to `out`.
void AppendReplacedChars(std::string& out, std::string_view text, std::string_view from, std::string_view to);

// The first occurrence only.
std::string ReplaceFirstChars(const std::string& text, const std::string& from, const std::string& to);

// Equal but for the letter case of ASCII letters. The second byte of a
// double-byte character is compared as it is, never folded: it may fall in
// A-Z or a-z.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);
// The text with the letters that SameTextIgnoringCase folds in lower case:
// two texts are the same to it exactly when their folded forms are equal.
std::string FoldedText(const std::string& text);

}  // namespace sorvandel
