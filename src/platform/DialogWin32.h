// The small form layer the dialogs are made of: a top-level window of a given
// client size and font, with child controls at pixel rectangles of its client
// area, tab order by creation order, an optional default button (Enter) and
// cancel button (Escape), and a modal loop that ends on a modal result.
//
// The form's modal loop gives the keyboard its dialog meaning: Tab, Enter and
// Escape through the dialog manager, and the controls' mnemonics (see
// IsMnemonicMessage), the arrow keys (IsArrowMessage) and Escape in a memo
// through the form itself, which also moves the focus where a control asks
// for it with WM_NEXTDLGCTL (a multi-line edit box on Tab), as a dialog
// does.
//
// A form and its controls exist as windows from construction on, hidden
// until shown, so that a caller may set and read the controls and run a
// button's handler without ever showing the form.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/HandleWin32.h"
#include "platform/WindowWin32.h"

namespace sorvandel {

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TFontSpec {
  std::string Name = "ＭＳ Ｐゴシック";  // Shift_JIS
  int Height = -12;                      // LOGFONT height: negative is the character height in pixels
  BYTE CharSet = SHIFTJIS_CHARSET;
};

// The font as the forms make it: normal weight, the system's defaults for
// the rest.
LOGFONTW LogFontFrom(const TFontSpec& font);
HFONT CreateFontFrom(const TFontSpec& font);

struct TBounds {
  int Left, Top, Width, Height;
};

class TForm;

class TControl {
 public:
  TControl(TForm& form, const wchar_t* window_class, DWORD style, DWORD ex_style, const TBounds& bounds,
           const std::string& text);
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return hwnd_; }
  int Id() const { return id_; }
  TForm& Form() const { return form_; }
  // Shift_JIS text of the window.
  std::string Text() const;
  void SetText(const std::string& text);
  void SetEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }
  void SetFocus() { ::SetFocus(hwnd_); }

  // WM_COMMAND and WM_NOTIFY from this control, forwarded by its form.
  virtual void OnCommand(WORD /*code*/) {}
  virtual LRESULT OnNotify(NMHDR* /*header*/) { return 0; }

 private:
  TForm& form_;
  int id_;
  HWND hwnd_;
};

// A label sizes itself to its text in its font, as it shows it (an "&"
// marks the mnemonic and takes no room), whenever the text is set; `bounds`
// then give only its left and top. A label made without `auto_size` keeps
// the given rectangle.
class TLabel : public TControl {
 public:
  TLabel(TForm& form, const TBounds& bounds, const std::string& caption, bool auto_size = true);
  void SetText(const std::string& text);
  // The size of the text as shown, in the label's font.
  SIZE TextSize() const;
  // The control that the caption's mnemonic moves the focus to; with none,
  // the mnemonic does nothing.
  TControl* FocusControl = nullptr;

 private:
  void AdjustSize();
  bool auto_size_;
};

class TButton : public TControl {
 public:
  // A click sets the form's modal result to `modal_result` (when not
  // mrNone) and then runs OnClick, which may set it back to mrNone.
  TButton(TForm& form, const TBounds& bounds, const std::string& caption, TModalResult modal_result = mrNone);
  void Click();
  std::function<void()> OnClick;
  TModalResult ModalResult;
  void OnCommand(WORD code) override;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(TForm& form, const TBounds& bounds, const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  std::function<void()> OnClick;
  void OnCommand(WORD code) override;
};

// Radio buttons of one form form one group: checking one unchecks the others.
class TRadioButton : public TControl {
 public:
  TRadioButton(TForm& form, const TBounds& bounds, const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  void OnCommand(WORD code) override;
};

class TEdit : public TControl {
 public:
  TEdit(TForm& form, const TBounds& bounds, const std::string& text = "", DWORD extra_style = 0);
  // Fires on every change of the text, typed or set.
  std::function<void()> OnChange;
  void OnCommand(WORD code) override;
};

// A multi-line edit box; its text holds CR LF between lines.
class TMemo : public TEdit {
 public:
  TMemo(TForm& form, const TBounds& bounds);
};

// An edit box with its label above it (3 pixels between them), at the edit
// box's left edge and sized to its text; `bounds` are those of the edit box.
// The label's mnemonic moves the focus to the edit box.
class TLabeledEdit {
 public:
  TLabeledEdit(TForm& form, const TBounds& bounds, const std::string& label);
  TLabel Label;
  TEdit Edit;
};

// An integer spin edit: an edit box with up and down arrows inside its
// rectangle. Its value is the text read as a decimal integer, the minimum
// when the text is none; setting it, and leaving the box after typing,
// bring it into the range.
class TSpinEdit : public TControl {
 public:
  TSpinEdit(TForm& form, const TBounds& bounds, int min_value, int max_value, int value);
  int Value() const;
  void SetValue(int value);
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  std::function<void()> OnChange;
  void OnCommand(WORD code) override;

