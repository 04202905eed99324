// An edition for tests of the main window that need none of the editions'
// link forms: paths as they are, no image tags, no play links.
#pragma once

#include "editions/Edition.h"

namespace sorvandel::test {

class PlainEdition : public TEdition {
 public:
  const char* Name() const override { return "test"; }
  std::string PathToUrl(const std::string& path) const override { return path; }
  std::string SurfaceImageTag(const std::string&, int, const std::string&) const override { return ""; }
  void AppendPlayUrl(std::string&, const TMessageItem&) const override {}
};

}  // namespace sorvandel::test
