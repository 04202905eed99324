#include "viewer/TextConversion.h"

#include <string_view>
#include <vector>

#include "platform/HtmlText.h"
#include "platform/LineReader.h"
#include "platform/Mbcs.h"
#include "platform/Url.h"

namespace sorvandel {

namespace {

// `text` cut at every `sep` (a single-byte character) that stands as a
// whole character, as TLineReader reads the text with each of them replaced
// by CR LF: a separator at the very end opens no further piece. The pieces
// are views into `text`, or into `store` when the text brings line breaks
// or a NUL of its own.
void SplitAtChars(std::string_view text, char sep, std::string& store,
                  std::vector<std::string_view>& pieces) {
  pieces.clear();
  if (HasLineBreakOrNul(text)) {
    store.clear();
    AppendReplacedChars(store, text, std::string_view(&sep, 1), "\r\n");
    TLineReader lines(store);
    for (std::string_view line; lines.Next(line);) pieces.push_back(line);
    return;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (text[i] != sep) continue;
    pieces.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
}

// The last `count` host labels joined by ".", appended.
void AppendJoinedTail(std::string& out, const std::vector<std::string_view>& labels, std::size_t count) {
  for (std::size_t i = labels.size() - count; i < labels.size(); ++i) {
    if (i > labels.size() - count) out += '.';
    out += labels[i];
  }
}

// The short label of `address`, decoded, into `s.decoded`.
void MakeLinkLabel(std::string_view address, TLinkScratch& s) {
  SplitAtChars(address, '/', s.pieces_store, s.pieces);
  std::string& label = s.label;
  if (s.pieces.size() < 3) {
    label.assign(address);  // no host piece ("http://" alone): show the address
  } else if (s.pieces.size() == 3) {
    label.assign(s.pieces[2]);
  } else {
    s.host.assign(s.pieces[2]);
    SplitAtChars(s.host, '.', s.labels_store, s.labels);
    label.assign(s.pieces.back());
    label += '[';
    if (s.labels.size() > 3)
      AppendJoinedTail(label, s.labels, 3);
    else if (s.labels.size() == 3)
      AppendJoinedTail(label, s.labels, 2);
    else
      label += s.host;
    label += ']';
  }
  s.decoded.clear();
  AppendUrlDecoded(s.decoded, label);
}

// Removes the first `c` that stands as a whole character, as
// ReplaceFirstChars with an empty replacement does.
void EraseFirstChar(std::string& text, char c) {
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == c) {
      text.erase(i, 1);
      return;
    }
  }
}

// Text of a link's output: HTML references, and the backslashes that stand
// as characters written as "&#92;". The renderer reads the joined outputs
// again as a script, where such a backslash would begin a tag or an escape
// inside the element; the reference shows and links the same. Since a
// balloon's body then shows every "\\" as "\", a pair of backslashes
// (paired from the left, as there) is one reference, so that the link reads
// as that body would show it; a pair begins no tag. A second byte 0x5C is
// part of its character and stays.
void AppendLinkText(std::string& out, std::string_view text) {
  if (text.find('\\') == text.npos) {
    AppendHtmlReferences(out, text);
    return;
  }
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (text[i] != '\\') continue;
    AppendHtmlReferences(out, text.substr(run, i - run));
    out += "&#92;";
    if (i + 1 < text.size() && text[i + 1] == '\\') ++i;
    run = i + 1;
  }
  AppendHtmlReferences(out, text.substr(run));
}

// Where the run of breaks that begins at `pos` (perhaps none) ends.
std::size_t SkipBreaks(std::string_view text, std::size_t pos) {
  while (text.substr(pos, kBreak.size()) == kBreak) pos += kBreak.size();
  return pos;
}

// Where the clean-ups drop the run of breaks that follows, as bits.
constexpr unsigned kBreaksAfterCells = 1;   // every full-width cell's start tag
constexpr unsigned kBreaksAfterBreaks = 2;  // every break, so that each run becomes one
constexpr unsigned kBreaksAtStart = 4;      // the start of a text that follows such a start tag

