// Writing text from the log into a page as text, never as markup.
#pragma once

#include <string>
#include <string_view>

namespace sorvandel {

// The ampersand, the angle brackets and the double quote as "&amp;", "&lt;",
// "&gt;" and "&quot;". None of them is a Shift_JIS second byte, so a byte
// scan replaces whole characters only.
std::string HtmlReferences(const std::string& text);
void AppendHtmlReferences(std::string& out, std::string_view text);

}  // namespace sorvandel
