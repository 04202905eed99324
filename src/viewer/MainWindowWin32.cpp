#include "viewer/MainWindowWin32.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "editions/Edition.h"
#include "platform/ApplicationWin32.h"
#include "platform/CodePageWin32.h"
#include "platform/DialogWin32.h"
#include "platform/LocaleWin32.h"
#include "platform/MessageBoxWin32.h"
#include "viewer/SettingFormUnitWin32.h"

namespace sorvandel {

namespace {

// The panel's margins: to the client area's right edge and above the
// status bar.
const int kPanelRightMargin = 4, kPanelBottomMargin = 2;
const int kStatusBarId = 1;

struct MenuItem {
  TMenuCommand command;
  const char* caption;
};

const MenuItem kFileMenu[] = {
    {TMenuCommand::LogShow, "ログ一括表示(&L)..."},
    {TMenuCommand::LogLoad, "ログファイル読み込み"},
    {TMenuCommand::PluginSet, "プラグインディレクトリ設定(&P)..."},
    {TMenuCommand::Font, "表示フォント設定(&F)..."},
    {TMenuCommand::Setting, "設定...(&S)"},
    {TMenuCommand::Version, "バージョン情報...(&V)"},
    {TMenuCommand::Exit, "終了(&E)"},
};

const MenuItem kRenderingMenu[] = {
    {TMenuCommand::Emulation, "ゴースト配置エミュレーション(&E)"},
    {TMenuCommand::Left, "左寄せ(&L)"},
};

UINT Id(TMenuCommand command) { return static_cast<UINT>(command); }

}  // namespace

// The browser's panel: its resizing is the form's BrowserPanelResize.
class TMainWindow::Panel : public TWindow {
 public:
  explicit Panel(TMainWindow& owner) : owner_(owner) {
    CreateHandle(L"TPanel", WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"", 0, 0, 0, 0,
                 owner.Handle(), nullptr);
  }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SIZE && owner_.browser_) owner_.form_->BrowserPanelResize();
    return DefaultHandler(message, wparam, lparam);
  }

 private:
  TMainWindow& owner_;
};

TMainWindow::TMainWindow(std::string program_dir, const TViewerEdition& edition,
                         const TMainWindowWrappers& wrappers)
    : edition_(edition),
      form_(std::make_unique<TMainForm>(std::move(program_dir), edition.Links)),
      view_(wrappers.View ? wrappers.View(*this) : nullptr),
      browser_events_(wrappers.BrowserEvents ? wrappers.BrowserEvents(*this) : nullptr),
      messages_(wrappers.Messages),
      font_(CreateFontFrom(TFontSpec{})),
      // The font dialog first shows the pages' font as it is by default.
      dialog_font_(LogFontFrom(TFontSpec{kDefaultHtmlFont, -12, SHIFTJIS_CHARSET})) {
  form_->View = view_ ? view_.get() : this;
  form_->FormatSettings = UserFormatSettings();

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  CreateHandle(L"TMainForm", WS_EX_CONTROLPARENT, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
               ShiftJisToWide(kApplicationTitle), kDefaultFormBounds.Left, kDefaultFormBounds.Top,
               kDefaultFormBounds.Width, kDefaultFormBounds.Height, nullptr, MakeMenu());
  Application::SetMainWindow(Handle());
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);

  status_bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBarId)),
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(status_bar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  // The one panel is the last, so it runs to the bar's right edge whatever
  // the bar's width, and its texts show whole; its design width (50) would
  // cut them.
  int parts[] = {-1};
  SendMessageW(status_bar_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));

  panel_ = std::make_unique<Panel>(*this);
  IBrowserHostCallback& events =
      browser_events_ ? *browser_events_ : static_cast<IBrowserHostCallback&>(*this);
  browser_ = std::make_unique<TBrowserHost>(panel_->Handle(), edition.Browser, events);
  LayOut();
  form_->BrowserPanelResize();
}

TMainWindow::~TMainWindow() {
  FormDestroy();
  // The control goes before the windows it lives in.
  browser_.reset();
  panel_.reset();
  if (Application::MainWindow() == Handle()) Application::SetMainWindow(nullptr);
  DestroyHandle();
}

void TMainWindow::FormCreate() { form_->FormCreate(); }

void TMainWindow::Show() {
  ShowWindow(Handle(), SW_SHOW);
  UpdateWindow(Handle());
}

void TMainWindow::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  form_->FormDestroy();
}

HMENU TMainWindow::MakeMenu() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  for (const MenuItem& item : kFileMenu)
    AppendMenuW(file, MF_STRING, Id(item.command), ShiftJisToWide(item.caption).c_str());
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), ShiftJisToWide("ファイル(&F)").c_str());
  HMENU rendering = CreatePopupMenu();
  for (const MenuItem& item : kRenderingMenu)
    AppendMenuW(rendering, MF_STRING, Id(item.command), ShiftJisToWide(item.caption).c_str());
  CheckMenuItem(rendering, Id(TMenuCommand::Emulation), MF_BYCOMMAND | MF_CHECKED);
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(rendering),
              ShiftJisToWide("レンダリングモード(&R)").c_str());
  return bar;
}

