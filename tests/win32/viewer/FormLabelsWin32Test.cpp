// Every label of every form shows its whole text: it is as wide and as high
// as its text in its own font, at its designed place; only the progress
// window's label keeps its designed rectangle.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "service/LogDownFormUnitWin32.h"
#include "surface/ProgressWindowWin32.h"
#include "viewer/SettingFormUnitWin32.h"
#include "win32/platform/WindowFinder.h"

namespace sorvandel {
namespace {

RECT RectInForm(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct Expected {
  const TLabel& label;
  int left;
  int top;             // of the label, or, for a labelled edit's label,
  bool above = false;  // of its box: the label ends 3 pixels above it
};

void ExpectLabels(const TForm& form, const std::vector<Expected>& expected) {
  int labels = 0;
  for (TControl* control : form.Controls())
    if (dynamic_cast<TLabel*>(control) != nullptr) ++labels;
  EXPECT_EQ(labels, static_cast<int>(expected.size())) << "every label is checked";
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.label.Text());
    const RECT r = RectInForm(e.label.Handle());
    const SIZE extent = test::ShownTextExtent(e.label.Handle());
    EXPECT_EQ(r.right - r.left, extent.cx);
    EXPECT_EQ(r.bottom - r.top, extent.cy);
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(e.above ? r.bottom + 3 : r.top, e.top);
  }
}

TEST(FormLabelsWin32Test, EveryLabelIsAsLargeAsItsTextAtItsDesignedPlace) {
  TSettingForm settings(nullptr);
  ExpectLabels(settings, {{settings.LUIDEdit.Label, 8, 24, true},
                          {settings.PageEdit.Label, 8, 68, true},
                          {settings.Label1, 8, 96}});
  TLogDownForm log_down(nullptr, "127.0.0.1:9");
  ExpectLabels(log_down,
               {{log_down.Label1, 136, 45}, {log_down.Label2, 248, 45}, {log_down.Label3, 208, 77}});
}

TEST(FormLabelsWin32Test, TheProgressLabelKeepsItsDesignedRectangleWhateverItsText) {
  TfrmProgressWindow window;
  for (const char* text : {"", "プラグインとても長い名前のプラグインファイル.dllを読み込み中...", "x"}) {
    window.SetStatus(text);
    RECT r = RectInForm(window.lblContent.Handle());
    EXPECT_EQ(r.left, 8) << text;
    EXPECT_EQ(r.top, 16) << text;
    EXPECT_EQ(r.right - r.left, 321) << text;
    EXPECT_EQ(r.bottom - r.top, 12) << text;
  }
}

}  // namespace
}  // namespace sorvandel
