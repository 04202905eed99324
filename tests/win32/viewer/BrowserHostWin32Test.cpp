// The browser host with the real control. Every URL that is not a local
// file is cancelled by the test's callback: nothing may leave the machine.
#include <gtest/gtest.h>
#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "support/TestPaths.h"
#include "viewer/BrowserHostWin32.h"

namespace sorvandel {
namespace {

class Recorder : public IBrowserHostCallback {
 public:
  bool BeforeNavigate(const std::string& url) override {
    bool local = url.compare(0, 4, "http") != 0 && url.find("://") == std::string::npos;
    bool go_on = local && allow_local;
    events.push_back("before " + url + (go_on ? " go" : " cancel"));
    return go_on;
  }
  void DownloadBegin() override { events.push_back("begin"); }
  void DownloadComplete() override { events.push_back("complete"); }

  bool Saw(const std::string& event) const {
    for (const auto& e : events)
      if (e == event) return true;
    return false;
  }
  std::vector<std::string> events;
  bool allow_local = true;
};

class BrowserHostWin32Test : public ::testing::Test {
 protected:
  BrowserHostWin32Test() {
    OleInitialize(nullptr);
    parent_ = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    dir_ = test::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  ~BrowserHostWin32Test() override {
    DestroyWindow(parent_);
    OleUninitialize();
  }
  std::string Page(const std::string& name) {
    std::string path = dir_ + name;
    WriteFileBytes(path, "<html><body>page</body></html>\r\n");
    return path;
  }
  // Serves the message loop until `done` or about five seconds passed.
  bool PumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
      if (GetTickCount64() > end) return false;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(5);
    }
    return true;
  }
  void Pump(DWORD ms) {
    PumpUntil([] { return false; }, ms);
  }

  HWND parent_;
  std::string dir_;
  Recorder recorder_;
};

TEST_F(BrowserHostWin32Test, APlainPathIsReportedAsPassedAndLoadsWithDownloadEvents) {
  TBrowserHost host(parent_, TBrowserControl::WebBrowser, recorder_);
  EXPECT_FALSE(host.IsFallback());
  const std::string page = Page("long0.html");
  host.Navigate(page);
  // The first navigation of a fresh control is reported inside the call.
  ASSERT_FALSE(recorder_.events.empty());
  EXPECT_EQ(recorder_.events[0], "before " + page + " go");
  EXPECT_TRUE(PumpUntil([&] { return recorder_.Saw("complete"); }));
  EXPECT_TRUE(recorder_.Saw("begin"));
}

TEST_F(BrowserHostWin32Test, PseudoUrlsAreCancelledFirstAndLater) {
  TBrowserHost host(parent_, TBrowserControl::WebBrowser, recorder_);
  host.Navigate("http://vote.4711");
  ASSERT_FALSE(recorder_.events.empty());
  EXPECT_EQ(recorder_.events[0], "before http://vote.4711 cancel");

  const std::string page = Page("long1.html");
  host.Navigate(page);
  ASSERT_TRUE(PumpUntil([&] { return recorder_.Saw("before " + page + " go"); }));
  ASSERT_TRUE(PumpUntil([&] { return recorder_.Saw("complete"); }));

  // Later navigations are reported through the message loop.
  recorder_.events.clear();
  host.Navigate("http://agree.4711");
  ASSERT_TRUE(PumpUntil([&] { return !recorder_.events.empty(); }));
  Pump(300);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"before http://agree.4711 cancel"});
}

TEST_F(BrowserHostWin32Test, ACancelledPageStaysUnloaded) {
  recorder_.allow_local = false;
  TBrowserHost host(parent_, TBrowserControl::WebBrowser, recorder_);
  const std::string page = Page("long2.html");
  host.Navigate(page);
  Pump(300);
  EXPECT_EQ(recorder_.events, std::vector<std::string>{"before " + page + " cancel"});
}

TEST_F(BrowserHostWin32Test, TheMozillaEditionFallsBackToTheWebBrowserWhereItsClassIsMissing) {
  TBrowserHost host(parent_, TBrowserControl::Mozilla, recorder_);
  EXPECT_EQ(host.Control(), TBrowserControl::Mozilla);
  // Wine registers no Mozilla control.
  EXPECT_TRUE(host.IsFallback());
  const std::string page = Page("long0.html");
  host.Navigate(page);
  EXPECT_TRUE(PumpUntil([&] { return recorder_.Saw("complete"); }));
  EXPECT_EQ(recorder_.events[0], "before " + page + " go");
}

TEST_F(BrowserHostWin32Test, ResizingKeepsTheControlInItsWindow) {
  TBrowserHost host(parent_, TBrowserControl::WebBrowser, recorder_);
  host.SetBounds(8, 0, 300, 200);
  RECT r;
  GetWindowRect(host.Handle(), &r);
  POINT origin{r.left, r.top};
  ScreenToClient(parent_, &origin);
  EXPECT_EQ(origin.x, 8);
  EXPECT_EQ(origin.y, 0);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  host.SetBusyCursor(true);
  host.SetBusyCursor(false);
}

}  // namespace
}  // namespace sorvandel
