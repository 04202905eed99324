#include "surface/BmpFile.h"

#include <cstdint>

#include "platform/Exception.h"

namespace sorvandel {

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

}  // namespace

std::size_t BmpRowBytes(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

std::string BmpFileBytes(int width, int height, const std::string& rows) {
  if (width < 0 || height < 0 || rows.size() != BmpRowBytes(width) * static_cast<std::size_t>(height))
    throw ERangeError("BmpFileBytes: rows do not fit the size");
  std::string out;
  out.reserve(kBmpHeaderBytes + rows.size());
  out += "BM";
  Put32(out, static_cast<std::uint32_t>(kBmpHeaderBytes + rows.size()));
  Put32(out, 0);  // reserved
  Put32(out, kBmpHeaderBytes);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  Put16(out, 1);                                   // planes
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, static_cast<std::uint32_t>(rows.size()));
  Put32(out, 0);  // no resolution given
  Put32(out, 0);
  Put32(out, 0);  // no colour table
  Put32(out, 0);
  out += rows;
  return out;
}

}  // namespace sorvandel
