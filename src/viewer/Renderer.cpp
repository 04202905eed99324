// The script-to-HTML renderer: one balloon table per speech segment, with
// the speaking character's surface picture beside it.
#include <vector>

#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"
#include "surface/SurfaceCache.h"
#include "viewer/MainFormUnit.h"
#include "viewer/TextConversion.h"

namespace sorvandel {

namespace {

struct RenderState {
  std::int32_t main_surface = 0;
  std::int32_t partner_surface = 10;
  int scope = 0;
  bool synchronized = false;
};

std::string TagOutput(const std::string& tag) {
  if (tag == "\\0" || tag == "\\1" || tag == "\\h" || tag == "\\u") return tag;
  if (TMainForm::IsSurfaceTag(tag)) return tag;
  if (tag == "\\n" || tag == "\\n[half]") return "<br>";
  if (tag == "\\_s") return tag;
  if (tag.compare(0, 4, "\\URL") == 0) return UrlTagToLinks(tag);
  if (tag == "\\c") return tag;
  return std::string();  // every other tag vanishes
}

void ChangeState(const std::string& tag, RenderState& state) {
  if (tag == "\\0" || tag == "\\h") {
    state.scope = 0;
  } else if (tag == "\\1" || tag == "\\u") {
    state.scope = 1;
  } else if (tag == "\\_s") {
    state.synchronized = !state.synchronized;
  } else if (TMainForm::IsSurfaceTag(tag)) {
    std::int32_t n = TMainForm::SurfaceNumber(tag);
    if (state.synchronized) {
      state.main_surface = state.partner_surface = n;
    } else if (state.scope == 0) {
      state.main_surface = n;
    } else {
      state.partner_surface = n;
    }
  }
}

}  // namespace

bool TMainForm::SurfaceFileExists(const std::string& file) {
  auto known = surface_file_exists_.find(file);
  if (known != surface_file_exists_.end()) return known->second;
  bool exists = FileExists(file);
  surface_file_exists_.emplace(file, exists);
  return exists;
}

bool TMainForm::IsSurfaceTag(const std::string& text) {
  if (text.empty()) return false;
  std::size_t second = CharLength(text, 0);
  return second < text.size() && text[second] == 's';
}

std::int32_t TMainForm::SurfaceNumber(const std::string& tag) {
  std::string number = ContainsChars(tag, "[") ? ReplaceAllChars(ReplaceAllChars(tag, "\\s[", ""), "]", "")
                                               : ReplaceAllChars(tag, "\\s", "");
  return StrToInt(number);
}

std::string TMainForm::ScriptToHtml(const TMessageItem& record) {
  const std::string& ghost = record.IfGhost;
  RenderState state;
  TSsParser& parser = SsParser;
  parser.InputString(record.ScriptText);

  // Every surface the script names must be in the cache before the page
  // refers to it.
  for (int i = 0; i < parser.Count(); ++i) {
    if (parser.MarkUpType(i) != mtTag) continue;
    std::string tag = parser.Str(i);
    if (!IsSurfaceTag(tag)) continue;
    std::int32_t n = SurfaceNumber(tag);
    std::string file = SurfaceCacheFileName(FSurfaceCacheDir, ghost, n);
    if (!SurfaceFileExists(file) && ExtractSurfaceImage(ghost, n)) surface_file_exists_[file] = true;
  }

  for (int i = 0; i < parser.Count(); ++i) {
    const std::string tag = parser.Str(i);
    parser.SetExtra(i, parser.MarkUpType(i) == mtTag ? TagOutput(tag) : EscapeHtmlText(tag));
  }

  // The outputs are read again as one script, so that text on both sides of
  // a vanished tag meets and the kept tags cut the segments.
  std::string joined;
  for (int i = 0; i < parser.Count(); ++i) joined += parser.Extra(i);
  parser.InputString(ReplaceAllChars(joined, "\r\n", ""));

  std::vector<std::string> segments;
  std::string current;
  for (int i = 0; i < parser.Count(); ++i) {
    if (parser.MarkUpType(i) == mtTag) {
      segments.push_back(std::move(current));
      current = parser.Str(i);
    } else {
      current += parser.Str(i);
    }
  }
  segments.push_back(std::move(current));

  const bool emulation = EmulationMenuChecked;
  std::string rows;
  for (const auto& segment : segments) {
    parser.InputString(segment);
    std::string body;
    for (int i = 0; i < parser.Count(); ++i) {
      if (parser.MarkUpType(i) != mtTag) body += parser.Str(i);
    }
    body = ReplaceAllChars(body, "\\\\", "\\");
    if (parser.Count() > 0 && parser.MarkUpType(0) == mtTag) ChangeState(parser.Str(0), state);
    if (ReplaceAllChars(body, "<br>", "").empty()) continue;

    // Only the pictures a balloon shows are asked for.
    auto a = [&] { return SurfaceImageTag(state.main_surface, ghost); };
    auto k = [&] { return SurfaceImageTag(state.partner_surface, ghost); };
    if (state.synchronized) {
      if (emulation) {
        rows +=
            "<div align=\"center\"><table border=\"0\" summary=\"シンクロナイズドセッション\"><tr "
            "bgcolor=\"#7FFFD4\"><td>" +
            k() + "</td><td>" + body + "</td><td>" + a() + "</td></tr></table></div>";
      } else {
        rows +=
            "<div align=\"left\"><table border=\"0\" summary=\"シンクロナイズドセッション\"><tr "
            "bgcolor=\"#7FFFD4\"><td>" +
            a() + k() + "</td><td width=\"100%\">" + body + "</td></tr></table></div>";
      }
    } else if (state.scope == 0) {
      if (emulation) {
        rows +=
            "<div align=\"right\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td "
            "width=\"100%\">" +
            body + "</td><td>" + a() + "</td></tr></table></div>";
      } else {
        rows += "<div align=\"left\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td>" + a() +
                "</td><td width=\"100%\">" + body + "</td></tr></table></div>";
      }
    } else {
      rows += "<div align=\"left\"><table border=\"0\" summary=\"\\1\"><tr bgcolor=\"#B0C4DE\"><td>" + k() +
              "</td><td width=\"100%\">" + body + "</td></tr></table></div>";
    }
    rows += "\r\n";
  }

  std::string cleaned = CollapseBreaks(StripLeadingBreaks(rows));
  // Every line ends in CR LF, also one a decoded link label broke.
  return CrLfLines(std::move(cleaned));
}

}  // namespace sorvandel
