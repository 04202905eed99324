// The error class of the surface plug-ins: their loading, their calls and
// the SurfaceKey syntax. Its messages are English.
#pragma once

#include "platform/Exception.h"

namespace sorvandel {

class ESppException : public Exception {
  using Exception::Exception;
};

}  // namespace sorvandel
