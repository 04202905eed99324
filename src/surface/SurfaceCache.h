// The surface bitmap cache: one file per ghost name and surface number in
// the cache directory, and the img elements that show them.
#pragma once

#include <string>

namespace sorvandel {

class ISurfacePictureSource;

// The ghost name made safe for a file name ("\" -> "_yen_", "/" -> "_slash_"...,
// and a lead byte that no second byte follows, such as 0x81, -> "_lead-81_").
std::string EscapeFileName(const std::string& text);

// Cache directory (used as it is, so it ends with a separator), the escaped
// ghost name, the surface number and ".bmp".
std::string SurfaceCacheFileName(const std::string& cache_dir, const std::string& ghost, int surface);
// What every cache file name of a ghost begins with: the directory and the
// escaped ghost name. The number and kSurfaceCacheFileExtension follow.
std::string SurfaceCacheFilePrefix(const std::string& cache_dir, const std::string& ghost);
inline constexpr char kSurfaceCacheFileExtension[] = ".bmp";

// The file an image tag shows: surface -1 has the one fixed picture
// "General-1.bmp", every other surface its cache file.
std::string SurfaceImageFile(const std::string& cache_dir, const std::string& ghost, int surface);

// The picture's alternative text: ghost name and number, HTML-escaped.
std::string SurfaceAltText(const std::string& ghost, int surface);

// The Internet Explorer edition's img element: a plain Windows path.
std::string PlainSurfaceImageTag(const std::string& cache_dir, int surface, const std::string& ghost);

// Asks the source for a missing picture and saves it in the cache; surface
// -1 is never extracted. True when a picture was saved; save errors
// propagate.
bool ExtractSurfaceImage(ISurfacePictureSource* source, const std::string& cache_dir,
                         const std::string& ghost, int surface);

}  // namespace sorvandel
