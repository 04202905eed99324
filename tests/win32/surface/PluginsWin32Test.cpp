// The plug-in host against the test plug-in DLLs.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "platform/CodePageWin32.h"
#include "platform/GuardedCallWin32.h"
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

template <typename E>
bool Is(const EExternal* e) {
  return dynamic_cast<const E*>(e) != nullptr;
}

std::string Hex(std::uintptr_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                static_cast<unsigned long long>(value));
  return text;
}

// Whether the address lies in the image of the loaded DLL.
bool InImage(std::uintptr_t address, const std::string& path) {
  auto base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(ShiftJisToWide(path).c_str()));
  if (base == nullptr) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  return address >= start && address < start + nt->OptionalHeader.SizeOfImage;
}

// The access violation that each test plug-in of this kind raises.
std::string WriteFaultMessage(const EExternal& e, const std::string& dll) {
  return "Access violation at address " + Hex(e.ExceptionAddress()) + " in module '" + dll +
         "'. Write of address " + Hex(0x10);
}

TEST(SppPluginTest, AFaultWhileThePluginIsMadeReleasesItAndTheFaultComesOut) {
  const std::string dir =
      test::PluginDirWith("faults-made", {"spp-fault-getversion.dll", "spp-fault-load.dll"});
  struct Case {
    std::string dll;
    Lines calls;
  } cases[] = {
      {"spp-fault-getversion.dll", {"X GetVersion 256", "X Detach"}},
      {"spp-fault-load.dll", {"X GetVersion 256", "X Load " + dir + "\\", "X Unload", "X Detach"}},
  };
  for (const auto& c : cases) {
    test::PluginLog log("plugin-fault-made");
    const std::string file = dir + "\\" + c.dll;
    try {
      TSppPlugin plugin(file);
      ADD_FAILURE() << c.dll << " was made";
    } catch (const EAccessViolation& e) {
      EXPECT_EQ(e.Message(), WriteFaultMessage(e, c.dll));
    }
    EXPECT_EQ(log.Lines(), c.calls) << c.dll;
    EXPECT_FALSE(ModuleLoaded(file)) << c.dll;
  }
}

// The load runs the DLL's DllMain before any call of the plug-in: a fault
// there, a stack overflow first of all in the process, fails the load.
TEST(SppPluginTest, ADllMainThatFaultsFailsTheLoad) {
  const std::string dir =
      test::PluginDirWith("faults-dllmain", {"spp-fault-stack-dllmain.dll", "spp-fault-dllmain.dll"});
  for (const char* dll : {"spp-fault-stack-dllmain.dll", "spp-fault-dllmain.dll"}) {
    test::PluginLog log("plugin-fault-dllmain");
    const std::string file = dir + "\\" + dll;
    try {
      TSppPlugin plugin(file);
      ADD_FAILURE() << dll << " was made";
    } catch (const ESppException& e) {
      EXPECT_EQ(e.Message(), "Error loading " + file);
    }
    // (The system may still tell it of its end.)
    const Lines calls = log.Lines();
    EXPECT_TRUE(!calls.empty() && calls.front() == "X DllMain") << dll;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "X GetVersion 256"), 0) << dll;
    EXPECT_FALSE(ModuleLoaded(file)) << dll;
  }
}

TEST(SppPluginTest, AFaultInACallOfAPluginComesOutOfTheCallAndThePluginStaysUsable) {
  const std::string dir = test::PluginDirWith(
      "faults-calls", {"spp-fault-getimagesize.dll", "spp-fault-getimage.dll", "spp-fault-configure.dll"});
  struct Case {
    std::string dll;
    std::function<void(TSppPlugin&)> call;
    Lines calls;  // of one call; "GetImage" by its first word
  } cases[] = {
      {"spp-fault-getimagesize.dll",
       [](TSppPlugin& p) { p.GetImage("さくら", 5, 0); },
       {"X GetImageSize さくら 5 0 0"}},
      {"spp-fault-getimage.dll",
       [](TSppPlugin& p) { p.GetImage("さくら", 5, 0); },
       {"X GetImageSize さくら 5 0 0", "X GetImage"}},
      {"spp-fault-configure.dll", [](TSppPlugin& p) { p.Implementation->Configure(); }, {"X Configure"}},
  };
  for (const auto& c : cases) {
    test::PluginLog log("plugin-fault-call");
    const std::string file = dir + "\\" + c.dll;
    {
      TSppPlugin plugin(file);
      log.Take();
      // Twice: the host goes on with the plug-in as before.
      for (int round = 0; round < 2; ++round) {
        try {
          c.call(plugin);
          ADD_FAILURE() << c.dll << ": no fault";
        } catch (const EAccessViolation& e) {
          EXPECT_EQ(e.Message(), WriteFaultMessage(e, c.dll));
          EXPECT_TRUE(InImage(e.ExceptionAddress(), file)) << e.Message();
        }
        Lines calls = log.Take();
        for (auto& line : calls)
          if (line.rfind("X GetImage ", 0) == 0) line = "X GetImage";
        EXPECT_EQ(calls, c.calls) << c.dll;
      }
    }
    EXPECT_EQ(log.Take(), (Lines{"X Unload", "X Detach"})) << c.dll;
    EXPECT_FALSE(ModuleLoaded(file)) << c.dll;
  }
}

