#include "platform/DialogWin32.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/ApplicationWin32.h"
#include "platform/CodePageWin32.h"
#include "platform/SysUtils.h"

namespace sorvandel {

namespace {

const int kFirstControlId = 1000;

wchar_t UpperChar(wchar_t c) {
  // CharUpperW takes a single character in the low word of its argument.
  return static_cast<wchar_t>(reinterpret_cast<ULONG_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(c))));
}

void InitControls() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                           ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  done = true;
}

// The mnemonic of a window's caption, upper-cased: the character after the
// first "&" that is not part of a doubled "&&"; 0 when there is none.
wchar_t MnemonicOf(HWND window) {
  wchar_t text[256];
  const int length = GetWindowTextW(window, text, 256);
  for (int i = 0; i + 1 < length; ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return UpperChar(text[i + 1]);
  }
  return 0;
}

bool Usable(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

// Gives a control the focus as the dialog manager does on Tab: an edit box
// comes with its whole text selected.
void FocusAsByKeyboard(HWND control) {
  ::SetFocus(control);
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

RECT WorkArea() {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

LOGFONTW LogFontFrom(const TFontSpec& font) {
  LOGFONTW lf{};
  lf.lfHeight = font.Height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = font.CharSet;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  std::wstring name = ShiftJisToWide(font.Name);
  name.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return lf;
}

HFONT CreateFontFrom(const TFontSpec& font) {
  const LOGFONTW lf = LogFontFrom(font);
  return CreateFontIndirectW(&lf);
}

TFormSpec FormSpec(const std::string& caption, int client_width, int client_height, TFormPosition position,
                   int left, int top) {
  TFormSpec spec;
  spec.Caption = caption;
  spec.ClientWidth = client_width;
  spec.ClientHeight = client_height;
  spec.Left = left;
  spec.Top = top;
  spec.Position = position;
  return spec;
}

// --- TControl

TControl::TControl(TForm& form, const wchar_t* window_class, DWORD style, DWORD ex_style,
                   const TBounds& bounds, const std::string& text)
    : form_(form), id_(form.Register(this)) {
  hwnd_ =
      CreateWindowExW(ex_style, window_class, ShiftJisToWide(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                      bounds.Left, bounds.Top, bounds.Width, bounds.Height, form.Handle(),
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font()), FALSE);
}

std::string TControl::Text() const {
  int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return WideToShiftJis(text);
}

void TControl::SetText(const std::string& text) { SetWindowTextW(hwnd_, ShiftJisToWide(text).c_str()); }

// --- Simple controls

TLabel::TLabel(TForm& form, const TBounds& bounds, const std::string& caption, bool auto_size)
    : TControl(form, L"STATIC", SS_LEFT, 0, bounds, caption), auto_size_(auto_size) {
  AdjustSize();
}

void TLabel::SetText(const std::string& text) {
  TControl::SetText(text);
  AdjustSize();
}

SIZE TLabel::TextSize() const {
  const int length = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(std::max(GetWindowTextW(Handle(), text.data(), length + 1), 0)));
  ScopedWindowDc dc(Handle());
  ScopedSelectObject font(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
  // Measured as the control draws it: one line, the "&" taken as a mark.
  RECT r{0, 0, 0, 0};
  DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_LEFT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void TLabel::AdjustSize() {
  if (!auto_size_) return;
  const SIZE size = TextSize();
  SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TButton::TButton(TForm& form, const TBounds& bounds, const std::string& caption, TModalResult modal_result)
    : TControl(form, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, bounds, caption), ModalResult(modal_result) {}

void TButton::Click() {
  if (ModalResult != mrNone) Form().ModalResult = ModalResult;
  if (OnClick) OnClick();
}

void TButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

TCheckBox::TCheckBox(TForm& form, const TBounds& bounds, const std::string& caption)
    : TControl(form, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, bounds, caption) {}

bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::OnCommand(WORD code) {
  if (code == BN_CLICKED && OnClick) OnClick();
}

TRadioButton::TRadioButton(TForm& form, const TBounds& bounds, const std::string& caption)
    : TControl(form, L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, 0, bounds, caption) {}

bool TRadioButton::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TRadioButton::SetChecked(bool checked) {
  if (checked) {
    for (TControl* control : Form().Controls()) {
      auto* other = dynamic_cast<TRadioButton*>(control);
      if (other != nullptr && other != this) SendMessageW(other->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::OnCommand(WORD code) {
  if (code == BN_CLICKED) SetChecked(true);
}

TEdit::TEdit(TForm& form, const TBounds& bounds, const std::string& text, DWORD extra_style)
    : TControl(form, L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP | extra_style, WS_EX_CLIENTEDGE, bounds, text) {}

void TEdit::OnCommand(WORD code) {
  if (code == EN_CHANGE && OnChange) OnChange();
}

TMemo::TMemo(TForm& form, const TBounds& bounds)
    : TEdit(form, bounds, "", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL) {}

TLabeledEdit::TLabeledEdit(TForm& form, const TBounds& bounds, const std::string& label)
    : Label(form, TBounds{bounds.Left, bounds.Top, 0, 0}, label), Edit(form, bounds) {
  Label.FocusControl = &Edit;
  // Its height known now, the label goes up to stand 3 pixels above the box.
  RECT r;
  GetWindowRect(Label.Handle(), &r);
  SetWindowPos(Label.Handle(), nullptr, bounds.Left, bounds.Top - (r.bottom - r.top) - 3, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- TSpinEdit

TSpinEdit::TSpinEdit(TForm& form, const TBounds& bounds, int min_value, int max_value, int value)
    : TControl(form, L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, bounds, IntToStr(value)),
      min_(min_value),
      max_(max_value) {
  // Right-aligned to its buddy, the arrows take their room from the edit
  // box, so the two together keep the given rectangle.
  updown_ = CreateWindowExW(
      0, UPDOWN_CLASSW, L"",
      WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_SETBUDDYINT, 0, 0, 0, 0,
      form.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle()), 0);
  SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(min_value), static_cast<LPARAM>(max_value));
  SetValue(value);
}

int TSpinEdit::Clamp(int value) const {
  if (max_ == min_) return value;
  return std::min(std::max(value, min_), max_);
}

int TSpinEdit::Value() const {
  std::optional<std::int32_t> value = TryStrToInt(Text());
  return value ? *value : min_;
}

void TSpinEdit::SetValue(int value) {
  value = Clamp(value);
  SendMessageW(updown_, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
  SetText(IntToStr(value));
}

void TSpinEdit::OnCommand(WORD code) {
  if (code == EN_CHANGE && OnChange) OnChange();
  if (code == EN_KILLFOCUS) {
    int value = Value();
    if (Clamp(value) != value) SetValue(value);
  }
}

// --- TComboBox

namespace {

// A combo box's window height includes its dropped-down list, this tall.
constexpr int kComboListHeight = 150;

}  // namespace

TComboBox::TComboBox(TForm& form, const TBounds& bounds, const std::vector<std::string>& items)
    : TControl(form, L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0,
               TBounds{bounds.Left, bounds.Top, bounds.Width, bounds.Height + kComboListHeight}, "") {
  for (const std::string& item : items)
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ShiftJisToWide(item).c_str()));
}

int TComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) {
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

void TComboBox::OnCommand(WORD code) {
  if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && OnChange) OnChange();
}

// --- TDateTimePicker

TDateTimePicker::TDateTimePicker(TForm& form, const TBounds& bounds, TKind kind)
    : TControl(form, DATETIMEPICK_CLASSW,
               WS_TABSTOP | (kind == dtkDate ? DTS_SHORTDATEFORMAT : DTS_TIMEFORMAT), 0, bounds, ""),
      kind_(kind) {}

TDateTime TDateTimePicker::Value() const {
  SYSTEMTIME st{};
  if (SendMessageW(Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return 0;
  TDateTime value = 0;
  if (kind_ == dtkDate) {
    TryEncodeDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0, value);
    return value;
  }
  return (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond + st.wMilliseconds / 1000.0) / 86400.0;
}

void TDateTimePicker::SetValue(TDateTime value) {
  TDateTimeParts parts = DecodeDateTime(value);
  SYSTEMTIME st{};
  if (kind_ == dtkDate) {
    st.wYear = static_cast<WORD>(parts.Year);
    st.wMonth = static_cast<WORD>(parts.Month);
    st.wDay = static_cast<WORD>(parts.Day);
  } else {
    // A time picker still needs a valid date to carry its time of day.
    st.wYear = 2000;
    st.wMonth = 1;
    st.wDay = 1;
    st.wHour = static_cast<WORD>(parts.Hour);
    st.wMinute = static_cast<WORD>(parts.Minute);
    st.wSecond = static_cast<WORD>(parts.Second);
    st.wMilliseconds = static_cast<WORD>(parts.MilliSecond);
  }
  setting_ = true;
  SendMessageW(Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  setting_ = false;
}

LRESULT TDateTimePicker::OnNotify(NMHDR* header) {
  if (header->code == DTN_DATETIMECHANGE && !setting_ && OnChange) OnChange();
  return 0;
}

// --- TForm

TForm::TForm(HWND owner, const TFormSpec& spec) : owner_(owner), font_(CreateFontFrom(spec.Font)) {
  InitControls();
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  DWORD ex_style = WS_EX_CONTROLPARENT;
  if (!spec.Borderless) {
    style |= WS_CAPTION | WS_SYSMENU;
    if (spec.ToolWindow) ex_style |= WS_EX_TOOLWINDOW;
  }
  if (spec.TopMost) ex_style |= WS_EX_TOPMOST;
  RECT frame{0, 0, spec.ClientWidth, spec.ClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int left = spec.Left, top = spec.Top;
  RECT around = WorkArea();
  if (spec.Position == TFormPosition::OwnerCenter && owner != nullptr && IsWindowVisible(owner))
    GetWindowRect(owner, &around);
  if (spec.Position == TFormPosition::MainFormCenter) {
    HWND main_window = Application::MainWindow();
    if (main_window != nullptr && IsWindow(main_window))
      GetWindowRect(main_window, &around);
    else
      around = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  if (spec.Position != TFormPosition::Designed) {
    left = around.left + (around.right - around.left - width) / 2;
    top = around.top + (around.bottom - around.top - height) / 2;
  }
  CreateHandle(L"SorvandelForm", ex_style, style, ShiftJisToWide(spec.Caption), left, top, width, height,
               owner, nullptr);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
}

TForm::~TForm() {
  // The controls' windows go with the form's; the control objects belong
  // to the derived form.
  DestroyHandle();
}

int TForm::Register(TControl* control) {
  controls_.push_back(control);
  return kFirstControlId + static_cast<int>(controls_.size()) - 1;
}

TControl* TForm::FindControl(HWND hwnd) const {
  for (TControl* control : controls_)
    if (control->Handle() == hwnd) return control;
  return nullptr;
}

void TForm::SetDefaultButton(TButton* button) {
  default_button_ = button;
  ShowDefaultLook();
}

TButton* TForm::ActiveDefaultButton() const {
  if (auto* focused = dynamic_cast<TButton*>(FindControl(GetFocus()))) return focused;
  return default_button_;
}

void TForm::ShowDefaultLook() {
  const TButton* active = ActiveDefaultButton();
  for (TControl* control : controls_) {
    if (dynamic_cast<TButton*>(control) == nullptr) continue;
    const LONG_PTR look = control == active ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((GetWindowLongPtrW(control->Handle(), GWL_STYLE) & BS_TYPEMASK) != look)
      SendMessageW(control->Handle(), BM_SETSTYLE, static_cast<WPARAM>(look), TRUE);
  }
}

void TForm::Show() { ShowWindow(Handle(), SW_SHOW); }

void TForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

int TForm::ShowModal() {
  HWND owner = owner_;
  const bool disable_owner = owner != nullptr && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  ModalResult = mrNone;
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  if (HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE)) ::SetFocus(first);
  ShowDefaultLook();

  bool quit = false;
  WPARAM quit_code = 0;
  MSG msg;
  while (ModalResult == mrNone) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The application is ending: the dialog ends as cancelled and the
      // loop outside it sees the request too.
      quit = got == 0;
      quit_code = msg.wParam;
      ModalResult = mrCancel;
      break;
    }
    if (!IsMnemonicMessage(msg) && !IsArrowMessage(msg) && !IsMemoEscapeMessage(msg) &&
        !IsButtonEnterMessage(msg) && !IsDialogMessageW(Handle(), &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Whichever way the focus moved, the default look follows it.
    ShowDefaultLook();
  }
  // The owner comes back before the form goes, so that it is activated.
  if (disable_owner) EnableWindow(owner, TRUE);
  ShowWindow(Handle(), SW_HIDE);
  if (quit) PostQuitMessage(static_cast<int>(quit_code));
  return ModalResult;
}

bool TForm::IsMnemonicMessage(const MSG& msg) {
  if (msg.message != WM_SYSCHAR && msg.message != WM_CHAR) return false;
  if (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd)) return false;
  // Tab, Enter, Escape, Backspace and Space keep their own meanings.
  if (msg.wParam <= L' ') return false;
  if (msg.message == WM_CHAR && msg.hwnd != Handle()) {
    // A plain letter is typed into a control that takes characters.
    MSG copy = msg;
    const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  }
  const wchar_t key = UpperChar(static_cast<wchar_t>(msg.wParam));

  // The controls with this mnemonic that can take it, in tab order, each
  // with the control that its press focuses.
  struct Hit {
    std::size_t index;
    TControl* control;
    TControl* target;
  };
  std::vector<Hit> hits;
  bool known = false;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    TControl* control = controls_[i];
    TControl* target = nullptr;
    if (auto* label = dynamic_cast<TLabel*>(control))
      target = label->FocusControl;
    else if (dynamic_cast<TButton*>(control) || dynamic_cast<TCheckBox*>(control) ||
             dynamic_cast<TRadioButton*>(control))
      target = control;
    else
      continue;
    if (MnemonicOf(control->Handle()) != key) continue;
    known = true;
    if (target != nullptr && Usable(control->Handle()) && Usable(target->Handle()))
      hits.push_back(Hit{i, control, target});
  }
  // A character that no control of the form has as its mnemonic goes on as
  // typed; one whose controls are all out of use is swallowed, so that the
  // dialog manager does not guess a control of its own for it.
  if (!known) return false;
  if (hits.empty()) return true;

  // The focused control's place in the tab order (a combo box has the focus
  // in its edit box).
  HWND focus = GetFocus();
  TControl* focused = nullptr;
  std::size_t place = controls_.size();
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    HWND handle = controls_[i]->Handle();
    if (focus != nullptr && (focus == handle || IsChild(handle, focus))) {
      focused = controls_[i];
      place = i;
      break;
    }
  }
  // The first hit after the focused control, round the form, that moves the
  // focus; the only one when there is one.
  const Hit* chosen = &hits.front();
  if (hits.size() > 1) {
    for (std::size_t step = 1; step <= controls_.size(); ++step) {
      const std::size_t at = (place + step) % (controls_.size() + 1);
      auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& hit) { return hit.index == at; });
      if (it != hits.end() && it->target != focused) {
        chosen = &*it;
        break;
      }
    }
  }
  HWND target = chosen->target->Handle();
  FocusAsByKeyboard(target);
  // A shared mnemonic only moves the focus: the user picks by pressing again.
  if (hits.size() == 1 && chosen->target == chosen->control) SendMessageW(target, BM_CLICK, 0, 0);
  return true;
}

bool TForm::IsArrowMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT && msg.wParam != VK_UP && msg.wParam != VK_DOWN)
    return false;
  // Only the form's own controls: a combo box's edit box is none of them.
  TControl* control = FindControl(msg.hwnd);
  if (control == nullptr) return false;
  MSG copy = msg;
  if (SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy)) &
      (DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
    return false;
  const bool forward = msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN;
  if (dynamic_cast<TRadioButton*>(control) == nullptr) {
    // The form is one group: the arrows step through its controls.
    if (HWND next = GetNextDlgTabItem(Handle(), msg.hwnd, !forward)) FocusAsByKeyboard(next);
    return true;
  }
  // The next radio button in use round the form's radio buttons.
  const auto at = std::find(controls_.begin(), controls_.end(), control);
  const std::size_t count = controls_.size();
  const auto place = static_cast<std::size_t>(at - controls_.begin());
  for (std::size_t step = 1; step < count; ++step) {
    TControl* other = controls_[(forward ? place + step : place + count - step) % count];
    if (dynamic_cast<TRadioButton*>(other) == nullptr || !Usable(other->Handle())) continue;
    ::SetFocus(other->Handle());
    // Checked as a click checks it.
    SendMessageW(other->Handle(), BM_CLICK, 0, 0);
    break;
  }
  return true;
}

bool TForm::IsMemoEscapeMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_ESCAPE) return false;
  if (dynamic_cast<TMemo*>(FindControl(msg.hwnd)) == nullptr) return false;
  // The edit box would close its parent, which a dialog takes for Escape.
  SendMessageW(Handle(), WM_COMMAND, IDCANCEL, 0);
  return true;
}

bool TForm::IsButtonEnterMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
  auto* button = dynamic_cast<TButton*>(FindControl(msg.hwnd));
  if (button == nullptr || !IsWindowEnabled(button->Handle())) return false;
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  return true;
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NEXTDLGCTL: {
      // A multi-line edit box asks its parent for the next control on Tab
      // and Shift+Tab, as it would ask a dialog: a given control when
      // lparam is set, else the next (wparam 0) or previous tab stop.
      HWND target = reinterpret_cast<HWND>(wparam);
      if (LOWORD(lparam) == 0) {
        HWND focus = GetFocus();
        target = GetNextDlgTabItem(Handle(), IsChild(Handle(), focus) ? focus : nullptr, wparam != 0);
      }
      if (target != nullptr && IsChild(Handle(), target)) FocusAsByKeyboard(target);
      return 0;
    }
    case WM_COMMAND: {
      if (lparam != 0) {
        if (TControl* control = FindControl(reinterpret_cast<HWND>(lparam)))
          control->OnCommand(HIWORD(wparam));
        return 0;
      }
      // Enter and Escape, as the dialog manager reports them.
      WORD id = LOWORD(wparam);
      if (id == IDOK && default_button_ != nullptr && IsWindowEnabled(default_button_->Handle()))
        default_button_->Click();
      if (id == IDCANCEL && cancel_button_ != nullptr && IsWindowEnabled(cancel_button_->Handle()))
        cancel_button_->Click();
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (TControl* control = FindControl(header->hwndFrom)) return control->OnNotify(header);
      return 0;
    }
    case DM_GETDEFID: {
      const TButton* active = ActiveDefaultButton();
      return active != nullptr ? MAKELRESULT(active->Id(), DC_HASDEFID) : 0;
    }
    case WM_CLOSE:
      ModalResult = mrCancel;
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        focus_ = GetFocus();
      } else if (focus_ != nullptr && IsChild(Handle(), focus_)) {
        ::SetFocus(focus_);
        return 0;
      }
      break;
  }
  return DefaultHandler(message, wparam, lparam);
}

}  // namespace sorvandel