// The one rule behind both clean-ups: `text` appended with the run of
// breaks after each of the places `dropped` names removed, each search for
// the next place going on where the last run ended. A run dropped leaves
// the tag before it, so it joins no runs and makes no tag, and neither tag
// can begin inside the other: dropping both kinds in one pass drops what
// StripLeadingBreaks and then CollapseBreaks drop.
void AppendDroppingBreaks(std::string& out, std::string_view text, unsigned dropped) {
  std::size_t run = (dropped & kBreaksAtStart) != 0 ? SkipBreaks(text, 0) : 0;
  std::size_t i = run;
  for (std::size_t at = text.find('<', i); at != text.npos; at = text.find('<', i)) {
    std::size_t kept = 0;  // the bytes of the tag that the run follows
    if ((dropped & kBreaksAfterCells) != 0 && text.compare(at, kFullWidthCell.size(), kFullWidthCell) == 0)
      kept = kFullWidthCell.size();
    else if ((dropped & kBreaksAfterBreaks) != 0 && text.compare(at, kBreak.size(), kBreak) == 0)
      kept = kBreak.size();
    if (kept == 0) {
      i = at + 1;
      continue;
    }
    out.append(text.substr(run, at + kept - run));
    i = run = SkipBreaks(text, at + kept);
  }
  out.append(text.substr(run));
}

std::string DroppingBreaks(const std::string& text, unsigned dropped) {
  std::string out;
  out.reserve(text.size());
  AppendDroppingBreaks(out, text, dropped);
  return out;
}

}  // namespace

std::string EscapeHtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendEscapedHtmlText(out, text);
  return out;
}

void AppendEscapedHtmlText(std::string& out, std::string_view text) {
  // None of the five is ever the second byte of a double-byte character.
  AppendReplacingBytes(out, text, [](char c) -> std::string_view {
    switch (c) {
      case ' ':
        return "&ensp;";
      case '\'':
        return "&rsquo;";
      case '"':
        return "&rdquo;";
      case '<':
        return "&lsaquo;";
      case '>':
        return "&rsaquo;";
      default:
        return {};
    }
  });
}

void AppendUrlTagLinks(std::string& out, std::string_view tag, TLinkScratch& s) {
  // One line per bracket group; the lines are read in place and each is
  // appended as it is made. The renderer's tags begin with "\URL", which
  // is then the first one and needs no search.
  std::string_view groups = tag;
  if (groups.substr(0, 4) == "\\URL") {
    groups.remove_prefix(4);
  } else {
    s.store = ReplaceFirstChars(std::string(tag), "\\URL", "");
    groups = s.store;
  }
  s.groups.clear();
  AppendReplacedChars(s.groups, groups, "]", "]\r\n");
  std::string& joined = s.joined;
  joined.clear();
  TLineReader lines(s.groups);
  for (std::string_view line; lines.Next(line);) {
    s.address.assign(line);
    EraseFirstChar(s.address, '[');
    EraseFirstChar(s.address, ']');
    if (!line.empty() && s.address.compare(0, 7, "http://") == 0) {
      joined += "<a href=\"";
      AppendLinkText(joined, s.address);
      joined += "\">";
      MakeLinkLabel(s.address, s);
      AppendLinkText(joined, s.decoded);
      joined += "</a>";
    } else {
      AppendLinkText(joined, line);
    }
    joined += "\r\n";
  }
  AppendReplacedChars(out, joined, "\r\n", kBreak);
}

std::string UrlTagToLinks(const std::string& tag) {
  TLinkScratch scratch;
  std::string out;
  AppendUrlTagLinks(out, tag, scratch);
  return out;
}

std::string LinkLabel(const std::string& address) {
  TLinkScratch scratch;
  MakeLinkLabel(address, scratch);
  return std::move(scratch.decoded);
}

std::string StripLeadingBreaks(const std::string& text) { return DroppingBreaks(text, kBreaksAfterCells); }

std::string CollapseBreaks(const std::string& text) { return DroppingBreaks(text, kBreaksAfterBreaks); }

bool OnlyBreaks(std::string_view body) {
  if (body.size() % kBreak.size() != 0) return false;
  for (std::size_t i = 0; i < body.size(); i += kBreak.size()) {
    if (body.substr(i, kBreak.size()) != kBreak) return false;
  }
  return true;
}

void AppendCleanBody(std::string& out, std::string_view body, bool after_full_width_cell) {
  AppendDroppingBreaks(
      out, body, kBreaksAfterCells | kBreaksAfterBreaks | (after_full_width_cell ? kBreaksAtStart : 0u));
}

}  // namespace sorvandel
