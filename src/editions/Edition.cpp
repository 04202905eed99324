#include "editions/Edition.h"

#include "editions/UrlEncoder.h"
#include "ghost/PlayLink.h"
#include "platform/Mbcs.h"
#include "surface/SurfaceCache.h"

namespace sorvandel {

namespace {

class TInternetExplorerEdition : public TEdition {
 public:
  const char* Name() const override { return "ie"; }
  std::string PathToUrl(const std::string& path) const override { return path; }
  std::string SurfaceImageTag(const std::string& cache_dir, int surface,
                              const std::string& ghost) const override {
    return PlainSurfaceImageTag(cache_dir, surface, ghost);
  }
  std::string BuildPlayUrl(const TMessageItem& record) const override { return PlainPlayUrl(record); }
};

class TMozillaEdition : public TEdition {
 public:
  const char* Name() const override { return "mozilla"; }

  std::string PathToUrl(const std::string& path) const override {
    std::string url = ReplaceAllChars(path, "\\", "/");
    url = ReplaceAllChars(url, "%3A", ":");
    url = ReplaceAllChars(url, "%2F", "/");
    return ReplaceAllChars(url, "%2E", ".");
  }

  std::string SurfaceImageTag(const std::string& cache_dir, int surface,
                              const std::string& ghost) const override {
    // Encoded as an http address, then turned into a file URL with the
    // drive letter back in front of its colon.
    std::string source = UrlEncode("http://" + PathToUrl(SurfaceImageFile(cache_dir, ghost, surface)));
    source = ReplaceFirstChars(source, "http://", "file");
    source = ReplaceFirstChars(source, "/", ":/");
    source = ReplaceFirstChars(source, "file", "file:///");
    return "<img src=\"" + source + "\" alt=\"" + SurfaceAltText(ghost, surface) + "\">";
  }

  std::string BuildPlayUrl(const TMessageItem& record) const override {
    return UrlEncode(PlainPlayUrl(record));
  }
};

}  // namespace

const TEdition& InternetExplorerEdition() {
  static const TInternetExplorerEdition edition;
  return edition;
}

const TEdition& MozillaEdition() {
  static const TMozillaEdition edition;
  return edition;
}

}  // namespace sorvandel
