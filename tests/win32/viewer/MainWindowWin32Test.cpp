// The main window made for real, hidden: its menus, status bar, the panel's
// margins and the browser's place in it, in both editions.
#include <gtest/gtest.h>
#include <ole2.h>

#include <thread>
#include <vector>

// The common controls' header needs the Windows one before it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include "editions/Edition.h"
#include "platform/CodePageWin32.h"
#include "platform/FileIo.h"
#include "support/TestPaths.h"
#include "viewer/IniFile.h"
#include "viewer/MainWindowWin32.h"
#include "win32/platform/KeyboardWin32.h"
#include "win32/platform/PumpWin32.h"
#include "win32/platform/WindowFinder.h"

namespace sorvandel {
namespace {

std::string MenuText(HMENU menu, UINT position) {
  wchar_t text[256] = L"";
  GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
  return WideToShiftJis(text);
}

RECT RectIn(HWND child, HWND parent) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The window's bounds in the settings file: left, top, width, height.
std::vector<int> FileBounds(const std::string& file) {
  TIniFile ini(file);
  return {ini.ReadInteger("Form", "Left", 0), ini.ReadInteger("Form", "Top", 0),
          ini.ReadInteger("Form", "Width", 0), ini.ReadInteger("Form", "Height", 0)};
}

class MainWindowWin32Test : public ::testing::Test {
 protected:
  MainWindowWin32Test()
      : dir(test::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // Before OLE makes its window: a test that types needs the desktop's
    // activation to itself.
    test::EnterOwnDesktop();
    OleInitialize(nullptr);
    // A directory is set, so start-up asks nothing.
    WriteFileBytes(dir + "Sorvandel.ini", "[General]\r\nSppDir=C:\\spp\\\r\n");
    WriteFileBytes(dir + "tagpat.txt", ReadFileBytes(test::DataFile("tagpat.txt")));
    WriteFileBytes(dir + "metapat.txt", ReadFileBytes(test::DataFile("metapat.txt")));
  }
  ~MainWindowWin32Test() override { OleUninitialize(); }

