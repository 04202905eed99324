// Finding and working the windows of the process under test from another
// thread, as a user would: by class, caption and control.
#pragma once

#include <windows.h>

#include <string>

namespace sorvandel::test {

// The first top-level window of `process_id` with this class and caption
// (either may be null for any), visible or, unless `visible_only`, not; null
// when there is none.
HWND FindTopWindow(const wchar_t* window_class, const wchar_t* caption, DWORD process_id,
                   bool visible_only = true);

// The first visible top-level window of `process_id` with this class and
// caption (either may be null for any), waiting up to `timeout_ms`; null
// when none came.
HWND WaitForWindow(const wchar_t* window_class, const wchar_t* caption, DWORD process_id,
                   DWORD timeout_ms = 10000);

// Waits until `window` is gone or hidden; false on time-out.
bool WaitForWindowGone(HWND window, DWORD timeout_ms = 10000);

// The text of a message box (Shift_JIS), and its caption.
std::string MessageBoxText(HWND box);
std::string WindowText(HWND window);

// The extent of a control's text as the control shows it (an "&" marks a
// mnemonic and "&&" is one "&"), in the control's own font (WM_GETFONT).
SIZE ShownTextExtent(HWND control);

// Answers a message box with the button of this id (IDOK, IDYES, IDNO...).
void AnswerMessageBox(HWND box, int button_id);
inline void CloseMessageBox(HWND box) { AnswerMessageBox(box, IDOK); }

}  // namespace sorvandel::test
