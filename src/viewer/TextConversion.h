// Small conversions from pieces of Sakura Script to page HTML: text
// escaping, "\URL" links with their short labels, and the clean-up of line
// breaks in a message's finished balloons.
#pragma once

#include <string>
#include <string_view>

namespace sorvandel {

// Blanks, quotes and angle brackets as "&ensp;", "&rsquo;", "&rdquo;",
// "&lsaquo;" and "&rsaquo;"; everything else, the ampersand included, stays.
std::string EscapeHtmlText(const std::string& text);
void AppendEscapedHtmlText(std::string& out, std::string_view text);

// A "\URL[address][title]..." tag as one line per bracket group, each ended
// by "<br>": groups with an "http://" address become links, the rest text.
// Addresses, labels and text are HTML-escaped, and every backslash in them
// is written as "&#92;", so that reading the output again as a script finds
// no tag or escape in it.
std::string UrlTagToLinks(const std::string& tag);

// The short label of a link: "file[host]" for an address with a path, the
// host alone for one without; percent-escapes decoded.
std::string LinkLabel(const std::string& address);

// Removes the line breaks right after the start tag of a full-width cell.
std::string StripLeadingBreaks(const std::string& text);

// Makes every run of "<br>" one "<br>".
std::string CollapseBreaks(const std::string& text);

}  // namespace sorvandel
