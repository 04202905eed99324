// The renderer on a fuzzed record (ghost name, a TAB, the script), in both
// rendering modes and editions, against a reference kept apart from the
// program's code: a plain reading of the renderer's steps, with the three
// parses through the tokenizer component one after the other and the
// surface number and the break clean-ups made by plain replacements. The
// page bytes must be the same, and so must an error. An input that begins
// with byte 1 brings its own pattern lists first (tag lines, NUL, meta
// lines, NUL), so that the renderer's two parses are checked for any
// patterns. For any record and any patterns, the balloons hold only the
// elements and attributes that the renderer writes, and no lead byte
// without its second byte.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "editions/Edition.h"
#include "model/MessageItem.h"
#include "platform/Exception.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "script/SsParser.h"
#include "support/PageMarkup.h"
#include "viewer/ScriptRenderer.h"
#include "viewer/TextConversion.h"

using namespace sorvandel;

namespace {

struct State {
  std::int32_t main_surface = 0, partner_surface = 10;
  int scope = 0;
  bool synchronized = false;
};

std::string Output(const std::string& tag) {
  if (tag == "\\0" || tag == "\\1" || tag == "\\h" || tag == "\\u") return tag;
  if (TScriptRenderer::IsSurfaceTag(tag)) return tag;
  if (tag == "\\n" || tag == "\\n[half]") return "<br>";
  if (tag == "\\_s") return tag;
  if (tag.compare(0, 4, "\\URL") == 0) return UrlTagToLinks(tag);
  if (tag == "\\c") return tag;
  return "";
}

// The number a surface tag names: with a "[" in the tag every "\s[" and
// then every "]" removed, else every "\s", and what is left read by StrToInt.
std::int32_t SurfaceNumberOf(const std::string& tag) {
  return StrToInt(ContainsChars(tag, "[") ? ReplaceAllChars(ReplaceAllChars(tag, "\\s[", ""), "]", "")
                                          : ReplaceAllChars(tag, "\\s", ""));
}

// The global substitution of `lead` followed by a run of one "<br>" or
// more by `replacement`: the leftmost match first, each search going on
// after the last match, a run taken whole. No "<" is ever a second byte, so
// a byte search finds only whole characters.
std::string SubstituteBreakRuns(const std::string& text, const std::string& lead,
                                const std::string& replacement) {
  const std::string br = "<br>";
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(lead + br); at != std::string::npos; at = text.find(lead + br, from)) {
    std::size_t end = at + lead.size();
    while (text.compare(end, br.size(), br) == 0) end += br.size();
    out += text.substr(from, at - from) + replacement;
    from = end;
  }
  return out + text.substr(from);
}

// Where the links' outputs lie in the joined outputs: [first, second).
using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// Every CR LF pair between the links removed, the ranges kept in step.
std::string RemoveCrLfOutsideLinks(const std::string& text, Ranges& links) {
  std::string out;
  std::size_t from = 0;
  for (auto& link : links) {
    out += ReplaceAllChars(text.substr(from, link.first - from), "\r\n", "");
    const std::size_t begin = out.size();
    out += text.substr(link.first, link.second - link.first);
    from = link.second;
    link = {begin, out.size()};
  }
  return out + ReplaceAllChars(text.substr(from), "\r\n", "");
}

// Each byte inside a link for which escape(text, i) holds, a "%" or a
// backslash byte, written as its character reference.
template <typename Escape>
std::string WriteReferences(const std::string& text, Ranges& links, Escape escape) {
  std::string out;
  std::size_t from = 0;
  for (auto& link : links) {
    out += text.substr(from, link.first - from);
    const std::size_t begin = out.size();
    for (std::size_t i = link.first; i < link.second; ++i) {
      if (!escape(text, i))
        out += text[i];
      else
        out += text[i] == '%' ? "&#37;" : "&#92;";
    }
    from = link.second;
    link = {begin, out.size()};
  }
  return out + text.substr(from);
}

// Whether a markup of the parser's last parse, other than text, begins in
// a link. Without a handler and with the default settings the markups'
// texts joined are the parsed text.
bool MarkupBeginsInLinks(const TSsParser& p, const Ranges& links) {
  std::size_t at = 0;
  for (int i = 0; i < p.Count(); ++i) {
    if (p.MarkUpType(i) != mtText) {
      for (const auto& link : links) {
        if (at >= link.first && at < link.second) return true;
      }
    }
    at += p.Str(i).size();
  }
  return false;
}

