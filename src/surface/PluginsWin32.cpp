#include "surface/PluginsWin32.h"

#include <cstring>
#include <utility>

#include "platform/CodePageWin32.h"
#include "platform/FileIo.h"
#include "platform/GuardedCallWin32.h"
#include "platform/SysUtils.h"
#include "surface/SurfaceBitmapWin32.h"
#include "surface/SurfaceKey.h"

namespace sorvandel {

namespace {

template <typename Function>
Function Export(HMODULE module, const char* name) {
  // The names are looked up exactly as they stand: case matters.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

// --- TSppImplementation1

TSppImplementation1::TSppImplementation1(TSppPlugin& plugin) : TSppImplementation(plugin) { BindExports(); }

void TSppImplementation1::BindExports() {
  HMODULE module = Plugin.Handle;
  FLoad = Export<TLoad>(module, "Load");
  FUnload = Export<TUnload>(module, "Unload");
  FGetImage = Export<TGetImage>(module, "GetImage");
  FGetImageSize = Export<TGetImageSize>(module, "GetImageSize");
  FConfigure = Export<TConfigure>(module, "Configure");
  if (FLoad == nullptr || FUnload == nullptr || FGetImage == nullptr || FGetImageSize == nullptr ||
      FConfigure == nullptr)
    throw ESppException("Error Getting Procedure Address");
}

// Every call into the plug-in is guarded: a fault inside it comes out as an
// EExternal, which is no ESppException, so that it takes the path of any
// other error of the plug-in's own code.

void TSppImplementation1::Load() {
  // The list names each plug-in as its directory, "\\" and the file name.
  const std::string directory = ExtractFilePath(Plugin.FileName);
  GuardedCall([&] { FLoad(directory.c_str()); });
}

void TSppImplementation1::Unload() {
  GuardedCall([&] { FUnload(); });
}

void TSppImplementation1::Configure() {
  GuardedCall([&] { FConfigure(); });
}

bool TSppImplementation1::DrawImage(const std::string& ghost, std::int32_t surface, TGdiBitmap& bitmap) {
  // The handle is only lent: it stays the bitmap's whatever the answer.
  HBITMAP handle = bitmap.Handle();
  std::int32_t result = 1;
  GuardedCall([&] { result = FGetImage(ghost.c_str(), surface, handle); });
  return result == 0;
}

std::unique_ptr<TSppImage> TSppImplementation1::GetImage(const std::string& ghost, std::int32_t surface,
                                                         std::uint8_t /*sel*/) {
  if (surface < 0) return nullptr;
  std::int32_t width = 0, height = 0;
  std::int32_t result = 1;
  GuardedCall([&] { result = FGetImageSize(ghost.c_str(), surface, &width, &height); });
  if (result != 0) return nullptr;
  // A size that is not positive (or too large for the system) gives no
  // picture, and the plug-in is not asked to draw into nothing.
  auto bitmap = std::make_unique<TGdiBitmap>();
  if (!bitmap->SetSize(width, height)) return nullptr;
  if (!DrawImage(ghost, surface, *bitmap)) return nullptr;
  auto image = std::make_unique<TSppImage>(std::move(bitmap));
  image->Ghost = ghost;
  image->SurfaceKey = SingleSurfaceKey(surface);
  return image;
}

// --- TSppPlugin

TSppPlugin::TSppPlugin(const std::string& file_name) : FileName(file_name) {
  try {
    // Through the wide API with code page 932, as every path of the
    // program: the ANSI code page need not be Shift_JIS.
    const std::wstring path = ShiftJisToWide(FileName);
    // The load runs the plug-in's own DllMain, guarded as its exports are.
    // A fault there that the system's loader does not take for a failed
    // load itself is one all the same: Handle stays empty.
    try {
      GuardedCall([&] { Handle = LoadLibraryW(path.c_str()); });
    } catch (const EExternal&) {
    }
    if (Handle == nullptr) throw ESppException("Error loading " + FileName);
    BindVersion();
  } catch (...) {
    try {
      Release();
    } catch (const Exception&) {
      // The first failure is the one to report.
    }
    throw;
  }
}

TSppPlugin::~TSppPlugin() {
  try {
    Release();
  } catch (const Exception&) {
    // Nothing can be reported from here; the DLL stays loaded.
  }
}

void TSppPlugin::BindVersion() {
  auto get_version = Export<TGetVersion>(Handle, "GetVersion");
  if (get_version == nullptr) throw ESppException(FileName + " is not a valid SPP module");
  char name[256];
  std::int32_t version = 0;
  std::uint8_t flag = 0;
  GuardedCall([&] { get_version(name, sizeof name, &version, &flag); });
  if (version != 1)
    throw ESppException("Module " + FileName + " returned unsupported version number(" + IntToStr(version) +
                        ")");
  Implementation = std::make_unique<TSppImplementation1>(*this);
  const void* nul = std::memchr(name, '\0', sizeof name);
  Name.assign(name, nul != nullptr ? static_cast<const char*>(nul) - name : sizeof name);
  Flag = flag != 0;
  Implementation->Load();
}

void TSppPlugin::Release() {
  if (auto implementation = std::move(Implementation)) {
    try {
      implementation->Unload();
    } catch (const EExternal&) {
      // A plug-in that faulted before its clean-up was done may have left
      // threads, timers or window procedures running in its code: the DLL
      // stays loaded rather than being unmapped under them.
      Handle = nullptr;
      throw;
    }
  }
  if (Handle == nullptr) return;
  // Freeing runs its DllMain once more.
  HMODULE handle = std::exchange(Handle, nullptr);
  BOOL freed = FALSE;
  GuardedCall([&] { freed = FreeLibrary(handle); });
  if (!freed) throw ESppException("Error unloading module " + FileName);
}

std::unique_ptr<TSppImage> TSppPlugin::GetImage(const std::string& ghost, std::int32_t surface,
                                                std::uint8_t sel) {
  return Implementation != nullptr ? Implementation->GetImage(ghost, surface, sel) : nullptr;
}

}  // namespace sorvandel
