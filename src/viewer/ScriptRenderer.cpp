// The renderer parses the script and then its outputs joined, and reads
// the segments from the joined parse. That is safe when no parse handler is
// set: a segment's own parse then equals its slice of the joined parse. A
// segment ends where the joined parse found a tag, so no markup of the
// joined parse crosses its end; at that end the joined text has the tag's
// backslash and the segment the end of the script, and every pattern
// element fails at the end of the script just as it fails at a backslash,
// except "%c", which stops there. A line that "%c" ends matched in the
// joined parse too, and longer, which would have swallowed the backslash.
// So every search inside the segment tries the same lines with the same
// results. A handler sees the rest of the text, which differs: with one,
// each segment is parsed on its own.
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

// What is left of a surface tag for its number: with a "[" in the tag,
// the tag without every "\s[" and then without every "]"; else without
// every "\s". No "\s[" holds a "]", and each character removed is a byte
// of its own, so one pass over the characters removes both and leaves the
// other characters as they were.
std::string SurfaceNumberText(std::string_view tag) {
  bool bracketed = false;
  for (std::size_t i = 0; i < tag.size() && !bracketed; i += CharLength(tag, i)) bracketed = tag[i] == '[';
  const std::string_view removed = bracketed ? "\\s[" : "\\s";
  std::string number;
  std::size_t run = 0;
  for (std::size_t i = 0; i < tag.size();) {
    const bool at_removed = tag.compare(i, removed.size(), removed) == 0;
    if (!at_removed && !(bracketed && tag[i] == ']')) {
      i += CharLength(tag, i);
      continue;
    }
    number.append(tag, run, i - run);
    i += at_removed ? removed.size() : 1;
    run = i;
  }
  number.append(tag, run);
  return number;
}

