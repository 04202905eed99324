// The log fetch dialog: its controls, the rules that pick the span, and the
// fetch against the stand-in service, hidden as the command line runs it and
// shown modally as the log menu does.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "platform/CodePageWin32.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "service/HttpError.h"
#include "service/LogDownFormUnitWin32.h"
#include "win32/platform/KeyboardWin32.h"
#include "win32/platform/PumpWin32.h"
#include "win32/service/StandInService.h"

namespace sorvandel {
namespace {

using test::StandInService;

TDateTime Date(int year, int month, int day) {
  TDateTime value = 0;
  TryEncodeDateTime(year, month, day, 0, 0, 0, value);
  return value;
}

// What the stand-in's log CGI answers with the fixture messages of these
// message ids.
std::string FixtureReply(const std::vector<std::string>& mids) {
  const std::string log =
      ReadFileBytes(std::string(SORVANDEL_SOURCE_DIR) + "\\tests\\peers\\service\\fixtures\\log.txt");
  std::string lines;
  for (const std::string& mid : mids) {
    const std::size_t at = log.find("\t" + mid + "\t");
    const std::size_t start = log.rfind("\r\n", at) + 2;
    lines += log.substr(start, log.find("\r\n", at) + 2 - start);
  }
  return "Result: OK\r\nCount: " + std::to_string(mids.size()) + "\r\n\r\n" + lines;
}

std::string WindowText(HWND hwnd) {
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return WideToShiftJis(text);
}

RECT ClientRectOf(const TForm& form, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TLogSpanChoice CheckedSpan(const TLogDownForm& form) { return form.Controls().Checked; }

// A change the user makes in a picker, as the control reports it.
void UserChangesPicker(TLogDownForm& form, TDateTimePicker& picker) {
  NMDATETIMECHANGE change{};
  change.nmhdr.hwndFrom = picker.Handle();
  change.nmhdr.idFrom = static_cast<UINT_PTR>(picker.Id());
  change.nmhdr.code = DTN_DATETIMECHANGE;
  SendMessageW(form.Handle(), WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

void UserPicksUnit(TLogDownForm& form, int index) {
  SendMessageW(form.UnitComboBox.Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(form.UnitComboBox.Id(), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(form.UnitComboBox.Handle()));
}

TEST(LogDownFormWin32Test, TheDialogHasEveryControlInPlaceAndInTabOrder) {
  TLogDownForm form(nullptr, "127.0.0.1");
  EXPECT_EQ(WindowText(form.Handle()), "条件指定");
  RECT client, window;
  GetClientRect(form.Handle(), &client);
  GetWindowRect(form.Handle(), &window);
  EXPECT_EQ(client.right, 287);
  EXPECT_EQ(client.bottom, 132);
  EXPECT_EQ(window.left, 196);
  EXPECT_EQ(window.top, 270);
  EXPECT_TRUE(GetWindowLongW(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  LOGFONTW font{};
  GetObjectW(form.Font(), sizeof font, &font);
  EXPECT_EQ(WideToShiftJis(font.lfFaceName), "ＭＳ Ｐゴシック");
  EXPECT_EQ(font.lfHeight, -12);

  struct Place {
    TControl& control;
    TBounds bounds;
    const char* text;
    bool tab_stop;
  } places[] = {
      {form.TimeRadioButton, {24, 8, 41, 17}, "過去", true},
      {form.TimeSpinEdit, {72, 8, 49, 21}, "1", true},
      {form.UnitComboBox, {120, 8, 57, 20}, "時間", true},
      {form.DateRadioButton, {24, 40, 25, 17}, "", false},
      {form.DateTimePicker1, {48, 40, 89, 20}, nullptr, true},
      {form.Label1, {136, 45, 22, 12}, "から", false},
      {form.DateTimePicker2, {160, 40, 89, 20}, nullptr, true},
      {form.Label2, {248, 45, 22, 12}, "まで", false},
      {form.FromRadioButton, {24, 72, 25, 17}, "", false},
      {form.DateTimePicker3, {48, 72, 89, 20}, nullptr, true},
      {form.DateTimePicker4, {136, 72, 73, 20}, nullptr, true},
      {form.Label3, {208, 77, 22, 12}, "から", false},
      {form.OKButton, {128, 104, 75, 25}, "&OK", true},
      {form.CancelButton, {208, 104, 75, 25}, "キャンセル(&C)", true},
  };
  // The tab order is the order of the windows. Of the radio group only the
  // checked button is a tab stop, as the button control keeps it.
  std::vector<HWND> tab_stops, expected_tab_stops;
  for (HWND child = GetWindow(form.Handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) tab_stops.push_back(child);
  for (const Place& p : places) {
    RECT r = ClientRectOf(form, p.control.Handle());
    EXPECT_EQ(r.left, p.bounds.Left) << p.control.Id();
    EXPECT_EQ(r.top, p.bounds.Top) << p.control.Id();
    // The spin edit's arrows and the combo box's list take their room
    // inside those controls' own windows; the labels size themselves to
    // their texts (FormLabelsWin32Test).
    if (&p.control != &form.TimeSpinEdit && &p.control != &form.UnitComboBox &&
        dynamic_cast<TLabel*>(&p.control) == nullptr) {
      EXPECT_EQ(r.right - r.left, p.bounds.Width) << p.control.Id();
      EXPECT_EQ(r.bottom - r.top, p.bounds.Height) << p.control.Id();
    }
    if (p.text != nullptr) {
      EXPECT_EQ(p.control.Text(), p.text);
    }
    if (p.tab_stop) expected_tab_stops.push_back(p.control.Handle());
  }
  EXPECT_EQ(tab_stops, expected_tab_stops);
  EXPECT_EQ(form.DefaultButton(), &form.OKButton);
  EXPECT_EQ(form.TForm::CancelButton(), &form.CancelButton);
  EXPECT_EQ(form.OKButton.ModalResult, mrOk);
  EXPECT_EQ(form.CancelButton.ModalResult, mrCancel);
  EXPECT_EQ(form.TimeSpinEdit.MinValue(), 1);
  EXPECT_EQ(form.TimeSpinEdit.MaxValue(), 5000);
  EXPECT_EQ(form.UnitComboBox.Count(), 3);
  EXPECT_EQ(form.UnitComboBox.ItemIndex(), 0);
  for (TDateTimePicker* picker : {&form.DateTimePicker1, &form.DateTimePicker2, &form.DateTimePicker3})
    EXPECT_EQ(
        GetWindowLongW(picker->Handle(), GWL_STYLE) & (DTS_LONGDATEFORMAT | DTS_TIMEFORMAT | DTS_UPDOWN), 0);
  EXPECT_TRUE(GetWindowLongW(form.DateTimePicker4.Handle(), GWL_STYLE) & DTS_TIMEFORMAT);
  EXPECT_TRUE(form.TimeRadioButton.Checked());
  EXPECT_FALSE(form.DateRadioButton.Checked());
  EXPECT_FALSE(form.FromRadioButton.Checked());
  EXPECT_EQ(form.FLogText, "");
}

TEST(LogDownFormWin32Test, FormCreateFillsInTodayAndThePresentTime) {
  TLogDownForm form(nullptr, "127.0.0.1");
  const TDateTime now = NowLocal();
  const TDateTime today = std::trunc(now);
  EXPECT_EQ(form.DateTimePicker1.Value(), today);
  EXPECT_EQ(form.DateTimePicker2.Value(), today);
  EXPECT_EQ(form.DateTimePicker3.Value(), today);
  EXPECT_NEAR(form.DateTimePicker4.Value(), now - today, 5.0 / 86400);
  EXPECT_LT(form.DateTimePicker4.Value(), 1.0);
}

TEST(LogDownFormWin32Test, ChangingAControlChecksItsRadioButton) {
  TLogDownForm form(nullptr, "127.0.0.1");
  struct Case {
    const char* action;
    std::function<void()> act;
    TLogSpanChoice before, after;
  } cases[] = {
      {"typing a count",
       [&] { SendMessageW(form.TimeSpinEdit.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"7")); },
       TLogSpanChoice::Date, TLogSpanChoice::Time},
      {"choosing a unit", [&] { UserPicksUnit(form, 1); }, TLogSpanChoice::From, TLogSpanChoice::Time},
      {"the range's start", [&] { UserChangesPicker(form, form.DateTimePicker1); }, TLogSpanChoice::Time,
       TLogSpanChoice::Date},
      {"the range's end", [&] { UserChangesPicker(form, form.DateTimePicker2); }, TLogSpanChoice::From,
       TLogSpanChoice::Date},
      {"the moment's date", [&] { UserChangesPicker(form, form.DateTimePicker3); }, TLogSpanChoice::Time,
       TLogSpanChoice::From},
      {"the moment's time", [&] { UserChangesPicker(form, form.DateTimePicker4); }, TLogSpanChoice::Date,
       TLogSpanChoice::From},
  };
  for (const auto& c : cases) {
    TLogDownControls controls = form.Controls();
    controls.Checked = c.before;
    form.SetControls(controls);
    ASSERT_EQ(CheckedSpan(form), c.before) << c.action;
    c.act();
    EXPECT_EQ(CheckedSpan(form), c.after) << c.action;
    const int checked =
        form.TimeRadioButton.Checked() + form.DateRadioButton.Checked() + form.FromRadioButton.Checked();
    EXPECT_EQ(checked, 1) << c.action;
  }
}

TEST(LogDownFormWin32Test, TheControlsKeepTheirRangesAndParts) {
  TLogDownForm form(nullptr, "127.0.0.1");
  TLogDownControls c;
  c.TimeSpinEdit = 0;
  c.DateTimePicker1 = Date(2004, 7, 5) + 0.75;  // a date picker keeps the date
  c.DateTimePicker4 = Date(2004, 7, 5) + 0.5;   // a time picker the time of day
  form.SetControls(c);
  EXPECT_EQ(form.Controls().TimeSpinEdit, 1);
  EXPECT_EQ(form.Controls().DateTimePicker1, Date(2004, 7, 5));
  EXPECT_DOUBLE_EQ(form.Controls().DateTimePicker4, 0.5);
  c.TimeSpinEdit = 9999;
  form.SetControls(c);
  EXPECT_EQ(form.Controls().TimeSpinEdit, 5000);
  form.TimeSpinEdit.SetText("abc");
  EXPECT_EQ(form.Controls().TimeSpinEdit, 1);
}

TEST(LogDownFormWin32Test, OKButtonClickFetchesTheSpanAsTheCommandLineSetsIt) {
  StandInService service("form-fetch");
  TLogDownForm form(nullptr, service.Host());
  struct Case {
    const char* mode;
    std::function<void()> set;
    std::string query;
    std::vector<std::string> mids;
  } cases[] = {
      {"past",
       [&] {
         TLogDownControls c = form.Controls();
         c.TimeSpinEdit = 90;
         c.UnitComboBox = 2;
         form.SetControls(c);
       },
       "recent=90",
       {"105", "106"}},
      {"term",
       [&] {
         TLogDownControls c = form.Controls();
         c.DateTimePicker1 = Date(2004, 7, 5);
         c.DateTimePicker2 = Date(2004, 7, 12);
         c.Checked = TLogSpanChoice::Date;
         form.SetControls(c);
       },
       "year_lo=2004&month_lo=7&day_lo=5&year_hi=2004&month_hi=7&day_hi=12",
       {"101", "102", "103"}},
      {"a count that is not a number",
       [&] {
         TLogDownControls c = form.Controls();
         c.Checked = TLogSpanChoice::Time;
         c.UnitComboBox = 0;
         form.SetControls(c);
         form.TimeSpinEdit.SetText("abc");
       },
       "recent=60",
       {"105", "106"}},
  };
  for (const auto& c : cases) {
    c.set();
    form.OKButtonClick();
    const test::RecordedRequest request = service.Requests().back();
    EXPECT_EQ(request.request_line, "GET /fetchlog.cgi?" + c.query + " HTTP/1.1") << c.mode;
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(form.FLogText, FixtureReply(c.mids)) << c.mode;
  }

  // "start": since today at midnight.
  TLogDownControls since = form.Controls();
  since.Checked = TLogSpanChoice::From;
  since.DateTimePicker3 = std::trunc(NowLocal());
  since.DateTimePicker4 = 0;
  form.SetControls(since);
  const int before = static_cast<int>((NowLocal() - since.DateTimePicker3) * 1440);
  form.OKButtonClick();
  const int after = static_cast<int>((NowLocal() - since.DateTimePicker3) * 1440);
  const std::string query = service.Requests().back().query;
  ASSERT_EQ(query.rfind("recent=", 0), 0u) << query;
  const int minutes = std::stoi(query.substr(7));
  EXPECT_GE(minutes, before);
  EXPECT_LE(minutes, after);
}

TEST(LogDownFormWin32Test, AFailedFetchRaisesAndKeepsFLogText) {
  StandInService service("form-fail");
  StandInService nobody("form-refused", {"normal", 0, true});
  struct Case {
    const char* answer;
    std::string host;
  } cases[] = {
      {"404", service.Host()}, {"500", service.Host()}, {"redirect", service.Host()}, {"", nobody.Host()}};
  for (const auto& c : cases) {
    service.SetAnswer(c.answer);
    TLogDownForm form(nullptr, c.host);
    form.FLogText = "kept";
    EXPECT_THROW(form.OKButtonClick(), EHttpError) << c.answer;
    EXPECT_EQ(form.FLogText, "kept");
  }
  EXPECT_EQ(service.Requests().size(), 3u) << "the redirect was not followed";

  service.SetAnswer("empty");
  TLogDownForm form(nullptr, service.Host());
  form.FLogText = "earlier";
  form.OKButtonClick();
  EXPECT_EQ(form.FLogText, "") << "an empty body is an empty log";
}

TEST(LogDownFormWin32Test, AReplyCutShortRaisesAndKeepsFLogText) {
  StandInService service("form-cut");
  for (const char* answer : {"cut", "huge-length"}) {
    service.SetAnswer(answer);
    TLogDownForm form(nullptr, service.Host());
    form.FLogText = "kept";
    try {
      form.OKButtonClick();
      ADD_FAILURE() << answer << " was taken whole";
    } catch (const EHttpError& e) {
      EXPECT_NE(e.Message().find("the reply ended after"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(form.FLogText, "kept") << answer;
  }
}

TEST(LogDownFormWin32Test, ASpanThatOverflowsSendsNothing) {
  StandInService service("form-overflow");
  TLogDownForm form(nullptr, service.Host());
  // Typed, not yet brought into range: the box has not lost the focus.
  form.TimeSpinEdit.SetText("2000000");
  form.UnitComboBox.SetItemIndex(1);
  try {
    form.OKButtonClick();
    FAIL() << "no overflow";
  } catch (const EIntOverflow& e) {
    EXPECT_EQ(e.Message(), "Integer overflow");
  }
  Sleep(300);
  EXPECT_TRUE(service.Requests().empty());
}

TEST(LogDownFormWin32Test, TheFetchGivesUpOnAServiceThatNeverAnswers) {
  StandInService service("form-silent", {"silent"});
  TLogDownForm form(nullptr, service.Host());
  EXPECT_EQ(form.FetchTimeouts.Connect, 60000);
  EXPECT_EQ(form.FetchTimeouts.Receive, 60000);
  form.FetchTimeouts = {1500, 1500, 1500};
  try {
    form.OKButtonClick();
    FAIL() << "no time-out";
  } catch (const EHttpError& e) {
    EXPECT_NE(e.Message().find("timed out"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(form.FLogText, "");
}

TEST(LogDownFormWin32Test, TheWholeFetchEndsByItsDeadlineHoweverSlowlyTheReplyComes) {
  StandInService service("form-trickle", {"trickle"});
  TLogDownForm form(nullptr, service.Host());
  EXPECT_EQ(form.FetchDeadline, 120000);
  // A byte every 0.1 s: no step limit ever trips.
  form.FetchDeadline = 1500;
  const ULONGLONG start = GetTickCount64();
  try {
    form.OKButtonClick();
    FAIL() << "no time-out";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Message(), "Request to " + service.Host() + " failed: the request timed out (error 12002)");
  }
  EXPECT_LT(GetTickCount64() - start, 10000u);
  EXPECT_EQ(form.FLogText, "");
}

// --- The modal dialog, driven from another thread by its controls.

// The texts of a message box's static controls, joined.
std::string BoxText(HWND box) {
  std::string text;
  for (HWND child = FindWindowExW(box, nullptr, L"Static", nullptr); child != nullptr;
       child = FindWindowExW(box, child, L"Static", nullptr))
    text += WindowText(child);
  return text;
}

template <typename Predicate>
bool WaitFor(Predicate done, DWORD timeout_ms = 30000) {
  for (DWORD waited = 0; !done(); waited += 20) {
    if (waited >= timeout_ms) return false;
    Sleep(20);
  }
  return true;
}

// Shows the dialog modally while `drive` works it from another thread.
bool ShowDriven(TLogDownForm& form, const std::function<void(HWND dialog)>& drive) {
  std::thread driver([&form, &drive] {
    HWND dialog = form.Handle();
    if (WaitFor([dialog] { return IsWindowVisible(dialog) != FALSE; })) drive(dialog);
    // A dialog that the steps left open is closed, so that the test ends.
    if (!WaitFor([dialog] { return !IsWindowVisible(dialog); }, 30000)) PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  const bool ok = form.ShowModalOk();
  driver.join();
  return ok;
}

void Click(const TControl& control) { SendMessageW(control.Handle(), BM_CLICK, 0, 0); }

TEST(LogDownFormWin32Test, TheModalDialogDrivenByItsControlsFetchesAndEndsWithOK) {
  StandInService service("form-modal", {"normal", 80});
  TLogDownForm form(nullptr, service.Host());
  const bool ok = ShowDriven(form, [&form](HWND dialog) {
    Click(form.DateRadioButton);
    SendMessageW(form.TimeSpinEdit.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"3"));
    SendMessageW(form.UnitComboBox.Handle(), CB_SETCURSEL, 1, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(form.UnitComboBox.Id(), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(form.UnitComboBox.Handle()));
    Click(form.OKButton);
  });
  EXPECT_TRUE(ok);
  ASSERT_EQ(service.Requests().size(), 1u);
  const test::RecordedRequest request = service.Requests()[0];
  EXPECT_EQ(request.request_line, "GET /fetchlog.cgi?recent=4320 HTTP/1.1");
  EXPECT_EQ(request.Header("Host"), service.Address());
  EXPECT_EQ(form.FLogText, FixtureReply({"103", "104", "105", "106"}));
}

TEST(LogDownFormWin32Test, AFailedFetchInTheModalDialogShowsTheErrorBoxAndStillEndsWithOK) {
  StandInService service("form-modal-fail", {"404"});
  TLogDownForm form(nullptr, service.Host());
  const DWORD main_thread = GetCurrentThreadId();
  std::string shown;
  const bool ok = ShowDriven(form, [&](HWND) {
    // Enter: the default button.
    PostMessageW(form.TimeSpinEdit.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = test::VisibleBoxOfThread(main_thread)) != nullptr; })) return;
    shown = BoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, "HTTP/1.1 404 Not Found.");
  EXPECT_EQ(form.FLogText, "");
  EXPECT_EQ(service.Requests().size(), 1u);
}

TEST(LogDownFormWin32Test, ArrowKeysMoveRoundTheRadioGroupCheckingAndKeepTheirMeaningElsewhere) {
  EXPECT_TRUE(test::EnterOwnDesktop());
  TLogDownForm form(nullptr, "127.0.0.1");
  const DWORD thread = GetCurrentThreadId();
  using Span = TLogSpanChoice;
  struct Step {
    const char* what;
    WORD key;
    TControl* focus;
    Span checked;
  } steps[] = {
      {"Down on the first goes to the second", VK_DOWN, &form.DateRadioButton, Span::Date},
      {"Right to the third", VK_RIGHT, &form.FromRadioButton, Span::From},
      {"Down comes round to the first", VK_DOWN, &form.TimeRadioButton, Span::Time},
      {"Up goes round back to the third", VK_UP, &form.FromRadioButton, Span::From},
      {"Left to the second", VK_LEFT, &form.DateRadioButton, Span::Date},
      {"Up to the first", VK_UP, &form.TimeRadioButton, Span::Time},
      {"Tab to the spin edit", VK_TAB, &form.TimeSpinEdit, Span::Time},
      {"Up counts up there", VK_UP, &form.TimeSpinEdit, Span::Time},
      {"Tab to the unit", VK_TAB, &form.UnitComboBox, Span::Time},
      {"Down picks the next unit", VK_DOWN, &form.UnitComboBox, Span::Time},
      {"Tab to the range's start", VK_TAB, &form.DateTimePicker1, Span::Time},
      // The picker takes the key: the change it reports checks the range.
      {"Down changes the date", VK_DOWN, &form.DateTimePicker1, Span::Date},
      {"Tab", VK_TAB, &form.DateTimePicker2, Span::Date},
      {"Tab", VK_TAB, &form.DateTimePicker3, Span::Date},
      {"Tab", VK_TAB, &form.DateTimePicker4, Span::Date},
      {"Tab to OK", VK_TAB, &form.OKButton, Span::Date},
      {"Down on a button goes to the next control", VK_DOWN, &form.CancelButton, Span::Date},
      {"Up to the one before", VK_UP, &form.OKButton, Span::Date},
  };
  // Typed at on a desktop of the test's own, which the typing thread joins
  // before it looks at the dialog.
  std::thread driver([&] {
    test::EnterOwnDesktop();
    const HWND dialog = form.Handle();
    if (!test::WaitUntil([&] { return test::FocusOf(thread) == form.TimeRadioButton.Handle(); })) {
      ADD_FAILURE() << "the first radio button never had the focus";
      PostMessageW(dialog, WM_CLOSE, 0, 0);
      return;
    }
    for (const Step& step : steps) {
      test::TypeKey(dialog, step.key);
      HWND focus = test::FocusOf(thread);
      // A combo box has the focus in its edit box.
      if (GetParent(focus) == form.UnitComboBox.Handle()) focus = form.UnitComboBox.Handle();
      EXPECT_EQ(focus, step.focus->Handle()) << step.what;
      EXPECT_EQ(CheckedSpan(form), step.checked) << step.what;
      EXPECT_EQ(
          form.TimeRadioButton.Checked() + form.DateRadioButton.Checked() + form.FromRadioButton.Checked(), 1)
          << step.what;
    }
    EXPECT_EQ(form.TimeSpinEdit.Value(), 2);
    EXPECT_EQ(form.UnitComboBox.ItemIndex(), 1);
    Click(form.CancelButton);
  });
  const bool ok = form.ShowModalOk();
  driver.join();
  EXPECT_FALSE(ok);
}

bool HasDefaultLook(const TControl& button) {
  return (GetWindowLongPtrW(button.Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// The focused button is the default while it has the focus, however it came
// there, and Enter presses it; on any other control OK is the default again.
TEST(LogDownFormWin32Test, EnterPressesTheFocusedButtonAndElseOK) {
  EXPECT_TRUE(test::EnterOwnDesktop());
  StandInService service("form-enter", {"normal", 80});
  struct Case {
    const char* how;
    std::vector<WORD> keys;  // after Tab has reached OK
    bool cancel_focused;     // where the keys leave the focus: キャンセル, or else not a button
    bool ok;
  } cases[] = {
      {"Right from OK to キャンセル", {VK_RIGHT}, true, false},
      {"Tab from OK to キャンセル", {VK_TAB}, true, false},
      {"Right and back Left to OK", {VK_RIGHT, VK_LEFT}, false, true},
      {"Tab on from キャンセル to the first radio button", {VK_TAB, VK_TAB}, false, true},
  };
  std::size_t requests = 0;
  for (const Case& c : cases) {
    TLogDownForm form(nullptr, service.Host());
    const DWORD thread = GetCurrentThreadId();
    std::thread driver([&] {
      test::EnterOwnDesktop();
      const HWND dialog = form.Handle();
      if (!test::WaitUntil([&] { return test::FocusOf(thread) == form.TimeRadioButton.Handle(); })) {
        ADD_FAILURE() << c.how << ": the first radio button never had the focus";
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        return;
      }
      EXPECT_TRUE(HasDefaultLook(form.OKButton)) << c.how;
      for (int i = 0; i < 12 && test::FocusOf(thread) != form.OKButton.Handle(); ++i)
        test::TypeKey(dialog, VK_TAB);
      for (WORD key : c.keys) test::TypeKey(dialog, key);
      const HWND focus = test::FocusOf(thread);
      EXPECT_EQ(focus == form.CancelButton.Handle(), c.cancel_focused) << c.how;
      EXPECT_EQ(HasDefaultLook(form.CancelButton), c.cancel_focused) << c.how;
      EXPECT_EQ(HasDefaultLook(form.OKButton), !c.cancel_focused) << c.how;
      test::PostKey(dialog, VK_RETURN);
      // The fetch of an OK takes its time.
      if (!test::WaitUntil([&] { return !IsWindowVisible(dialog); }, 30000)) {
        ADD_FAILURE() << c.how << ": Enter left the dialog open";
        PostMessageW(dialog, WM_CLOSE, 0, 0);
      }
    });
    EXPECT_EQ(form.ShowModalOk(), c.ok) << c.how;
    driver.join();
    if (c.ok) ++requests;
    EXPECT_EQ(service.Requests().size(), requests) << c.how;
  }
}

TEST(LogDownFormWin32Test, CancelAndTheCloseBoxEndTheDialogWithoutAFetch) {
  StandInService service("form-cancel");
  struct Case {
    const char* how;
    std::function<void(TLogDownForm&, HWND)> end;
  } cases[] = {
      {"Cancel", [](TLogDownForm& form, HWND) { Click(form.CancelButton); }},
      {"close box", [](TLogDownForm&, HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
      {"Escape",
       [](TLogDownForm& form, HWND) { PostMessageW(form.TimeSpinEdit.Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }},
      {"Alt+C", [](TLogDownForm&, HWND dialog) { test::PostKey(dialog, 'C', true); }},
      // The first radio button has the focus and takes no characters.
      {"C alone", [](TLogDownForm&, HWND dialog) { test::PostKey(dialog, 'C'); }},
  };
  for (const auto& c : cases) {
    TLogDownForm form(nullptr, service.Host());
    EXPECT_FALSE(ShowDriven(form, [&](HWND dialog) { c.end(form, dialog); })) << c.how;
  }
  Sleep(300);
  EXPECT_TRUE(service.Requests().empty());
}

}  // namespace
}  // namespace sorvandel
