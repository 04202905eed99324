// A surface picture as GDI holds it: a device-dependent bitmap compatible
// with the screen, as the plug-ins draw into it, saved as a 24-bit .bmp file.
#pragma once

#include <windows.h>

#include <string>

#include "platform/HandleWin32.h"
#include "surface/SurfacePictures.h"

namespace sorvandel {

class TGdiBitmap : public ISurfaceBitmap {
 public:
  TGdiBitmap() = default;

  bool Empty() const override { return bitmap_.Get() == nullptr; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // EFCreateError "ファイル %s を作成できません" when the file cannot be
  // created; an empty bitmap writes a picture of no pixels.
  void SaveToFile(const std::string& path) const override;

  // A new picture of the size, white all over; false, leaving the bitmap
  // empty, when the sizes are not positive or the system cannot make one.
  bool SetSize(int width, int height);
  // The picture of `source` copied; empty when `source` is.
  void Assign(const TGdiBitmap& source);
  void Clear();

  // The handle stays this object's.
  HBITMAP Handle() const { return bitmap_.Get(); }
  // The pixels as a .bmp file holds them: 24-bit rows, bottom row first.
  std::string Rows24() const;

 private:
  ScopedBitmap bitmap_;
  int width_ = 0, height_ = 0;
};

}  // namespace sorvandel
