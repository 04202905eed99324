// The settings dialog's window, made hidden and driven through its controls,
// and shown modally and typed at.
#include <gtest/gtest.h>

#include <thread>

#include "platform/CodePageWin32.h"
#include "viewer/SettingFormUnitWin32.h"
#include "win32/platform/KeyboardWin32.h"

namespace sorvandel {
namespace {

std::string Caption(HWND hwnd) {
  wchar_t text[256];
  GetWindowTextW(hwnd, text, 256);
  return WideToShiftJis(text);
}

TEST(SettingFormWin32Test, TheDialogHasItsCaptionSizeAndControlsInTabOrder) {
  TSettingForm form(nullptr);
  EXPECT_EQ(Caption(form.Handle()), "設定");
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 348);
  EXPECT_EQ(client.bottom, 262);
  EXPECT_TRUE(GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(form.LUIDEdit.Label.Text(), "LUID(&L)");
  EXPECT_EQ(form.PageEdit.Label.Text(), "１ページに表示するメッセージ数(&P)");
  EXPECT_EQ(form.Label1.Text(), "参照FMO名");
  EXPECT_EQ(form.OKButton.Text(), "&OK");
  EXPECT_EQ(form.CancelButton.Text(), "キャンセル(&C)");
  EXPECT_EQ(form.PlayCheck.Text(), "再生機能を使う(&L)");
  // Enter and Escape close nothing.
  EXPECT_EQ(form.TForm::DefaultButton(), nullptr);
  EXPECT_EQ(form.TForm::CancelButton(), nullptr);

  ShowWindow(form.Handle(), SW_SHOWNA);
  const HWND order[] = {form.LUIDEdit.Edit.Handle(), form.PageEdit.Edit.Handle(), form.FMOMemo.Handle(),
                        form.OKButton.Handle(),      form.CancelButton.Handle(),  form.PlayCheck.Handle()};
  HWND at = order[0];
  for (HWND next : order) {
    EXPECT_EQ(at, next);
    at = GetNextDlgTabItem(form.Handle(), at, FALSE);
  }
  EXPECT_EQ(at, order[0]) << "the order comes round";
}

TEST(SettingFormWin32Test, ValuesGoInAndComeBackThroughTheControls) {
  TSettingForm form(nullptr);
  form.SetLUID("0123abcd");
  form.SetPageCount(25);
  form.SetFMONames("Sakura\r\nさくら\r\n");
  form.SetPlayEnabled(true);
  EXPECT_EQ(form.PageEdit.Edit.Text(), "25");
  EXPECT_EQ(form.GetLUID(), "0123abcd");
  EXPECT_EQ(form.GetPageCount(), 25);
  EXPECT_EQ(form.GetFMONames(), "Sakura\r\nさくら\r\n");
  EXPECT_TRUE(form.GetPlayEnabled());
  EXPECT_TRUE(form.PlayCheck.Checked());
}

TEST(SettingFormWin32Test, OKIsRefusedUnlessThePageCountIsAWholeNumberOfAtLeastOne) {
  TSettingForm form(nullptr);
  for (const char* refused : {"0", "-3", "abc", "", "1.5"}) {
    form.PageEdit.Edit.SetText(refused);
    form.ModalResult = mrNone;
    form.OKButton.Click();
    EXPECT_EQ(form.ModalResult, mrNone) << refused;
  }
  form.PageEdit.Edit.SetText("25");
  form.OKButton.Click();
  EXPECT_EQ(form.ModalResult, mrOk);
  EXPECT_EQ(form.GetPageCount(), 25);
  form.ModalResult = mrNone;
  form.CancelButton.Click();
  EXPECT_EQ(form.ModalResult, mrCancel);
}

TEST(SettingFormWin32Test, MnemonicsMoveTheFocusAndTheSharedLTakesTurns) {
  EXPECT_TRUE(test::EnterOwnDesktop());
  TSettingForm form(nullptr);
  form.SetLUID("0123abcd");
  form.SetPageCount(25);
  form.SetPlayEnabled(false);
  const DWORD thread = GetCurrentThreadId();
  std::thread driver([&] {
    test::EnterOwnDesktop();
    HWND window = form.Handle();
    // The dialog opens with the focus in the LUID.
    if (!test::WaitUntil([&] { return test::FocusOf(thread) == form.LUIDEdit.Edit.Handle(); })) {
      ADD_FAILURE() << "the LUID never had the focus";
      PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    }
    // Alt+P, then a digit: the digit replaces the page count, not the LUID.
    test::TypeAltKey(window, 'P');
    test::TypeKey(window, '0');
    EXPECT_EQ(test::FocusOf(thread), form.PageEdit.Edit.Handle());
    EXPECT_EQ(form.PageEdit.Edit.Text(), "0");
    EXPECT_EQ(form.GetLUID(), "0123abcd");
    // The LUID's label and the playback check box share L: each press goes
    // to the next of them after the focus, round the dialog, and checks
    // nothing.
    const HWND turns[] = {form.PlayCheck.Handle(), form.LUIDEdit.Edit.Handle(), form.PlayCheck.Handle()};
    for (HWND expected : turns) {
      test::TypeAltKey(window, 'L');
      EXPECT_EQ(test::FocusOf(thread), expected);
      EXPECT_FALSE(form.PlayCheck.Checked());
    }
    EXPECT_EQ(form.GetLUID(), "0123abcd");
    // Alt+O with the page count 0 is refused as a click is; Alt+C cancels.
    test::TypeAltKey(window, 'O');
    EXPECT_TRUE(IsWindowVisible(window));
    test::PostKey(window, 'C', true);
  });
  const bool ok = form.ShowModal();
  driver.join();
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace sorvandel
