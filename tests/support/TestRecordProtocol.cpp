#include "support/TestRecordProtocol.h"

#include <cstddef>

namespace sorvandel {

namespace TestRecord {

namespace {

bool StartsWith(const std::string& s, std::size_t at, const char* prefix) {
  return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:\" or "X:/" at `at`.
bool IsDrivePath(const std::string& s, std::size_t at) {
  return s.size() >= at + 3 && IsLetter(s[at]) && s[at + 1] == ':' && (s[at + 2] == '\\' || s[at + 2] == '/');
}

// One decimal part of 0-255 from `at`, without leading zeros that would
// make it read as octal; moves `at` past it.
bool DecimalOctet(const std::string& s, std::size_t& at, int& value) {
  const std::size_t start = at;
  value = 0;
  while (at < s.size() && IsDigit(s[at]) && at - start < 3) value = value * 10 + (s[at++] - '0');
  if (at == start || (at < s.size() && IsDigit(s[at]))) return false;
  if (at - start > 1 && s[start] == '0') return false;
  return value <= 255;
}

// A dotted quad whose first part is 127, then an optional port, then the
// end of the host.
bool IsLoopbackAuthority(const std::string& s, std::size_t at) {
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= s.size() || s[at] != '.') return false;
      ++at;
    }
    int value = 0;
    if (!DecimalOctet(s, at, value)) return false;
    if (part == 0 && value != 127) return false;
  }
  if (at < s.size() && s[at] == ':') {
    const std::size_t start = ++at;
    while (at < s.size() && IsDigit(s[at]) && at - start < 5) ++at;
    if (at == start || (at < s.size() && IsDigit(s[at]))) return false;
  }
  return at == s.size() || s[at] == '/' || s[at] == '?' || s[at] == '#';
}

}  // namespace

bool StaysOnTheMachine(const std::string& url) {
  if (IsDrivePath(url, 0)) return true;
  // "file:///X:/..." and the older "file://X:/...".
  if (StartsWith(url, 0, "file://"))
    return IsDrivePath(url, 7) || (url.size() > 7 && url[7] == '/' && IsDrivePath(url, 8));
  if (StartsWith(url, 0, "http://")) return IsLoopbackAuthority(url, 7);
  if (StartsWith(url, 0, "https://")) return IsLoopbackAuthority(url, 8);
  return false;
}

}  // namespace TestRecord

}  // namespace sorvandel
