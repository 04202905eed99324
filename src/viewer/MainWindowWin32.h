// The viewer's main window: its menus, the panel that holds the embedded
// browser, the status bar with its one panel, and the open and font
// dialogs. It owns the core TMainForm and carries out what the form asks of
// its view; the menus, the panel's resizing and the browser's events go to
// the form's handlers.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/HandleWin32.h"
#include "platform/WindowWin32.h"
#include "viewer/BrowserHostWin32.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

class TEdition;

// What sets one program apart from the other.
struct TViewerEdition {
  const TEdition& Links;    // the link forms of its pages
  TBrowserControl Browser;  // the control embedded
  int BrowserLeft;          // the browser's left edge inside its panel
};

// What a program may put between the window and the parts it serves: a
// view the form talks to in place of the window, a receiver of the
// browser's events in place of the window's own, and a first look at each
// of the window's messages. The shipped programs put nothing there.
class TMainWindow;

struct TMainWindowWrappers {
  std::function<std::unique_ptr<IMainView>(IMainView& window)> View;
  std::function<std::unique_ptr<IBrowserHostCallback>(IBrowserHostCallback& window)> BrowserEvents;
  // True when it has handled the message; `result` is then the answer.
  std::function<bool(TMainWindow& window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result)>
      Messages;
};

class TMainWindow : public TWindow, public IMainView, private IBrowserHostCallback {
 public:
  // Makes the window, hidden, with its menus, panel, browser and status
  // bar, and the form with this window as its view. FormCreate is the
  // caller's next step, once MainForm refers to the form.
  TMainWindow(std::string program_dir, const TViewerEdition& edition,
              const TMainWindowWrappers& wrappers = {});
  ~TMainWindow() override;

  TMainForm& Form() { return *form_; }
  // The form's creation handler; the window is shown after it.
  void FormCreate();
  void Show();
  // The form's destruction handler; the destructor runs it when the
  // caller has not.
  void FormDestroy();

  // --- IMainView
  void Navigate(const std::string& target) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void Beep() override;
  void SetStatusText(const std::string& text) override;
  void SetBusyCursor(bool busy) override;
  void ShowRenderingMode(bool emulation) override;
  std::optional<TFormBounds> Bounds() override;
  void SetBounds(const TFormBounds& bounds) override;
  TSize BrowserPanelSize() override;
  void SetBrowserSize(const TSize& size) override;
  bool ChoosePluginFile(std::string& path) override;
  bool ChoosePageFont(std::string& family) override;
  std::unique_ptr<ISettingForm> NewSettingForm() override;
  void OpenInShell(const std::string& target, TShellOpenKind kind) override;
  void Terminate() override;

  HWND BrowserPanel() const;
  HWND StatusBar() const { return status_bar_; }
  TBrowserHost& Browser() { return *browser_; }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  class Panel;

  bool BeforeNavigate(const std::string& url) override;
  void DownloadBegin() override;
  void DownloadComplete() override;
  void LayOut();
  HMENU MakeMenu();

  TViewerEdition edition_;
  std::unique_ptr<TMainForm> form_;
  // Outlive the browser, which reports to them.
  std::unique_ptr<IMainView> view_;
  std::unique_ptr<IBrowserHostCallback> browser_events_;
  std::function<bool(TMainWindow&, UINT, WPARAM, LPARAM, LRESULT&)> messages_;
  ScopedFont font_;
  HWND status_bar_ = nullptr;
  std::unique_ptr<Panel> panel_;
  std::unique_ptr<TBrowserHost> browser_;
  // The font dialog opens on the font last chosen with OK in this run.
  LOGFONTW dialog_font_{};
  bool destroyed_ = false;
};

}  // namespace sorvandel
