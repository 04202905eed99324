// The host side of one surface-preview plug-in DLL: loading it, checking its
// interface version, binding its exports through the implementation of that
// version, asking it for pictures and releasing it. Failures are raised as
// ESppException with English messages; a fault inside a call of the plug-in
// comes out of that call as an EExternal (platform/GuardedCallWin32.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "surface/SppException.h"
#include "surface/SppImage.h"

namespace sorvandel {

class TGdiBitmap;
class TSppPlugin;

// The binding of one plug-in for one interface version.
class TSppImplementation {
 public:
  explicit TSppImplementation(TSppPlugin& plugin) : Plugin(plugin) {}
  virtual ~TSppImplementation() = default;
  TSppImplementation(const TSppImplementation&) = delete;
  TSppImplementation& operator=(const TSppImplementation&) = delete;

  // Hands the plug-in its directory.
  virtual void Load() = 0;
  // A new picture, or none when the plug-in has none.
  virtual std::unique_ptr<TSppImage> GetImage(const std::string& ghost, std::int32_t surface,
                                              std::uint8_t sel) = 0;
  // Called before the DLL is freed.
  virtual void Unload() = 0;
  // Nothing in this program calls it.
  virtual void Configure() = 0;

  TSppPlugin& Plugin;
};

// Interface version 1: the exports "Load", "Unload", "GetImage",
// "GetImageSize" and "Configure", called with the C calling convention.
class TSppImplementation1 : public TSppImplementation {
 public:
  using TLoad = void(__cdecl*)(const char* directory);
  using TUnload = void(__cdecl*)();
  using TGetImage = std::int32_t(__cdecl*)(const char* ghost, std::int32_t surface, HBITMAP bitmap);
  using TGetImageSize = std::int32_t(__cdecl*)(const char* ghost, std::int32_t surface, std::int32_t* width,
                                               std::int32_t* height);
  using TConfigure = void(__cdecl*)();

  // Binds the five exports; "Error Getting Procedure Address" when one is
  // missing.
  explicit TSppImplementation1(TSppPlugin& plugin);

  void Load() override;
  std::unique_ptr<TSppImage> GetImage(const std::string& ghost, std::int32_t surface,
                                      std::uint8_t sel) override;
  void Unload() override;
  void Configure() override;

 private:
  void BindExports();
  // Lends the bitmap's handle to "GetImage"; true when the plug-in drew.
  bool DrawImage(const std::string& ghost, std::int32_t surface, TGdiBitmap& bitmap);

  TLoad FLoad = nullptr;
  TUnload FUnload = nullptr;
  TGetImage FGetImage = nullptr;
  TGetImageSize FGetImageSize = nullptr;
  TConfigure FConfigure = nullptr;
};

// One loaded plug-in DLL, usable from the end of its constructor on.
class TSppPlugin {
 public:
  using TGetVersion = void(__cdecl*)(char* name, std::int32_t size, std::int32_t* version,
                                     std::uint8_t* flag);

  // Loads the DLL, accepts version 1 only, binds the exports and calls
  // "Load". On failure whatever was loaded is released again and the
  // ESppException goes on to the caller.
  explicit TSppPlugin(const std::string& file_name);
  // Releases the plug-in; a DLL that cannot be freed stays loaded.
  ~TSppPlugin();
  TSppPlugin(const TSppPlugin&) = delete;
  TSppPlugin& operator=(const TSppPlugin&) = delete;

  // Calls "Unload" and frees the DLL; "Error unloading module %s" when the
  // system refuses. When "Unload" faults, its EExternal goes on and the DLL
  // stays loaded. The plug-in is unusable afterwards.
  void Release();

  // The caller owns the picture; none when the plug-in has none.
  std::unique_ptr<TSppImage> GetImage(const std::string& ghost, std::int32_t surface, std::uint8_t sel);

  std::string Name;      // as "GetVersion" wrote it; nothing reads it
  std::string FileName;  // the DLL's path
  std::unique_ptr<TSppImplementation> Implementation;
  HMODULE Handle = nullptr;
  bool Flag = false;  // the flag byte of "GetVersion"; nothing reads it

 private:
  void BindVersion();
};

}  // namespace sorvandel
