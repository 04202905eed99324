#include "service/LogDownFormUnitWin32.h"

#include <cmath>

namespace sorvandel {

TDateTime NowLocal() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  TDateTime value = 0;
  TryEncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, value);
  return value + st.wMilliseconds / 86400000.0;
}

TLogDownForm::TLogDownForm(HWND owner, std::string service_host)
    : TForm(owner, FormSpec("条件指定", 287, 132, TFormPosition::Designed, 196, 270)),
      TimeRadioButton(*this, {24, 8, 41, 17}, "過去"),
      TimeSpinEdit(*this, {72, 8, 49, 21}, kTimeSpinEditMin, kTimeSpinEditMax, kTimeSpinEditMin),
      UnitComboBox(*this, {120, 8, 57, 20}, {kTimeUnitItems[0], kTimeUnitItems[1], kTimeUnitItems[2]}),
      DateRadioButton(*this, {24, 40, 25, 17}, ""),
      DateTimePicker1(*this, {48, 40, 89, 20}, TDateTimePicker::dtkDate),
      Label1(*this, {136, 45, 22, 12}, "から"),
      DateTimePicker2(*this, {160, 40, 89, 20}, TDateTimePicker::dtkDate),
      Label2(*this, {248, 45, 22, 12}, "まで"),
      FromRadioButton(*this, {24, 72, 25, 17}, ""),
      DateTimePicker3(*this, {48, 72, 89, 20}, TDateTimePicker::dtkDate),
      DateTimePicker4(*this, {136, 72, 73, 20}, TDateTimePicker::dtkTime),
      Label3(*this, {208, 77, 22, 12}, "から"),
      OKButton(*this, {128, 104, 75, 25}, "&OK", mrOk),
      CancelButton(*this, {208, 104, 75, 25}, "キャンセル(&C)", mrCancel),
      ServiceHost(std::move(service_host)) {
  TimeRadioButton.SetChecked(true);
  UnitComboBox.SetItemIndex(0);
  TimeSpinEdit.OnChange = [this] { TimeSpinEditChange(); };
  UnitComboBox.OnChange = [this] { TimeSpinEditChange(); };
  DateTimePicker1.OnChange = [this] { DateTimePicker1Change(); };
  DateTimePicker2.OnChange = [this] { DateTimePicker1Change(); };
  DateTimePicker3.OnChange = [this] { DateTimePicker3Change(); };
  DateTimePicker4.OnChange = [this] { DateTimePicker3Change(); };
  OKButton.OnClick = [this] { OKButtonClick(); };
  SetDefaultButton(&OKButton);
  SetCancelButton(&CancelButton);
  FormCreate();
}

void TLogDownForm::FormCreate() {
  const TDateTime now = NowLocal();
  const TDateTime today = std::trunc(now);
  DateTimePicker1.SetValue(today);
  DateTimePicker2.SetValue(today);
  DateTimePicker3.SetValue(today);
  DateTimePicker4.SetValue(now - today);
}

TLogDownControls TLogDownForm::Controls() const {
  TLogDownControls c;
  c.Checked = TimeRadioButton.Checked()   ? TLogSpanChoice::Time
              : FromRadioButton.Checked() ? TLogSpanChoice::From
                                          : TLogSpanChoice::Date;
  c.TimeSpinEdit = TimeSpinEdit.Value();
  c.UnitComboBox = UnitComboBox.ItemIndex();
  c.DateTimePicker1 = DateTimePicker1.Value();
  c.DateTimePicker2 = DateTimePicker2.Value();
  c.DateTimePicker3 = DateTimePicker3.Value();
  c.DateTimePicker4 = DateTimePicker4.Value();
  return c;
}

void TLogDownForm::SetControls(const TLogDownControls& c) {
  // The values first: setting the spin edit checks the past span.
  TimeSpinEdit.SetValue(c.TimeSpinEdit);
  UnitComboBox.SetItemIndex(c.UnitComboBox);
  DateTimePicker1.SetValue(c.DateTimePicker1);
  DateTimePicker2.SetValue(c.DateTimePicker2);
  DateTimePicker3.SetValue(c.DateTimePicker3);
  DateTimePicker4.SetValue(c.DateTimePicker4);
  switch (c.Checked) {
    case TLogSpanChoice::Time:
      TimeRadioButton.SetChecked(true);
      break;
    case TLogSpanChoice::Date:
      DateRadioButton.SetChecked(true);
      break;
    case TLogSpanChoice::From:
      FromRadioButton.SetChecked(true);
      break;
  }
}

void TLogDownForm::OKButtonClick() {
  // The query first: a span that overflows sends nothing.
  const std::string path = FetchLogPath(Controls(), NowLocal());
  THttpClient client;
  client.Timeouts = FetchTimeouts;
  client.Deadline = FetchDeadline;
  FLogText = client.Get(ServiceHost, path);
}

std::unique_ptr<ILogDownForm> TLogDownFormFactory::Create(const std::string& service_host) {
  return std::make_unique<TLogDownForm>(owner_, service_host);
}

}  // namespace sorvandel