void TMainWindow::LayOut() {
  if (status_bar_ == nullptr || !panel_) return;
  SendMessageW(status_bar_, WM_SIZE, 0, 0);
  RECT client, bar;
  GetClientRect(Handle(), &client);
  GetWindowRect(status_bar_, &bar);
  const int width = std::max<int>(client.right - kPanelRightMargin, 0);
  const int height = std::max<int>(client.bottom - (bar.bottom - bar.top) - kPanelBottomMargin, 0);
  MoveWindow(panel_->Handle(), 0, 0, width, height, TRUE);
}

HWND TMainWindow::BrowserPanel() const { return panel_->Handle(); }

LRESULT TMainWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  if (messages_ && messages_(*this, message, wparam, lparam, result)) return result;
  switch (message) {
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_COMMAND: {
      const UINT id = LOWORD(wparam);
      if (lparam == 0 && id >= Id(TMenuCommand::LogShow) && id <= Id(TMenuCommand::Left)) {
        form_->MenuClick(static_cast<TMenuCommand>(id));
        return 0;
      }
      break;
    }
    case WM_CLOSE:
      // Closing the main window ends the application; the entry then
      // destroys the window.
      Application::Terminate();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // Windows ends the process once this returns, without destroying the
      // window: the shut-down runs here, and not again later.
      if (wparam) FormDestroy();
      return 0;
    default:
      break;
  }
  return DefaultHandler(message, wparam, lparam);
}

// --- The browser's events

bool TMainWindow::BeforeNavigate(const std::string& url) {
  bool cancel = false;
  form_->MozillaBrowserBeforeNavigate2(url, cancel);
  return !cancel;
}

void TMainWindow::DownloadBegin() { form_->MozillaBrowserDownloadBegin(); }

void TMainWindow::DownloadComplete() { form_->MozillaBrowserDownloadComplete(); }

// --- IMainView

void TMainWindow::Navigate(const std::string& target) { browser_->Navigate(target); }

void TMainWindow::ShowMessage(const std::string& text) { ShowMessageBox(text); }

void TMainWindow::ShowError(const std::string& text) { ShowErrorBox(text); }

bool TMainWindow::AskYesNo(const std::string& text) { return ShowYesNoBox(text); }

void TMainWindow::Beep() { DefaultBeep(); }

void TMainWindow::SetStatusText(const std::string& text) {
  SendMessageW(status_bar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(ShiftJisToWide(text).c_str()));
}

void TMainWindow::SetBusyCursor(bool busy) { browser_->SetBusyCursor(busy); }

void TMainWindow::ShowRenderingMode(bool emulation) {
  HMENU menu = GetMenu(Handle());
  CheckMenuItem(menu, Id(TMenuCommand::Emulation), MF_BYCOMMAND | (emulation ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(menu, Id(TMenuCommand::Left), MF_BYCOMMAND | (emulation ? MF_UNCHECKED : MF_CHECKED));
}

std::optional<TFormBounds> TMainWindow::Bounds() {
  // No window (it could not be made, or is gone): nothing to report.
  if (Handle() == nullptr || !IsWindow(Handle())) return std::nullopt;
  RECT r;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // A minimised window keeps the bounds it will come back to.
  if (IsIconic(Handle())) {
    if (!GetWindowPlacement(Handle(), &placement)) return std::nullopt;
    r = placement.rcNormalPosition;
  } else if (!GetWindowRect(Handle(), &r)) {
    return std::nullopt;
  }
  return TFormBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void TMainWindow::SetBounds(const TFormBounds& b) {
  MoveWindow(Handle(), b.Left, b.Top, b.Width, b.Height, TRUE);
}

TSize TMainWindow::BrowserPanelSize() {
  RECT r;
  GetClientRect(panel_->Handle(), &r);
  return TSize{r.right, r.bottom};
}

void TMainWindow::SetBrowserSize(const TSize& size) {
  browser_->SetBounds(edition_.BrowserLeft, 0, std::max(size.Width, 0), std::max(size.Height, 0));
}

bool TMainWindow::ChoosePluginFile(std::string& path) {
  std::wstring filter = ShiftJisToWide("サーフィスプレビュープラグイン");
  filter += L'\0';
  filter += L"*.dll";
  filter += L'\0';
  std::wstring file(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Handle();
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  if (!GetOpenFileNameW(&ofn)) return false;
  path = WideToShiftJis(file.c_str());
  return true;
}

bool TMainWindow::ChoosePageFont(std::string& family) {
  LOGFONTW font = dialog_font_;
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = Handle();
  cf.lpLogFont = &font;
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  if (!::ChooseFontW(&cf)) return false;
  dialog_font_ = font;
  family = WideToShiftJis(font.lfFaceName);
  return true;
}

std::unique_ptr<ISettingForm> TMainWindow::NewSettingForm() {
  return std::make_unique<TSettingForm>(Handle());
}

void TMainWindow::OpenInShell(const std::string& target, TShellOpenKind kind) {
  const bool link = kind == TShellOpenKind::Link;
  const std::wstring file = ShiftJisToWide(target);
  // A link opens shown, not hidden: the show command reaches the program
  // that opens it, and a browser started hidden would never come up.
  if (link)
    ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  else
    ShellExecuteW(Handle(), L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TMainWindow::Terminate() { Application::Terminate(); }

}  // namespace sorvandel
