// The main window's menu commands: the log loads, the rendering mode, the
// page font, the settings dialog and the version box.
#include "platform/FileIo.h"
#include "platform/StringList.h"
#include "viewer/MainFormUnit.h"
#include "viewer/SettingFormUnit.h"

namespace sorvandel {

namespace {

const char kVersionText[] = "Sorvandel Version 1.0.1.10\r\n配布元サイトを開きますか？";

}  // namespace

void TMainForm::MenuClick(TMenuCommand command) {
  try {
    switch (command) {
      case TMenuCommand::LogShow:
        return LogShowMenuClick();
      case TMenuCommand::LogLoad:
        return LogLoadMenuClick();
      case TMenuCommand::PluginSet:
        return PluginSetMenuClick();
      case TMenuCommand::Font:
        return FontMenuClick();
      case TMenuCommand::Setting:
        return SettingMenuClick();
      case TMenuCommand::Version:
        return VersionMenuClick();
      case TMenuCommand::Exit:
        return ExitMenuClick();
      case TMenuCommand::Emulation:
        return EmulationMenuClick();
      case TMenuCommand::Left:
        return LeftMenuClick();
    }
  } catch (const std::exception& e) {
    ShowHandlerError(e);
  }
}

void TMainForm::LogShowMenuClick() {
  if (LoadPlugins) LoadPlugins(FSppDir);
  if (LogDownForms) {
    std::unique_ptr<ILogDownForm> dialog = LogDownForms->Create(FServiceHost);
    if (dialog->ShowModalOk()) LoadLog(dialog->LogText());
  }
  BrowserPanelResize();
}

void TMainForm::LogLoadMenuClick() {
  if (LoadPlugins) LoadPlugins(FSppDir);
  LoadLog(CrLfLines(ReadFileBytes(ProgramDir + "log.txt")));
}

// Either item flips the mode: the checked one is unchecked and the other
// checked, so a click on the checked item switches too.
void TMainForm::EmulationMenuClick() {
  EmulationMenuChecked = !EmulationMenuChecked;
  View->ShowRenderingMode(EmulationMenuChecked);
}

void TMainForm::LeftMenuClick() { EmulationMenuClick(); }

void TMainForm::FontMenuClick() {
  std::string family;
  if (View->ChoosePageFont(family)) FHtmlFont = family;
}

void TMainForm::SettingMenuClick() {
  std::unique_ptr<ISettingForm> dialog = View->NewSettingForm();
  dialog->SetLUID(FLUID);
  dialog->SetPageCount(FPageCount);
  dialog->SetFMONames(FFMONames.Text());
  dialog->SetPlayEnabled(FPlayEnabled);
  if (!dialog->ShowModal()) return;
  FLUID = dialog->GetLUID();
  FPageCount = dialog->GetPageCount();
  FFMONames.SetText(dialog->GetFMONames());
  FPlayEnabled = dialog->GetPlayEnabled();
}

void TMainForm::VersionMenuClick() {
  if (View->AskYesNo(kVersionText) && !FAuthorSite.empty())
    View->OpenInShell(FAuthorSite, TShellOpenKind::AuthorSite);
}

}  // namespace sorvandel
