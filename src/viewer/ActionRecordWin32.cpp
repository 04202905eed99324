#include "viewer/ActionRecordWin32.h"

#include <windows.h>

#include "platform/CodePageWin32.h"

namespace sorvandel {

namespace {

const std::wstring& RecordFile() {
  static const std::wstring file = [] {
    wchar_t buffer[MAX_PATH * 2];
    DWORD n = GetEnvironmentVariableW(L"SORVANDEL_TEST_RECORD", buffer, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(buffer, n) : std::wstring();
  }();
  return file;
}

}  // namespace

namespace ActionRecord {

bool Active() { return !RecordFile().empty(); }

void Write(const std::string& line) {
  if (!Active()) return;
  std::wstring wide = ShiftJisToWide(line + "\n");
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                      nullptr);
  HANDLE h = CreateFileW(RecordFile().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(h);
}

}  // namespace ActionRecord

}  // namespace sorvandel
