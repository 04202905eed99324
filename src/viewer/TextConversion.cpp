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

// `text` with the run of breaks right after every `tag` removed; each
// search for the next tag goes on where the last run ended.
std::string DropBreaksAfter(const std::string& text, std::string_view tag) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, i)) {
    const std::size_t after = at + tag.size();
    out.append(text, i, after - i);
    i = SkipBreaks(text, after);
  }
  out.append(text, i, std::string::npos);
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

std::string StripLeadingBreaks(const std::string& text) { return DropBreaksAfter(text, kFullWidthCell); }

std::string CollapseBreaks(const std::string& text) { return DropBreaksAfter(text, kBreak); }

bool OnlyBreaks(std::string_view body) {
  if (body.size() % kBreak.size() != 0) return false;
  for (std::size_t i = 0; i < body.size(); i += kBreak.size()) {
    if (body.substr(i, kBreak.size()) != kBreak) return false;
  }
  return true;
}

void AppendCleanBody(std::string& out, std::string_view body, bool after_full_width_cell) {
  std::size_t i = after_full_width_cell ? SkipBreaks(body, 0) : 0;
  while (i < body.size()) {
    const std::size_t at = body.find('<', i);
    if (at == body.npos) break;
    out.append(body.substr(i, at - i));
    if (body.substr(at, kFullWidthCell.size()) == kFullWidthCell) {
      out += kFullWidthCell;
      i = SkipBreaks(body, at + kFullWidthCell.size());
    } else if (body.substr(at, kBreak.size()) == kBreak) {
      out += kBreak;
      i = SkipBreaks(body, at + kBreak.size());
    } else {
      out += '<';
      i = at + 1;
    }
  }
  if (i < body.size()) out.append(body.substr(i));
}

}  // namespace sorvandel
