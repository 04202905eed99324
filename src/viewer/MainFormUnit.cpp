#include "viewer/MainFormUnit.h"

#include "editions/Edition.h"
#include "ghost/PlayLink.h"
#include "platform/FileIo.h"
#include "surface/SurfaceCache.h"

namespace sorvandel {

TMainForm::TMainForm(std::string program_dir, const TEdition& edition)
    : TComponent(nullptr),
      FSurfaceCacheDir(program_dir + "cache" + PathSeparator()),
      ProgramDir(std::move(program_dir)),
      Edition(edition) {}

// The members that other subsystems specify are forwarders to them.

std::string TMainForm::BuildPlayUrl(const TMessageItem& record) const { return Edition.BuildPlayUrl(record); }

TLogLoadSummary TMainForm::LoadLog(const std::string& log_text) {
  TLogPager pager = NewLogPager();
  const TLogLoadSummary summary = pager.LoadLog(log_text, this);
  if (summary.Loaded && View != nullptr) View->Navigate(pager.FirstPage());
  return summary;
}

TMessageItem* TMainForm::ParsePlayUrl(const std::string& url) { return ReadPlayUrl(url, this); }

std::string TMainForm::SurfaceImageTag(int surface, const std::string& ghost) const {
  return Edition.SurfaceImageTag(FSurfaceCacheDir, surface, ghost);
}

bool TMainForm::ExtractSurfaceImage(const std::string& ghost, int surface) {
  return sorvandel::ExtractSurfaceImage(SurfacePictures, FSurfaceCacheDir, ghost, surface);
}

}  // namespace sorvandel
