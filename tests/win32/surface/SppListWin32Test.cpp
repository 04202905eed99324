// The plug-in list against the test plug-in DLLs: loading with its progress
// window and failure boxes, the order of asking, and the memory of answers.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "PluginTestSupport.h"
#include "platform/CodePageWin32.h"
#include "platform/GuardedCallWin32.h"
#include "surface/SppListWin32.h"
#include "surface/SurfaceBitmapWin32.h"

namespace sorvandel {
namespace {

using Lines = std::vector<std::string>;

const char kGhost[] = "さくら";

std::string Tag(const TSppPlugin& plugin) {
  return plugin.FileName.find("spp-draw-a") != std::string::npos ? "A" : "B";
}

// Lines of the log that the plug-ins wrote for picture requests.
Lines Asked(const Lines& lines) {
  Lines asked;
  for (const auto& line : lines)
    if (line.find(" GetImageSize ") != std::string::npos) asked.push_back(line.substr(0, line.find(' ')));
  return asked;
}

COLORREF Middle(const TGdiBitmap& bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap.Handle());
  COLORREF colour = GetPixel(dc, bitmap.Width() / 2, bitmap.Height() / 2);
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

TEST(SppListTest, RefusesAListThatDoesNotOwnItsPlugins) {
  try {
    TSppList list(false);
    ADD_FAILURE();
  } catch (const ESppException&) {
    ADD_FAILURE() << "a plain Exception is expected";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TSppList.OwnsObject must be set to true");
  }
}

TEST(SppListTest, LoadsInTheSystemsOrderAndReportsEachFailedDllInABox) {
  test::PluginLog log("list-load");
  const std::string dir = test::PluginDirWith(
      "list-load", {"spp-draw-a.dll", "spp-draw-b.dll", "notadll.dll", "spp-version2.dll"});
  // The order the system lists them in is the order of loading.
  Lines system_order;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(ShiftJisToWide(dir + "\\*.dll").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do system_order.push_back(WideToShiftJis(found.cFileName));
  while (FindNextFileW(search, &found));
  FindClose(search);

  TSppList list(true);
  Lines events;
  list.OnPluginLoad = [&](TSppList& sender, bool loaded, const std::string& name) {
    EXPECT_EQ(&sender, &list);
    events.push_back((loaded ? "loaded " : "loading ") + name);
    if (!loaded) return;
    // Meanwhile the progress window names the DLL.
    HWND window = test::FindOwnWindow(L"Plugin Load Status");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    wchar_t text[256] = {};
    GetWindowTextW(GetWindow(window, GW_CHILD), text, 256);
    EXPECT_EQ(WideToShiftJis(text), "プラグイン" + name + "を読み込み中...");
  };
  test::MessageBoxWatcher boxes;
  list.LoadFrom(dir);

  Lines expected_events, expected_boxes, loaded;
  for (const std::string& name : system_order) {
    expected_events.push_back("loading " + name);
    if (name == "notadll.dll")
      expected_boxes.push_back("SPPプラグインロード失敗:\r\nError loading " + dir + "\\notadll.dll");
    else if (name == "spp-version2.dll")
      expected_boxes.push_back("SPPプラグインロード失敗:\r\nModule " + dir +
                               "\\spp-version2.dll returned unsupported version number(2)");
    else
      expected_events.push_back("loaded " + name), loaded.push_back(dir + "\\" + name);
  }
  EXPECT_EQ(events, expected_events);
  Lines got_boxes;
  for (const auto& box : boxes.Boxes()) {
    EXPECT_EQ(box.caption, "Sorvandel");
    got_boxes.push_back(box.text);
  }
  EXPECT_EQ(got_boxes, expected_boxes);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).FileName, loaded[0]);
  EXPECT_EQ(list.Items(1).FileName, loaded[1]);
  EXPECT_EQ(test::FindOwnWindow(L"Plugin Load Status"), nullptr);
}

TEST(SppListTest, PluginsAreAskedInLoadOrderUntilOneHasThePicture) {
  test::PluginLog log("list-ask");
  TSppList list(true);
  list.LoadFrom(test::PluginDirWith("list-ask", {"spp-draw-a.dll", "spp-draw-b.dll"}));
  ASSERT_EQ(list.Count(), 2);
  const std::string first = Tag(list.Items(0)), second = Tag(list.Items(1));
  log.Take();
  // A has 0-99, B 50-149: both have 60, only B has 120, neither 200.
  struct Case {
    int surface;
    bool found;
    Lines asked;
    std::string drawn_by;
  } cases[] = {
      {60, true, {first}, first},
      {120, true, {first, second}, "B"},
      {10, true, first == "A" ? Lines{"A"} : Lines{"B", "A"}, "A"},
      {200, false, {first, second}, ""},
  };
  for (const auto& c : cases) {
    TGdiBitmap bitmap;
    EXPECT_EQ(list.GetSurfaceImage(kGhost, c.surface, bitmap), c.found) << c.surface;
    EXPECT_EQ(Asked(log.Take()), c.asked) << c.surface;
    if (c.found)
      EXPECT_EQ(Middle(bitmap), test::PluginColour(c.drawn_by == "A" ? 0x20 : 0xC0, c.surface)) << c.surface;
    else
      EXPECT_TRUE(bitmap.Empty());
  }
}

TEST(SppListTest, AnswersAreRememberedAndAHitIsReportedOnTheDebugOutput) {
  test::PluginLog log("list-remember");
  TSppList list(true);
  list.LoadFrom(test::PluginDirWith("list-remember", {"spp-draw-a.dll"}));
  log.Take();
  test::DebugOutputRecorder debug;

  TGdiBitmap picture;
  ASSERT_TRUE(list.GetSurfaceImage(kGhost, 7, picture));
  TGdiBitmap again;
  ASSERT_TRUE(list.GetSurfaceImage(kGhost, 7, again));
  EXPECT_EQ(Asked(log.Take()), Lines{"A"});
  EXPECT_EQ(again.Width(), picture.Width());
  EXPECT_EQ(again.Rows24(), picture.Rows24());

  // A miss answers false once, then true with an empty picture, and no
  // plug-in is asked again.
  TGdiBitmap miss;
  EXPECT_FALSE(list.GetSurfaceImage(kGhost, 150, miss));
  EXPECT_TRUE(miss.Empty());
  TGdiBitmap remembered = std::move(again);
  EXPECT_TRUE(list.GetSurfaceImage(kGhost, 150, remembered));
  EXPECT_TRUE(remembered.Empty());
  EXPECT_EQ(Asked(log.Take()), Lines{"A"});
  EXPECT_EQ(debug.Lines(), (Lines{std::string("Cache Used: ") + kGhost + "7",
                                  std::string("Cache Used: ") + kGhost + "150"}));

  // Another ghost name is another picture.
  TGdiBitmap other;
  EXPECT_TRUE(list.GetSurfaceImage("Emily", 7, other));
  EXPECT_EQ(Asked(log.Take()), Lines{"A"});
}

TEST(SppListTest, TheHundredAndFirstAnswerDropsTheLeastRecentlyUsed) {
  test::PluginLog log("list-evict");
  TSppList list(true);
  list.LoadFrom(test::PluginDirWith("list-evict", {"spp-draw-a.dll"}));
  TGdiBitmap bitmap;
  for (int s = 0; s < 100; ++s) list.GetSurfaceImage(kGhost, s, bitmap);
  EXPECT_EQ(list.Cache().Count(), 100u);
  // Surface 0, the oldest, is used again: it moves to the front.
  list.GetSurfaceImage(kGhost, 0, bitmap);
  EXPECT_EQ(list.Cache().Item(0).SurfaceKey, "0,*");
  log.Take();
  // A miss is an entry too: it drops surface 1, now the least recently used.
  EXPECT_FALSE(list.GetSurfaceImage(kGhost, 100, bitmap));
  EXPECT_EQ(list.Cache().Count(), 100u);
  EXPECT_EQ(list.Cache().Item(99).SurfaceKey, "2,*");
  list.GetSurfaceImage(kGhost, 0, bitmap);
  EXPECT_EQ(Asked(log.Take()), Lines{"A"});  // 100 only
  list.GetSurfaceImage(kGhost, 1, bitmap);
  EXPECT_EQ(Asked(log.Take()), Lines{"A"});  // 1 is asked again
}

TEST(SppListTest, NegativeSurfacesAreNeitherAskedNorRemembered) {
  test::PluginLog log("list-negative");
  TSppList list(true);
  list.LoadFrom(test::PluginDirWith("list-negative", {"spp-draw-a.dll"}));
  log.Take();
  TGdiBitmap bitmap;
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(list.GetSurfaceImage(kGhost, -2, bitmap));
    EXPECT_FALSE(list.GetSurfaceImage(kGhost, -1, bitmap));
  }
  EXPECT_EQ(list.Cache().Count(), 0u);
  // So a later request of the same ghost meets no unreadable key.
  EXPECT_TRUE(list.GetSurfaceImage(kGhost, 2, bitmap));
  EXPECT_EQ(Asked(log.Take()), Lines{"A"});
}

