// One answer of the surface plug-ins: a picture with the ghost name and the
// SurfaceKey it answers. An empty picture is a remembered miss.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "surface/SurfacePictures.h"

namespace sorvandel {

class TSppImage {
 public:
  // `bitmap` is the picture, owned from now on; an empty one for a miss.
  explicit TSppImage(std::unique_ptr<ISurfaceBitmap> bitmap) : bitmap_(std::move(bitmap)) {}

  const ISurfaceBitmap& Bitmap() const { return *bitmap_; }
  std::string SurfaceKey;
  std::string Ghost;

  // The same ghost name, byte for byte, and a key that matches; the key of
  // another ghost's picture is never examined.
  bool Matches(const std::string& ghost, std::int32_t surface, std::uint8_t sel) const;
  // Raises the SurfaceKey syntax error of a malformed key.
  bool SurfaceKeyMatches(std::int32_t surface, std::uint8_t sel) const;

 private:
  std::unique_ptr<ISurfaceBitmap> bitmap_;
};

}  // namespace sorvandel
