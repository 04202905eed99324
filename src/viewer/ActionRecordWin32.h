// A test run's record of what the program does outside itself. When the
// environment variable SORVANDEL_TEST_RECORD names a file, the program
// writes there, one UTF-8 line each, every beep, status text, browser
// navigation and shell open instead of carrying out the beeps and the
// shell opens, and it lets the browser go only to local files and the
// loopback address. Without the variable nothing is recorded.
#pragma once

#include <string>

namespace sorvandel {

namespace ActionRecord {

bool Active();
// Appends one line (Shift_JIS) to the record.
void Write(const std::string& line);

}  // namespace ActionRecord

}  // namespace sorvandel
