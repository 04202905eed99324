// Stand-ins for the playback sender and the log fetch dialog that write
// what is asked of them into a shared list of events.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/MessageItem.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "viewer/MainFormPeers.h"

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
  bool ShowModal() override {
    events_.push_back("dialog shown");
    if (ends_ok_) OKButtonClick();
    return ends_ok_;
  }
  void SetRecentMinutes(int minutes) override { events_.push_back("recent " + IntToStr(minutes)); }
  void SetDateRange(TDateTime first, TDateTime last) override {
    events_.push_back("range " + IntToStr(static_cast<long long>(first)) + " " +
                      IntToStr(static_cast<long long>(last)));
  }
  void SetSince(TDateTime date, TDateTime time) override {
    events_.push_back("since " + IntToStr(static_cast<long long>(date)) + " " +
                      IntToStr(static_cast<long long>(time * 86400 + 0.5)) + "s");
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
};

}  // namespace sorvandel::test
