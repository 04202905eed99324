// While one stands, the calling thread opens files with the rights of an
// ordinary user ("nobody"), also when the tests run as root, who may read
// any file. Other threads keep their rights.
#pragma once

#ifndef _WIN32
#include <sys/fsuid.h>
#include <unistd.h>

namespace sorvandel::test {

class OrdinaryUserFiles {
 public:
  OrdinaryUserFiles() : root_(::geteuid() == 0) {
    if (root_) ::setfsuid(65534);
  }
  ~OrdinaryUserFiles() {
    if (root_) ::setfsuid(0);
  }
  OrdinaryUserFiles(const OrdinaryUserFiles&) = delete;
  OrdinaryUserFiles& operator=(const OrdinaryUserFiles&) = delete;

 private:
  bool root_;
};

}  // namespace sorvandel::test
#endif
