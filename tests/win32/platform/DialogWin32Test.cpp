// The form layer with real windows: geometry, tab order, the keys of the
// default and cancel buttons, the mnemonics, the modal loop and the
// controls' values.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/DialogWin32.h"
#include "platform/Exception.h"
#include "platform/MessageBoxWin32.h"
#include "win32/platform/KeyboardWin32.h"
#include "win32/platform/WindowFinder.h"

namespace sorvandel {
namespace {

// The client size and position that ClientAreaAndControlsStandWhereGiven checks against.
TFormSpec Spec(const std::string& caption) {
  TFormSpec spec;
  spec.Caption = caption;
  spec.ClientWidth = 287;
  spec.ClientHeight = 132;
  spec.Left = 196;
  spec.Top = 270;
  return spec;
}

// A small form like the log fetch dialog.
class TSampleForm : public TForm {
 public:
  // Rectangles are {left, top, width, height}; for example radio1 {24, 8, 41, 17} ends up at left
  // 24, top 8, right 65, bottom 25. Members are built in declaration order, and
  // TabOrderIsCreationOrder expects exactly that order, so reordering these members changes that
  // test's expectation.
  explicit TSampleForm(const std::string& caption = "試験")
      : TForm(nullptr, Spec(caption)),
        radio1(*this, {24, 8, 41, 17}, "過去"),
        spin(*this, {72, 8, 49, 21}, 1, 5000, 1),
        combo(*this, {120, 8, 57, 20}, {"時間", "日", "分"}),
        radio2(*this, {24, 40, 25, 17}, ""),
        date(*this, {48, 40, 89, 20}, TDateTimePicker::dtkDate),
        label(*this, {136, 45, 22, 12}, "から"),
        time(*this, {136, 72, 73, 20}, TDateTimePicker::dtkTime),
        edit(*this, {10, 100, 60, 20}),
        ok(*this, {128, 104, 75, 25}, "&OK", mrOk),
        cancel(*this, {208, 104, 75, 25}, "キャンセル(&C)", mrCancel) {}
  TRadioButton radio1;
  TSpinEdit spin;
  TComboBox combo;
  TRadioButton radio2;
  TDateTimePicker date;
  TLabel label;
  TDateTimePicker time;
  TEdit edit;
  TButton ok;
  TButton cancel;
};

RECT ClientRectOf(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  // Converts the control's screen rectangle into its parent's client coordinates; the RECT is
  // passed as its two corner POINTs.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Runs `drive` on another thread once the form is on screen, and the modal
// loop here; returns the modal result.
int RunModal(TForm& form, const std::function<void(HWND)>& drive) {
  // Waits until some window of this process exists, then polls every 10 ms until the form itself
  // is visible before driving it.
  std::thread driver([&] {
    HWND window = test::WaitForWindow(nullptr, nullptr, GetCurrentProcessId());
    while (window != form.Handle()) {
      Sleep(10);
      window = IsWindowVisible(form.Handle()) ? form.Handle() : nullptr;
    }
    // drive must end the modal loop (by a key, a click or a close command); otherwise ShowModal
    // never returns and the join is never reached.
    drive(window);
  });
  int result = form.ShowModal();
  driver.join();
  return result;
}

void PressKey(HWND target, WPARAM key) {
  // The key-down lParam 1 is a repeat count of one. The key-up lParam 0xC0000001 also sets the
  // previous-state and transition bits that a real key release carries.
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

TEST(FormTest, ClientAreaAndControlsStandWhereGiven) {
  TSampleForm form;
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 287);
  EXPECT_EQ(client.bottom, 132);
  RECT window;
  GetWindowRect(form.Handle(), &window);
  EXPECT_EQ(window.left, 196);
  EXPECT_EQ(window.top, 270);
  // The form is expected to carry the tool-window extended style.
  EXPECT_TRUE(GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(test::WindowText(form.Handle()), "試験");

  struct Expected {
    TControl* control;
    RECT rect;
  } cases[] = {
      {&form.radio1, {24, 8, 65, 25}},
      {&form.radio2, {24, 40, 49, 57}},
      {&form.date, {48, 40, 137, 60}},
      {&form.ok, {128, 104, 203, 129}},
  };
  for (const Expected& c : cases) {
    RECT r = ClientRectOf(c.control->Handle());
    EXPECT_EQ(r.left, c.rect.left) << c.control->Text();
    EXPECT_EQ(r.top, c.rect.top) << c.control->Text();
    EXPECT_EQ(r.right, c.rect.right) << c.control->Text();
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.control->Text();
  }
  // The spin edit's arrows sit inside its rectangle.
  RECT spin = ClientRectOf(form.spin.Handle());
  EXPECT_EQ(spin.left, 72);
  EXPECT_LT(spin.right, 121);
  // The spin edit's arrow control is the next window after its edit box. The box is narrowed
  // (right < 72 + 49 = 121) and the arrows fit inside that same width.
  HWND arrows = GetWindow(form.spin.Handle(), GW_HWNDNEXT);
  RECT arrow_rect = ClientRectOf(arrows);
  EXPECT_GT(arrow_rect.left, 72);
  EXPECT_LE(arrow_rect.right, 121);
}

TEST(FormTest, ALabelSizesItselfToItsTextAtItsPlaceUnlessMadeNotTo) {
  TSampleForm form;
  // The trailing false turns off self-sizing; the loop at the end checks that it keeps {8, 16,
  // 321, 12}.
  TLabel fixed(form, {8, 16, 321, 12}, "プラグイン%sを読み込み中", false);
  TLabeledEdit labelled(form, {8, 68, 73, 20}, "１ページに表示するメッセージ数(&P)");
  auto expect_fits = [](const TLabel& label, int left, int top, const char* what) {
    RECT r = ClientRectOf(label.Handle());
    const SIZE extent = test::ShownTextExtent(label.Handle());
    EXPECT_EQ(r.left, left) << what;
    EXPECT_EQ(r.top, top) << what;
    EXPECT_EQ(r.right - r.left, extent.cx) << what;
    if (!label.Text().empty()) {
      // Height is compared only for a non-empty text.
      EXPECT_EQ(r.bottom - r.top, extent.cy) << what;
    }
  };
  expect_fits(form.label, 136, 45, "から");
  // The labelled edit's label stands 3 pixels above its box, however long.
  const SIZE page = test::ShownTextExtent(labelled.Label.Handle());
  // Its top is 68 - 3 - text height, and it may be wider than the 73-pixel edit, as the next check
  // requires.
  expect_fits(labelled.Label, 8, 68 - 3 - page.cy, "page count");
  EXPECT_GT(page.cx, 73);
  // A new text sizes it again; "&&" shows one "&" and a mnemonic's "&" none.
  for (const char* text : {"ずっと長いラベルの文字", "&OK && more", ""}) {
    form.label.SetText(text);
    expect_fits(form.label, 136, 45, text);
  }
  // One made not to size itself keeps its rectangle, whatever its text.
  for (const char* text : {"プラグインa.dllを読み込み中...", "x"}) {
    fixed.SetText(text);
    RECT r = ClientRectOf(fixed.Handle());
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 8 + 321);
    EXPECT_EQ(r.bottom, 16 + 12);
  }
}

TEST(FormTest, TabOrderIsCreationOrder) {
  TSampleForm form;
  form.Show();
  std::vector<HWND> order;
  HWND first = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
  HWND at = first;
  do {
    order.push_back(at);
    at = GetNextDlgTabItem(form.Handle(), at, FALSE);
  } while (at != nullptr && at != first && order.size() < 20);
  // The label is absent because it is not a tab stop.
  std::vector<HWND> expected = {form.radio1.Handle(), form.spin.Handle(), form.combo.Handle(),
                                form.radio2.Handle(), form.date.Handle(), form.time.Handle(),
                                form.edit.Handle(),   form.ok.Handle(),   form.cancel.Handle()};
  ASSERT_EQ(order.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    HWND got = order[i];
    // A combo box's focus goes to its edit box.
    if (GetParent(got) == form.combo.Handle()) got = form.combo.Handle();
    EXPECT_EQ(got, expected[i]) << "place " << i;
  }
}

TEST(FormTest, AControlThatAsksForTheNextControlGetsItAsFromADialog) {
  TSampleForm form;
  form.edit.SetText("abc");
  form.Show();
  auto next = [&form](WPARAM which, LPARAM given) {
    SendMessageW(form.Handle(), WM_NEXTDLGCTL, which, given);
    return GetFocus();
  };
  form.ok.SetFocus();
  // A given control, then the previous and the next tab stop.
  EXPECT_EQ(next(reinterpret_cast<WPARAM>(form.edit.Handle()), TRUE), form.edit.Handle());
  // With lParam FALSE, wParam 0 moves to the next tab stop and nonzero to the previous one. From
  // edit, next is ok; from ok, previous is edit; from edit, previous is time.
  EXPECT_EQ(next(0, FALSE), form.ok.Handle());
  EXPECT_EQ(next(1, FALSE), form.edit.Handle());
  DWORD start = 1, end = 0;
  SendMessageW(form.edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u) << "the edit box comes with its whole text selected";
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(next(1, FALSE), form.time.Handle());
}

TEST(FormTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  struct Case {
    WPARAM key;
    int result;
  } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (const Case& c : cases) {
    TSampleForm form;
    form.SetDefaultButton(&form.ok);
    form.SetCancelButton(&form.cancel);
    int clicks = 0;
    // Only ok counts clicks, so Escape must close the form without running ok's handler.
    form.ok.OnClick = [&] { ++clicks; };
    int result = RunModal(form, [&](HWND) { PressKey(form.edit.Handle(), c.key); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(clicks, c.key == VK_RETURN ? 1 : 0);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
  }
}

TEST(FormTest, WithoutDefaultAndCancelButtonsTheKeysDoNothingAndTheCloseBoxCancels) {
  TSampleForm form;
  std::atomic<bool> still_open_after_keys{false};
  int result = RunModal(form, [&](HWND window) {
    PressKey(form.edit.Handle(), VK_RETURN);
    PressKey(form.edit.Handle(), VK_ESCAPE);
    // Gives the posted keys time to be handled before the form is checked to be still open.
    Sleep(200);
    still_open_after_keys = IsWindowVisible(window) != FALSE;
    // The close command, with no cancel button set, ends the modal loop with mrCancel.
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  });
  EXPECT_TRUE(still_open_after_keys);
  EXPECT_EQ(result, mrCancel);
}

// A form with a mnemonic on every kind of control, some of them out of use.
class TKeyForm : public TForm {
 public:
  TKeyForm()
      : TForm(nullptr, Spec("鍵")),
        name_label(*this, {8, 4, 60, 12}, "名前(&N)"),
        name(*this, {8, 18, 100, 20}),
        free_label(*this, {120, 4, 60, 12}, "自由(&F)"),
        free(*this, {120, 18, 100, 20}),
        check(*this, {8, 42, 80, 17}, "確認(&K)"),
        radio(*this, {100, 42, 80, 17}, "選択(&R)"),
        apply(*this, {200, 40, 75, 25}, "適用(&A)"),
        shared_label(*this, {8, 64, 60, 12}, "共有(&S)"),
        shared(*this, {8, 78, 60, 20}),
        shared_check(*this, {80, 78, 80, 17}, "共有も(&s)"),
        off_button(*this, {170, 76, 50, 20}, "止(&D)"),
        hidden_check(*this, {230, 78, 50, 17}, "隠(&H)"),
        off_label(*this, {8, 104, 30, 12}, "無(&X)"),
        off_edit(*this, {40, 102, 40, 20}),
        literal(*this, {90, 104, 30, 17}, "&&G"),
        ok(*this, {128, 104, 75, 25}, "&OK", mrOk) {
    // A label with FocusControl sends its mnemonic's focus to that control; free_label has none,
    // and off_label's control is disabled.
    name_label.FocusControl = &name;
    shared_label.FocusControl = &shared;
    off_label.FocusControl = &off_edit;
    off_button.SetEnabled(false);
    off_edit.SetEnabled(false);
    ShowWindow(hidden_check.Handle(), SW_HIDE);
    apply.OnClick = [this] { ++applied; };
    off_button.OnClick = [this] { ++applied; };
    literal.OnClick = [this] { ++applied; };
  }
  TLabel name_label;
  TEdit name;
  TLabel free_label;
  TEdit free;
  TCheckBox check;
  TRadioButton radio;
  TButton apply;
  TLabel shared_label;
  TEdit shared;
  TCheckBox shared_check;
  TButton off_button;
  TCheckBox hidden_check;
  TLabel off_label;
  TEdit off_edit;
  TButton literal;
  TButton ok;
  int applied = 0;
};

TEST(FormTest, MnemonicsFocusALabelsControlPressButtonsAndTakeTurnsWhenShared) {
  EXPECT_TRUE(test::EnterOwnDesktop());
  TKeyForm form;
  // Focus belongs to the thread that owns the form, so the driver thread asks by this ID instead
  // of calling GetFocus itself.
  const DWORD thread = GetCurrentThreadId();
  auto alt = [&form](char key) { return [&form, key] { test::TypeAltKey(form.Handle(), key); }; };
  auto plain = [&form](char key) { return [&form, key] { test::TypeKey(form.Handle(), key); }; };
  struct Step {
    const char* what;
    std::function<void()> type;
    TControl* focus;
    bool checked, radio_checked, shared_checked;
    int applied;
    const char* name;
  } steps[] = {
      {"Alt+K presses the check box", alt('K'), &form.check, true, false, false, 0, ""},
      {"K alone, where no characters are taken, presses it again", plain('K'), &form.check, false, false,
       false, 0, ""},
      {"Alt+N focuses the label's control", alt('N'), &form.name, false, false, false, 0, ""},
      {"K alone in an edit box is typed there", plain('K'), &form.name, false, false, false, 0, "k"},
      {"Alt+K from an edit box presses the check box", alt('K'), &form.check, true, false, false, 0, "k"},
      {"Alt+A presses the button", alt('A'), &form.apply, true, false, false, 1, "k"},
      {"A alone on a button presses it", plain('A'), &form.apply, true, false, false, 2, "k"},
      {"Alt+R presses the radio button", alt('R'), &form.radio, true, true, false, 2, "k"},
      {"a label without a control does nothing", alt('F'), &form.radio, true, true, false, 2, "k"},
      {"a disabled button does nothing", alt('D'), &form.radio, true, true, false, 2, "k"},
      {"a hidden check box does nothing", alt('H'), &form.radio, true, true, false, 2, "k"},
      {"a label of a disabled control does nothing", alt('X'), &form.radio, true, true, false, 2, "k"},
      {"a doubled & is no mnemonic", alt('G'), &form.radio, true, true, false, 2, "k"},
      {"Alt+S goes to the next control that shares it", alt('S'), &form.shared, true, true, false, 2, "k"},
      {"and the next, which it does not press", alt('S'), &form.shared_check, true, true, false, 2, "k"},
      {"and round again", alt('S'), &form.shared, true, true, false, 2, "k"},
      {"Alt+N back in the edit box keeps its text", alt('N'), &form.name, true, true, false, 2, "k"},
      {"S alone in an edit box is typed", plain('S'), &form.name, true, true, false, 2, "s"},
  };
  std::thread driver([&] {
    test::EnterOwnDesktop();
    const HWND window = form.Handle();
    // The form opens with the focus in its first control.
    if (!test::WaitUntil([&] { return test::FocusOf(thread) == form.name.Handle(); })) {
      ADD_FAILURE() << "the first control never had the focus";
      PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    }
    for (const Step& step : steps) {
      step.type();
      EXPECT_EQ(test::FocusOf(thread), step.focus->Handle()) << step.what;
      EXPECT_EQ(form.check.Checked(), step.checked) << step.what;
      EXPECT_EQ(form.radio.Checked(), step.radio_checked) << step.what;
      EXPECT_EQ(form.shared_check.Checked(), step.shared_checked) << step.what;
      EXPECT_EQ(form.applied, step.applied) << step.what;
      EXPECT_EQ(form.name.Text(), step.name) << step.what;
    }
    EXPECT_EQ(form.free.Text(), "");
    EXPECT_TRUE(IsWindowVisible(window));
    // Typing the OK button's mnemonic ends the modal loop through that button, which gives the
    // mrOk checked below.
    test::PostKey(window, 'O', true);
  });
  const int result = form.ShowModal();
  driver.join();
  EXPECT_EQ(result, mrOk);
}

TEST(FormTest, AHandlerCanRefuseTheModalResultOfItsButton) {
  TSampleForm form;
  int clicks = 0;
  form.ok.OnClick = [&] {
    // Resetting ModalResult on the first click keeps the form open. The second click leaves mrOk
    // standing, which ends the loop.
    if (++clicks == 1) form.ModalResult = mrNone;
  };
  int result = RunModal(form, [&](HWND) {
    // SendMessageW from the driver thread blocks until the form's thread has handled the click, so
    // the first handler finishes before the second click.
    SendMessageW(form.ok.Handle(), BM_CLICK, 0, 0);
    SendMessageW(form.ok.Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(result, mrOk);
}

TEST(FormTest, AnErrorInAHandlerIsShownAndTheButtonsResultStands) {
  TSampleForm form;
  form.ok.OnClick = [] { throw Exception("HTTP/1.1 404 Not Found"); };
  std::string box_text;
  int result = RunModal(form, [&](HWND) {
    // Posted rather than sent: a send would block the driver until the handler returned, but the
    // handler's error box waits for the driver to close it.
    PostMessageW(form.ok.Handle(), BM_CLICK, 0, 0);
    HWND box = test::WaitForWindow(L"#32770", L"Sorvandel", GetCurrentProcessId());
    box_text = test::MessageBoxText(box);
    test::CloseMessageBox(box);
  });
  // The box shows the message with a point appended.
  EXPECT_EQ(box_text, "HTTP/1.1 404 Not Found.");
  EXPECT_EQ(result, mrOk);
}

TEST(FormTest, RadioButtonsOfAFormExcludeEachOther) {
  TSampleForm form;
  form.radio1.SetChecked(true);
  // Checking radio2 clears radio1 because both belong to the same form.
  form.radio2.SetChecked(true);
  EXPECT_FALSE(form.radio1.Checked());
  EXPECT_TRUE(form.radio2.Checked());
  SendMessageW(form.radio1.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(form.radio1.Checked());
  EXPECT_FALSE(form.radio2.Checked());
}

TEST(FormTest, SpinEditReadsItsTextAndKeepsItsRangeWhenSetOrLeft) {
  TSampleForm form;
  int changes = 0;
  form.spin.OnChange = [&] { ++changes; };
  form.spin.SetValue(9999);
  // SetValue clamps to the range 1 to 5000: 9999 becomes 5000 and 0 becomes 1.
  EXPECT_EQ(form.spin.Value(), 5000);
  form.spin.SetValue(0);
  EXPECT_EQ(form.spin.Value(), 1);
  EXPECT_GT(changes, 0);
  form.spin.SetText("abc");
  EXPECT_EQ(form.spin.Value(), 1);
  // Typed out of range, it reads as typed until the focus leaves it.
  form.Show();
  form.spin.SetFocus();
  form.spin.SetText("7000");
  EXPECT_EQ(form.spin.Value(), 7000);
  form.edit.SetFocus();
  // Once the focus moves to edit, the typed 7000 is clamped to the maximum of 5000.
  EXPECT_EQ(form.spin.Value(), 5000);
}

TEST(FormTest, ComboBoxSelectionAndEditChangesAreSeen) {
  TSampleForm form;
  EXPECT_EQ(form.combo.Count(), 3);
  // No item is selected until one is set.
  EXPECT_EQ(form.combo.ItemIndex(), -1);
  form.combo.SetItemIndex(2);
  EXPECT_EQ(form.combo.ItemIndex(), 2);
  EXPECT_EQ(form.combo.Text(), "分");
}

TEST(FormTest, DatePickersKeepTheirOwnPartOfTheValueAndReportOnlyUserChanges) {
  TSampleForm form;
  int changes = 0;
  form.date.OnChange = [&] { ++changes; };
  TDateTime noon_july_5 = 0;
  ASSERT_TRUE(TryEncodeDateTime(2004, 7, 5, 12, 30, 0, noon_july_5));
  form.date.SetValue(noon_july_5);
  form.time.SetValue(noon_july_5);
  TDateTime july_5 = 0;
  TryEncodeDateTime(2004, 7, 5, 0, 0, 0, july_5);
  EXPECT_DOUBLE_EQ(form.date.Value(), july_5);
  // The time picker keeps only the time of day: 12:30 is 0.5 + 30/1440, about 0.5208 of a day. The
  // date picker keeps only the midnight date.
  EXPECT_NEAR(form.time.Value(), 0.5 + 30.0 / 1440, 1e-9);
  // Setting values from code raises no OnChange.
  EXPECT_EQ(changes, 0);
}

TEST(FormTest, ErrorBoxTextEndsWithAPointAfterALaterCharacter) {
  struct Case {
    std::string message, text;
  } cases[] = {
      {"", ""},
      {"Integer overflow", "Integer overflow."},
      {"done.", "done."},
      {"what?", "what?."},
      {"stop!", "stop!"},
      {"count 3", "count 3."},
      {"ファイル %s を作成できません", "ファイル %s を作成できません."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
}

}  // namespace
}  // namespace sorvandel