TEST(SppListTest, ReloadReleasesEveryPluginLastFirstAndForgetsEveryAnswer) {
  test::PluginLog log("list-reload");
  const std::string dir = test::PluginDirWith("list-reload", {"spp-draw-a.dll", "spp-draw-b.dll"});
  TSppList list(true);
  list.LoadFrom(dir);
  ASSERT_EQ(list.Count(), 2);
  const std::string first = Tag(list.Items(0)), second = Tag(list.Items(1));
  TGdiBitmap bitmap;
  list.GetSurfaceImage(kGhost, 60, bitmap);
  list.GetSurfaceImage(kGhost, 500, bitmap);
  log.Take();

  const std::string empty = test::PluginDirWith("list-reload-empty", {});
  list.LoadFrom(empty);
  EXPECT_EQ(log.Take(),
            (Lines{second + " Unload", second + " Detach", first + " Unload", first + " Detach"}));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Cache().Count(), 0u);
  EXPECT_EQ(GetModuleHandleW(ShiftJisToWide(dir + "\\spp-draw-a.dll").c_str()), nullptr);
  EXPECT_EQ(GetModuleHandleW(ShiftJisToWide(dir + "\\spp-draw-b.dll").c_str()), nullptr);
  // Nothing of the old plug-ins is answered any more.
  EXPECT_FALSE(list.GetSurfaceImage(kGhost, 60, bitmap));
  EXPECT_TRUE(list.GetSurfaceImage(kGhost, 60, bitmap));
  EXPECT_TRUE(bitmap.Empty());

  // Loading again asks the new plug-in anew.
  list.LoadFrom(dir);
  log.Take();
  EXPECT_TRUE(list.GetSurfaceImage(kGhost, 60, bitmap));
  EXPECT_FALSE(bitmap.Empty());
  EXPECT_EQ(Asked(log.Take()), Lines{first});
}

