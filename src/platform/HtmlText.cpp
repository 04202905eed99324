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
  // Bytes that stay are copied a run at a time.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view reference;
    switch (text[i]) {
      case '&':
        reference = "&amp;";
        break;
      case '<':
        reference = "&lt;";
        break;
      case '>':
        reference = "&gt;";
        break;
      case '"':
        reference = "&quot;";
        break;
      default:
        continue;
    }
    out.append(text.substr(run, i - run));
    out += reference;
    run = i + 1;
  }
  out.append(text.substr(run));
}

}  // namespace sorvandel
