#include <windows.h>

#include <algorithm>

#include "platform/CodePageWin32.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"

namespace sorvandel {

std::string ReadFileBytes(const std::string& path) {
  HANDLE h = CreateFileW(ShiftJisToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw EFOpenError(OpenErrorText(path));
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  BOOL ok;
  while ((ok = ReadFile(h, buffer, sizeof buffer, &got, nullptr)) && got > 0) bytes.append(buffer, got);
  CloseHandle(h);
  if (!ok) throw EFOpenError(OpenErrorText(path));
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(ShiftJisToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw EFCreateError(CreateErrorText(path));
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(h, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  ok = CloseHandle(h) && ok;
  if (!ok) throw EFCreateError(CreateErrorText(path));
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(ShiftJisToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

char PathSeparator() { return '\\'; }

}  // namespace sorvandel
