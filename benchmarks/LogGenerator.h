// Generated logs for the benchmarks: deterministic, in the shapes real
// Nuvelo logs have (two characters taking turns, waits, line breaks, links,
// synchronized sessions, Shift_JIS text full of second bytes 0x5C).
#pragma once

#include <cstdint>
#include <string>

namespace sorvandel::bench {

// A log as the service answers it: the status line, two lines that are not
// read, then one line of eight TAB-separated fields per message. The same
// arguments give the same bytes on every platform.
std::string GenerateLog(int messages, std::uint64_t seed = 20041214);

}  // namespace sorvandel::bench
