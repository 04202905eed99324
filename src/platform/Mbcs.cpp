#include "platform/Mbcs.h"

namespace sorvandel {

std::size_t FindChars(const std::string& text, const std::string& sub, std::size_t from) {
  if (sub.empty()) return from <= text.size() ? from : std::string::npos;
  for (std::size_t i = from; i < text.size(); i += CharLength(text, i)) {
    if (text.compare(i, sub.size(), sub) == 0) return i;
  }
  return std::string::npos;
}

std::string ReplaceAllChars(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      std::size_t n = CharLength(text, i);
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string ReplaceFirstChars(const std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = FindChars(text, from);
  if (from.empty() || at == std::string::npos) return text;
  std::string out = text.substr(0, at);
  out += to;
  out.append(text, at + from.size(), std::string::npos);
  return out;
}

}  // namespace sorvandel
