#include "surface/SurfaceBitmapWin32.h"

#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "surface/BmpFile.h"

namespace sorvandel {

namespace {

// A memory DC with one bitmap selected into it, put back on every path.
class SelectedBitmap {
 public:
  SelectedBitmap(HDC screen, HBITMAP bitmap) : dc_(CreateCompatibleDC(screen)) {
    old_ = dc_ != nullptr ? SelectObject(dc_, bitmap) : nullptr;
  }
  ~SelectedBitmap() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() { ReleaseDC(nullptr, dc_); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

void TGdiBitmap::Clear() {
  bitmap_.Reset();
  width_ = height_ = 0;
}

bool TGdiBitmap::SetSize(int width, int height) {
  Clear();
  if (width <= 0 || height <= 0) return false;
  ScreenDc screen;
  ScopedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  if (bitmap.Get() == nullptr) return false;
  {
    SelectedBitmap selected(screen.Get(), bitmap.Get());
    if (selected.Dc() == nullptr || !PatBlt(selected.Dc(), 0, 0, width, height, WHITENESS)) return false;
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
    ScreenDc screen;
    SelectedBitmap from(screen.Get(), source.Handle());
    SelectedBitmap to(screen.Get(), copy.Handle());
    if (from.Dc() != nullptr && to.Dc() != nullptr &&
        BitBlt(to.Dc(), 0, 0, source.width_, source.height_, from.Dc(), 0, 0, SRCCOPY)) {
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
  ScreenDc screen;
  if (GetDIBits(screen.Get(), bitmap_.Get(), 0, static_cast<UINT>(height_), rows.data(), &info,
                DIB_RGB_COLORS) != height_)
    throw Exception("Out of system resources");
  return rows;
}

void TGdiBitmap::SaveToFile(const std::string& path) const {
  WriteFileBytes(path, BmpFileBytes(width_, height_, Rows24()));
}

}  // namespace sorvandel
