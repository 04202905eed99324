/*
 * Builds the settings dialog's window with its controls made in tab order, and keeps OK from
 * closing it unless the page count text passes AcceptedPageCount. The page count goes into and out
 * of its edit box as decimal text.
 */
#include "viewer/SettingFormUnitWin32.h"

#include "platform/SysUtils.h"

namespace sorvandel {

TSettingForm::TSettingForm(HWND owner)
    : TForm(owner, FormSpec("設定", 348, 262, TFormPosition::DesktopCenter)),
      LUIDEdit(*this, TBounds{8, 24, 332, 20}, "LUID(&L)"),
      PageEdit(*this, TBounds{8, 68, 73, 20}, "１ページに表示するメッセージ数(&P)"),
      Label1(*this, TBounds{8, 96, 200, 12}, "参照FMO名"),
      FMOMemo(*this, TBounds{8, 111, 332, 105}),
      OKButton(*this, TBounds{184, 229, 75, 25}, "&OK", mrOk),
      CancelButton(*this, TBounds{265, 229, 75, 25}, "キャンセル(&C)", mrCancel),
      PlayCheck(*this, TBounds{8, 233, 168, 17}, "再生機能を使う(L)") {
  // Without this handler, OK's modal result would close the dialog with any page count text.
  OKButton.OnClick = [this] { OKButtonClick(); };
}

void TSettingForm::SetPageCount(std::int32_t count) { PageEdit.Edit.SetText(IntToStr(count)); }

std::int32_t TSettingForm::GetPageCount() const { return StrToInt(PageEdit.Edit.Text()); }

void TSettingForm::OKButtonClick() {
  // The button has set the modal result to OK already.
  if (!AcceptedPageCount(PageEdit.Edit.Text())) ModalResult = mrNone;
}

}  // namespace sorvandel
