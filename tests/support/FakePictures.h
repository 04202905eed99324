// A stand-in for the surface plug-in list: answers from a table and records
// what it was asked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileIo.h"
#include "surface/SurfacePictures.h"

namespace sorvandel::test {

class FakeBitmap : public ISurfaceBitmap {
 public:
  bool Empty() const override { return pixels.empty(); }
  int Width() const override { return width; }
  int Height() const override { return height; }
  void SaveToFile(const std::string& path) const override { WriteFileBytes(path, "BM" + pixels); }

  std::string pixels;
  int width = 0, height = 0;
};

class FakePictures : public ISurfacePictureSource {
 public:
  struct Answer {
    bool found;
    std::string pixels;
    int width, height;
  };

  std::unique_ptr<ISurfaceBitmap> NewBitmap() override { return std::make_unique<FakeBitmap>(); }
  bool GetSurfaceImage(const std::string& ghost, int surface, ISurfaceBitmap& bitmap) override {
    asked.emplace_back(ghost, surface);
    auto it = answers.find({ghost, surface});
    if (it == answers.end()) return false;
    auto& b = static_cast<FakeBitmap&>(bitmap);
    b.pixels = it->second.pixels;
    b.width = it->second.width;
    b.height = it->second.height;
    return it->second.found;
  }

  std::map<std::pair<std::string, int>, Answer> answers;
  std::vector<std::pair<std::string, int>> asked;
};

}  // namespace sorvandel::test
