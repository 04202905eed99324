// Small conversions from pieces of Sakura Script to page HTML: text
// escaping, "\URL" links with their short labels, and the clean-up of line
// breaks in a message's finished balloons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvandel {

// Blanks, quotes and angle brackets as "&ensp;", "&rsquo;", "&rdquo;",
// "&lsaquo;" and "&rsaquo;"; everything else, the ampersand included, stays.
std::string EscapeHtmlText(const std::string& text);
void AppendEscapedHtmlText(std::string& out, std::string_view text);

// A "\URL[address][title]..." tag as one line per bracket group, each ended
// by "<br>": groups with an "http://" address become links, the rest text.
// Addresses, labels and text are HTML-escaped, and their backslashes are
// written as "&#92;" (a pair "\\" as one, since a balloon shows it as one
// backslash), so that reading the output again as a script finds no tag or
// escape in it.
std::string UrlTagToLinks(const std::string& tag);

// The buffers of that conversion, kept by a caller from one tag to the
// next so that a load makes them once.
struct TLinkScratch {
  std::string store, groups, joined, address, host, label, decoded;
  std::string pieces_store, labels_store;
  std::vector<std::string_view> pieces, labels;
};
// UrlTagToLinks(tag), appended to `out`.
void AppendUrlTagLinks(std::string& out, std::string_view tag, TLinkScratch& scratch);

// The short label of a link: "file[host]" for an address with a path, the
// host alone for one without; percent-escapes decoded.
std::string LinkLabel(const std::string& address);

// A line break of a balloon, and the start tag of the balloon's full-width
// cell, after which a body's breaks are dropped.
inline constexpr std::string_view kBreak = "<br>";
inline constexpr std::string_view kFullWidthCell = "<td width=\"100%\">";

// Removes the line breaks right after the start tag of a full-width cell.
std::string StripLeadingBreaks(const std::string& text);

// Makes every run of "<br>" one "<br>".
std::string CollapseBreaks(const std::string& text);

// The body holds nothing but line breaks: removing every "<br>" (scanning
// whole characters from the start) leaves nothing exactly then.
bool OnlyBreaks(std::string_view body);

// What StripLeadingBreaks and then CollapseBreaks make of a body, appended
// in one pass: breaks right after a full-width cell's start tag go, and
// every other run of breaks becomes one. `after_full_width_cell`: the body
// follows such a start tag in its row.
void AppendCleanBody(std::string& out, std::string_view body, bool after_full_width_cell);

}  // namespace sorvandel
