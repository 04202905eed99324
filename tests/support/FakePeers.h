// Stand-ins for the playback sender, the log fetch dialog and the HTTP
// workers that write what is asked of them into a shared list of events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ghost/PlaybackSender.h"
#include "model/MessageItem.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "service/HttpDownload.h"
#include "service/LogDownForm.h"

namespace sorvandel::test {

class FakeSender : public IPlaybackSender {
 public:
  explicit FakeSender(std::vector<std::string>& events) : events_(events) {
    events_.push_back("sender made");
  }
  ~FakeSender() override {
    if (on_stop) on_stop();
    events_.push_back("sender stopped");
  }
  void SetSenderName(const std::string& name) override { events_.push_back("sender name " + name); }
  void AddMessage(TMessageItem* record) override {
    queued.push_back(record);
    events_.push_back("queued " + record->ScriptText);
  }
  std::vector<TMessageItem*> queued;
  std::function<void()> on_stop;

 private:
  std::vector<std::string>& events_;
};

class FakeLogDownForm : public ILogDownForm {
 public:
  FakeLogDownForm(std::vector<std::string>& events, std::string reply, bool ends_ok = true,
                  std::string failure = "")
      : events_(events), reply_(std::move(reply)), ends_ok_(ends_ok), failure_(std::move(failure)) {
    events_.push_back("dialog made");
  }
  ~FakeLogDownForm() override { events_.push_back("dialog freed"); }
  bool ShowModalOk() override {
    events_.push_back("dialog shown");
    if (ends_ok_) OKButtonClick();
    return ends_ok_;
  }
  TLogDownControls Controls() const override { return controls_; }
  // Records the span the controls choose, as the fetch would read it.
  void SetControls(const TLogDownControls& c) override {
    controls_ = c;
    switch (c.Checked) {
      case TLogSpanChoice::Time:
        events_.push_back("recent " + IntToStr(c.TimeSpinEdit) + (c.UnitComboBox == 2 ? "" : " unit?"));
        break;
      case TLogSpanChoice::Date:
        events_.push_back("range " + IntToStr(static_cast<long long>(c.DateTimePicker1)) + " " +
                          IntToStr(static_cast<long long>(c.DateTimePicker2)));
        break;
      case TLogSpanChoice::From:
        events_.push_back("since " + IntToStr(static_cast<long long>(c.DateTimePicker3)) + " " +
                          IntToStr(static_cast<long long>(c.DateTimePicker4 * 86400 + 0.5)) + "s");
        break;
    }
  }
  void OKButtonClick() override {
    events_.push_back("fetch");
    if (!failure_.empty()) throw Exception(failure_);
    text_ = reply_;
  }
  const std::string& LogText() const override { return text_; }

 private:
  std::vector<std::string>& events_;
  std::string reply_, text_;
  bool ends_ok_;
  std::string failure_;
  TLogDownControls controls_;
};

// Makes the dialogs with `make`, recording the service host each is for.
class FakeLogDownForms : public ILogDownFormFactory {
 public:
  std::unique_ptr<ILogDownForm> Create(const std::string& service_host) override {
    hosts.push_back(service_host);
    return make();
  }
  std::function<std::unique_ptr<ILogDownForm>()> make;
  std::vector<std::string> hosts;
};

struct StartedWorker {
  std::string host, path, post_data;
  THttpDownloadEvent on_complete, on_error;
};

// Keeps the requests started; `fail_with`, when set, raises instead.
class FakeWorkers : public IHttpWorkers {
 public:
  void Start(const std::string& host, const std::string& path, const std::string& post_data,
             THttpDownloadEvent on_complete, THttpDownloadEvent on_error) override {
    if (fail_with) fail_with();
    started.push_back({host, path, post_data, std::move(on_complete), std::move(on_error)});
  }
  std::vector<StartedWorker> started;
  std::function<void()> fail_with;
};

}  // namespace sorvandel::test
