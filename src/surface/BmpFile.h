// The bytes of a Windows bitmap file (.bmp) of 24 bits per pixel: the file
// header, the 40-byte info header and the rows, bottom row first, each in
// blue-green-red order and padded to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <string>

namespace sorvandel {

constexpr std::size_t kBmpHeaderBytes = 14 + 40;

// Bytes of one padded row of `width` pixels.
std::size_t BmpRowBytes(int width);

// `rows` holds height * BmpRowBytes(width) bytes, as GetDIBits gives them;
// ERangeError when it does not.
std::string BmpFileBytes(int width, int height, const std::string& rows);

}  // namespace sorvandel
