#include "platform/ApplicationWin32.h"

#include "platform/ApplicationTitle.h"
#include "platform/Exception.h"
#include "platform/MessageBoxWin32.h"

namespace sorvandel {

namespace {
std::string g_title = kApplicationTitle;
HWND g_main_window = nullptr;
bool g_terminated = false;
}  // namespace

namespace Application {

const std::string& Title() { return g_title; }
void SetTitle(const std::string& title) { g_title = title; }

HWND MainWindow() { return g_main_window; }
void SetMainWindow(HWND window) { g_main_window = window; }

int Run() {
  if (g_terminated) {
    // Told to end before the loop ran: its quit message is still queued,
    // and would close at once the first message box of the shut-down.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return 0;
  }
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  g_terminated = true;
  return got == 0 ? static_cast<int>(msg.wParam) : 1;
}

void Terminate() {
  g_terminated = true;
  PostQuitMessage(0);
}

bool Terminated() { return g_terminated; }

void ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void HandleException(const std::exception& e) { ShowErrorBox(ExceptionMessage(e)); }

void HandleCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    ShowErrorBox("Unknown exception");
  }
}

}  // namespace Application

}  // namespace sorvandel
