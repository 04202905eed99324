// The HTTP layer's errors: every failed request raises one. A reply with a
// status other than success carries the reply's status line as its message;
// a request that reaches no reply names the host and the cause.
#pragma once

#include "platform/Exception.h"

namespace sorvandel {

class EHttpError : public Exception {
  using Exception::Exception;
};

// The server answered, with a status other than success (a redirect too).
class EHttpProtocolError : public EHttpError {
 public:
  EHttpProtocolError(int status, std::string status_line)
      : EHttpError(std::move(status_line)), StatusCode(status) {}
  int StatusCode;
};

}  // namespace sorvandel