  std::string dir;
  const TViewerEdition ie{InternetExplorerEdition(), TBrowserControl::WebBrowser, 0};
  const TViewerEdition mozilla{MozillaEdition(), TBrowserControl::Mozilla, 8};
};

TEST_F(MainWindowWin32Test, TheWindowHasItsCaptionMenusAndOneStatusPanel) {
  TMainWindow window(dir, ie);
  wchar_t caption[64];
  GetWindowTextW(window.Handle(), caption, 64);
  EXPECT_EQ(WideToShiftJis(caption), "Sorvandel");

  HMENU bar = GetMenu(window.Handle());
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0), "ファイル(&F)");
  EXPECT_EQ(MenuText(bar, 1), "レンダリングモード(&R)");
  const struct {
    int menu;
    TMenuCommand command;
    const char* caption;
  } items[] = {
      {0, TMenuCommand::LogShow, "ログ一括表示(&L)..."},
      {0, TMenuCommand::LogLoad, "ログファイル読み込み"},
      {0, TMenuCommand::PluginSet, "プラグインディレクトリ設定(&P)..."},
      {0, TMenuCommand::Font, "表示フォント設定(&F)..."},
      {0, TMenuCommand::Setting, "設定...(&S)"},
      {0, TMenuCommand::Version, "バージョン情報...(&V)"},
      {0, TMenuCommand::Exit, "終了(&E)"},
      {1, TMenuCommand::Emulation, "ゴースト配置エミュレーション(&E)"},
      {1, TMenuCommand::Left, "左寄せ(&L)"},
  };
  UINT position[2] = {0, 0};
  for (const auto& item : items) {
    HMENU menu = GetSubMenu(bar, item.menu);
    UINT at = position[item.menu]++;
    EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(at)), static_cast<UINT>(item.command)) << item.caption;
    EXPECT_EQ(MenuText(menu, at), item.caption);
  }
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), 7) << "no separators";
  EXPECT_TRUE(GetMenuState(bar, static_cast<UINT>(TMenuCommand::Emulation), MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(bar, static_cast<UINT>(TMenuCommand::Left), MF_BYCOMMAND) & MF_CHECKED);

  int parts[4] = {};
  EXPECT_EQ(SendMessageW(window.StatusBar(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts)), 1);
  EXPECT_FALSE(SendMessageW(window.StatusBar(), SB_ISSIMPLE, 0, 0));
  window.SetStatusText("読み込み中...");
  wchar_t status[64] = L"";
  SendMessageW(window.StatusBar(), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
  EXPECT_EQ(WideToShiftJis(status), "読み込み中...");
}

TEST_F(MainWindowWin32Test, ThePanelKeepsItsMarginsAndTheBrowserFollowsItInBothEditions) {
  for (const TViewerEdition* edition : {&ie, &mozilla}) {
    TMainWindow window(dir, *edition);
    for (TFormBounds bounds :
         {TFormBounds{209, 145, 440, 351}, TFormBounds{0, 0, 800, 600}, TFormBounds{10, 10, 300, 200}}) {
      window.SetBounds(bounds);
      RECT client, status;
      GetClientRect(window.Handle(), &client);
      status = RectIn(window.StatusBar(), window.Handle());
      RECT panel = RectIn(window.BrowserPanel(), window.Handle());
      EXPECT_EQ(panel.left, 0);
      EXPECT_EQ(panel.top, 0);
      EXPECT_EQ(panel.right, client.right - 4);
      EXPECT_EQ(panel.bottom, status.top - 2);
      EXPECT_EQ(status.bottom, client.bottom);
      RECT browser = RectIn(window.Browser().Handle(), window.BrowserPanel());
      EXPECT_EQ(browser.left, edition->BrowserLeft);
      EXPECT_EQ(browser.top, 0);
      EXPECT_EQ(browser.right - browser.left, panel.right - 10);
      EXPECT_EQ(browser.bottom, panel.bottom);
    }
  }
}

TEST_F(MainWindowWin32Test, TheStatusPanelRunsToTheBarsRightEdgeAtEveryWidth) {
  TMainWindow window(dir, ie);
  for (TFormBounds bounds : {TFormBounds{209, 145, 440, 351}, TFormBounds{0, 0, 900, 400},
                             TFormBounds{10, 10, 160, 200}, TFormBounds{20, 20, 640, 480}}) {
    window.SetBounds(bounds);
    RECT bar, part{};
    GetClientRect(window.StatusBar(), &bar);
    ASSERT_TRUE(SendMessageW(window.StatusBar(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, bar.right) << "window width " << bounds.Width;
    EXPECT_LE(part.left, 2);
  }
  // At the design size, its texts have room to their last character.
  window.SetBounds(TFormBounds{209, 145, 440, 351});
  RECT part{};
  SendMessageW(window.StatusBar(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
  HDC dc = GetDC(window.StatusBar());
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window.StatusBar(), WM_GETFONT, 0, 0)));
  for (const char* text : {"読み込み中...", "読み込み完了", "投票しました:4711", "同意しました4712"}) {
    const std::wstring wide = ShiftJisToWide(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    EXPECT_GT(part.right - part.left, extent.cx + 10) << text;
  }
  SelectObject(dc, old);
  ReleaseDC(window.StatusBar(), dc);
}

TEST_F(MainWindowWin32Test, RenderingModeCommandsFlipTheChecks) {
  TMainWindow window(dir, ie);
  HMENU bar = GetMenu(window.Handle());
  auto checked = [&](TMenuCommand c) {
    return (GetMenuState(bar, static_cast<UINT>(c), MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(TMenuCommand::Emulation), 0);
  EXPECT_FALSE(checked(TMenuCommand::Emulation));
  EXPECT_TRUE(checked(TMenuCommand::Left));
  EXPECT_FALSE(window.Form().EmulationMenuChecked);
  SendMessageW(window.Handle(), WM_COMMAND, static_cast<WPARAM>(TMenuCommand::Left), 0);
  EXPECT_TRUE(checked(TMenuCommand::Emulation));
  EXPECT_FALSE(checked(TMenuCommand::Left));
}

TEST_F(MainWindowWin32Test, AltAndAMenusLetterOpensItAndTheItemsLetterRunsTheItem) {
  TMainWindow window(dir, ie);
  ShowWindow(window.Handle(), SW_SHOW);
  HMENU bar = GetMenu(window.Handle());
  auto left_checked = [&] {
    return (GetMenuState(bar, static_cast<UINT>(TMenuCommand::Left), MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  ASSERT_FALSE(left_checked());
  HWND opened = nullptr;
  std::thread driver([&] {
    test::EnterOwnDesktop();
    // Alt+R opens the rendering menu, whose L is the left-aligned mode.
    test::PostKey(window.Handle(), 'R', true);
    test::WaitUntil([&] {
      opened = test::FindTopWindow(L"#32768", nullptr, GetCurrentProcessId());
      return opened != nullptr;
    });
    test::PostKey(window.Handle(), 'L');
  });
  EXPECT_TRUE(test::PumpUntil(left_checked, 10000));
  driver.join();
  EXPECT_NE(opened, nullptr) << "no menu came up";
  EXPECT_FALSE(window.Form().EmulationMenuChecked);
}

TEST_F(MainWindowWin32Test, StartUpTakesTheBoundsAndShutDownWritesThemBack) {
  WriteFileBytes(
      dir + "Sorvandel.ini",
      "[General]\r\nSppDir=C:\\spp\\\r\nRenderingMode=0\r\n[Form]\r\nTop=30\r\nLeft=40\r\nWidth=700\r\n"
      "Height=500\r\n");
  {
    TMainWindow window(dir, ie);
    window.FormCreate();
    RECT r;
    GetWindowRect(window.Handle(), &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 700);
    EXPECT_EQ(r.bottom - r.top, 500);
    EXPECT_TRUE(GetMenuState(GetMenu(window.Handle()), static_cast<UINT>(TMenuCommand::Left), MF_BYCOMMAND) &
                MF_CHECKED);
    EXPECT_GT(window.Form().SsParser.TagPattern.Count(), 0);
    MoveWindow(window.Handle(), 50, 60, 640, 480, FALSE);
  }  // destruction runs the destruction handler
  EXPECT_EQ(FileBounds(dir + "Sorvandel.ini"), (std::vector<int>{50, 60, 640, 480}));
  EXPECT_FALSE(TIniFile(dir + "Sorvandel.ini").ReadBool("General", "RenderingMode", true));
}

// A window that is gone (or never came: no display driver) has no bounds to
// give; shut-down then writes back those it read, not a failed call's.
TEST_F(MainWindowWin32Test, AWindowThatIsGoneWritesBackTheBoundsItRead) {
  WriteFileBytes(
      dir + "Sorvandel.ini",
      "[General]\r\nSppDir=C:\\spp\\\r\n[Form]\r\nTop=30\r\nLeft=40\r\nWidth=700\r\nHeight=500\r\n");
  {
    TMainWindow window(dir, ie);
    window.FormCreate();
    window.DestroyHandle();
    EXPECT_FALSE(window.Bounds().has_value());
  }  // destruction runs the destruction handler
  EXPECT_EQ(FileBounds(dir + "Sorvandel.ini"), (std::vector<int>{40, 30, 700, 500}));
}

}  // namespace
}  // namespace sorvandel
