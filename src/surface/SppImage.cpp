#include "surface/SppImage.h"

#include "surface/SurfaceKey.h"

namespace sorvandel {

bool TSppImage::Matches(const std::string& ghost, std::int32_t surface, std::uint8_t sel) const {
  return Ghost == ghost && SurfaceKeyMatches(surface, sel);
}

bool TSppImage::SurfaceKeyMatches(std::int32_t surface, std::uint8_t sel) const {
  return sorvandel::SurfaceKeyMatches(SurfaceKey, surface, sel);
}

}  // namespace sorvandel
