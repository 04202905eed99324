#include "model/ParameterString.h"

namespace sorvandel {

namespace {

// The colon is cut at as a whole character. No Shift_JIS second byte is 0x3A,
// so the first 0x3A byte is the first colon character; a lead byte that
// stands before a colon is a broken character of its own and keeps its byte.
std::size_t FirstColon(const std::string& s) { return s.find(':'); }

}  // namespace

std::string TParameterString::Key() const {
  std::size_t at = FirstColon(source_);
  return at == std::string::npos ? std::string() : source_.substr(0, at);
}

std::string TParameterString::Value() const {
  std::size_t at = FirstColon(source_);
  return at == std::string::npos ? std::string() : source_.substr(at + 1);
}

}  // namespace sorvandel
