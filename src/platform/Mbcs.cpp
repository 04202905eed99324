#include "platform/Mbcs.h"

namespace sorvandel {

std::size_t FindChars(const std::string& text, const std::string& sub, std::size_t from) {
  if (sub.empty()) return from <= text.size() ? from : std::string::npos;
  // The first byte is tested before the whole compare: most characters
  // fail it, and this runs over whole scripts and pages.
  const char first = sub[0];
  for (std::size_t i = from; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == first && text.compare(i, sub.size(), sub) == 0) return i;
  }
  return std::string::npos;
}

std::string ReplaceAllChars(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string out;
  out.reserve(text.size());
  AppendReplacedChars(out, text, from, to);
  return out;
}

void AppendReplacedChars(std::string& out, std::string_view text, std::string_view from,
                         std::string_view to) {
  if (from.empty()) {
    out += text;
    return;
  }
  // Characters that stay are copied a run at a time, not one by one.
  const char first = from[0];
  std::size_t run = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == first && text.compare(i, from.size(), from) == 0) {
      out.append(text, run, i - run);
      out += to;
      i += from.size();
      run = i;
    } else {
      i += CharLength(text, i);
    }
  }
  out.append(text, run, std::string::npos);
}

std::string ReplaceFirstChars(const std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = FindChars(text, from);
  if (from.empty() || at == std::string::npos) return text;
  std::string out = text.substr(0, at);
  out += to;
  out.append(text, at + from.size(), std::string::npos);
  return out;
}

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    // Both sides must agree on where characters begin, or they differ.
    std::size_t len = CharLength(a, i);
    if (len != CharLength(b, i)) return false;
    if (len == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

std::string FoldedText(const std::string& text) {
  std::string folded = text;
  // Letters are never lead bytes, so folding moves no character boundary.
  for (std::size_t i = 0; i < folded.size(); i += CharLength(folded, i))
    if (CharLength(folded, i) == 1) folded[i] = FoldAscii(folded[i]);
  return folded;
}

}  // namespace sorvandel
