#include "viewer/MainFormUnit.h"

#include "editions/Edition.h"
#include "ghost/PlayLink.h"
#include "platform/FileIo.h"
#include "surface/SurfaceCache.h"
#include "viewer/SettingFormUnit.h"

namespace sorvandel {

namespace {

// The settings dialog of no window: it keeps what it is given and ends
// with Cancel.
class TWindowlessSettingForm : public ISettingForm {
 public:
  void SetLUID(const std::string& luid) override { luid_ = luid; }
  std::string GetLUID() const override { return luid_; }
  void SetPageCount(std::int32_t count) override { page_count_ = count; }
  std::int32_t GetPageCount() const override { return page_count_; }
  void SetFMONames(const std::string& text) override { fmo_names_ = text; }
  std::string GetFMONames() const override { return fmo_names_; }
  void SetPlayEnabled(bool enabled) override { play_enabled_ = enabled; }
  bool GetPlayEnabled() const override { return play_enabled_; }
  bool ShowModal() override { return false; }

 private:
  std::string luid_, fmo_names_;
  std::int32_t page_count_ = 0;
  bool play_enabled_ = false;
};

// The view of a form that has no window (the tools, the benchmarks, the
// fuzz targets, and the program until its window is made): every member
// may call the view alike, and nothing is shown. A question is answered
// No, a dialog is cancelled, and there are no bounds to give, so that a
// form freed without a window writes back the bounds it read.
class TWindowlessView : public IMainView {
 public:
  void Navigate(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
  void ShowError(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  void Beep() override {}
  void SetStatusText(const std::string&) override {}
  void SetBusyCursor(bool) override {}
  void ShowRenderingMode(bool) override {}
  std::optional<TFormBounds> Bounds() override { return std::nullopt; }
  void SetBounds(const TFormBounds&) override {}
  TSize BrowserPanelSize() override { return TSize{}; }
  void SetBrowserSize(const TSize&) override {}
  bool ChoosePluginFile(std::string&) override { return false; }
  bool ChoosePageFont(std::string&) override { return false; }
  std::unique_ptr<ISettingForm> NewSettingForm() override {
    return std::make_unique<TWindowlessSettingForm>();
  }
  void OpenInShell(const std::string&, TShellOpenKind) override {}
  void Terminate() override {}
};

}  // namespace

TMainForm::TMainForm(std::string program_dir, const TEdition& edition)
    : TComponent(nullptr),
      FSurfaceCacheDir(program_dir + "cache" + PathSeparator()),
      ProgramDir(std::move(program_dir)),
      Edition(edition),
      windowless_view_(std::make_unique<TWindowlessView>()) {
  View = windowless_view_.get();
}

// The play link, the log load and the surface pictures are the edition's,
// the pager's and the surface cache's: the window's members only hand on.

std::string TMainForm::BuildPlayUrl(const TMessageItem& record) const { return Edition.BuildPlayUrl(record); }

TLogLoadSummary TMainForm::LoadLog(const std::string& log_text) {
  TLogPager pager = NewLogPager();
  const TLogLoadSummary summary = pager.LoadLog(log_text, this);
  if (summary.Loaded) View->Navigate(pager.FirstPage());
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
