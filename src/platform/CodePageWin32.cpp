#include "platform/CodePageWin32.h"

#include <windows.h>

#include "platform/CodePage.h"
#include "platform/Mbcs.h"

namespace sorvandel {

namespace {

const UINT kShiftJis = 932;
// What the code page shows for a byte that stands for no character ("・").
const wchar_t kNoCharacter = L'\x30FB';

void AppendWide(std::wstring& wide, const char* bytes, std::size_t size) {
  if (size == 0) return;
  const int n = MultiByteToWideChar(kShiftJis, 0, bytes, static_cast<int>(size), nullptr, 0);
  const std::size_t at = wide.size();
  wide.resize(at + static_cast<std::size_t>(n));
  MultiByteToWideChar(kShiftJis, 0, bytes, static_cast<int>(size), wide.data() + at, n);
}

}  // namespace

std::wstring ShiftJisToWide(const std::string& text) {
  // A lead byte that no second byte follows is converted on its own, so
  // that it never takes the byte after it (a digit, a quote, a separator):
  // "tail\x81" + "10.bmp" must not read as "tail・" + "0.bmp".
  std::wstring wide;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (!IsLoneLeadByte(text, i)) continue;
    AppendWide(wide, text.data() + run, i - run);
    wide += kNoCharacter;
    run = i + 1;
  }
  AppendWide(wide, text.data() + run, text.size() - run);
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
