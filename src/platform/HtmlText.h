// Writing text from the log into a page as text, never as markup.
#pragma once

#include <string>
#include <string_view>

namespace sorvandel {

// The replacement character, which browsers show for a lone lead byte.
inline constexpr std::string_view kLoneLeadByteReference = "&#xFFFD;";

// The ampersand, the angle brackets and the double quote as "&amp;", "&lt;",
// "&gt;" and "&quot;" (none of them is a Shift_JIS second byte), and a lead
// byte without a second byte as kLoneLeadByteReference.
std::string HtmlReferences(const std::string& text);
void AppendHtmlReferences(std::string& out, std::string_view text);

// Every lead byte of `text` without a second byte written as
// kLoneLeadByteReference, in place; nothing else changes. `scratch` is a
// buffer to build the text in when there is one.
void WriteLoneLeadBytesAsReferences(std::string& text, std::string& scratch);

// Appends text with every byte that reference(byte) names (a non-empty
// view) replaced by it; bytes that stay are copied a run at a time.
template <typename Reference>
void AppendReplacingBytes(std::string& out, std::string_view text, Reference reference) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view replacement = reference(text[i]);
    if (replacement.empty()) continue;
    out.append(text.substr(run, i - run));
    out += replacement;
    run = i + 1;
  }
  out.append(text.substr(run));
}

}  // namespace sorvandel
