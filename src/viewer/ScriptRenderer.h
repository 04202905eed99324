// The script-to-HTML renderer: one balloon table per speech segment, with
// the speaking character's surface picture beside it. One is made for each
// load (or for a single message), from the settings of that moment, so
// what it remembers of the surface cache ends with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/SsParser.h"
#include "viewer/TextConversion.h"

namespace sorvandel {

class TEdition;
class TMessageItem;
class ISurfacePictureSource;

// What the renderer reads of the settings.
struct TRenderSettings {
  std::string SurfaceCacheDir;  // ends with the path separator
  bool Emulation = true;        // ghost placement; false: left-aligned
};

class TScriptRenderer {
 public:
  // The tokenizer is the window's, with the patterns and handler it holds;
  // `pictures` may be null (no pictures are extracted).
  TScriptRenderer(TSsParser& parser, const TEdition& edition, ISurfacePictureSource* pictures,
                  TRenderSettings settings);

  std::string ScriptToHtml(const TMessageItem& record);
  // ScriptToHtml's text appended to `out` (the page being made).
  void AppendScriptHtml(std::string& out, const TMessageItem& record);

  // The number a surface tag names; raises EConvertError when it names none.
  static std::int32_t SurfaceNumber(std::string_view tag);
  static bool IsSurfaceTag(std::string_view text);

 private:
  struct TGhostRendering;
  // Who speaks and which surfaces the two characters show; the tag that
  // opens a segment changes it for that segment's row and the rest.
  struct TRenderState {
    std::int32_t main_surface = 0;
    std::int32_t partner_surface = 10;
    int scope = 0;  // 0 the main character, 1 the partner
    bool synchronized = false;
  };
  // What the rows of one message are made with.
  struct TRows {
    std::string& text;  // the rows are appended to it
    const std::string& ghost;
    TGhostRendering& cached;
    bool clean_bodies;  // each body is cleaned as its row is made
    bool own_parses;    // each segment is parsed on its own
  };

  // The steps of AppendScriptHtml, in order.
  void ExtractMissingSurfaces(const std::string& ghost, const TGhostRendering& cached);
  void JoinOutputs();
  bool StrictLinkEscaping() const;
  void EscapeLinkMarkup(bool strict);
  void ParseJoinedOutputs(bool strict);
  bool CleansBodiesAsRowsAreMade(const std::string& ghost) const;
  // With its pieces, inline: they are defined and called in the renderer's
  // source only, for every segment of every message.
  inline void AppendRows(TRows& rows);
  inline void AppendSegmentRow(TRows& rows, std::size_t first, std::size_t end, TRenderState& state);
  inline const TSsTokens& SegmentParse(const TRows& rows, std::size_t& first, std::size_t& end);
  inline void MakeBody(const TSsTokens& segment, std::size_t first, std::size_t end);
  static inline void ChangeState(std::string_view tag, TRenderState& state);
  inline void AppendBalloonRow(TRows& rows, const TRenderState& state);

  bool SurfaceFileExists(const std::string& file);
  TGhostRendering& GhostRendering(const std::string& ghost);
  const std::string& CachedSurfaceImageTag(TGhostRendering& ghost_rendering, int surface,
                                           const std::string& ghost);

  TSsParser& parser_;
  const TEdition& edition_;
  ISurfacePictureSource* const pictures_;
  const TRenderSettings settings_;

  // Whether a surface's cache file is there, as found by this renderer:
  // the program never deletes one, and one it did not find is only made
  // by an extraction, so the file system need not be asked again.
  std::unordered_map<std::string, bool> surface_file_exists_;
  // What was made for each ghost rendered: the cache file name but for
  // the number, and the image tags by surface number. A log names a few
  // ghosts and surfaces again and again.
  struct TGhostRendering {
    std::string file_prefix;
    std::unordered_map<std::int32_t, std::string> image_tags;
  };
  std::unordered_map<std::string, TGhostRendering> ghosts_;
  std::size_t image_tag_count_ = 0;
  static constexpr std::size_t kMaxRenderingsKept = 4096;  // ghosts and image tags together
  // The buffers, kept from one message to the next so that a load
  // allocates them once.
  struct TScratch {
    TSsTokens script, parsed, segment;
    std::string joined, segment_text, body, lone_lead, rows, file, referenced;
    TLinkScratch link;
    // Where the links' outputs lie in `joined`, and the bytes in them that
    // a parse may read as markup.
    std::vector<std::pair<std::size_t, std::size_t>> links;
    std::vector<std::size_t> markup_bytes;
    std::vector<bool> metas;
  };
  TScratch scratch_;
};

}  // namespace sorvandel
