// A file size limit for the calling process while one stands: a write past
// it fails part-way, as on a full disk, with no root rights and no disk
// filled. Not on Windows.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace sorvandel::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::size_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The write then fails with EFBIG instead of ending the process.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved_;
    limited.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Ok() const { return ok_; }

 private:
  struct rlimit saved_;
  void (*old_handler_)(int);
  bool ok_ = false;
};

}  // namespace sorvandel::test
#endif
