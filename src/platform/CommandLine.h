// The command line as the platform passes it: parameters separated by
// blanks, a double quote starting and ending a part that may hold blanks.
#pragma once

#include <string>
#include <vector>

namespace sorvandel {

// Every parameter, the program's own (parameter 0) first. Quotes are
// dropped; a Shift_JIS second byte is never a blank or a quote.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

}  // namespace sorvandel
