#include "service/ServiceHost.h"

#include "platform/Mbcs.h"
#include "service/HttpError.h"

namespace sorvandel {

namespace {

// A name or an address, nothing more: a blank, "/", "?", "#", "@", a
// control byte or any other mark would make the text a path, a query or a
// user name once it stands in an address, so it never reaches a name
// lookup. Letters, digits, "-", "." and "_" pass, and whole Shift_JIS
// characters, which a name of another script is written in.
bool IsHostName(const std::string& host) {
  for (std::size_t i = 0; i < host.size(); ++i) {
    const auto b = static_cast<unsigned char>(host[i]);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_')
      continue;
    if (!IsLeadByte(b) || i + 1 >= host.size()) return false;
    const auto second = static_cast<unsigned char>(host[++i]);
    if (second < 0x40 || second == 0x7F || second > 0xFC) return false;
  }
  return !host.empty();
}

}  // namespace

TServiceAddress ParseServiceHost(const std::string& setting) {
  TServiceAddress address;
  const std::size_t colon = setting.find(':');
  address.Host = setting.substr(0, colon);
  bool valid = IsHostName(address.Host);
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
