#include "platform/HtmlText.h"

namespace sorvandel {

std::string HtmlReferences(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Bytes that stay are copied a run at a time.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* reference;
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
    out.append(text, run, i - run);
    out += reference;
    run = i + 1;
  }
  out.append(text, run, std::string::npos);
  return out;
}

}  // namespace sorvandel
