#include "platform/CommandLine.h"

namespace sorvandel {

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> params;
  std::size_t i = 0;
  for (;;) {
    while (i < command_line.size() && static_cast<unsigned char>(command_line[i]) <= ' ') ++i;
    if (i >= command_line.size()) return params;
    std::string param;
    bool quoted = false;
    for (; i < command_line.size(); ++i) {
      char c = command_line[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (static_cast<unsigned char>(c) <= ' ' && !quoted) {
        break;
      } else {
        param += c;
      }
    }
    params.push_back(param);
  }
}

}  // namespace sorvandel
