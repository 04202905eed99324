// The SurfaceKey: which surface numbers and selectors a picture answers. A
// key is a surfaces part, ",", and a selector part; the surfaces part is "*"
// or items joined by "&", each a number N or a range A-B; the selector part
// is "*" or one number.
#pragma once

#include <cstdint>
#include <string>

namespace sorvandel {

// Raises ESppException "Syntax error found in SurfaceKey "%s"" for a key
// without "," or, when its selector part matches, with an item that is no
// number or range.
bool SurfaceKeyMatches(const std::string& key, std::int32_t surface, std::uint8_t sel);

// The key of one surface with any selector ("12,*"), as every picture and
// remembered miss of this program carries.
std::string SingleSurfaceKey(std::int32_t surface);

}  // namespace sorvandel
