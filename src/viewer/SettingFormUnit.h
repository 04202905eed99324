// The settings dialog "設定" as the main window uses it, and its OK rule.
// The dialog's window is the shell's (SettingFormUnitWin32).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sorvandel {

class ISettingForm {
 public:
  virtual ~ISettingForm() = default;
  virtual void SetLUID(const std::string& luid) = 0;
  virtual std::string GetLUID() const = 0;
  // The count as decimal text in its edit box, and that text read back.
  virtual void SetPageCount(std::int32_t count) = 0;
  virtual std::int32_t GetPageCount() const = 0;
  // The memo's whole text: one shared-memory name a line.
  virtual void SetFMONames(const std::string& text) = 0;
  virtual std::string GetFMONames() const = 0;
  virtual void SetPlayEnabled(bool enabled) = 0;
  virtual bool GetPlayEnabled() const = 0;
  // Modal; true when it ended with OK.
  virtual bool ShowModal() = 0;
};

// The OK button's rule: the dialog ends with OK only for a page count text
// that is a whole number of at least 1; that number, or nothing.
std::optional<std::int32_t> AcceptedPageCount(const std::string& text);

}  // namespace sorvandel
