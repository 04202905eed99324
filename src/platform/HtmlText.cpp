#include "platform/HtmlText.h"

namespace sorvandel {

std::string HtmlReferences(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlReferences(out, text);
  return out;
}

void AppendHtmlReferences(std::string& out, std::string_view text) {
  // Most texts hold none of the four; memchr tells so fastest.
  if (text.find('&') == text.npos && text.find('<') == text.npos && text.find('>') == text.npos &&
      text.find('"') == text.npos) {
    out.append(text);
    return;
  }
  AppendReplacingBytes(out, text, [](char c) -> std::string_view {
    switch (c) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        return "&quot;";
      default:
        return {};
    }
  });
}

}  // namespace sorvandel
