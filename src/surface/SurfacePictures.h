// What the page renderer needs of the surface pictures: a source that answers
// the picture of a ghost name and surface number (the plug-in list), and
// bitmaps it fills that can be saved as files. The program's plug-in list is
// also an ISurfacePluginList; the program's entry reloads it when the main
// window asks (the window holds only the source and a reload function).
#pragma once

#include <memory>
#include <string>

namespace sorvandel {

class ISurfaceBitmap {
 public:
  virtual ~ISurfaceBitmap() = default;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Writes a Windows bitmap file; EFCreateError "ファイル %s を作成できません"
  // when the file cannot be created.
  virtual void SaveToFile(const std::string& path) const = 0;
};

class ISurfacePictureSource {
 public:
  virtual ~ISurfacePictureSource() = default;
  virtual std::unique_ptr<ISurfaceBitmap> NewBitmap() = 0;
  // True when a picture was found, in the cache or from a plug-in; a true
  // answer with an empty bitmap is a remembered miss.
  virtual bool GetSurfaceImage(const std::string& ghost, int surface, ISurfaceBitmap& bitmap) = 0;
};

// The program-wide plug-in list, as the program's entry holds it.
class ISurfacePluginList : public ISurfacePictureSource {
 public:
  // Releases every plug-in and every remembered answer, then loads each
  // plug-in DLL of the directory `dir` (a separator and the file name are
  // appended to it as it is), showing a box for each one that fails.
  virtual void LoadFrom(const std::string& dir) = 0;
};

}  // namespace sorvandel
