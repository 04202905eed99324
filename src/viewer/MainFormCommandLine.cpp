// The command-line mode: one log span fetched without showing the fetch
// dialog, written with a page size for this load only, and then either shown
// or the program ended.
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/DateTimeText.h"
#include "platform/SysUtils.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

namespace {

const char kBadParameters[] = "パラメータが不正です";

// The span of parameters 1 and 2 set on the dialog; false when they are no
// span.
bool SetSpan(ILogDownForm& dialog, const std::string& mode, const std::string& value,
             const TFormatSettings& formats, int current_year) {
  TDateTime first, last;
  TLogDownControls controls = dialog.Controls();
  if (mode == "past") {
    std::optional<std::int32_t> minutes = TryStrToInt(value);
    if (!minutes) return false;
    // The spin edit's range holds the count; the third unit is minutes.
    controls.TimeSpinEdit = std::clamp(*minutes, kTimeSpinEditMin, kTimeSpinEditMax);
    controls.UnitComboBox = 2;
    controls.Checked = TLogSpanChoice::Time;
  } else if (mode == "term") {
    std::size_t dash = value.find('-');
    if (dash == std::string::npos || !TryStrToDateTime(value.substr(0, dash), formats, current_year, first) ||
        !TryStrToDateTime(value.substr(dash + 1), formats, current_year, last))
      return false;
    controls.DateTimePicker1 = std::trunc(first);
    controls.DateTimePicker2 = std::trunc(last);
    controls.Checked = TLogSpanChoice::Date;
  } else if (mode == "start") {
    if (!TryStrToDateTime(value, formats, current_year, first)) return false;
    const TDateTime date = std::trunc(first);
    controls.DateTimePicker3 = date;
    controls.DateTimePicker4 = std::fabs(first - date);
    controls.Checked = TLogSpanChoice::From;
  } else {
    return false;
  }
  dialog.SetControls(controls);
  return true;
}

// The dialog when none is wired in: it fetches nothing.
class TNoLogDownForm : public ILogDownForm {
 public:
  TLogDownControls Controls() const override { return controls_; }
  void SetControls(const TLogDownControls& controls) override { controls_ = controls; }
  bool ShowModalOk() override { return false; }
  void OKButtonClick() override {}
  const std::string& LogText() const override { return text_; }

 private:
  TLogDownControls controls_;
  std::string text_;
};

}  // namespace

void TMainForm::ProcessCommandLine(const std::vector<std::string>& params) {
  if (params.size() != 4) {
    View->ShowMessage(kBadParameters);
    return;
  }
  std::unique_ptr<ILogDownForm> dialog =
      LogDownForms ? LogDownForms->Create(FServiceHost) : std::make_unique<TNoLogDownForm>();
  if (!SetSpan(*dialog, params[0], params[1], FormatSettings, CurrentYear)) {
    View->ShowMessage(kBadParameters);
    return;
  }
  std::optional<std::int32_t> page_count = TryStrToInt(params[2]);
  if (!page_count || *page_count < 1) {
    View->ShowMessage(kBadParameters);
    return;
  }
  // The count serves this one load and never reaches the settings file.
  const std::int32_t kept = FPageCount;
  FPageCount = *page_count;
  try {
    dialog->OKButtonClick();
    LoadLog(dialog->LogText());
  } catch (const std::exception& e) {
    FPageCount = kept;
    ShowHandlerError(e);
    return;
  }
  FPageCount = kept;
  if (params[3] == "noview")
    View->Terminate();
  else
    BrowserPanelResize();
}

}  // namespace sorvandel
