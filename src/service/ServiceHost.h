// The service host setting: a host name or address, optionally followed by
// ":" and a port; without one the service is on port 80.
#pragma once

#include <string>

namespace sorvandel {

struct TServiceAddress {
  std::string Host;
  int Port = 80;
};

// Raises EHttpError when the host is empty or holds anything but a host
// name's or an address's characters, or the port is not a number from 1 to
// 65535.
TServiceAddress ParseServiceHost(const std::string& setting);

}  // namespace sorvandel
