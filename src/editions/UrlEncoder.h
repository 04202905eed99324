// The URL encoder of the Mozilla edition's links: backslashes become
// slashes, the address is cut into host, path, document and parameters,
// and each part is percent-encoded with its own set of bytes.
#pragma once

#include <string>

#include "platform/Exception.h"

namespace sorvandel {

class EIdURIException : public Exception {
  using Exception::Exception;
};

// `url` begins with "http://". Raises EIdURIException "Host field is empty"
// when nothing stands between "http://" and the next "/".
std::string UrlEncode(const std::string& url);

}  // namespace sorvandel