// The body with every lead byte that no second byte follows written as
// the replacement character's reference, a byte at a time.
std::string LoneLeadBytesReferred(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (!IsLeadByte(body[i])) {
      out += body[i];
    } else if (i + 1 < body.size() && IsTrailByte(static_cast<unsigned char>(body[i + 1]))) {
      out += body.substr(i, 2);
      ++i;
    } else {
      out += "&#xFFFD;";
    }
  }
  return out;
}

// A balloon of the reference: its body and the state it is shown in.
struct Balloon {
  State state;
  std::string body;
};

// A plain reading of the renderer's steps, kept apart from the program's
// own so that an optimisation of either is checked by the other.
// The parses are the same in every mode and edition, so they are made
// once for an input; ReferenceRows then lays the balloons out.
std::vector<Balloon> ReferenceBalloons(TSsParser& p, const TMessageItem& record) {
  State s;
  std::vector<Balloon> balloons;
  p.InputString(record.ScriptText);
  for (int i = 0; i < p.Count(); ++i) {
    if (p.MarkUpType(i) == mtTag && TScriptRenderer::IsSurfaceTag(p.Str(i))) SurfaceNumberOf(p.Str(i));
  }
  for (int i = 0; i < p.Count(); ++i) {
    const std::string text = p.Str(i);
    p.SetExtra(i, p.MarkUpType(i) == mtTag ? Output(text) : EscapeHtmlText(text));
  }
  // The links' outputs are read again as text: every "%" in them at which
  // a meta pattern matches is a reference (no "%" is ever a second byte).
  // Should the parse still find a markup in a link, every "%" and every
  // byte 0x5C there is one.
  std::string joined;
  Ranges links;
  for (int i = 0; i < p.Count(); ++i) {
    const std::size_t begin = joined.size();
    joined += p.Extra(i);
    if (p.MarkUpType(i) == mtTag && p.Str(i).compare(0, 4, "\\URL") == 0 && joined.size() > begin)
      links.push_back({begin, joined.size()});
  }
  const std::string without_breaks = ReplaceAllChars(joined, "\r\n", "");
  joined = RemoveCrLfOutsideLinks(joined, links);
  fuzz::Check(joined == without_breaks, "a link holds a CR LF", joined);
  joined = WriteReferences(joined, links, [&](const std::string& text, std::size_t i) {
    if (text[i] != '%') return false;
    for (const auto& line : std::as_const(p.MetaPattern).Lines()) {
      if (!line.empty() && TSsParser::MatchPattern(text, i + 1, line) > 0) return true;
    }
    return false;
  });
  p.InputString(joined);
  if (MarkupBeginsInLinks(p, links)) {
    joined = WriteReferences(joined, links, [](const std::string& text, std::size_t i) {
      return text[i] == '%' || text[i] == '\\';
    });
    p.InputString(joined);
  }
  std::vector<std::string> segments;
  std::string current;
  for (int i = 0; i < p.Count(); ++i) {
    if (p.MarkUpType(i) == mtTag) {
      segments.push_back(current);
      current = p.Str(i);
    } else {
      current += p.Str(i);
    }
  }
  segments.push_back(current);
  for (const auto& segment : segments) {
    p.InputString(segment);
    std::string body;
    for (int i = 0; i < p.Count(); ++i) {
      if (p.MarkUpType(i) != mtTag) body += p.Str(i);
    }
    body = ReplaceAllChars(body, "\\\\", "\\");
    body = LoneLeadBytesReferred(body);
    if (p.Count() > 0 && p.MarkUpType(0) == mtTag) {
      const std::string tag = p.Str(0);
      if (tag == "\\0" || tag == "\\h") {
        s.scope = 0;
      } else if (tag == "\\1" || tag == "\\u") {
        s.scope = 1;
      } else if (tag == "\\_s") {
        s.synchronized = !s.synchronized;
      } else if (TScriptRenderer::IsSurfaceTag(tag)) {
        std::int32_t n = SurfaceNumberOf(tag);
        if (s.synchronized)
          s.main_surface = s.partner_surface = n;
        else if (s.scope == 0)
          s.main_surface = n;
        else
          s.partner_surface = n;
      }
    }
    if (ReplaceAllChars(body, "<br>", "").empty()) continue;
    balloons.push_back({s, body});
  }
  return balloons;
}

