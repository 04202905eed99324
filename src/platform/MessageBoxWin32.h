// Messages to the user, one function each. Texts are Shift_JIS byte strings,
// shown through the wide API with code page 932; every box is captioned with
// the application title and owned by the active window of the thread, or the
// main window.
#pragma once

#include <string>

namespace sorvandel {

// The application's error box: error icon, one OK button. A text whose last
// character sorts after "." gets a "." added, as the application's handler
// writes its errors.
void ShowErrorBox(const std::string& text);

// The plain notice: no icon, one OK button.
void ShowMessageBox(const std::string& text);

// Yes and No, no icon; true for Yes.
bool ShowYesNoBox(const std::string& text);

// The system's default beep (MessageBeep 0).
void DefaultBeep();

// The text of the error box for an error message (the "." rule above).
std::string ErrorBoxText(const std::string& message);

}  // namespace sorvandel
