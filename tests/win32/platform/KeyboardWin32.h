// Typing at a form from another thread: each key goes, as its key-down and
// key-up messages, to the window that has the focus in the form's thread,
// and the form's own message loop translates them to characters. Keys are
// posted rather than sent through the system's input, which goes to the
// desktop's foreground window.
//
// Which window has the focus still depends on which one is active, and a
// test in another process that shows a window at the same time takes the
// activation away. A test that types therefore makes its windows, and runs
// its typing thread, on a desktop of its own process.
#pragma once

#include <windows.h>

#include <functional>

namespace sorvandel::test {

// Moves the calling thread, which must have no windows yet, to this
// process's own desktop (made at the first call); false when it cannot.
bool EnterOwnDesktop();

// The window that has the focus in `thread`'s input.
inline HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// Waits until `done` holds, up to `timeout_ms`; whether it came to hold.
inline bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = 5000) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > timeout_ms) return false;
    Sleep(10);
  }
  return true;
}

// Returns once the messages posted so far to `window`'s thread, and those
// they led to, have been handled.
void Settle(HWND window);

// Presses and releases `key` (a virtual key; a letter types in lower case)
// at the focus of `window`'s thread, with Alt held when `alt`.
void PostKey(HWND window, WORD key, bool alt = false);

// The same, returning once the form has handled the key.
inline void TypeKey(HWND window, WORD key, bool alt = false) {
  PostKey(window, key, alt);
  Settle(window);
}
inline void TypeAltKey(HWND window, WORD key) { TypeKey(window, key, true); }

// Presses and releases `key` with Shift held, returning once the form has
// handled it.
void TypeShiftKey(HWND window, WORD key);

}  // namespace sorvandel::test
