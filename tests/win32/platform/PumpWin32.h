// Waiting on the main thread of a Windows test while it keeps serving its
// messages, so that workers' synchronised calls and posted tasks run; and
// finding the message box that a thread shows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/ApplicationWin32.h"

namespace sorvandel::test {

inline bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms = 30000) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Application::ProcessMessages();
  }
  return true;
}

inline void PumpFor(DWORD ms) {
  const ULONGLONG start = GetTickCount64();
  PumpUntil([&] { return GetTickCount64() - start >= ms; }, ms + 1000);
}

inline BOOL CALLBACK FindVisibleBox(HWND hwnd, LPARAM param) {
  wchar_t name[16];
  if (GetClassNameW(hwnd, name, 16) && std::wstring(name) == L"#32770" && IsWindowVisible(hwnd)) {
    *reinterpret_cast<HWND*>(param) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The message box that `thread` shows now, or none.
inline HWND VisibleBoxOfThread(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, FindVisibleBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace sorvandel::test
