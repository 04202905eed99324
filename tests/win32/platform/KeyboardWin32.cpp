#include "win32/platform/KeyboardWin32.h"

#include <atomic>

namespace sorvandel::test {

namespace {

std::atomic<int> g_markers{0};

LRESULT CALLBACK SeeMarker(int code, WPARAM key, LPARAM flags) {
  // Called as the form's thread takes a key from its queue: every key typed
  // before the marker has been taken, and handled, by then.
  if (code == HC_ACTION && key == VK_F24 && (flags & 0x80000000) != 0) ++g_markers;
  return CallNextHookEx(nullptr, code, key, flags);
}

}  // namespace

void SettleInput(HWND window) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD, &SeeMarker, nullptr, thread);
  const int seen = g_markers;
  TypeKey(VK_F24);
  WaitUntil([&] { return g_markers > seen; });
  UnhookWindowsHookEx(hook);
}

}  // namespace sorvandel::test
