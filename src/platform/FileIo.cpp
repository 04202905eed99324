#include "platform/FileIo.h"

namespace sorvandel {

std::string OpenErrorText(const std::string& path) { return "ファイル " + path + " は開けません"; }

std::string CreateErrorText(const std::string& path) { return "ファイル " + path + " を作成できません"; }

}  // namespace sorvandel
