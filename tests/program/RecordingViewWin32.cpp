#include "RecordingViewWin32.h"

#include "platform/CodePageWin32.h"
#include "support/TestRecordProtocol.h"
#include "viewer/SettingFormUnit.h"

namespace sorvandel {

namespace {

// The driver's navigation, posted on so that the sender is not kept waiting
// while the navigation's handlers run; its LPARAM owns the URL.
const UINT kNavigateLater = WM_APP + 10;

const std::wstring& RecordFile() {
  static const std::wstring file = [] {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(TestRecord::kFileVariable, buffer, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : std::wstring();
  }();
  return file;
}

// Appends one line (Shift_JIS) to the record file as UTF-8; without the
// variable nothing is written.
void Record(const std::string& line) {
  if (RecordFile().empty()) return;
  std::wstring wide = ShiftJisToWide(line + "\n");
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                      nullptr);
  HANDLE h = CreateFileW(RecordFile().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(h);
}

class TRecordingView : public IMainView {
 public:
  explicit TRecordingView(IMainView& window) : window_(window) {}

  void Navigate(const std::string& target) override {
    Record(TestRecord::kNavigateLine + target);
    window_.Navigate(target);
  }
  void ShowMessage(const std::string& text) override { window_.ShowMessage(text); }
  void ShowError(const std::string& text) override { window_.ShowError(text); }
  bool AskYesNo(const std::string& text) override { return window_.AskYesNo(text); }
  void Beep() override { Record(TestRecord::kBeepLine); }
  void SetStatusText(const std::string& text) override {
    Record(TestRecord::kStatusLine + text);
    window_.SetStatusText(text);
  }
  void SetBusyCursor(bool busy) override { window_.SetBusyCursor(busy); }
  void ShowRenderingMode(bool emulation) override { window_.ShowRenderingMode(emulation); }
  std::optional<TFormBounds> Bounds() override { return window_.Bounds(); }
  void SetBounds(const TFormBounds& bounds) override { window_.SetBounds(bounds); }
  TSize BrowserPanelSize() override { return window_.BrowserPanelSize(); }
  void SetBrowserSize(const TSize& size) override { window_.SetBrowserSize(size); }
  bool ChoosePluginFile(std::string& path) override { return window_.ChoosePluginFile(path); }
  bool ChoosePageFont(std::string& family) override { return window_.ChoosePageFont(family); }
  std::unique_ptr<ISettingForm> NewSettingForm() override { return window_.NewSettingForm(); }
  void OpenInShell(const std::string& target, TShellOpenKind kind) override {
    Record((kind == TShellOpenKind::Link ? TestRecord::kShellLinkLine : TestRecord::kShellSiteLine) + target);
  }
  void Terminate() override { window_.Terminate(); }

 private:
  IMainView& window_;
};

class TRecordingBrowserEvents : public IBrowserHostCallback {
 public:
  explicit TRecordingBrowserEvents(IBrowserHostCallback& window) : window_(window) {}

  bool BeforeNavigate(const std::string& url) override {
    Record(TestRecord::kBeforeLine + url);
    bool go = window_.BeforeNavigate(url);
    if (go && !TestRecord::StaysOnTheMachine(url)) {
      Record(TestRecord::kBlockedLine + url);
      go = false;
    }
    Record((go ? TestRecord::kGoLine : TestRecord::kCancelLine) + url);
    return go;
  }
  void DownloadBegin() override { window_.DownloadBegin(); }
  void DownloadComplete() override { window_.DownloadComplete(); }

 private:
  IBrowserHostCallback& window_;
};

UINT PingMessage() {
  static const UINT message = RegisterWindowMessageW(TestRecord::kPingMessage);
  return message;
}

bool DriverMessages(TMainWindow& window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == WM_COPYDATA) {
    auto* data = reinterpret_cast<COPYDATASTRUCT*>(lparam);
    if (data == nullptr || data->dwData != TestRecord::kNavigateData) return false;
    auto* url = new std::wstring(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    if (!PostMessageW(window.Handle(), kNavigateLater, 0, reinterpret_cast<LPARAM>(url))) delete url;
    result = TRUE;
    return true;
  }
  if (message == kNavigateLater) {
    std::unique_ptr<std::wstring> url(reinterpret_cast<std::wstring*>(lparam));
    window.Browser().Navigate(WideToShiftJis(*url));
    result = 0;
    return true;
  }
  if (message == PingMessage()) {
    PostMessageW(reinterpret_cast<HWND>(wparam), message, 0, 0);
    result = 0;
    return true;
  }
  return false;
}

}  // namespace

TMainWindowWrappers RecordingWrappers() {
  TMainWindowWrappers wrappers;
  wrappers.View = [](IMainView& window) -> std::unique_ptr<IMainView> {
    return std::make_unique<TRecordingView>(window);
  };
  wrappers.BrowserEvents = [](IBrowserHostCallback& window) -> std::unique_ptr<IBrowserHostCallback> {
    return std::make_unique<TRecordingBrowserEvents>(window);
  };
  wrappers.Messages = DriverMessages;
  return wrappers;
}

}  // namespace sorvandel
