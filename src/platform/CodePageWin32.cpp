#include "platform/CodePageWin32.h"

#include <windows.h>

#include "platform/CodePage.h"

namespace sorvandel {

namespace {
const UINT kShiftJis = 932;
}

std::wstring ShiftJisToWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(kShiftJis, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kShiftJis, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string WideToShiftJis(const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(kShiftJis, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string narrow(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kShiftJis, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                      nullptr);
  return narrow;
}

// wchar_t is UTF-16 on Windows: the core's strings go through the same
// conversion as the window texts.
std::u16string ShiftJisToUtf16(const std::string& text) {
  const std::wstring wide = ShiftJisToWide(text);
  return std::u16string(wide.begin(), wide.end());
}

std::string Utf16ToShiftJis(const std::u16string& text) {
  return WideToShiftJis(std::wstring(text.begin(), text.end()));
}

}  // namespace sorvandel
