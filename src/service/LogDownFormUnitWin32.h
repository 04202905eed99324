// The log fetch dialog "条件指定": the span of the log to fetch (the past N
// hours, days or minutes; a date range; everything since a moment), and the
// fetch itself, a GET on the main thread whose body stays in FLogText.
#pragma once

#include <string>

#include "platform/DialogWin32.h"
#include "service/HttpClientWin32.h"
#include "service/LogDownForm.h"

namespace sorvandel {

class TLogDownForm : public TForm, public ILogDownForm {
 public:
  // The dialog, hidden, with FormCreate done; `service_host` is the
  // setting (host, optionally ":" port).
  TLogDownForm(HWND owner, std::string service_host);

  // In tab order.
  TRadioButton TimeRadioButton;
  TSpinEdit TimeSpinEdit;
  TComboBox UnitComboBox;
  TRadioButton DateRadioButton;
  TDateTimePicker DateTimePicker1;
  TLabel Label1;
  TDateTimePicker DateTimePicker2;
  TLabel Label2;
  TRadioButton FromRadioButton;
  TDateTimePicker DateTimePicker3;
  TDateTimePicker DateTimePicker4;
  TLabel Label3;
  TButton OKButton;
  TButton CancelButton;

  std::string FLogText;
  std::string ServiceHost;
  // The fetch blocks the main thread, and with it the whole program, so a
  // service that accepts and never answers must not hold it for good, nor
  // one that trickles its reply in a byte at a time: each step has its
  // limit, and the whole fetch ends within FetchDeadline milliseconds.
  THttpTimeouts FetchTimeouts{60000, 60000, 60000};
  int FetchDeadline = 120000;

  void FormCreate();
  void TimeSpinEditChange() { TimeRadioButton.SetChecked(true); }
  void DateTimePicker1Change() { DateRadioButton.SetChecked(true); }
  void DateTimePicker3Change() { FromRadioButton.SetChecked(true); }

  // ILogDownForm
  TLogDownControls Controls() const override;
  void SetControls(const TLogDownControls& controls) override;
  void OKButtonClick() override;
  bool ShowModalOk() override { return ShowModal() == mrOk; }
  const std::string& LogText() const override { return FLogText; }
};

// Makes the dialogs with the main window as their owner.
class TLogDownFormFactory : public ILogDownFormFactory {
 public:
  explicit TLogDownFormFactory(HWND owner) : owner_(owner) {}
  std::unique_ptr<ILogDownForm> Create(const std::string& service_host) override;

 private:
  HWND owner_;
};

// The present local date and time.
TDateTime NowLocal();

}  // namespace sorvandel
