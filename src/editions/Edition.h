// The two programs differ in three link forms; each program's entry picks
// its edition, and the core asks the edition for them.
#pragma once

#include <string>

namespace sorvandel {

class TMessageItem;

class TEdition {
 public:
  virtual ~TEdition() = default;
  virtual const char* Name() const = 0;
  // The text a page link carries after "file:///".
  virtual std::string PathToUrl(const std::string& path) const = 0;
  // The img element for surface `surface` of `ghost` in the cache directory.
  virtual std::string SurfaceImageTag(const std::string& cache_dir, int surface,
                                      const std::string& ghost) const = 0;
  // The play pseudo-URL of a message.
  std::string BuildPlayUrl(const TMessageItem& record) const {
    std::string url;
    AppendPlayUrl(url, record);
    return url;
  }
  // The same, appended to `out`.
  virtual void AppendPlayUrl(std::string& out, const TMessageItem& record) const = 0;
};

// The Internet Explorer edition: plain paths and plain links.
const TEdition& InternetExplorerEdition();
// The Mozilla edition: forward slashes and percent-encoded links.
const TEdition& MozillaEdition();

}  // namespace sorvandel
