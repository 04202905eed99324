#include "win32/platform/WindowFinder.h"

#include "platform/CodePageWin32.h"

namespace sorvandel::test {

namespace {

struct Search {
  const wchar_t* window_class;
  const wchar_t* caption;
  DWORD process_id;
  bool visible_only;
  HWND found;
};

BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->process_id || (search->visible_only && !IsWindowVisible(hwnd))) return TRUE;
  wchar_t text[256];
  if (search->window_class != nullptr) {
    GetClassNameW(hwnd, text, 256);
    if (lstrcmpW(text, search->window_class) != 0) return TRUE;
  }
  if (search->caption != nullptr) {
    GetWindowTextW(hwnd, text, 256);
    if (lstrcmpW(text, search->caption) != 0) return TRUE;
  }
  search->found = hwnd;
  return FALSE;
}

}  // namespace

HWND FindTopWindow(const wchar_t* window_class, const wchar_t* caption, DWORD process_id, bool visible_only) {
  Search search{window_class, caption, process_id, visible_only, nullptr};
  EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForWindow(const wchar_t* window_class, const wchar_t* caption, DWORD process_id, DWORD timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  do {
    if (HWND found = FindTopWindow(window_class, caption, process_id)) return found;
    Sleep(20);
  } while (GetTickCount64() - start < timeout_ms);
  return nullptr;
}

bool WaitForWindowGone(HWND window, DWORD timeout_ms) {
  const ULONGLONG start = GetTickCount64();
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount64() - start >= timeout_ms) return false;
    Sleep(20);
  }
  return true;
}

std::string WindowText(HWND window) {
  wchar_t text[4096];
  int n = static_cast<int>(
      SendMessageW(window, WM_GETTEXT, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text)));
  return WideToShiftJis(std::wstring(text, static_cast<std::size_t>(n)));
}

std::string MessageBoxText(HWND box) {
  // A message box shows its text in the static control of id 0xFFFF.
  HWND text = GetDlgItem(box, 0xFFFF);
  return text != nullptr ? WindowText(text) : std::string();
}

void AnswerMessageBox(HWND box, int button_id) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button_id, BN_CLICKED), 0);
}

SIZE ShownTextExtent(HWND control) {
  wchar_t text[1024];
  const int length = GetWindowTextW(control, text, 1024);
  std::wstring shown;
  for (int i = 0; i < length; ++i) {
    if (text[i] == L'&' && i + 1 < length) ++i;
    shown += text[i];
  }
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return extent;
}

}  // namespace sorvandel::test
