// The Mozilla edition's URL encoder and its two link forms on any text:
// the encoder fails only with "Host field is empty", and what it makes of
// the path and the parameters holds no blank and no byte above 0x80.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "editions/Edition.h"
#include "editions/UrlEncoder.h"

using namespace sorvandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TEdition& mozilla = MozillaEdition();
  mozilla.PathToUrl(text);
  try {
    const std::string url = UrlEncode("http://" + text);
    fuzz::Check(url.rfind("http://", 0) == 0, "the encoded URL lost its scheme");
    const std::size_t slash = url.find('/', 7);
    fuzz::Check(slash != std::string::npos, "no path");
    for (std::size_t i = slash; i < url.size(); ++i) {
      const auto b = static_cast<unsigned char>(url[i]);
      fuzz::Check(b != ' ' && b <= 0x80, "a blank or a high byte left in path or parameters", url);
    }
  } catch (const EIdURIException& e) {
    fuzz::Check(e.Message() == "Host field is empty", "an unexpected encoder error", e.Message());
  }
  try {
    mozilla.SurfaceImageTag(text, static_cast<int>(size % 7) - 1, "さくら");
  } catch (const EIdURIException&) {
  }
  return 0;
}
