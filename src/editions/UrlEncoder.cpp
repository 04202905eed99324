#include "editions/UrlEncoder.h"

#include "platform/Mbcs.h"
#include "platform/Url.h"

namespace sorvandel {

namespace {

const char kScheme[] = "http://";

bool IsPathSpecial(unsigned char b) {
  return b <= 0x1F || b >= 0x80 || b == ' ' || b == '#' || b == '%' || b == '*' || b == '+' || b == '<' ||
         b == '>';
}

bool IsParamSpecial(unsigned char b) {
  return b <= 0x20 || b >= 0x81 || b == '#' || b == '%' || b == '*' || b == '<' || b == '>' || b == '[' ||
         b == ']';
}

}  // namespace

std::string UrlEncode(const std::string& url) {
  std::string text = ReplaceAllChars(url, "\\", "/");
  if (text.compare(0, sizeof kScheme - 1, kScheme) == 0) text.erase(0, sizeof kScheme - 1);

  std::size_t slash = text.find('/');
  std::string host_part = text.substr(0, slash);
  std::string rest = slash == std::string::npos ? std::string() : text.substr(slash + 1);

  std::size_t at = FindChars(host_part, "@");
  if (at != std::string::npos) host_part.erase(0, at + 1);
  std::size_t colon = host_part.find(':');
  std::string host = host_part.substr(0, colon);
  std::string port = colon == std::string::npos ? std::string() : host_part.substr(colon + 1);
  if (host.empty()) throw EIdURIException("Host field is empty");

  std::size_t split = rest.find('?');
  if (split == std::string::npos) split = rest.find('=');
  std::string params = split == std::string::npos ? std::string() : rest.substr(split);
  std::string before = rest.substr(0, split);
  std::size_t last_slash = before.rfind('/');
  std::string path =
      "/" + (last_slash == std::string::npos ? std::string() : before.substr(0, last_slash + 1));
  std::string document = last_slash == std::string::npos ? before : before.substr(last_slash + 1);

  std::size_t hash = document.find('#');
  if (hash != std::string::npos) {
    document.erase(hash);
  } else {
    hash = params.find('#');
    if (hash != std::string::npos) params.erase(hash);
  }

  std::string out = kScheme + host;
  if (!port.empty()) out += ":" + port;
  out += PercentEscape(path, IsPathSpecial);
  out += PercentEscape(document, IsPathSpecial);
  out += PercentEscape(params, IsParamSpecial);
  return out;
}

}  // namespace sorvandel
