#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/CodePageWin32.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/HandleWin32.h"

namespace sorvandel {

namespace {

std::wstring FullPathName(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD got = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (got == 0 || got >= size) return path;
  full.resize(got);
  return full;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// The wide path to hand the system. A file name such as "COM1.bmp" or
// "nul.txt" means a device to Windows wherever it lies (a cache file is a
// ghost name from the log plus a number), so a path that the system would
// take for a device goes through the "\\?\" form of its full path, which
// names the file itself. Every other path is passed as it is.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = ShiftJisToWide(path);
  if (StartsWith(wide, L"\\\\.\\") || StartsWith(wide, L"\\\\?\\")) return wide;
  if (!StartsWith(FullPathName(wide), L"\\\\.\\")) return wide;
  std::size_t cut = wide.find_last_of(L"\\/:");
  std::wstring name = cut == std::wstring::npos ? wide : wide.substr(cut + 1);
  std::wstring dir = FullPathName(cut == std::wstring::npos ? std::wstring(L".") : wide.substr(0, cut + 1));
  if (dir.empty() || dir.back() != L'\\') dir += L'\\';
  if (StartsWith(dir, L"\\\\")) return L"\\\\?\\UNC\\" + dir.substr(2) + name;
  return L"\\\\?\\" + dir + name;
}

// Writes in pieces of at most 1 MiB; false when any piece is not written whole.
bool WriteAll(HANDLE h, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr) || written != chunk) return false;
    done += written;
  }
  return true;
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  ScopedHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EFOpenError(OpenErrorText(path));
  // Read straight into a string of the file's size: a log of many
  // megabytes is then neither copied from a buffer nor again at each
  // growth. A file that grows meanwhile is still read to its end.
  LARGE_INTEGER size{};
  std::string bytes;
  if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 && size.QuadPart < MAXDWORD)
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD got = 0;
  BOOL ok = TRUE;
  if (!bytes.empty()) {
    ok = ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    bytes.resize(ok ? got : 0);
  }
  char buffer[65536];
  while (ok && (ok = ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) && got > 0)
    bytes.append(buffer, got);
  file.Reset();
  if (!ok) throw EFOpenError(OpenErrorText(path));
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  const std::wstring name = SystemPath(path);
  ScopedHandle file(
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EFCreateError(CreateErrorText(path));
  bool ok = WriteAll(file.Get(), bytes);
  // Only a file on a disk is removed, never a device that a name reached.
  const bool on_disk = ok || GetFileType(file.Get()) == FILE_TYPE_DISK;
  // A write the system held back can still fail at the close.
  ok = CloseHandle(file.Release()) && ok;
  if (!ok) {
    // Its old bytes went when it was opened; a cut one would pass for whole.
    if (on_disk) DeleteFileW(name.c_str());
    throw EFCreateError(CreateErrorText(path));
  }
}

void ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  const std::wstring target = SystemPath(path);
  const DWORD old = GetFileAttributesW(target.c_str());
  const bool exists = old != INVALID_FILE_ATTRIBUTES;
  // A read-only file refuses the write, as it refuses one in place; a
  // folder of the name is no file to replace.
  if (exists && (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    throw EFCreateError(CreateErrorText(path));
  // The attributes the new file takes over from the old one: it is made
  // with them, and the rename keeps them.
  const DWORD kept = exists ? old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED)
                            : 0;
  // Beside the file, so that the rename stays on its volume.
  const std::wstring temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
  ScopedHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw EFCreateError(CreateErrorText(path));
  bool ok = WriteAll(file.Get(), bytes);
  ok = ok && FlushFileBuffers(file.Get());
  ok = CloseHandle(file.Release()) && ok;
  if (!ok) {
    DeleteFileW(temp.c_str());
    throw EFCreateError(CreateErrorText(path));
  }
  // One rename onto the name: the name holds the old file until it holds
  // the new one. (ReplaceFileW is two steps under Wine, with a moment in
  // between when there is no file of the name at all.)
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
  // A copy goes only while the other one is known to be under the name.
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    DeleteFileW(temp.c_str());
  } else if (GetLastError() == ERROR_FILE_NOT_FOUND &&
             MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    // The old file went but the new one did not come; now it has.
    return;
  }
  // Otherwise the new file stays beside the name, the only copy left.
  throw EFCreateError(CreateErrorText(path));
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool PathExists(const std::string& path) {
  const std::wstring name = SystemPath(path);
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

char PathSeparator() { return '\\'; }

}  // namespace sorvandel
