#include "win32/platform/KeyboardWin32.h"

#include <atomic>
#include <string>

namespace sorvandel::test {

namespace {

const WPARAM kMarker = 0x5E771E, kShiftDown = 0x5E771F, kShiftUp = 0x5E7720;
std::atomic<int> g_markers{0};

// Runs in the form's thread as it takes each message from its queue.
LRESULT CALLBACK SeeMarker(int code, WPARAM removed, LPARAM param) {
  const auto* msg = reinterpret_cast<const MSG*>(param);
  if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_NULL) {
    if (msg->wParam == kMarker) ++g_markers;
    // Posted keys leave the key state alone: Shift is held by setting it
    // in the form's thread, where the controls and the dialog manager read it.
    if (msg->wParam == kShiftDown || msg->wParam == kShiftUp) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = keys[VK_LSHIFT] = msg->wParam == kShiftDown ? 0x80 : 0;
      SetKeyboardState(keys);
    }
  }
  return CallNextHookEx(nullptr, code, removed, param);
}

}  // namespace

bool EnterOwnDesktop() {
  static HDESK desktop = [] {
    const std::wstring name = L"typing-" + std::to_wstring(GetCurrentProcessId());
    return CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  }();
  return desktop != nullptr && SetThreadDesktop(desktop);
}

void Settle(HWND window) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &SeeMarker, nullptr, thread);
  // Twice: a key-down handled before the first marker may post its
  // character behind that marker.
  for (int round = 0; round < 2; ++round) {
    const int seen = g_markers;
    PostMessageW(window, WM_NULL, kMarker, 0);
    WaitUntil([&] { return g_markers > seen; });
  }
  UnhookWindowsHookEx(hook);
}

void PostKey(HWND window, WORD key, bool alt) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  HWND focus = FocusOf(thread);
  if (focus == nullptr) focus = window;
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  // Bit 29 is the context code, set while Alt is held; bits 30 and 31 mark
  // a release.
  const LPARAM context = alt ? (1 << 29) : 0;
  PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | scan | context);
  PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, 1 | scan | context | (3u << 30));
}

void TypeShiftKey(HWND window, WORD key) {
  HHOOK hook =
      SetWindowsHookExW(WH_GETMESSAGE, &SeeMarker, nullptr, GetWindowThreadProcessId(window, nullptr));
  PostMessageW(window, WM_NULL, kShiftDown, 0);
  PostKey(window, key);
  PostMessageW(window, WM_NULL, kShiftUp, 0);
  Settle(window);
  UnhookWindowsHookEx(hook);
}

}  // namespace sorvandel::test
