#include "surface/SurfaceCache.h"

#include "platform/HtmlText.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"
#include "surface/SurfacePictures.h"

namespace sorvandel {

std::string EscapeFileName(const std::string& text) {
  static const char* const kReplacements[][2] = {
      {"\\", "_yen_"},      {"/", "_slash_"},  {":", "_colon_"},  {"*", "_asterisk_"}, {"?", "_question_"},
      {"\"", "_double-c_"}, {"<", "_litler_"}, {">", "_larger_"}, {"|", "_bar_"},
  };
  // Most names hold none of the nine bytes, and this runs for every
  // surface of every message: such a name needs none of the passes.
  if (text.find_first_of("\\/:*?\"<>|") == std::string::npos) return text;
  std::string out = text;
  for (const auto& r : kReplacements) out = ReplaceAllChars(out, r[0], r[1]);
  return out;
}

std::string SurfaceCacheFileName(const std::string& cache_dir, const std::string& ghost, int surface) {
  return cache_dir + EscapeFileName(ghost) + IntToStr(surface) + ".bmp";
}

std::string SurfaceImageFile(const std::string& cache_dir, const std::string& ghost, int surface) {
  return surface == -1 ? cache_dir + "General-1.bmp" : SurfaceCacheFileName(cache_dir, ghost, surface);
}

std::string SurfaceAltText(const std::string& ghost, int surface) {
  return HtmlReferences(ghost + IntToStr(surface));
}

std::string PlainSurfaceImageTag(const std::string& cache_dir, int surface, const std::string& ghost) {
  return "<img src=\"file:///" + SurfaceImageFile(cache_dir, ghost, surface) + "\" alt=\"" +
         SurfaceAltText(ghost, surface) + "\">";
}

bool ExtractSurfaceImage(ISurfacePictureSource* source, const std::string& cache_dir,
                         const std::string& ghost, int surface) {
  if (surface == -1 || source == nullptr) return false;
  std::string file = SurfaceCacheFileName(cache_dir, ghost, surface);
  auto bitmap = source->NewBitmap();
  if (source->GetSurfaceImage(ghost, surface, *bitmap) && !bitmap->Empty() &&
      !(bitmap->Width() == 0 && bitmap->Height() == 0)) {
    bitmap->SaveToFile(file);
    return true;
  }
  return false;
}

}  // namespace sorvandel
