// The settings dialog's window, made hidden and driven through its controls,
// and shown modally and typed at.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>

#include "platform/CodePageWin32.h"
#include "platform/DialogWin32.h"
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
  // No mnemonic: Alt+L is the LUID's alone.
  EXPECT_EQ(form.PlayCheck.Text(), "再生機能を使う(L)");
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

// The selection of an edit box, as start and end in characters.
std::pair<DWORD, DWORD> Selection(const TControl& edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST(SettingFormWin32Test, TabGoesRoundBothWaysThroughTheMemoAndNeitherEscapeNorAltLGoAstray) {
  EXPECT_TRUE(test::EnterOwnDesktop());
  TSettingForm form(nullptr);
  form.SetLUID("0123abcd");
  form.SetPageCount(25);
  const std::string names = "Sakura\r\nさくら\r\n";
  form.SetFMONames(names);
  form.SetPlayEnabled(false);
  const DWORD thread = GetCurrentThreadId();
  auto tab = [&form] { test::TypeKey(form.Handle(), VK_TAB); };
  auto back = [&form] { test::TypeShiftKey(form.Handle(), VK_TAB); };
  auto alt = [&form](char key) { return [&form, key] { test::TypeAltKey(form.Handle(), key); }; };
  struct Step {
    const char* what;
    std::function<void()> type;
    TControl* focus;
  } steps[] = {
      {"Tab", tab, &form.PageEdit.Edit},
      {"Tab", tab, &form.FMOMemo},
      {"Tab leaves the memo", tab, &form.OKButton},
      {"Tab", tab, &form.CancelButton},
      {"Tab", tab, &form.PlayCheck},
      {"Tab comes round", tab, &form.LUIDEdit.Edit},
      {"Shift+Tab goes round back", back, &form.PlayCheck},
      {"Shift+Tab", back, &form.CancelButton},
      {"Shift+Tab", back, &form.OKButton},
      {"Shift+Tab", back, &form.FMOMemo},
      {"Shift+Tab leaves the memo", back, &form.PageEdit.Edit},
      {"Shift+Tab", back, &form.LUIDEdit.Edit},
      {"Alt+P", alt('P'), &form.PageEdit.Edit},
      {"Alt+L goes to the LUID", alt('L'), &form.LUIDEdit.Edit},
      {"and again stays there", alt('L'), &form.LUIDEdit.Edit},
      {"Alt+P", alt('P'), &form.PageEdit.Edit},
  };
  std::thread driver([&] {
    test::EnterOwnDesktop();
    HWND window = form.Handle();
    // The dialog opens with the focus in the LUID.
    if (!test::WaitUntil([&] { return test::FocusOf(thread) == form.LUIDEdit.Edit.Handle(); })) {
      ADD_FAILURE() << "the LUID never had the focus";
      PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    }
    for (const Step& step : steps) {
      step.type();
      EXPECT_EQ(test::FocusOf(thread), step.focus->Handle()) << step.what;
      // An edit box reached by the keyboard has its whole text selected.
      if (dynamic_cast<TEdit*>(step.focus) != nullptr) {
        const auto length = static_cast<DWORD>(GetWindowTextLengthW(step.focus->Handle()));
        EXPECT_EQ(Selection(*step.focus), std::make_pair(DWORD{0}, length)) << step.what;
      }
      EXPECT_FALSE(form.PlayCheck.Checked()) << step.what;
    }
    // Nothing was typed on the way: the memo has no tab, the texts are whole.
    EXPECT_EQ(form.GetFMONames(), names);
    EXPECT_EQ(form.GetLUID(), "0123abcd");
    // Escape in the memo closes nothing, as elsewhere.
    test::TypeKey(window, VK_TAB);
    test::TypeKey(window, VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(test::FocusOf(thread), form.FMOMemo.Handle());
    EXPECT_EQ(form.GetFMONames(), names);
    // A digit replaces the selected page count; Alt+O with the page count 0
    // is refused as a click is; Alt+C cancels.
    test::TypeShiftKey(window, VK_TAB);
    test::TypeKey(window, '0');
    EXPECT_EQ(form.PageEdit.Edit.Text(), "0");
    test::TypeAltKey(window, 'O');
    EXPECT_TRUE(IsWindowVisible(window));
    test::PostKey(window, 'C', true);
  });
  const bool ok = form.ShowModal();
  driver.join();
  EXPECT_FALSE(ok);
}

bool HasDefaultLook(const TControl& button) {
  return (GetWindowLongPtrW(button.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The dialog has no default button, but a focused button is the default
// while it has the focus, however it came there: Enter presses it. On any
// other control Enter presses nothing.
TEST(SettingFormWin32Test, EnterPressesTheFocusedButtonHoweverTheFocusCame) {
  EXPECT_TRUE(test::EnterOwnDesktop());
  TSettingForm form(nullptr);
  form.SetPageCount(0);
  form.SetFMONames("Sakura\r\n");
  int clicks = 0;
  const auto ok_click = form.OKButton.OnClick;
  form.OKButton.OnClick = [&] {
    ++clicks;
    ok_click();
  };
  const DWORD thread = GetCurrentThreadId();
  struct Step {
    const char* what;
    std::function<void(HWND)> type;
    TControl* focus;
    int clicks;
    TControl* looks_default;  // none: neither button
  } steps[] = {
      {"Enter in the LUID", [](HWND w) { test::TypeKey(w, VK_RETURN); }, &form.LUIDEdit.Edit, 0, nullptr},
      {"Alt+O presses OK, refused", [](HWND w) { test::TypeAltKey(w, 'O'); }, &form.OKButton, 1,
       &form.OKButton},
      {"Enter on OK reached by its mnemonic", [](HWND w) { test::TypeKey(w, VK_RETURN); }, &form.OKButton, 2,
       &form.OKButton},
      {"Tab to Cancel", [](HWND w) { test::TypeKey(w, VK_TAB); }, &form.CancelButton, 2, &form.CancelButton},
      {"Shift+Tab back to OK", [](HWND w) { test::TypeShiftKey(w, VK_TAB); }, &form.OKButton, 2,
       &form.OKButton},
      {"Shift+Tab into the memo", [](HWND w) { test::TypeShiftKey(w, VK_TAB); }, &form.FMOMemo, 2, nullptr},
      {"Tab out of the memo", [](HWND w) { test::TypeKey(w, VK_TAB); }, &form.OKButton, 2, &form.OKButton},
  };
  std::thread driver([&] {
    test::EnterOwnDesktop();
    const HWND window = form.Handle();
    if (!test::WaitUntil([&] { return test::FocusOf(thread) == form.LUIDEdit.Edit.Handle(); })) {
      ADD_FAILURE() << "the LUID never had the focus";
      PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    }
    for (const Step& step : steps) {
      step.type(window);
      EXPECT_EQ(test::FocusOf(thread), step.focus->Handle()) << step.what;
      EXPECT_EQ(clicks, step.clicks) << step.what;
      EXPECT_EQ(HasDefaultLook(form.OKButton), step.looks_default == &form.OKButton) << step.what;
      EXPECT_EQ(HasDefaultLook(form.CancelButton), step.looks_default == &form.CancelButton) << step.what;
      EXPECT_TRUE(IsWindowVisible(window)) << step.what;
      EXPECT_EQ(form.GetFMONames(), "Sakura\r\n") << step.what;
    }
    // With a page count that it takes, Enter on OK ends the dialog.
    form.PageEdit.Edit.SetText("25");
    test::PostKey(window, VK_RETURN);
    if (!test::WaitUntil([&] { return !IsWindowVisible(window); })) {
      ADD_FAILURE() << "Enter on OK left the dialog open";
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
  });
  const bool ok = form.ShowModal();
  driver.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(form.GetPageCount(), 25);
}

}  // namespace
}  // namespace sorvandel
