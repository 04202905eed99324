#include "surface/ProgressWindowWin32.h"

namespace sorvandel {

namespace {

TFormSpec ProgressSpec() {
  TFormSpec spec = FormSpec("Plugin Load Status", 334, 47, TFormPosition::MainFormCenter);
  spec.Borderless = true;
  spec.TopMost = true;
  return spec;
}

}  // namespace

TfrmProgressWindow::TfrmProgressWindow()
    : TForm(nullptr, ProgressSpec()),
      lblContent(*this, TBounds{8, 16, 321, 12}, "プラグイン%sを読み込み中", /*auto_size=*/false) {}

void TfrmProgressWindow::SetStatus(const std::string& text) {
  if (lblContent.Text() != text) lblContent.SetText(text);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT TfrmProgressWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORSTATIC) {
    // Window text on the button face, like the window itself.
    HDC dc = reinterpret_cast<HDC>(wparam);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return TForm::HandleMessage(message, wparam, lparam);
}

}  // namespace sorvandel
