// The renderer parses twice, not three times: the script, then the outputs joined.
// A segment's own parse equals its slice of the joined parse when no parse
// handler is set. A segment ends where the joined parse found a tag, so no
// markup of the joined parse crosses its end; at that end the joined text
// has the tag's backslash and the segment the end of the script, and every
// pattern element fails at the end of the script just as it fails at a
// backslash, except "%c", which stops there. A line that "%c" ends matched
// in the joined parse too, and longer, which would have swallowed the
// backslash. So every search inside the segment tries the same lines with
// the same results. (A handler sees the rest of the text, which differs:
// with one, each segment is parsed on its own.)
#include "viewer/ScriptRenderer.h"

#include <vector>

#include "editions/Edition.h"
#include "model/MessageItem.h"
#include "platform/FileIo.h"
#include "platform/HtmlText.h"
#include "platform/LineReader.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "surface/SurfaceCache.h"
#include "viewer/TextConversion.h"

namespace sorvandel {

namespace {

struct RenderState {
  std::int32_t main_surface = 0;
  std::int32_t partner_surface = 10;
  int scope = 0;
  bool synchronized = false;
};

// "\s[n]" and "\sn" with a plain ASCII number need none of the
// replacements: removing "\s[" and "]", or "\s", leaves the number as it
// stands. Anything else takes the replacements as written.
std::int32_t SurfaceNumberOf(std::string_view tag) {
  auto plain = [](std::string_view number) {
    for (char c : number) {
      if (static_cast<unsigned char>(c) >= 0x80 || c == '[' || c == ']' || c == '\\') return false;
    }
    return true;
  };
  // Up to nine decimal digits, the common case, read as StrToInt reads them.
  auto number_of = [](std::string_view number) {
    std::int32_t value = 0;
    if (number.empty() || number.size() > 9) return StrToInt(std::string(number));
    for (char c : number) {
      if (c < '0' || c > '9') return StrToInt(std::string(number));
      value = value * 10 + (c - '0');
    }
    return value;
  };
  if (tag.size() > 4 && tag.substr(0, 3) == "\\s[" && tag.back() == ']') {
    std::string_view number = tag.substr(3, tag.size() - 4);
    if (plain(number)) return number_of(number);
  } else if (tag.size() > 2 && tag.substr(0, 2) == "\\s" && plain(tag.substr(2))) {
    return number_of(tag.substr(2));
  }
  return TScriptRenderer::SurfaceNumber(std::string(tag));
}

void AppendTagOutput(std::string& out, std::string_view tag, TLinkScratch& link_scratch) {
  if (tag == "\\0" || tag == "\\1" || tag == "\\h" || tag == "\\u" || TScriptRenderer::IsSurfaceTag(tag) ||
      tag == "\\_s" || tag == "\\c") {
    out += tag;
  } else if (tag == "\\n" || tag == "\\n[half]") {
    out += kBreak;
  } else if (tag.substr(0, 4) == "\\URL") {
    AppendUrlTagLinks(out, tag, link_scratch);
  }
  // every other tag vanishes
}

void ChangeState(std::string_view tag, RenderState& state) {
  if (tag == "\\0" || tag == "\\h") {
    state.scope = 0;
  } else if (tag == "\\1" || tag == "\\u") {
    state.scope = 1;
  } else if (tag == "\\_s") {
    state.synchronized = !state.synchronized;
  } else if (TScriptRenderer::IsSurfaceTag(tag)) {
    std::int32_t n = SurfaceNumberOf(tag);
    if (state.synchronized) {
      state.main_surface = state.partner_surface = n;
    } else if (state.scope == 0) {
      state.main_surface = n;
    } else {
      state.partner_surface = n;
    }
  }
}

// Where the links' outputs lie in the joined outputs, in order: [first, second).
using LinkRanges = std::vector<std::pair<std::size_t, std::size_t>>;

// Removes every CR LF pair, keeping the link ranges in step. A link's
// output holds no CR LF pair (its breaks are "<br>"), begins with no LF
// and ends with ">", so the text between the links is cleaned piece by
// piece as the whole would be.
void RemoveCrLf(std::string& joined, LinkRanges& links) {
  if (links.empty()) {
    joined = ReplaceAllChars(joined, "\r\n", "");
    return;
  }
  std::string out;
  out.reserve(joined.size());
  std::size_t from = 0;
  for (auto& link : links) {
    out += ReplaceAllChars(joined.substr(from, link.first - from), "\r\n", "");
    const std::size_t begin = out.size();
    out.append(joined, link.first, link.second - link.first);
    from = link.second;
    link = {begin, out.size()};
  }
  out += ReplaceAllChars(joined.substr(from), "\r\n", "");
  joined.swap(out);
}

// The bytes inside the links that a parse of the joined text may read as
// the start of a markup: every "%" that stands as a character, and with
// `every_backslash_byte` also every byte 0x5C, second bytes included (the
// links' backslashes are references already, UrlTagToLinks).
void LinkMarkupBytes(const std::string& joined, const LinkRanges& links, bool every_backslash_byte,
                     std::vector<std::size_t>& at) {
  at.clear();
  for (const auto& link : links) {
    for (std::size_t i = link.first; i < link.second; i += CharLength(joined, i)) {
      if (joined[i] == '%') at.push_back(i);
      if (!every_backslash_byte) continue;
      if (joined[i] == '\\') at.push_back(i);
      if (CharLength(joined, i) == 2 && joined[i + 1] == '\\') at.push_back(i + 1);
    }
  }
}

// Writes the "%" or backslash bytes at `at` (ascending, inside the links)
// as the references "&#37;" and "&#92;", which the browser shows and
// follows the same, keeping the link ranges in step. `out` is a buffer to
// write into, swapped with `joined`.
void WriteAsReferences(std::string& joined, LinkRanges& links, const std::vector<std::size_t>& at,
                       std::string& out) {
  if (at.empty()) return;
  out.clear();
  out.reserve(joined.size() + 4 * at.size());
  std::size_t from = 0, next = 0;
  for (auto& link : links) {
    out.append(joined, from, link.first - from);
    const std::size_t new_begin = out.size();
    from = link.first;
    for (; next < at.size() && at[next] < link.second; ++next) {
      out.append(joined, from, at[next] - from);
      out += joined[at[next]] == '%' ? "&#37;" : "&#92;";
      from = at[next] + 1;
    }
    out.append(joined, from, link.second - from);
    from = link.second;
    link = {new_begin, out.size()};
  }
  out.append(joined, from, std::string::npos);
  joined.swap(out);
}

// True when a markup of the joined parse begins inside a link.
bool MarkupInLinks(const TSsTokens& parsed, const LinkRanges& links) {
  auto link = links.begin();
  for (const auto& t : parsed.tokens) {
    if (t.type == mtText) continue;
    while (link != links.end() && link->second <= t.begin) ++link;
    if (link == links.end()) return false;
    if (t.begin >= link->first) return true;
  }
  return false;
}

}  // namespace

TScriptRenderer::TScriptRenderer(TSsParser& parser, const TEdition& edition, ISurfacePictureSource* pictures,
                                 TRenderSettings settings)
    : parser_(parser), edition_(edition), pictures_(pictures), settings_(std::move(settings)) {}

bool TScriptRenderer::SurfaceFileExists(const std::string& file) {
  auto known = surface_file_exists_.find(file);
  if (known != surface_file_exists_.end()) return known->second;
  bool exists = FileExists(file);
  surface_file_exists_.emplace(file, exists);
  return exists;
}

bool TScriptRenderer::IsSurfaceTag(std::string_view text) {
  if (text.empty()) return false;
  const std::size_t second = CharLength(text, 0);
  return second < text.size() && text[second] == 's';
}

std::int32_t TScriptRenderer::SurfaceNumber(const std::string& tag) {
  std::string number = ContainsChars(tag, "[") ? ReplaceAllChars(ReplaceAllChars(tag, "\\s[", ""), "]", "")
                                               : ReplaceAllChars(tag, "\\s", "");
  return StrToInt(number);
}

TScriptRenderer::TGhostRendering& TScriptRenderer::GhostRendering(const std::string& ghost) {
  // Bounded, since a log may name ever new ghosts and surfaces: each image
  // tag kept is some thirty times the bytes of the tag that named it.
  // Emptied only between messages, so that a message may keep its entry.
  if (ghosts_.size() + image_tag_count_ > kMaxRenderingsKept) {
    ghosts_.clear();
    image_tag_count_ = 0;
  }
  auto [entry, added] = ghosts_.try_emplace(ghost);
  if (added) entry->second.file_prefix = SurfaceCacheFilePrefix(settings_.SurfaceCacheDir, ghost);
  return entry->second;
}

const std::string& TScriptRenderer::CachedSurfaceImageTag(TGhostRendering& ghost_rendering, int surface,
                                                          const std::string& ghost) {
  auto& tags = ghost_rendering.image_tags;
  auto found = tags.find(surface);
  if (found != tags.end()) return found->second;
  ++image_tag_count_;
  return tags.emplace(surface, edition_.SurfaceImageTag(settings_.SurfaceCacheDir, surface, ghost))
      .first->second;
}

std::string TScriptRenderer::ScriptToHtml(const TMessageItem& record) {
  std::string html;
  AppendScriptHtml(html, record);
  return html;
}

void TScriptRenderer::AppendScriptHtml(std::string& out, const TMessageItem& record) {
  const std::string& ghost = record.IfGhost;
  TScratch& w = scratch_;
  parser_.Tokenize(record.ScriptText, w.script);
  TGhostRendering& cached = GhostRendering(ghost);

  // Every surface the script names must be in the cache before the page
  // refers to it.
  for (const auto& t : w.script.tokens) {
    if (t.type != mtTag) continue;
    const std::string_view tag = w.script.Str(t);
    if (!IsSurfaceTag(tag)) continue;
    const std::int32_t n = SurfaceNumberOf(tag);
    w.file.assign(cached.file_prefix);
    w.file += IntToStr(n);
    w.file += kSurfaceCacheFileExtension;
    if (!SurfaceFileExists(w.file) && ExtractSurfaceImage(pictures_, settings_.SurfaceCacheDir, ghost, n))
      surface_file_exists_[w.file] = true;
  }

  // The outputs are read again as one script, so that text on both sides of
  // a vanished tag meets and the kept tags cut the segments.
  w.joined.clear();
  LinkRanges& links = w.links;
  links.clear();
  for (const auto& t : w.script.tokens) {
    const std::size_t begin = w.joined.size();
    if (t.type == mtTag)
      AppendTagOutput(w.joined, w.script.Str(t), w.link);
    else
      AppendEscapedHtmlText(w.joined, w.script.Str(t));
    if (t.type == mtTag && w.joined.size() > begin && w.script.Str(t).substr(0, 4) == "\\URL")
      links.emplace_back(begin, w.joined.size());
  }
  if (w.joined.find('\r') != std::string::npos) RemoveCrLf(w.joined, links);
  // The links come out of that reading as text. Their backslashes are
  // references already; a "%" in them that a meta pattern would take is
  // written as one too, and any other "%" stays. With a handler, or with
  // escapes read otherwise, every "%" and every byte 0x5C goes.
  const bool strict = static_cast<bool>(parser_.OnParse) || !parser_.LeaveEscape || parser_.EscapeInvalidMeta;
  if (!links.empty()) {
    std::vector<std::size_t>& at = w.markup_bytes;
    LinkMarkupBytes(w.joined, links, strict, at);
    if (!strict && !at.empty()) {
      std::vector<bool>& meta = w.metas;
      parser_.MatchMetas(w.joined, at, meta);
      std::size_t kept = 0;
      for (std::size_t k = 0; k < at.size(); ++k) {
        if (meta[k]) at[kept++] = at[k];
      }
      at.resize(kept);
    }
    WriteAsReferences(w.joined, links, at, w.referenced);
  }
  parser_.Tokenize(w.joined, w.parsed);
  if (!strict && MarkupInLinks(w.parsed, links)) {
    // Only pattern lines that read the references themselves, or whose
    // literal bytes end a markup inside a double-byte character, get here.
    LinkMarkupBytes(w.joined, links, true, w.markup_bytes);
    WriteAsReferences(w.joined, links, w.markup_bytes, w.referenced);
    parser_.Tokenize(w.joined, w.parsed);
  }

  // A line break left in a body, or one (or a NUL) that a picture's path or
  // name brings, takes the clean-ups as written over the whole rows; the
  // common case cleans each body as its row is made, straight into `out`.
  const bool plain = !HasLineBreakOrNul(w.joined) && !HasLineBreakOrNul(ghost) &&
                     !HasLineBreakOrNul(settings_.SurfaceCacheDir) &&
                     settings_.SurfaceCacheDir.find('<') == std::string::npos;
  std::string& rows = plain ? out : w.rows;
  if (!plain) rows.clear();
  const bool handler = static_cast<bool>(parser_.OnParse);
  const bool emulation = settings_.Emulation;
  RenderState state;

  // Segments: the first holds what precedes the first tag; every tag starts
  // another.
  const auto& joined_tokens = w.parsed.tokens;
  const std::size_t count = joined_tokens.size();
  for (std::size_t first = 0, segment = 0;; ++segment) {
    std::size_t end = segment == 0 ? first : first + 1;
    while (end < count && joined_tokens[end].type != mtTag) ++end;

    const TSsTokens* seg = &w.parsed;
    std::size_t seg_first = first, seg_end = end;
    if (handler) {
      const std::size_t from = first < end ? joined_tokens[first].begin : 0;
      const std::size_t to = first < end ? joined_tokens[end - 1].end : 0;
      w.segment_text.assign(w.parsed.text, from, to - from);
      parser_.Tokenize(w.segment_text, w.segment);
      seg = &w.segment;
      seg_first = 0;
      seg_end = w.segment.tokens.size();
    }

    w.body.clear();
    for (std::size_t i = seg_first; i < seg_end; ++i) {
      const auto& t = seg->tokens[i];
      if (t.type != mtTag) w.body += seg->Str(t);
    }
    if (w.body.find("\\\\") != std::string::npos) w.body = ReplaceAllChars(w.body, "\\\\", "\\");
    // A lead byte that its body leaves without a second byte (a script cut
    // inside a character, or one whose second byte was escaped or was a
    // removed line break) would take the next byte of the page, the "<" of
    // a break or of the cell's end, into a character in a browser that pairs
    // it anyway. Only the body's own bytes decide, after every parse.
    WriteLoneLeadBytesAsReferences(w.body, w.lone_lead);
    if (seg_first < seg_end && seg->tokens[seg_first].type == mtTag)
      ChangeState(seg->Str(seg->tokens[seg_first]), state);

    if (!OnlyBreaks(w.body)) {
      // Only the pictures a balloon shows are asked for.
      auto a = [&]() -> const std::string& {
        return CachedSurfaceImageTag(cached, state.main_surface, ghost);
      };
      auto k = [&]() -> const std::string& {
        return CachedSurfaceImageTag(cached, state.partner_surface, ghost);
      };
      auto body = [&](bool after_full_width_cell) {
        if (plain)
          AppendCleanBody(rows, w.body, after_full_width_cell);
        else
          rows += w.body;
      };
      if (state.synchronized) {
        if (emulation) {
          rows +=
              "<div align=\"center\"><table border=\"0\" summary=\"シンクロナイズドセッション\"><tr "
              "bgcolor=\"#7FFFD4\"><td>";
          rows += k();
          rows += "</td><td>";
          body(false);
          rows += "</td><td>";
          rows += a();
          rows += "</td></tr></table></div>";
        } else {
          rows +=
              "<div align=\"left\"><table border=\"0\" summary=\"シンクロナイズドセッション\"><tr "
              "bgcolor=\"#7FFFD4\"><td>";
          rows += a();
          rows += k();
          rows += "</td><td width=\"100%\">";
          body(true);
          rows += "</td></tr></table></div>";
        }
      } else if (state.scope == 0) {
        if (emulation) {
          rows +=
              "<div align=\"right\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td "
              "width=\"100%\">";
          body(true);
          rows += "</td><td>";
          rows += a();
          rows += "</td></tr></table></div>";
        } else {
          rows += "<div align=\"left\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td>";
          rows += a();
          rows += "</td><td width=\"100%\">";
          body(true);
          rows += "</td></tr></table></div>";
        }
      } else {
        rows += "<div align=\"left\"><table border=\"0\" summary=\"\\1\"><tr bgcolor=\"#B0C4DE\"><td>";
        rows += k();
        rows += "</td><td width=\"100%\">";
        body(true);
        rows += "</td></tr></table></div>";
      }
      rows += "\r\n";
    }
    if (end >= count) break;
    first = end;
  }

  if (!plain) {
    // Every line ends in CR LF, also one a decoded link label broke.
    out += CrLfLines(CollapseBreaks(StripLeadingBreaks(rows)));
  }
}

}  // namespace sorvandel
