#include "platform/HtmlText.h"

#include "platform/Mbcs.h"

namespace sorvandel {

std::string HtmlReferences(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendHtmlReferences(out, text);
  return out;
}

void AppendHtmlReferences(std::string& out, std::string_view text) {
  std::size_t run = 0;
  const auto replace = [&](std::size_t i, std::string_view reference) {
    out.append(text.substr(run, i - run));
    out += reference;
    run = i + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      switch (b) {
        case '&':
          replace(i, "&amp;");
          break;
        case '<':
          replace(i, "&lt;");
          break;
        case '>':
          replace(i, "&gt;");
          break;
        case '"':
          replace(i, "&quot;");
          break;
        default:
          break;
      }
    } else if (IsLeadByte(b)) {
      // A lead byte that nothing can follow must not reach the page raw: a
      // browser that pairs it with the next byte anyway would take the quote
      // or bracket after it into a character. It shows as the browsers show
      // such a byte.
      if (CharLength(text, i) == 2)
        ++i;
      else
        replace(i, kLoneLeadByteReference);
    }
  }
  out.append(text.substr(run));
}

void WriteLoneLeadBytesAsReferences(std::string& text, std::string& scratch) {
  std::size_t i = 0;
  while (i < text.size() && !IsLoneLeadByte(text, i)) i += CharLength(text, i);
  if (i == text.size()) return;  // most texts hold none
  scratch.clear();
  std::size_t run = 0;
  for (; i < text.size(); i += CharLength(text, i)) {
    if (!IsLoneLeadByte(text, i)) continue;
    scratch.append(text, run, i - run);
    scratch += kLoneLeadByteReference;
    run = i + 1;
  }
  scratch.append(text, run, std::string::npos);
  text.swap(scratch);
}

}  // namespace sorvandel