TEST(SppListTest, DirectoriesWithoutPluginsLoadNothingAndShowNoBox) {
  struct Case {
    std::string name;
    std::string dir;
  } cases[] = {
      {"empty", test::PluginDirWith("list-none", {})},
      {"missing", test::PluginDirWith("list-missing", {}) + "\\no-such-dir"},
  };
  for (const auto& c : cases) {
    test::MessageBoxWatcher boxes;
    TSppList list(true);
    list.LoadFrom(c.dir);
    EXPECT_EQ(list.Count(), 0) << c.name;
    EXPECT_EQ(test::FindOwnWindow(L"Plugin Load Status"), nullptr) << c.name;
    TGdiBitmap bitmap;
    EXPECT_FALSE(list.GetSurfaceImage(kGhost, 0, bitmap)) << c.name;
    EXPECT_TRUE(list.GetSurfaceImage(kGhost, 0, bitmap)) << c.name;
    EXPECT_TRUE(bitmap.Empty()) << c.name;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
  }
}

TEST(SppListTest, HiddenAndSystemFilesAndDirectoriesAreNotFound) {
  test::PluginLog log("list-hidden");
  const std::string dir = test::PluginDirWith(
      "list-hidden",
      {"spp-draw-a.dll=hidden.dll", "spp-draw-a.dll=system.dll", "spp-draw-b.dll=readonly.dll"});
  ASSERT_TRUE(SetFileAttributesW(ShiftJisToWide(dir + "\\hidden.dll").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(ShiftJisToWide(dir + "\\system.dll").c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(SetFileAttributesW(ShiftJisToWide(dir + "\\readonly.dll").c_str(),
                                 FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(CreateDirectoryW(ShiftJisToWide(dir + "\\folder.dll").c_str(), nullptr));
  test::MessageBoxWatcher boxes;
  TSppList list(true);
  list.LoadFrom(dir);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).FileName, dir + "\\readonly.dll");
  EXPECT_TRUE(boxes.Boxes().empty());
  list.LoadFrom(test::PluginDirWith("list-hidden-after", {}));
  SetFileAttributesW(ShiftJisToWide(dir + "\\readonly.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SppListTest, DirectoryEndingInABackslashGivesDoubleBackslashes) {
  test::PluginLog log("list-backslash");
  const std::string dir = test::PluginDirWith("list-backslash", {"spp-draw-a.dll"});
  TSppList list(true);
  list.LoadFrom(dir + "\\");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0).FileName, dir + "\\\\spp-draw-a.dll");
  EXPECT_EQ(log.Take(), (Lines{"A GetVersion 256", "A Load " + dir + "\\\\"}));
}

Lines SystemOrder(const std::string& dir) {
  Lines order;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(ShiftJisToWide(dir + "\\*.dll").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return order;
  do order.push_back(WideToShiftJis(found.cFileName));
  while (FindNextFileW(search, &found));
  FindClose(search);
  return order;
}

TEST(SppListTest, AFaultInAPluginsLoadEndsTheLoadingAndKeepsThePluginsBeforeIt) {
  test::PluginLog log("list-fault-load");
  const std::string dir =
      test::PluginDirWith("list-fault-load", {"spp-draw-a.dll", "spp-fault-load.dll", "spp-draw-b.dll"});
  Lines before;
  for (const std::string& name : SystemOrder(dir)) {
    if (name == "spp-fault-load.dll") break;
    before.push_back(dir + "\\" + name);
  }
  TSppList list(true);
  test::MessageBoxWatcher boxes;
  try {
    list.LoadFrom(dir);
    ADD_FAILURE() << "the loading went on";
  } catch (const ESppException& e) {
    ADD_FAILURE() << "shown as a refused DLL: " << e.Message();
  } catch (const EAccessViolation& e) {
    EXPECT_EQ(e.Message().find(" in module 'spp-fault-load.dll'. Write of address "), 28u + sizeof(void*) * 2)
        << e.Message();
  }
  // No box of a refused DLL, no progress window left, and the plug-ins made
  // before the faulting one in the list, ready to answer.
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(test::FindOwnWindow(L"Plugin Load Status"), nullptr);
  ASSERT_EQ(list.Count(), static_cast<int>(before.size()));
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(list.Items(static_cast<int>(i)).FileName, before[i]);
  TGdiBitmap bitmap;
  EXPECT_EQ(list.GetSurfaceImage(kGhost, 60, bitmap), !before.empty());
  // The next loading starts afresh.
  list.LoadFrom(test::PluginDirWith("list-fault-load-next", {"spp-draw-a.dll"}));
  EXPECT_EQ(list.Count(), 1);
}

TEST(SppListTest, AFaultWhileAskingPassesOnAndNothingIsRemembered) {
  test::PluginLog log("list-fault-ask");
  TSppList list(true);
  list.LoadFrom(test::PluginDirWith("list-fault-ask", {"spp-fault-getimage.dll"}));
  ASSERT_EQ(list.Count(), 1);
  log.Take();
  for (int round = 0; round < 2; ++round) {
    TGdiBitmap bitmap;
    EXPECT_THROW(list.GetSurfaceImage(kGhost, 5, bitmap), EAccessViolation);
    EXPECT_EQ(list.Cache().Count(), 0u);
    // Asked again each time.
    EXPECT_EQ(Asked(log.Take()), Lines{"X"});
  }
}

TEST(SppListTest, AFaultInUnloadEndsTheReloadAndTheNextReloadGoesOn) {
  test::PluginLog log("list-fault-unload");
  const std::string dir =
      test::PluginDirWith("list-fault-unload", {"spp-fault-unload.dll", "spp-draw-a.dll"});
  const Lines order = SystemOrder(dir);
  TSppList list(true);
  list.LoadFrom(dir);
  ASSERT_EQ(list.Count(), 2);
  log.Take();
  const std::string empty = test::PluginDirWith("list-fault-unload-empty", {});
  // Released last first: when the faulting one is the last, the other one
  // is never reached.
  const bool faulting_last = order.back() == "spp-fault-unload.dll";
  EXPECT_THROW(list.LoadFrom(empty), EAccessViolation);
  EXPECT_EQ(list.Count(), faulting_last ? 1 : 0);
  EXPECT_TRUE(GetModuleHandleW(ShiftJisToWide(dir + "\\spp-fault-unload.dll").c_str()) != nullptr);
  list.LoadFrom(empty);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(GetModuleHandleW(ShiftJisToWide(dir + "\\spp-draw-a.dll").c_str()), nullptr);
}

}  // namespace
}  // namespace sorvandel
