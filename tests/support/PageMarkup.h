// What a browser would read as markup in a page: a small HTML scanner that
// lists the elements and attributes of a page and names those that neither
// the page template nor the renderer writes. Shared by the tests and the
// fuzz targets.
//
// The scan goes byte by byte. That is what a browser sees of the structure
// of a Shift_JIS page: every byte that shapes markup ("<", ">", quotes,
// "=", "/", blanks) lies below 0x40 and so can never be the second byte of
// a character. A name that holds a byte from 0x80 up is simply unknown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvandel::test {

struct TPageMarkupItem {
  std::string element;    // lower case; empty for text outside any tag
  std::string attribute;  // lower case; empty for the element itself
  std::string value;      // the attribute's value as written
};

// Every start tag and each of its attributes, in page order. The content
// of "title" and "style" is text up to its end tag, as the browser reads it.
std::vector<TPageMarkupItem> PageMarkup(std::string_view html);

// The elements and attributes of `html` that no page holds, one line each;
// empty when every one is allowed. Allowed are exactly those the page
// template and the renderer write, each on its own element, and links and
// pictures that lead to "http://" or "file:" addresses only.
std::vector<std::string> UnexpectedMarkup(std::string_view html);

}  // namespace sorvandel::test