std::string ReferenceRows(const std::vector<Balloon>& balloons, const TEdition& edition,
                          const TRenderSettings& settings, const std::string& ghost) {
  // A surface's image tag is asked for once; balloons show few surfaces.
  std::map<std::int32_t, std::string> tags;
  auto tag = [&](std::int32_t surface) -> const std::string& {
    auto found = tags.find(surface);
    if (found == tags.end())
      found = tags.emplace(surface, edition.SurfaceImageTag(settings.SurfaceCacheDir, surface, ghost)).first;
    return found->second;
  };
  std::string rows;
  for (const auto& [s, body] : balloons) {
    const std::string& a = tag(s.main_surface);
    const std::string& k = tag(s.partner_surface);
    const std::string sync =
        "<table border=\"0\" summary=\"シンクロナイズドセッション\"><tr bgcolor=\"#7FFFD4\"><td>";
    if (s.synchronized && settings.Emulation)
      rows += "<div align=\"center\">" + sync + k + "</td><td>" + body + "</td><td>" + a +
              "</td></tr></table></div>";
    else if (s.synchronized)
      rows += "<div align=\"left\">" + sync + a + k + "</td><td width=\"100%\">" + body +
              "</td></tr></table></div>";
    else if (s.scope == 0 && settings.Emulation)
      rows +=
          "<div align=\"right\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td "
          "width=\"100%\">" +
          body + "</td><td>" + a + "</td></tr></table></div>";
    else if (s.scope == 0)
      rows += "<div align=\"left\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td>" + a +
              "</td><td width=\"100%\">" + body + "</td></tr></table></div>";
    else
      rows += "<div align=\"left\"><table border=\"0\" summary=\"\\1\"><tr bgcolor=\"#B0C4DE\"><td>" + k +
              "</td><td width=\"100%\">" + body + "</td></tr></table></div>";
    rows += "\r\n";
  }
  // Breaks opening a full-width cell go, then every run of breaks becomes one.
  const std::string cell = "<td width=\"100%\">";
  return CrLfLines(SubstituteBreakRuns(SubstituteBreakRuns(rows, cell, cell), "", "<br>"));
}

std::string Run(const std::string& what, const std::function<std::string()>& render) {
  try {
    return render();
  } catch (const Exception& e) {
    return what + " error: " + e.Message();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // The shipped patterns are compiled once for every input; an input's own
  // patterns get a tokenizer of their own.
  static TSsParser shipped;
  if (shipped.TagPattern.Count() == 0) {
    shipped.TagPattern = fuzz::ShippedTagPatterns();
    shipped.MetaPattern = fuzz::ShippedMetaPatterns();
  }
  TSsParser own;
  TSsParser* parser = &shipped;
  if (!input.empty() && input[0] == '\x01') {
    std::size_t nul1 = input.find('\0');
    std::size_t nul2 = nul1 == std::string::npos ? nul1 : input.find('\0', nul1 + 1);
    if (nul2 == std::string::npos) return 0;
    own.TagPattern.SetText(input.substr(1, nul1 - 1));
    own.MetaPattern.SetText(input.substr(nul1 + 1, nul2 - nul1 - 1));
    parser = &own;
    input = input.substr(nul2 + 1);
  }
  const std::size_t tab = input.find('\t');
  TMessageItem record(nullptr);
  record.IfGhost = tab == std::string::npos ? std::string("さくら") : input.substr(0, tab);
  record.ScriptText = tab == std::string::npos ? input : input.substr(tab + 1);
  std::vector<Balloon> balloons;
  const std::string parse_error = Run("reference", [&] {
    balloons = ReferenceBalloons(*parser, record);
    return std::string();
  });
  for (const TEdition* edition : {&InternetExplorerEdition(), &MozillaEdition()}) {
    for (bool emulation : {true, false}) {
      const TRenderSettings settings{"C:\\v\\cache\\", emulation};
      TScriptRenderer renderer(*parser, *edition, nullptr, settings);
      const std::string got = Run("program", [&] { return renderer.ScriptToHtml(record); });
      const std::string want = !parse_error.empty() ? parse_error : Run("reference", [&] {
        return ReferenceRows(balloons, *edition, settings, record.IfGhost);
      });
      // Both raise the same error text; only the labels differ.
      const bool same =
          got == want || (got.rfind("program error: ", 0) == 0 && want.rfind("reference error: ", 0) == 0 &&
                          got.substr(15) == want.substr(17));
      fuzz::Check(same, "the renderer differs from the reference", "got:  " + got + "\nwant: " + want);
      // Whatever the record holds, the balloons hold only the renderer's
      // own elements and attributes. An error's text goes to a message
      // box, never into a page.
      if (got.rfind("program error: ", 0) == 0) continue;
      const std::vector<std::string> unexpected = test::UnexpectedMarkup(got);
      fuzz::Check(unexpected.empty(), "markup from the record in the balloons",
                  (unexpected.empty() ? std::string() : unexpected[0]) + "\n" + got);
      fuzz::Check(fuzz::FindLoneLeadByte(got) == std::string::npos, "a lone lead byte in the balloons", got);
    }
  }
  return 0;
}
