// The program-wide list of loaded surface plug-ins, in load order, with the
// memory of their answers. It reloads every plug-in DLL of the plug-in
// directory and answers the picture of a ghost name and surface number from
// its memory or else from the first plug-in that has it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "surface/PluginsWin32.h"
#include "surface/SppImageCache.h"
#include "surface/SurfacePictures.h"

namespace sorvandel {

class TGdiBitmap;

class TSppList : public ISurfacePluginList {
 public:
  // The list always owns its plug-ins: false is refused with the plain
  // Exception "TSppList.OwnsObject must be set to true".
  explicit TSppList(bool owns_objects);
  // Frees the remembered pictures, then the plug-ins, the last loaded first.
  ~TSppList() override;
  TSppList(const TSppList&) = delete;
  TSppList& operator=(const TSppList&) = delete;

  // Frees every plug-in and remembered answer, then loads every DLL found
  // as `dir` + "\*.dll" (hidden and system files and directories are not
  // found) in the system's order, showing the progress window meanwhile.
  // A DLL that fails with an ESppException is reported in a box and
  // skipped; any other exception, such as the EExternal of a plug-in that
  // faulted, ends the loading.
  void LoadFrom(const std::string& dir) override;
  // Frees every remembered answer.
  void ClearCache() { FCache.Clear(); }

  // True when the memory or a plug-in had the picture; `bitmap` (a
  // TGdiBitmap from NewBitmap) then holds a copy of it, which is empty for
  // a remembered miss. A first miss answers false and is remembered.
  bool GetSurfaceImage(const std::string& ghost, int surface, ISurfaceBitmap& bitmap) override;
  std::unique_ptr<ISurfaceBitmap> NewBitmap() override;

  int Count() const { return static_cast<int>(plugins_.size()); }
  TSppPlugin& Items(int index) const { return *plugins_.at(static_cast<std::size_t>(index)); }
  const TSppImageCache& Cache() const { return FCache; }

  // Fired before (Loaded false) and after (Loaded true) each DLL that
  // LoadFrom loads, with its bare file name.
  std::function<void(TSppList& sender, bool loaded, const std::string& file_name)> OnPluginLoad;

 private:
  // Frees the plug-ins, the last loaded first; the one whose DLL cannot be
  // freed leaves the list, and the error ends the clearing.
  void Clear();

  std::vector<std::unique_ptr<TSppPlugin>> plugins_;
  TSppImageCache FCache;
};

// The one list of the program: made before the program's entry runs, freed
// after the main window is gone.
extern TSppList SppPluginList;

}  // namespace sorvandel
