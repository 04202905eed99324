// Typing at a form from another thread as the keyboard does: the keys go to
// whatever window has the focus, through the real input queue, so that the
// form's own message loop translates them.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace sorvandel::test {

inline void SendKeys(const std::vector<std::pair<WORD, bool>>& strokes) {
  std::vector<INPUT> inputs;
  for (const auto& [key, down] : strokes) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A key alone, as pressed and released.
inline void TypeKey(WORD key) { SendKeys({{key, true}, {key, false}}); }

// Alt and a key together.
inline void TypeAltKey(WORD key) { SendKeys({{VK_MENU, true}, {key, true}, {key, false}, {VK_MENU, false}}); }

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

// Lets the input typed so far reach `window`'s thread and be handled: a
// marker key that the form ignores (F24) is typed after it and seen to come.
void SettleInput(HWND window);

}  // namespace sorvandel::test
