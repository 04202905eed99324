#include <gtest/gtest.h>
#include <windows.h>

#include "platform/ApplicationWin32.h"
#include "platform/CodePageWin32.h"
#include "surface/ProgressWindowWin32.h"

namespace sorvandel {
namespace {

RECT Rect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

TEST(ProgressWindowTest, BorderlessTopmostWindowWithItsOneLabel) {
  TfrmProgressWindow window;
  HWND hwnd = window.Handle();
  wchar_t title[64];
  GetWindowTextW(hwnd, title, 64);
  EXPECT_EQ(std::wstring(title), L"Plugin Load Status");
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), 0);
  EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT client, frame = Rect(hwnd);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 334);
  EXPECT_EQ(client.bottom, 47);
  EXPECT_EQ(frame.right - frame.left, 334);
  EXPECT_EQ(frame.bottom - frame.top, 47);
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);

  HWND label = window.lblContent.Handle();
  RECT bounds = Rect(label);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&bounds), 2);
  EXPECT_EQ(bounds.left, 8);
  EXPECT_EQ(bounds.top, 16);
  EXPECT_EQ(bounds.right - bounds.left, 321);
  EXPECT_EQ(bounds.bottom - bounds.top, 12);
  EXPECT_EQ(window.lblContent.Text(), "プラグイン%sを読み込み中");

  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_EQ(WideToShiftJis(font.lfFaceName), "ＭＳ Ｐゴシック");
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);

  // The label: window text on the button face.
  HDC dc = CreateCompatibleDC(nullptr);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
  EXPECT_EQ(brush, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  DeleteDC(dc);
}

TEST(ProgressWindowTest, CentredOnTheMainWindowElseOnTheScreen) {
  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  {
    TfrmProgressWindow window;
    RECT r = Rect(window.Handle());
    EXPECT_EQ(r.left, (screen_w - 334) / 2);
    EXPECT_EQ(r.top, (screen_h - 47) / 2);
  }
  HWND main_window = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 100, 60, 500, 300, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(main_window, nullptr);
  HWND before = Application::MainWindow();
  Application::SetMainWindow(main_window);
  {
    TfrmProgressWindow window;
    RECT r = Rect(window.Handle());
    EXPECT_EQ(r.left, 100 + (500 - 334) / 2);
    EXPECT_EQ(r.top, 60 + (300 - 47) / 2);
  }
  Application::SetMainWindow(before);
  DestroyWindow(main_window);
}

TEST(ProgressWindowTest, SetStatusRepaintsAtOnceWithoutTheMessageLoop) {
  TfrmProgressWindow window;
  window.Show();
  HWND hwnd = window.Handle(), label = window.lblContent.Handle();
  for (const char* text : {"プラグインa.dllを読み込み中...", "プラグインa.dllを読み込み中..."}) {
    // Whether or not the text changes, nothing is left waiting for a
    // WM_PAINT that the loading thread would never dispatch.
    InvalidateRect(hwnd, nullptr, TRUE);
    ASSERT_TRUE(GetUpdateRect(hwnd, nullptr, FALSE));
    window.SetStatus(text);
    EXPECT_EQ(window.lblContent.Text(), text);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, FALSE));
    EXPECT_FALSE(GetUpdateRect(label, nullptr, FALSE));
  }
}

}  // namespace
}  // namespace sorvandel
