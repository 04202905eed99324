#include "surface/SurfaceCache.h"

#include "platform/HtmlText.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"
#include "surface/SurfacePictures.h"

namespace sorvandel {

std::string EscapeFileName(const std::string& text) {
  // The nine replacements in one pass: each replaces one single-byte
  // character by ASCII text that none of the later ones replaces, so
  // doing them all at once, whole character by whole character, gives what
  // the nine passes in their order give.
  auto replacement = [](char c) -> const char* {
    switch (c) {
      case '\\':
        return "_yen_";
      case '/':
        return "_slash_";
      case ':':
        return "_colon_";
      case '*':
        return "_asterisk_";
      case '?':
        return "_question_";
      case '"':
        return "_double-c_";
      case '<':
        return "_litler_";
      case '>':
        return "_larger_";
      case '|':
        return "_bar_";
      default:
        return nullptr;
    }
  };
  // A lead byte that no second byte follows gets a name of its own too:
  // left in the file name it would pair with the surface number's first
  // digit when the path is converted for Windows ("tail\x81" and 10 would
  // name the file of "tail・" and 0), and it must not take the byte after
  // it, which may be one of the nine.
  char lone[] = "_lead-XX_";
  auto lone_lead = [&lone](char c) -> const char* {
    static const char kHex[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    lone[6] = kHex[b >> 4];
    lone[7] = kHex[b & 15];
    return lone;
  };
  std::string out;
  std::size_t run = 0;
  bool replaced = false;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    const char* to = IsLoneLeadByte(text, i) ? lone_lead(text[i]) : replacement(text[i]);
    if (to == nullptr) continue;
    if (!replaced) out.reserve(text.size() + 16);
    replaced = true;
    out.append(text, run, i - run);
    out += to;
    run = i + 1;
  }
  if (!replaced) return text;  // most names hold none of them
  out.append(text, run, std::string::npos);
  return out;
}

std::string SurfaceCacheFilePrefix(const std::string& cache_dir, const std::string& ghost) {
  return cache_dir + EscapeFileName(ghost);
}

std::string SurfaceCacheFileName(const std::string& cache_dir, const std::string& ghost, int surface) {
  return SurfaceCacheFilePrefix(cache_dir, ghost) + IntToStr(surface) + kSurfaceCacheFileExtension;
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
