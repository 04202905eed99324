/*
 * Shows the user's boxes through MessageBoxW, turning the Shift_JIS text and the application title
 * into wide strings. ErrorBoxText decides whether an error text gets a closing full stop.
 */
#include "platform/MessageBoxWin32.h"

#include <windows.h>

#include "platform/ApplicationWin32.h"
#include "platform/CodePageWin32.h"
#include "platform/Mbcs.h"

namespace sorvandel {

namespace {

HWND BoxOwner() {
  HWND active = GetActiveWindow();
  return active != nullptr ? active : Application::MainWindow();
}

int Box(const std::string& text, UINT flags) {
  return MessageBoxW(BoxOwner(), ShiftJisToWide(text).c_str(), ShiftJisToWide(Application::Title()).c_str(),
                     flags);
}

}  // namespace

std::string ErrorBoxText(const std::string& message) {
  if (message.empty()) return message;
  std::size_t last = 0;
  // Stepping by characters leaves last at the start of the final character, never at a second
  // byte.
  for (std::size_t i = 0; i < message.size(); i += CharLength(message, i)) last = i;
  // "Error" ends in 'r', above '.', so it gains a full stop; "Done!" ends in '!', below '.', and
  // stays. Any double-byte ending is compared by its lead byte, which is 0x81 or more, so it
  // always gains one.
  return static_cast<unsigned char>(message[last]) > '.' ? message + "." : message;
}

void ShowErrorBox(const std::string& text) { Box(ErrorBoxText(text), MB_OK | MB_ICONERROR); }

void ShowMessageBox(const std::string& text) { Box(text, MB_OK); }

bool ShowYesNoBox(const std::string& text) { return Box(text, MB_YESNO) == IDYES; }

void DefaultBeep() { MessageBeep(0); }

}  // namespace sorvandel
