#include "editions/Edition.h"

#include "editions/UrlEncoder.h"
#include "ghost/PlayLink.h"
#include "model/MessageItem.h"
#include "platform/Mbcs.h"
#include "surface/SurfaceCache.h"

namespace sorvandel {

namespace {

// A field that holds no line break stands in the link as it is: the
// replacements of the play link's steps then find only the line ends
// between the fields, since a CR never follows a lead byte as its second
// byte (a lead byte at a field's end is a character of its own). Any other
// field takes the steps.
bool PlainField(std::string_view field) {
  return field.find('\r') == std::string_view::npos && field.find('\n') == std::string_view::npos;
}

void AppendPlayUrlOf(std::string& url, const TMessageItem& record) {
  const std::string_view channel = record.ParameterValue("Channel");
  if (!PlainField(record.IfGhost) || !PlainField(channel) || !PlainField(record.ScriptText)) {
    url += PlainPlayUrl(record);
    return;
  }
  url += kPlayUrlPrefix;
  url += record.IfGhost;
  url += ',';
  url += channel;
  url += ',';
  url += record.ScriptText;
  url += ',';
}

class TInternetExplorerEdition : public TEdition {
 public:
  const char* Name() const override { return "ie"; }
  std::string PathToUrl(const std::string& path) const override { return path; }
  std::string SurfaceImageTag(const std::string& cache_dir, int surface,
                              const std::string& ghost) const override {
    return PlainSurfaceImageTag(cache_dir, surface, ghost);
  }
  void AppendPlayUrl(std::string& out, const TMessageItem& record) const override {
    AppendPlayUrlOf(out, record);
  }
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

  void AppendPlayUrl(std::string& out, const TMessageItem& record) const override {
    std::string url;
    AppendPlayUrlOf(url, record);
    out += UrlEncode(url);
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
