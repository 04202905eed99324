#include "surface/SurfaceBitmapWin32.h"

#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "surface/BmpFile.h"

namespace sorvandel {

void TGdiBitmap::Clear() {
  bitmap_.Reset();
  width_ = height_ = 0;
}

bool TGdiBitmap::SetSize(int width, int height) {
  Clear();
  if (width <= 0 || height <= 0) return false;
  ScopedWindowDc screen;
  ScopedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  if (bitmap.Get() == nullptr) return false;
  {
    ScopedDc dc(CreateCompatibleDC(screen.Get()));
    ScopedSelectObject selected(dc.Get(), bitmap.Get());
    if (!dc.Valid() || !PatBlt(dc.Get(), 0, 0, width, height, WHITENESS)) return false;
  }
  bitmap_ = std::move(bitmap);
  width_ = width;
  height_ = height;
  return true;
}

void TGdiBitmap::Assign(const TGdiBitmap& source) {
  if (&source == this) return;
  if (source.Empty()) {
    Clear();
    return;
  }
  TGdiBitmap copy;
  if (copy.SetSize(source.width_, source.height_)) {
    ScopedWindowDc screen;
    ScopedDc from(CreateCompatibleDC(screen.Get()));
    ScopedSelectObject from_selected(from.Get(), source.Handle());
    ScopedDc to(CreateCompatibleDC(screen.Get()));
    ScopedSelectObject to_selected(to.Get(), copy.Handle());
    if (from.Valid() && to.Valid() &&
        BitBlt(to.Get(), 0, 0, source.width_, source.height_, from.Get(), 0, 0, SRCCOPY)) {
      *this = std::move(copy);
      return;
    }
  }
  throw Exception("Out of system resources");
}

std::string TGdiBitmap::Rows24() const {
  if (Empty()) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = height_;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::string rows(BmpRowBytes(width_) * static_cast<std::size_t>(height_), '\0');
  ScopedWindowDc screen;
  if (GetDIBits(screen.Get(), bitmap_.Get(), 0, static_cast<UINT>(height_), rows.data(), &info,
                DIB_RGB_COLORS) != height_)
    throw Exception("Out of system resources");
  return rows;
}

void TGdiBitmap::SaveToFile(const std::string& path) const {
  WriteFileBytes(path, BmpFileBytes(width_, height_, Rows24()));
}

}  // namespace sorvandel
