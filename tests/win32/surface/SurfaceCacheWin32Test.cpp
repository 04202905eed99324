// Surface cache files written from the real plug-ins: .bmp files that read
// back as the plug-in drew them, and names that Windows would take for
// devices.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "editions/Edition.h"
#include "platform/CodePageWin32.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "support/TestPaths.h"
#include "surface/SppListWin32.h"
#include "surface/SurfaceBitmapWin32.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

// The names in the directory, as the system lists them.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(ShiftJisToWide(dir + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = WideToShiftJis(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Files named like devices are reached through the "\\?\" form only, and
// the scratch directories' clean-up does not use it: they go first.
void RemoveDeviceNamedFiles(const std::string& dir) {
  const std::wstring base = L"\\\\?\\" + ShiftJisToWide(dir);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((base + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      DeleteFileW((base + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::string DeviceNamesDir() {
  const std::string name = "surface-cache-devices";
  RemoveDeviceNamedFiles((std::filesystem::temp_directory_path() / ("sorvandel-test-" + name)).string() +
                         "\\");
  return test::ScratchDir(name);
}

class SurfaceCacheFilesTest : public ::testing::Test {
 protected:
  SurfaceCacheFilesTest() : log("cache-files"), list(true), form("C:\\v\\", InternetExplorerEdition()) {
    list.LoadFrom(test::PluginDirWith("cache-files", {"spp-draw-a.dll"}));
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.SsParser.MetaPattern = LoadPatternFile(test::DataFile("metapat.txt"));
    form.FSurfaceCacheDir = cache;
    form.SurfacePictures = &list;
  }
  test::PluginLog log;
  TSppList list;
  TMainForm form;
  const std::string cache = test::OwnScratchDir("surface-cache");
};

TEST_F(SurfaceCacheFilesTest, PictureIsWrittenAsA24BitBmpThatReadsBackAsDrawn) {
  ASSERT_TRUE(form.ExtractSurfaceImage("さくら", 8));
  const std::string file = cache + "さくら8.bmp";
  ASSERT_TRUE(FileExists(file));
  const std::string bytes = ReadFileBytes(file);
  test::BmpPicture bmp = test::ReadBmp(bytes);
  const int w = test::PluginWidth(8), h = test::PluginHeight(8);
  EXPECT_EQ(bmp.signature, "BM");
  EXPECT_EQ(bmp.file_size, bytes.size());
  EXPECT_EQ(bmp.pixel_offset, 54u);
  EXPECT_EQ(bmp.info_size, 40u);
  EXPECT_EQ(bmp.width, w);
  EXPECT_EQ(bmp.height, h);
  EXPECT_EQ(bmp.bits, 24);
  EXPECT_EQ(bmp.compression, 0u);
  EXPECT_EQ(bytes.size(), 54u + ((w * 3 + 3) & ~3) * static_cast<std::size_t>(h));
  ASSERT_EQ(bmp.pixels.size(), static_cast<std::size_t>(w * h));
  // The frame stays as the host lent the bitmap: white.
  for (int x = 0; x < w; ++x) {
    EXPECT_EQ(bmp.At(x, 0), RGB(255, 255, 255)) << x;
    EXPECT_EQ(bmp.At(x, h - 1), RGB(255, 255, 255)) << x;
  }
  for (int y = 1; y < h - 1; ++y) {
    EXPECT_EQ(bmp.At(0, y), RGB(255, 255, 255)) << y;
    for (int x = 1; x < w - 1; ++x) ASSERT_EQ(bmp.At(x, y), test::PluginColour(0x20, 8)) << x << "," << y;
  }
}

TEST_F(SurfaceCacheFilesTest, MissesAndNegativeSurfacesWriteNothing) {
  EXPECT_FALSE(form.ExtractSurfaceImage("さくら", 120));  // no plug-in has it
  EXPECT_FALSE(form.ExtractSurfaceImage("さくら", 120));  // remembered: true, but empty
  EXPECT_FALSE(form.ExtractSurfaceImage("さくら", -2));
  EXPECT_FALSE(form.ExtractSurfaceImage("さくら", -1));
  EXPECT_TRUE(Listing(cache).empty());
}

TEST_F(SurfaceCacheFilesTest, MissingCacheDirectoryRaisesTheFileCreationError) {
  form.FSurfaceCacheDir = cache + "missing\\";
  try {
    form.ExtractSurfaceImage("さくら", 3);
    ADD_FAILURE();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "ファイル " + cache + "missing\\さくら3.bmp を作成できません");
  }
}

TEST_F(SurfaceCacheFilesTest, GhostNamedLikeADeviceGetsItsOwnFiles) {
  // "COM5.bmp" and "LPT3.bmp" name the ports COM5 and LPT3 to Windows. (Not
  // COM1: Wine gives it a real serial line, which a fault here would write
  // to.)
  const std::string devices = DeviceNamesDir();
  form.FSurfaceCacheDir = devices;
  struct Case {
    std::string ghost;
    int surface;
  } cases[] = {{"COM", 5}, {"LPT", 3}, {"com", 9}};
  for (const auto& c : cases) {
    const std::string name = c.ghost + std::to_string(c.surface) + ".bmp";
    const std::string file = devices + name;
    EXPECT_FALSE(FileExists(file)) << name;
    // Through the whole renderer: it tests the file, extracts the picture
    // and points the tag at the file.
    TMessageItem record(nullptr);
    record.IfGhost = c.ghost;
    record.ScriptText = "\\h\\s[" + std::to_string(c.surface) + "]hello\\e";
    const std::string html = form.ScriptToHtml(record);
    EXPECT_NE(html.find("<img src=\"file:///" + file + "\""), std::string::npos) << html;
    EXPECT_TRUE(FileExists(file)) << name;
    test::BmpPicture bmp = test::ReadBmp(ReadFileBytes(file));
    EXPECT_EQ(bmp.width, test::PluginWidth(c.surface)) << name;
    EXPECT_EQ(bmp.height, test::PluginHeight(c.surface)) << name;
  }
  std::vector<std::string> names = Listing(devices);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"COM5.bmp", "LPT3.bmp", "com9.bmp"}));
  RemoveDeviceNamedFiles(devices);
}

TEST_F(SurfaceCacheFilesTest, LeadByteAtTheEndOfAGhostNameTakesNoDigitOfTheNumber) {
  // Converted for Windows as it stood, "tail" 0x81 with surface 10 would
  // name the file of "tail・" with surface 0.
  EXPECT_EQ(ShiftJisToWide("tail\x81"
                           "10.bmp"),
            L"tail\x30FB"
            L"10.bmp");
  EXPECT_EQ(ShiftJisToWide("\x82\"\x82"), L"\x30FB\"\x30FB");
  EXPECT_EQ(ShiftJisToWide("・ソ"), L"\x30FB\x30BD");
  struct Case {
    std::string ghost;
    int surface;
  } cases[] = {{"tail\x81", 10}, {"tail・", 0}};
  for (const auto& c : cases) {
    TMessageItem record(nullptr);
    record.IfGhost = c.ghost;
    record.ScriptText = "\\h\\s[" + std::to_string(c.surface) + "]hello\\e";
    form.ScriptToHtml(record);
  }
  std::vector<std::string> names = Listing(cache);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tail_lead-81_10.bmp", "tail・0.bmp"}));
  EXPECT_EQ(test::ReadBmp(ReadFileBytes(cache + "tail・0.bmp")).width, test::PluginWidth(0));
  EXPECT_EQ(test::ReadBmp(ReadFileBytes(cache + "tail_lead-81_10.bmp")).width, test::PluginWidth(10));
}

TEST(SurfaceBitmapTest, CopiesAndEmptyPictures) {
  TGdiBitmap a;
  EXPECT_TRUE(a.Empty());
  EXPECT_FALSE(a.SetSize(0, 5));
  EXPECT_FALSE(a.SetSize(5, -1));
  EXPECT_TRUE(a.Empty());
  ASSERT_TRUE(a.SetSize(3, 2));
  const std::string white_row = std::string(9, '\xFF') + std::string(3, '\0');  // padded to 12 bytes
  EXPECT_EQ(a.Rows24(), white_row + white_row);

  TGdiBitmap b;
  b.Assign(a);
  EXPECT_FALSE(b.Empty());
  EXPECT_NE(b.Handle(), a.Handle());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Rows24(), a.Rows24());
  b.Assign(TGdiBitmap());
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 0);
}

}  // namespace
}  // namespace sorvandel
