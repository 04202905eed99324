// Where the tests find the project's data files and a scratch directory.
#pragma once

#include <string>

namespace sorvandel::test {

// A file below the source tree's "data" directory.
std::string DataFile(const std::string& name);

// A fresh, empty directory for one test, ending with the path separator.
std::string ScratchDir(const std::string& name);

}  // namespace sorvandel::test
