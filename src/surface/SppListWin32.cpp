#include "surface/SppListWin32.h"

#include <windows.h>

#include "platform/CodePageWin32.h"
#include "platform/HandleWin32.h"
#include "platform/MessageBoxWin32.h"
#include "platform/SysUtils.h"
#include "surface/ProgressWindowWin32.h"
#include "surface/SurfaceBitmapWin32.h"
#include "surface/SurfaceKey.h"

namespace sorvandel {

TSppList SppPluginList(true);

namespace {

bool IsPluginCandidate(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes &
          (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

TGdiBitmap& GdiBitmapOf(ISurfaceBitmap& bitmap) {
  auto* gdi = dynamic_cast<TGdiBitmap*>(&bitmap);
  if (gdi == nullptr) throw Exception("TSppList: the bitmap must come from its NewBitmap");
  return *gdi;
}

}  // namespace

TSppList::TSppList(bool owns_objects) {
  if (!owns_objects) throw Exception("TSppList.OwnsObject must be set to true");
}

TSppList::~TSppList() {
  FCache.Clear();
  while (!plugins_.empty()) plugins_.pop_back();  // each one releases itself
}

void TSppList::Clear() {
  while (!plugins_.empty()) {
    std::unique_ptr<TSppPlugin> plugin = std::move(plugins_.back());
    plugins_.pop_back();
    plugin->Release();
  }
}

void TSppList::LoadFrom(const std::string& dir) {
  Clear();
  ClearCache();
  TfrmProgressWindow progress;
  progress.Show();
  WIN32_FIND_DATAW found;
  ScopedFind search(FindFirstFileW(ShiftJisToWide(dir + "\\*.dll").c_str(), &found));
  if (!search.Valid()) return;
  do {
    if (!IsPluginCandidate(found)) continue;
    const std::string name = WideToShiftJis(found.cFileName);
    try {
      if (OnPluginLoad) OnPluginLoad(*this, false, name);
      progress.SetStatus("プラグイン" + name + "を読み込み中...");
      plugins_.push_back(std::make_unique<TSppPlugin>(dir + "\\" + name));
      if (OnPluginLoad) OnPluginLoad(*this, true, name);
    } catch (const ESppException& e) {
      ShowMessageBox("SPPプラグインロード失敗:\r\n" + e.Message());
    }
  } while (FindNextFileW(search.Get(), &found));
}

std::unique_ptr<ISurfaceBitmap> TSppList::NewBitmap() { return std::make_unique<TGdiBitmap>(); }

bool TSppList::GetSurfaceImage(const std::string& ghost, int surface, ISurfaceBitmap& bitmap) {
  TGdiBitmap& target = GdiBitmapOf(bitmap);
  // No plug-in draws a negative surface, and a remembered miss of one could
  // not be told by its key ("-2,*" reads as a range without a lower bound,
  // which would end the page's rendering): it is answered false each time.
  if (surface < 0) return false;
  if (const TSppImage* cached = FCache.Find(ghost, surface)) {
    OutputDebugStringA(("Cache Used: " + ghost + IntToStr(surface)).c_str());
    target.Assign(static_cast<const TGdiBitmap&>(cached->Bitmap()));
    return true;
  }
  for (const auto& plugin : plugins_) {
    if (std::unique_ptr<TSppImage> image = plugin->GetImage(ghost, surface, 0)) {
      target.Assign(static_cast<const TGdiBitmap&>(image->Bitmap()));
      FCache.Insert(std::move(image));
      return true;
    }
  }
  auto miss = std::make_unique<TSppImage>(std::make_unique<TGdiBitmap>());
  miss->Ghost = ghost;
  miss->SurfaceKey = SingleSurfaceKey(surface);
  FCache.Insert(std::move(miss));
  return false;
}

}  // namespace sorvandel
