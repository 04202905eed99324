// Waiting on the main thread of a Windows test while it keeps serving its
// messages, so that workers' synchronised calls and posted tasks run.
#pragma once

#include <windows.h>

#include <functional>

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

}  // namespace sorvandel::test