TEST(SppPluginTest, APluginThatFaultsInUnloadKeepsItsDllLoaded) {
  test::PluginLog log("plugin-fault-unload");
  const std::string file =
      test::PluginDirWith("fault-unload", {"spp-fault-unload.dll"}) + "\\spp-fault-unload.dll";
  {
    TSppPlugin plugin(file);
    log.Take();
    try {
      plugin.Release();
      ADD_FAILURE() << "no fault";
    } catch (const EAccessViolation& e) {
      EXPECT_EQ(e.Message(), WriteFaultMessage(e, "spp-fault-unload.dll"));
      EXPECT_TRUE(InImage(e.ExceptionAddress(), file)) << e.Message();
    }
    EXPECT_EQ(plugin.Handle, nullptr);
    EXPECT_EQ(plugin.Implementation, nullptr);
  }
  // Neither "Unload" again nor the end of the DLL.
  EXPECT_EQ(log.Take(), Lines{"X Unload"});
  EXPECT_TRUE(ModuleLoaded(file));
  // Nor does the end of a plug-in that faults there end the program.
  const std::string other = test::PluginDirWith("fault-unload-end", {"spp-fault-unload.dll"});
  { TSppPlugin plugin(other + "\\spp-fault-unload.dll"); }
  EXPECT_EQ(log.Take(), (Lines{"X GetVersion 256", "X Load " + other + "\\", "X Unload"}));
}

TEST(SppPluginTest, EachKindOfFaultBecomesItsExceptionAndTheNextOneIsCaughtToo) {
  const std::string dir = test::PluginDirWith(
      "fault-kinds", {"spp-fault-read.dll", "spp-fault-divide.dll", "spp-fault-illegal.dll",
                      "spp-fault-stack.dll", "spp-fault-stack-getimage.dll", "spp-fault-raise.dll"});
  struct Case {
    std::string dll;
    bool (*is_class)(const EExternal*);
    std::uint32_t code;
    std::string name;  // the message up to " at address "
    std::string tail;  // after the module
  } cases[] = {
      {"spp-fault-read.dll", Is<EAccessViolation>, EXCEPTION_ACCESS_VIOLATION, "Access violation",
       ". Read of address " + Hex(0x20)},
      {"spp-fault-divide.dll", Is<EDivByZero>, EXCEPTION_INT_DIVIDE_BY_ZERO, "Division by zero", ""},
      {"spp-fault-illegal.dll", Is<EExternal>, EXCEPTION_ILLEGAL_INSTRUCTION, "Illegal instruction", ""},
      {"spp-fault-stack.dll", Is<EStackOverflow>, EXCEPTION_STACK_OVERFLOW, "Stack overflow", ""},
      // From deeper down the host's stack, in the drawing call.
      {"spp-fault-stack-getimage.dll", Is<EStackOverflow>, EXCEPTION_STACK_OVERFLOW, "Stack overflow", ""},
      // Raised by the system's RaiseException, in a module of the system.
      {"spp-fault-raise.dll", Is<EExternalException>, 0xE0535050, "External exception E0535050", ""},
  };
  for (const auto& c : cases) {
    test::PluginLog log("plugin-fault-kind");
    const std::string file = dir + "\\" + c.dll;
    TSppPlugin plugin(file);
    for (int round = 0; round < 2; ++round) {
      try {
        plugin.GetImage("さくら", 5, 0);
        ADD_FAILURE() << c.dll << ": no fault";
      } catch (const EExternal& e) {
        EXPECT_TRUE(c.is_class(&e)) << e.Message();
        EXPECT_EQ(e.ExceptionCode(), c.code) << e.Message();
        const std::string head = c.name + " at address " + Hex(e.ExceptionAddress());
        if (c.code == 0xE0535050) {
          EXPECT_EQ(e.Message().rfind(head + " in module '", 0), 0u) << e.Message();
        } else {
          EXPECT_EQ(e.Message(), head + " in module '" + c.dll + "'" + c.tail);
          EXPECT_TRUE(InImage(e.ExceptionAddress(), file)) << e.Message();
        }
      }
    }
  }
}

}  // namespace
}  // namespace sorvandel
