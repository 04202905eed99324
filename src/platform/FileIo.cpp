#include "platform/FileIo.h"

#include "platform/Mbcs.h"

namespace sorvandel {

std::string ExtractFilePath(const std::string& path) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    const char c = path[i];
    if (c == '\\' || c == '/' || c == ':') end = i + 1;
  }
  return path.substr(0, end);
}

std::string OpenErrorText(const std::string& path) { return "ファイル " + path + " は開けません"; }

std::string CreateErrorText(const std::string& path) { return "ファイル " + path + " を作成できません"; }

}  // namespace sorvandel
