// The settings dialog's window: LUID, messages per page, shared-memory names
// and playback, in that tab order, with OK and Cancel. Neither button is
// the default or the cancel button: Enter and Escape do not close it.
#pragma once

#include "platform/DialogWin32.h"
#include "viewer/SettingFormUnit.h"

namespace sorvandel {

class TSettingForm : public TForm, public ISettingForm {
 public:
  // Made hidden, owned by `owner`.
  explicit TSettingForm(HWND owner);

  void SetLUID(const std::string& luid) override { LUIDEdit.Edit.SetText(luid); }
  std::string GetLUID() const override { return LUIDEdit.Edit.Text(); }
  void SetPageCount(std::int32_t count) override;
  std::int32_t GetPageCount() const override;
  void SetFMONames(const std::string& text) override { FMOMemo.SetText(text); }
  std::string GetFMONames() const override { return FMOMemo.Text(); }
  void SetPlayEnabled(bool enabled) override { PlayCheck.SetChecked(enabled); }
  bool GetPlayEnabled() const override { return PlayCheck.Checked(); }
  bool ShowModal() override { return TForm::ShowModal() == mrOk; }

  // Refuses OK, leaving the dialog open, unless the page count is valid.
  void OKButtonClick();

  // In tab order.
  TLabeledEdit LUIDEdit;
  TLabeledEdit PageEdit;
  TLabel Label1;
  TMemo FMOMemo;
  TButton OKButton;
  TButton CancelButton;
  TCheckBox PlayCheck;
};

}  // namespace sorvandel
