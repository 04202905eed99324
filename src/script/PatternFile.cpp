#include "script/PatternFile.h"

#include "platform/FileIo.h"

namespace sorvandel {

TStringList LoadPatternFile(const std::string& path) {
  TStringList lines;
  lines.SetText(ReadFileBytes(path));
  return lines;
}

}  // namespace sorvandel
