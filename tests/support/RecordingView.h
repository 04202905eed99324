// A stand-in for the main window: records, in order, everything the core
// asks of it, and answers Yes/No questions from a script.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "viewer/MainFormUnit.h"

namespace sorvandel::test {

class RecordingView : public IMainView {
 public:
  void Navigate(const std::string& target) override {
    targets.push_back(target);
    calls.push_back("navigate " + target);
  }
  void ShowMessage(const std::string& text) override { calls.push_back("message " + text); }
  void ShowError(const std::string& text) override { calls.push_back("error " + text); }
  bool AskYesNo(const std::string& text) override {
    calls.push_back("ask " + text);
    bool answer = !yes_no_answers.empty() && yes_no_answers.front();
    if (!yes_no_answers.empty()) yes_no_answers.pop_front();
    return answer;
  }
  void Beep() override { calls.push_back("beep"); }
  void SetStatusText(const std::string& text) override {
    status = text;
    calls.push_back("status " + text);
  }
  void SetBusyCursor(bool busy) override { calls.push_back(busy ? "cursor busy" : "cursor default"); }

  std::vector<std::string> targets;  // the Navigate targets alone
  std::vector<std::string> calls;    // every call, in order
  std::string status;
  std::deque<bool> yes_no_answers;  // No when empty
};

}  // namespace sorvandel::test
