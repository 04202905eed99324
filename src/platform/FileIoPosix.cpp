#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Exception.h"
#include "platform/FileIo.h"

namespace sorvandel {

std::string ReadFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) throw EFOpenError(OpenErrorText(path));
  // Read straight into a string of the file's size: a log of many
  // megabytes is then neither copied from a buffer nor again at each
  // growth. A file that grows meanwhile is still read to its end.
  struct stat info;
  std::size_t size =
      ::fstat(::fileno(f), &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  std::string bytes(size, '\0');
  bytes.resize(size == 0 ? 0 : std::fread(&bytes[0], 1, size, f));
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw EFOpenError(OpenErrorText(path));
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw EFCreateError(CreateErrorText(path));
  // The flush is the one the close would make; a device fails there.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // Only a plain file is removed, never a device that a name reached.
  struct stat info;
  const bool plain = ok || (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode));
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    // Its old bytes went when it was opened; a cut one would pass for whole.
    if (plain) ::unlink(path.c_str());
    throw EFCreateError(CreateErrorText(path));
  }
}

void ReplaceFileBytes(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw EFCreateError(CreateErrorText(path));
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // mkstemp makes the file for its owner alone: it takes the old file's
  // mode, or a new file's usual one.
  struct stat old;
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ok = ok && ::fchmod(fd, mode) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    throw EFCreateError(CreateErrorText(path));
  }
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

char PathSeparator() { return '/'; }

}  // namespace sorvandel