 private:
  int Clamp(int value) const;
  int min_, max_;
  HWND updown_;
};

// An editable drop-down list.
class TComboBox : public TControl {
 public:
  TComboBox(TForm& form, const TBounds& bounds, const std::vector<std::string>& items);
  int ItemIndex() const;  // -1: none
  void SetItemIndex(int index);
  int Count() const;
  // Fires when the user picks an item or types.
  std::function<void()> OnChange;
  void OnCommand(WORD code) override;
};

// A date picker (short date format, drop-down calendar) or a time picker.
class TDateTimePicker : public TControl {
 public:
  enum TKind { dtkDate, dtkTime };
  TDateTimePicker(TForm& form, const TBounds& bounds, TKind kind);
  // A date picker holds a date at 00:00; a time picker a time of day on day
  // zero. Setting keeps to that: the other part of the value is dropped.
  TDateTime Value() const;
  void SetValue(TDateTime value);
  // Fires when the user changes the date or time, not when it is set.
  std::function<void()> OnChange;
  LRESULT OnNotify(NMHDR* header) override;

 private:
  TKind kind_;
  bool setting_ = false;
};

enum class TFormPosition {
  Designed,        // at the form's Left and Top on the screen
  DesktopCenter,   // centred on the desktop's work area
  OwnerCenter,     // centred on the owner window, else on the desktop
  MainFormCenter,  // centred on the application's main window, else on the screen
};

struct TFormSpec {
  std::string Caption;  // Shift_JIS
  int ClientWidth = 0, ClientHeight = 0;
  int Left = 0, Top = 0;
  TFormPosition Position = TFormPosition::Designed;
  bool ToolWindow = true;   // a tool-window caption, fixed size
  bool Borderless = false;  // no border and no caption bar at all
  bool TopMost = false;
  TFontSpec Font;
};

// A form of the given caption and client size, placed by `position` (at
// `left` and `top` when designed), with the other members as they are by
// default.
TFormSpec FormSpec(const std::string& caption, int client_width, int client_height, TFormPosition position,
                   int left = 0, int top = 0);

class TForm : public TWindow {
 public:
  // The window is made now, hidden, owned by `owner` (may be none).
  TForm(HWND owner, const TFormSpec& spec);
  ~TForm() override;

  // Shows the form, disables its owner and runs a modal loop until the
  // modal result is set; hides the form and returns the result. Closing the
  // form by its close box gives mrCancel.
  int ShowModal();
  // Shows it without a loop of its own.
  void Show();
  void Hide();

  TModalResult ModalResult = mrNone;
  // Enter clicks the default button, Escape the cancel button; with none,
  // the key does nothing. While a button has the focus, however it came
  // there, it is the default in the form's default button's place: it has
  // the default look and Enter clicks it.
  void SetDefaultButton(TButton* button);
  void SetCancelButton(TButton* button) { cancel_button_ = button; }
  TButton* DefaultButton() const { return default_button_; }
  TButton* CancelButton() const { return cancel_button_; }

  HFONT Font() const { return font_.Get(); }
  HWND Owner() const { return owner_; }
  const std::vector<TControl*>& Controls() const { return controls_; }
  TControl* FindControl(HWND hwnd) const;

  // Used by the controls: the id of a new control.
  int Register(TControl* control);

  // Carries out the mnemonic that `msg` types, if it is one of this form's;
  // true when the message is used up and goes no further. A mnemonic is the
  // character after a single "&" in the caption of a label (then it moves the
  // focus to the label's FocusControl), a button, a check box or a radio
  // button (then it focuses and presses the control, as a click does). It is
  // typed with Alt (WM_SYSCHAR) wherever the focus is, and alone (WM_CHAR)
  // when the focused control takes no characters. Letters match whatever
  // their case. Controls that are disabled or hidden, or whose label's
  // control is, are passed over, and a label without a control does nothing.
  // Where several controls share the character, each press moves the focus
  // to the next of them after the focused control, round the form, and
  // presses nothing.
  bool IsMnemonicMessage(const MSG& msg);

  // Carries out the arrow key that `msg` presses on one of this form's
  // controls that takes no arrows of its own; true when it is used up. The
  // radio buttons of the form are one group: on one of them, Right and
  // Down move to the next radio button in use, Left and Up to the previous,
  // round the group, and the one reached takes the focus and is checked as
  // a click checks it. On a button or a check box the arrows move the focus
  // to the next or previous control, as Tab and Shift+Tab do. Edit boxes,
  // spin edits, combo boxes and date pickers keep the arrows for
  // themselves.
  bool IsArrowMessage(const MSG& msg);

  // Escape in a memo means what it means elsewhere in the form (the cancel
  // button's click, or nothing); the edit box alone would close the form.
  // True when `msg` is that key and is used up.
  bool IsMemoEscapeMessage(const MSG& msg);

  // Enter on a button of the form clicks that button; true when `msg` is
  // that key and is used up.
  bool IsButtonEnterMessage(const MSG& msg);

  // The button that Enter clicks now: the focused button, else the default
  // button (may be none).
  TButton* ActiveDefaultButton() const;
  // Gives the active default button the default look and every other
  // button the plain one (a button whose look is right is left alone).
  void ShowDefaultLook();

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  HWND owner_;
  ScopedFont font_;
  std::vector<TControl*> controls_;
  TButton* default_button_ = nullptr;
  TButton* cancel_button_ = nullptr;
  HWND focus_ = nullptr;  // restored when the form is activated again
};

}  // namespace sorvandel
