// The plug-in host against the test plug-in DLLs.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "platform/CodePageWin32.h"
#include "surface/PluginsWin32.h"
#include "surface/SurfaceBitmapWin32.h"
#include "surface/SurfaceKey.h"

namespace sorvandel {
namespace {

using Lines = std::vector<std::string>;

bool ModuleLoaded(const std::string& path) {
  return GetModuleHandleW(ShiftJisToWide(path).c_str()) != nullptr;
}

int ScreenBits() {
  HDC screen = GetDC(nullptr);
  int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bits;
}

COLORREF PixelOf(const TGdiBitmap& bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap.Handle());
  COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

TEST(SppPluginTest, LoadCallsGetVersionThenLoadWithTheDirectoryAndReleaseUnloadsAndFrees) {
  test::PluginLog log("plugin-lifecycle");
  const std::string dir = test::PluginDirWith("lifecycle", {"spp-draw-a.dll"});
  const std::string file = dir + "\\spp-draw-a.dll";
  {
    TSppPlugin plugin(file);
    EXPECT_EQ(log.Take(), (Lines{"A GetVersion 256", "A Load " + dir + "\\"}));
    EXPECT_EQ(plugin.FileName, file);
    EXPECT_EQ(plugin.Name, "Test plug-in A");
    EXPECT_TRUE(plugin.Flag);
    EXPECT_NE(plugin.Handle, nullptr);
    EXPECT_NE(plugin.Implementation, nullptr);
    EXPECT_TRUE(ModuleLoaded(file));
  }
  EXPECT_EQ(log.Take(), (Lines{"A Unload", "A Detach"}));
  EXPECT_FALSE(ModuleLoaded(file));
}

TEST(SppPluginTest, NameBufferWithoutNulGivesAllOfIt) {
  test::PluginLog log("plugin-long-name");
  TSppPlugin plugin(test::PluginDirWith("long-name", {"spp-draw-b.dll"}) + "\\spp-draw-b.dll");
  EXPECT_EQ(plugin.Name, std::string(256, 'N'));
}

TEST(SppPluginTest, LoadGetsTheDirectoryUpToTheLastRealBackslash) {
  // "ソ" is 0x83 0x5C in Shift_JIS: its second byte is no separator.
  test::PluginLog log("plugin-sjis");
  const std::string dir = test::PluginDirWith("sjis", {"spp-draw-a.dll=ソ表.dll"});
  TSppPlugin plugin(dir + "\\ソ表.dll");
  EXPECT_EQ(log.Take(), (Lines{"A GetVersion 256", "A Load " + dir + "\\"}));
}

TEST(SppPluginTest, EachRefusedDllIsReleasedAndReportedWithItsMessage) {
  const std::string dir = test::PluginDirWith(
      "refused", {"notadll.dll", "spp-no-getversion.dll", "spp-version2.dll", "spp-no-configure.dll"});
  struct Case {
    std::string file;
    std::string message;
    Lines calls;  // "Load" and "Unload" are never among them
  } cases[] = {
      {dir + "\\notadll.dll", "Error loading " + dir + "\\notadll.dll", {}},
      {dir + "\\missing.dll", "Error loading " + dir + "\\missing.dll", {}},
      {dir + "\\spp-no-getversion.dll",
       dir + "\\spp-no-getversion.dll is not a valid SPP module",
       {"NG Detach"}},
      {dir + "\\spp-version2.dll",
       "Module " + dir + "\\spp-version2.dll returned unsupported version number(2)",
       {"V2 GetVersion 256", "V2 Detach"}},
      // "Configure" is never called, but a plug-in must have it.
      {dir + "\\spp-no-configure.dll", "Error Getting Procedure Address", {"NC GetVersion 256", "NC Detach"}},
  };
  for (const auto& c : cases) {
    test::PluginLog log("plugin-refused");
    try {
      TSppPlugin plugin(c.file);
      ADD_FAILURE() << c.file << " was accepted";
    } catch (const ESppException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(log.Lines(), c.calls) << c.file;
    EXPECT_FALSE(ModuleLoaded(c.file)) << c.file;
  }
}

TEST(SppPluginTest, PictureIsDrawnIntoAWhiteScreenBitmapOfTheReportedSize) {
  test::PluginLog log("plugin-picture");
  TSppPlugin plugin(test::PluginDirWith("picture", {"spp-draw-a.dll"}) + "\\spp-draw-a.dll");
  log.Take();
  std::unique_ptr<TSppImage> image = plugin.GetImage("さくら", 5, 0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Ghost, "さくら");
  EXPECT_EQ(image->SurfaceKey, "5,*");
  const auto& bitmap = static_cast<const TGdiBitmap&>(image->Bitmap());
  ASSERT_EQ(bitmap.Width(), test::PluginWidth(5));
  ASSERT_EQ(bitmap.Height(), test::PluginHeight(5));
  Lines calls = log.Take();
  ASSERT_EQ(calls.size(), 2u);
  // The width and height are 0 when the plug-in is asked for them.
  EXPECT_EQ(calls[0], "A GetImageSize さくら 5 0 0");
  // The lent bitmap: a device-dependent one of the screen's depth, white.
  EXPECT_EQ(
      calls[1].rfind("A GetImage さくら 5 25x35 bpp=" + std::to_string(ScreenBits()) + " dib=0 white=1 ", 0),
      0u)
      << calls[1];
  EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(bitmap, bitmap.Width() - 1, bitmap.Height() - 1), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(bitmap, 1, 1), test::PluginColour(0x20, 5));
  EXPECT_EQ(PixelOf(bitmap, bitmap.Width() - 2, bitmap.Height() - 2), test::PluginColour(0x20, 5));
}

TEST(SppPluginTest, NoPictureWithoutDrawingForNegativeSurfacesRefusalsAndSizesBelowOne) {
  test::PluginLog log("plugin-no-picture");
  TSppPlugin plugin(test::PluginDirWith("no-picture", {"spp-draw-a.dll"}) + "\\spp-draw-a.dll");
  log.Take();
  struct Case {
    std::string ghost;
    int surface;
    Lines calls;
  } cases[] = {
      {"さくら", -1, {}},
      {"さくら", -2, {}},
      {"さくら", 100, {"A GetImageSize さくら 100 0 0"}},  // outside the plug-in's surfaces
      {"nobody", 3, {"A GetImageSize nobody 3 0 0"}},
      {"zero-size", 3, {"A GetImageSize zero-size 3 0 0"}},
      {"negative-size", 3, {"A GetImageSize negative-size 3 0 0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plugin.GetImage(c.ghost, c.surface, 0), nullptr) << c.ghost << c.surface;
    EXPECT_EQ(log.Take(), c.calls) << c.ghost << c.surface;
  }
}

TEST(SppPluginTest, FailedDrawingGivesNoPictureAndTheLentBitmapIsTakenBackAndFreed) {
  test::PluginLog log("plugin-draw-fails");
  TSppPlugin plugin(test::PluginDirWith("draw-fails", {"spp-getimage-fails.dll"}) +
                    "\\spp-getimage-fails.dll");
  log.Take();
  EXPECT_EQ(plugin.GetImage("さくら", 7, 0), nullptr);
  Lines calls = log.Take();
  ASSERT_EQ(calls.size(), 2u);
  std::size_t at = calls[1].find("handle=");
  ASSERT_NE(at, std::string::npos) << calls[1];
  auto handle = reinterpret_cast<HGDIOBJ>(std::stoull(calls[1].substr(at + 7), nullptr, 16));
  EXPECT_EQ(GetObjectType(handle), 0u);
}

}  // namespace
}  // namespace sorvandel
