#include "service/ServiceHost.h"

#include "service/HttpError.h"

namespace sorvandel {

TServiceAddress ParseServiceHost(const std::string& setting) {
  TServiceAddress address;
  const std::size_t colon = setting.find(':');
  address.Host = setting.substr(0, colon);
  bool valid = !address.Host.empty();
  if (colon != std::string::npos) {
    const std::string port = setting.substr(colon + 1);
    valid = valid && !port.empty() && port.size() <= 5 &&
            port.find_first_not_of("0123456789") == std::string::npos;
    address.Port = valid ? std::stoi(port) : 0;
    valid = valid && address.Port >= 1 && address.Port <= 65535;
  }
  if (!valid) throw EHttpError("Invalid service host \"" + setting + "\"");
  return address;
}

}  // namespace sorvandel
