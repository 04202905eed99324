// A stand-in for the main window: records, in order, everything the core
// asks of it, and answers the dialogs and Yes/No questions from a script.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/MainFormUnit.h"
#include "viewer/SettingFormUnit.h"

namespace sorvandel::test {

// The settings dialog: keeps what it was filled with; `user` plays the
// user, editing the fields and answering whether the dialog ends with OK.
class FakeSettingForm : public ISettingForm {
 public:
  void SetLUID(const std::string& luid) override { LUID = luid; }
  std::string GetLUID() const override { return LUID; }
  void SetPageCount(std::int32_t count) override { PageCount = count; }
  std::int32_t GetPageCount() const override { return PageCount; }
  void SetFMONames(const std::string& text) override { FMONames = text; }
  std::string GetFMONames() const override { return FMONames; }
  void SetPlayEnabled(bool enabled) override { PlayEnabled = enabled; }
  bool GetPlayEnabled() const override { return PlayEnabled; }
  bool ShowModal() override { return user ? user(*this) : false; }

  std::string LUID, FMONames;
  std::int32_t PageCount = 0;
  bool PlayEnabled = false;
  std::function<bool(FakeSettingForm&)> user;
};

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
  void ShowRenderingMode(bool emulation) override {
    calls.push_back(emulation ? "checked emulation" : "checked left");
  }
  std::optional<TFormBounds> Bounds() override { return bounds; }
  void SetBounds(const TFormBounds& b) override {
    bounds = b;
    calls.push_back("bounds " + std::to_string(b.Left) + "," + std::to_string(b.Top) + " " +
                    std::to_string(b.Width) + "x" + std::to_string(b.Height));
  }
  TSize BrowserPanelSize() override { return panel; }
  void SetBrowserSize(const TSize& size) override {
    calls.push_back("browser " + std::to_string(size.Width) + "x" + std::to_string(size.Height));
  }
  bool ChoosePluginFile(std::string& path) override {
    calls.push_back("open dialog");
    if (!plugin_file) return false;
    path = *plugin_file;
    return true;
  }
  bool ChoosePageFont(std::string& family) override {
    calls.push_back("font dialog");
    if (!font_choice) return false;
    family = *font_choice;
    return true;
  }
  std::unique_ptr<ISettingForm> NewSettingForm() override {
    calls.push_back("setting dialog");
    auto form = std::make_unique<FakeSettingForm>();
    form->user = setting_user;
    return form;
  }
  void OpenInShell(const std::string& target, TShellOpenKind kind) override {
    calls.push_back(std::string(kind == TShellOpenKind::Link ? "shell link " : "shell site ") + target);
  }
  void Terminate() override { calls.push_back("terminate"); }

  // The calls whose text begins with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) found.push_back(c);
    return found;
  }

  std::vector<std::string> targets;  // the Navigate targets alone
  std::vector<std::string> calls;    // every call, in order
  std::string status;
  std::deque<bool> yes_no_answers;    // No when empty
  std::optional<TFormBounds> bounds;  // none: no window to ask
  TSize panel{428, 282};
  std::optional<std::string> plugin_file;              // none: the open dialog is cancelled
  std::optional<std::string> font_choice;              // none: the font dialog is cancelled
  std::function<bool(FakeSettingForm&)> setting_user;  // none: cancelled
};

}  // namespace sorvandel::test