// Reads one to nine decimal digits as StrToInt reads them; false for any
// other text.
bool ReadShortDecimal(std::string_view digits, std::int32_t& value) {
  if (digits.empty() || digits.size() > 9) return false;
  value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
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

// What a cell of a balloon's row holds.
enum class Cell : unsigned char {
  kNone,  // past the row's last cell
  kMainPicture,
  kPartnerPicture,
  kBothPictures,   // the main character's, then the partner's
  kBody,           // in a plain cell
  kFullWidthBody,  // in the full-width cell
};

// A form of a balloon's row: its division's alignment, its table's
// summary, its colour and its cells in order.
struct BalloonForm {
  std::string_view align, summary, colour;
  Cell cells[3];
};

constexpr std::string_view kSynchronizedSummary = "シンクロナイズドセッション";
constexpr std::string_view kCell = "<td>";  // a cell's start tag but the full-width cell's

// In the ghost-placement mode the main character's balloons stand at the
// right with the picture right of the text, the partner's at the left with
// the picture left of it, and a synchronized balloon is centred between
// the partner's picture and the main character's; in the left-aligned mode
// every picture stands left of the text.
constexpr BalloonForm kBalloonForms[] = {
    // synchronized, ghost placement
    {"center", kSynchronizedSummary, "#7FFFD4", {Cell::kPartnerPicture, Cell::kBody, Cell::kMainPicture}},
    // synchronized, left-aligned
    {"left", kSynchronizedSummary, "#7FFFD4", {Cell::kBothPictures, Cell::kFullWidthBody}},
    // the main character, ghost placement
    {"right", "\\0", "#FFB6C1", {Cell::kFullWidthBody, Cell::kMainPicture}},
    // the main character, left-aligned
    {"left", "\\0", "#FFB6C1", {Cell::kMainPicture, Cell::kFullWidthBody}},
    // the partner, in either mode
    {"left", "\\1", "#B0C4DE", {Cell::kPartnerPicture, Cell::kFullWidthBody}},
};

// The form that the state and the rendering mode choose, by its index.
std::size_t BalloonFormIndex(bool synchronized, int scope, bool emulation) {
  if (synchronized) return emulation ? 0 : 1;
  if (scope == 0) return emulation ? 2 : 3;
  return 4;
}

// A form's row as it is written: the fixed texts around the parts that
// vary, each part a picture or the body (kBothPictures comes as its two
// pictures), so that a row takes a few appends.
struct RowTexts {
  std::string fixed[4];  // before each part, and after the last
  Cell parts[3] = {};
  std::size_t part_count = 0;
};

RowTexts RowTextsOf(const BalloonForm& form) {
  RowTexts row;
  std::string* text = &row.fixed[0];
  auto part = [&](Cell cell) {
    row.parts[row.part_count] = cell;
    text = &row.fixed[++row.part_count];
  };
  *text = "<div align=\"";
  *text += form.align;
  *text += "\"><table border=\"0\" summary=\"";
  *text += form.summary;
  *text += "\"><tr bgcolor=\"";
  *text += form.colour;
  *text += "\">";
  for (const Cell cell : form.cells) {
    if (cell == Cell::kNone) break;
    *text += cell == Cell::kFullWidthBody ? kFullWidthCell : kCell;
    if (cell == Cell::kBothPictures) {
      part(Cell::kMainPicture);
      part(Cell::kPartnerPicture);
    } else {
      part(cell);
    }
    *text += "</td>";
  }
  *text += "</tr></table></div>\r\n";
  return row;
}

// The row texts of the form that the state and the rendering mode choose.
const RowTexts& RowTextsFor(bool synchronized, int scope, bool emulation) {
  static const std::vector<RowTexts> rows = [] {
    std::vector<RowTexts> made;
    for (const BalloonForm& form : kBalloonForms) made.push_back(RowTextsOf(form));
    return made;
  }();
  return rows[BalloonFormIndex(synchronized, scope, emulation)];
}

// The index of the first tag at or after `from` in a parse, or its count.
std::size_t NextTag(const std::vector<TSsTokens::Token>& tokens, std::size_t from) {
  while (from < tokens.size() && tokens[from].type != mtTag) ++from;
  return from;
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

std::int32_t TScriptRenderer::SurfaceNumber(std::string_view tag) {
  // "\s[n]" and "\sn" with n of up to nine decimal digits, the common
  // shapes, leave n as it stands.
  std::int32_t value = 0;
  if (tag.substr(0, 2) == "\\s") {
    const bool bracketed = tag.size() > 3 && tag[2] == '[' && tag.back() == ']';
    if (ReadShortDecimal(bracketed ? tag.substr(3, tag.size() - 4) : tag.substr(2), value)) return value;
  }
  return StrToInt(SurfaceNumberText(tag));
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
  parser_.Tokenize(record.ScriptText, scratch_.script);
  TGhostRendering& cached = GhostRendering(ghost);
  ExtractMissingSurfaces(ghost, cached);
  JoinOutputs();
  const bool strict = StrictLinkEscaping();
  EscapeLinkMarkup(strict);
  ParseJoinedOutputs(strict);
  const bool own_parses = static_cast<bool>(parser_.OnParse);
  if (CleansBodiesAsRowsAreMade(ghost)) {
    TRows rows{out, ghost, cached, /*clean_bodies=*/true, own_parses};
    AppendRows(rows);
  } else {
    scratch_.rows.clear();
    TRows rows{scratch_.rows, ghost, cached, /*clean_bodies=*/false, own_parses};
    AppendRows(rows);
    // Every line ends in CR LF, also one a decoded link label broke.
    out += CrLfLines(CollapseBreaks(StripLeadingBreaks(scratch_.rows)));
  }
}

// Every surface the script names must be in the cache before the page
// refers to it.
void TScriptRenderer::ExtractMissingSurfaces(const std::string& ghost, const TGhostRendering& cached) {
  TScratch& w = scratch_;
  for (const auto& t : w.script.tokens) {
    if (t.type != mtTag) continue;
    const std::string_view tag = w.script.Str(t);
    if (!IsSurfaceTag(tag)) continue;
    const std::int32_t n = SurfaceNumber(tag);
    w.file.assign(cached.file_prefix);
    w.file += IntToStr(n);
    w.file += kSurfaceCacheFileExtension;
    if (!SurfaceFileExists(w.file) && ExtractSurfaceImage(pictures_, settings_.SurfaceCacheDir, ghost, n))
      surface_file_exists_[w.file] = true;
  }
}

// The outputs of the script's markups joined in order, with where the
// links' outputs lie, and every CR LF pair removed. They are read again as
// one script, so that text on both sides of a vanished tag meets and the
// kept tags cut the segments.
void TScriptRenderer::JoinOutputs() {
  TScratch& w = scratch_;
  w.joined.clear();
  w.links.clear();
  for (const auto& t : w.script.tokens) {
    const std::string_view text = w.script.Str(t);
    if (t.type != mtTag) {
      AppendEscapedHtmlText(w.joined, text);
      continue;
    }
    const std::size_t begin = w.joined.size();
    AppendTagOutput(w.joined, text, w.link);
    if (w.joined.size() > begin && text.substr(0, 4) == "\\URL") w.links.emplace_back(begin, w.joined.size());
  }
  if (w.joined.find('\r') != std::string::npos) RemoveCrLf(w.joined, w.links);
}

// The links must come out of the second parse as text. Their backslashes
// are references already; a "%" in them that a meta pattern would take is
// written as one too, and any other "%" stays. With a handler, or with
// escapes read otherwise, every "%" and every byte 0x5C goes.
bool TScriptRenderer::StrictLinkEscaping() const {
  return static_cast<bool>(parser_.OnParse) || !parser_.LeaveEscape || parser_.EscapeInvalidMeta;
}

void TScriptRenderer::EscapeLinkMarkup(bool strict) {
  TScratch& w = scratch_;
  if (w.links.empty()) return;
  std::vector<std::size_t>& at = w.markup_bytes;
  LinkMarkupBytes(w.joined, w.links, strict, at);
  if (!strict && !at.empty()) {
    parser_.MatchMetas(w.joined, at, w.metas);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < at.size(); ++k) {
      if (w.metas[k]) at[kept++] = at[k];
    }
    at.resize(kept);
  }
  WriteAsReferences(w.joined, w.links, at, w.referenced);
}

// The second parse. Should it still find a markup in a link, every "%" and
// every byte 0x5C there becomes a reference and the text is parsed again:
// only pattern lines that read the references themselves, or whose literal
// bytes end a markup inside a double-byte character, get there.
void TScriptRenderer::ParseJoinedOutputs(bool strict) {
  TScratch& w = scratch_;
  parser_.Tokenize(w.joined, w.parsed);
  if (strict || !MarkupInLinks(w.parsed, w.links)) return;
  LinkMarkupBytes(w.joined, w.links, true, w.markup_bytes);
  WriteAsReferences(w.joined, w.links, w.markup_bytes, w.referenced);
  parser_.Tokenize(w.joined, w.parsed);
}

// The clean-ups over the whole rows, and CrLfLines after them, are needed
// when a line break is left in the outputs, or when a picture's path or
// name brings one (or a NUL) or its path a "<". Otherwise the rows' own
// markup and pictures hold no break and no full-width cell but the one
// that opens a body, so each body is cleaned as its row is made, straight
// into the page, to the same bytes.
bool TScriptRenderer::CleansBodiesAsRowsAreMade(const std::string& ghost) const {
  return !HasLineBreakOrNul(scratch_.joined) && !HasLineBreakOrNul(ghost) &&
         !HasLineBreakOrNul(settings_.SurfaceCacheDir) &&
         settings_.SurfaceCacheDir.find('<') == std::string::npos;
}

// The segments of the joined parse in order, a row for each that shows
// text: the first segment holds what precedes the first tag, and every tag
// opens another. This and the steps of a segment below are inline: they
// run for every segment of every message, where calls would cost.
inline void TScriptRenderer::AppendRows(TRows& rows) {
  const auto& tokens = scratch_.parsed.tokens;
  TRenderState state;
  std::size_t first = 0, end = NextTag(tokens, 0);
  for (;;) {
    AppendSegmentRow(rows, first, end, state);
    if (end == tokens.size()) break;
    first = end;
    end = NextTag(tokens, first + 1);
  }
}

// The segment of the markups [first, end) of the joined parse: its tag
// changes the state, and its body, unless it holds only line breaks, gives
// a row in the state after the change.
inline void TScriptRenderer::AppendSegmentRow(TRows& rows, std::size_t first, std::size_t end,
                                              TRenderState& state) {
  const TSsTokens& segment = SegmentParse(rows, first, end);
  MakeBody(segment, first, end);
  if (first < end && segment.tokens[first].type == mtTag)
    ChangeState(segment.Str(segment.tokens[first]), state);
  if (!OnlyBreaks(scratch_.body)) AppendBalloonRow(rows, state);
}

// The segment's markups: a slice of the joined parse, or with a parse
// handler the segment's own parse, which `first` and `end` then index.
inline const TSsTokens& TScriptRenderer::SegmentParse(const TRows& rows, std::size_t& first,
                                                      std::size_t& end) {
  TScratch& w = scratch_;
  if (!rows.own_parses) return w.parsed;
  const auto& tokens = w.parsed.tokens;
  const std::size_t from = first < end ? tokens[first].begin : 0;
  const std::size_t to = first < end ? tokens[end - 1].end : 0;
  w.segment_text.assign(w.parsed.text, from, to - from);
  parser_.Tokenize(w.segment_text, w.segment);
  first = 0;
  end = w.segment.tokens.size();
  return w.segment;
}

// The body of a segment, into scratch_.body: the texts of its markups that
// are not tags, with every "\\" as "\".
inline void TScriptRenderer::MakeBody(const TSsTokens& segment, std::size_t first, std::size_t end) {
  std::string& body = scratch_.body;
  body.clear();
  for (std::size_t i = first; i < end; ++i) {
    const auto& t = segment.tokens[i];
    if (t.type != mtTag) body += segment.Str(t);
  }
  if (body.find("\\\\") != std::string::npos) body = ReplaceAllChars(body, "\\\\", "\\");
  // A lead byte that its body leaves without a second byte (a script cut
  // inside a character, or one whose second byte was escaped or was a
  // removed line break) would take the next byte of the page, the "<" of
  // a break or of the cell's end, into a character in a browser that pairs
  // it anyway. Only the body's own bytes decide, after every parse.
  WriteLoneLeadBytesAsReferences(body, scratch_.lone_lead);
}

inline void TScriptRenderer::ChangeState(std::string_view tag, TRenderState& state) {
  if (tag == "\\0" || tag == "\\h") {
    state.scope = 0;
  } else if (tag == "\\1" || tag == "\\u") {
    state.scope = 1;
  } else if (tag == "\\_s") {
    state.synchronized = !state.synchronized;
  } else if (IsSurfaceTag(tag)) {
    const std::int32_t n = SurfaceNumber(tag);
    if (state.synchronized) {
      state.main_surface = state.partner_surface = n;
    } else if (state.scope == 0) {
      state.main_surface = n;
    } else {
      state.partner_surface = n;
    }
  }
  // any other tag changes nothing
}

// The row of the body in scratch_.body, in the form that the state and the
// rendering mode choose. Only the pictures a balloon shows are asked for.
inline void TScriptRenderer::AppendBalloonRow(TRows& rows, const TRenderState& state) {
  const RowTexts& row = RowTextsFor(state.synchronized, state.scope, settings_.Emulation);
  std::string& out = rows.text;
  out += row.fixed[0];
  for (std::size_t i = 0; i < row.part_count; ++i) {
    const Cell part = row.parts[i];
    if (part == Cell::kMainPicture)
      out += CachedSurfaceImageTag(rows.cached, state.main_surface, rows.ghost);
    else if (part == Cell::kPartnerPicture)
      out += CachedSurfaceImageTag(rows.cached, state.partner_surface, rows.ghost);
    else if (rows.clean_bodies)
      AppendCleanBody(out, scratch_.body, part == Cell::kFullWidthBody);
    else
      out += scratch_.body;
    out += row.fixed[i + 1];
  }
}

}  // namespace sorvandel
