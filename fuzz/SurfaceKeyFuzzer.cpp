// SurfaceKeyMatches and a picture's Matches on any key, surface and
// selector: the input holds the surface (4 bytes, little-endian), the
// selector byte, the key, a NUL and the picture's ghost name. Only the
// SurfaceKey syntax error may escape, and only for the key asked; "*" as the
// selector part answers as the selector's number does; a key that first
// names the surface matches it whatever follows; a picture of another ghost
// never examines its key.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/SysUtils.h"
#include "surface/SppException.h"
#include "surface/SppImage.h"
#include "surface/SurfaceKey.h"

using namespace sorvandel;

namespace {

class NoBitmap : public ISurfaceBitmap {
 public:
  bool Empty() const override { return true; }
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  void SaveToFile(const std::string&) const override { fuzz::Fail("a miss saved"); }
};

// The answer of one test: 0 or 1, or 2 for the syntax error.
template <typename Test>
int Outcome(const std::string& key, Test test) {
  try {
    return test() ? 1 : 0;
  } catch (const ESppException& e) {
    fuzz::Check(e.Message() == "Syntax error found in SurfaceKey \"" + key + "\"", "another message",
                e.Message());
    return 2;
  }
}

int KeyOutcome(const std::string& key, std::int32_t surface, std::uint8_t sel) {
  return Outcome(key, [&] { return SurfaceKeyMatches(key, surface, sel); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const auto surface = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
      static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24);
  const std::uint8_t sel = data[4];
  const std::string rest(reinterpret_cast<const char*>(data) + 5, size - 5);
  const std::size_t nul = rest.find('\0');
  const std::string key = rest.substr(0, nul);
  const std::string ghost = nul == std::string::npos ? std::string() : rest.substr(nul + 1);

  const int outcome = KeyOutcome(key, surface, sel);
  const std::size_t comma = key.find(',');
  if (comma == std::string::npos) {
    fuzz::Check(outcome == 2, "a key without a comma matched", key);
  } else {
    const std::string surfaces = key.substr(0, comma);
    const std::string selector = key.substr(comma + 1);
    if (selector != "*" && selector != IntToStr(sel))
      fuzz::Check(outcome == 0, "another selector's key matched", key);
    if (selector == "*" || selector == IntToStr(sel)) {
      fuzz::Check(KeyOutcome(surfaces + ",*", surface, sel) == outcome, "\"*\" answers otherwise", key);
      fuzz::Check(KeyOutcome(surfaces + "," + IntToStr(sel), surface, sel) == outcome,
                  "the selector's number answers otherwise", key);
      if (surfaces == "*") fuzz::Check(outcome == 1, "\"*\" missed a surface", key);
    }
    if (surface >= 0 && surfaces != "*") {
      const std::string first = IntToStr(surface) + "&" + surfaces + ",*";
      fuzz::Check(KeyOutcome(first, surface, sel) == 1, "a key that names the surface first missed", first);
    }
  }
  if (surface >= 0) {
    fuzz::Check(KeyOutcome(SingleSurfaceKey(surface), surface, sel) == 1, "its own key missed");
    if (surface > 0)
      fuzz::Check(KeyOutcome(SingleSurfaceKey(surface), surface - 1, sel) == 0, "another surface's key");
  }

  TSppImage image(std::make_unique<NoBitmap>());
  image.Ghost = ghost;
  image.SurfaceKey = key;
  fuzz::Check(Outcome(key, [&] { return image.SurfaceKeyMatches(surface, sel); }) == outcome,
              "the picture's key answers otherwise", key);
  fuzz::Check(Outcome(key, [&] { return image.Matches(ghost, surface, sel); }) == outcome,
              "the picture answers otherwise", key);
  for (const std::string& other : {ghost + " ", ghost.substr(0, ghost.size() / 2) + "x"}) {
    if (other == ghost) continue;
    fuzz::Check(Outcome(key, [&] { return image.Matches(other, surface, sel); }) == 0,
                "another ghost's picture matched", key);
  }
  return 0;
}
