#include "support/TestPaths.h"

#include <filesystem>

#include "platform/FileIo.h"

namespace sorvandel::test {

std::string DataFile(const std::string& name) {
  return std::string(SORVANDEL_SOURCE_DIR) + PathSeparator() + "data" + PathSeparator() + name;
}

std::string ScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("sorvandel-test-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string() + PathSeparator();
}

}  // namespace sorvandel::test
