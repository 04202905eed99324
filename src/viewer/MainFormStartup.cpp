// The main window's creation and destruction, the plug-in directory, the
// browser's size in its panel, the load state and the exit command.
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "script/PatternFile.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

TMainForm* MainForm = nullptr;

namespace {

const char kPluginPrompt[] = "プラグインディレクトリを設定して下さい";

// The directory part of a path with its trailing delimiter; a second byte
// 0x5C of a Shift_JIS character is no backslash.
std::string ExtractFilePath(const std::string& path) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < path.size(); i += CharLength(path, i)) {
    char c = path[i];
    if (c == '\\' || c == '/' || c == ':') end = i + 1;
  }
  return path.substr(0, end);
}

}  // namespace

void TMainForm::ShowHandlerError(const std::exception& error) {
  const auto* ours = dynamic_cast<const Exception*>(&error);
  View->ShowError(ours != nullptr ? ours->Message() : error.what());
}

void TMainForm::FormCreate() {
  try {
    ReadSettings();
    // Said once, for the whole session: nothing will be saved.
    if (SettingsUnreadable) View->ShowError(SettingsUnreadableText());
    View->ShowRenderingMode(EmulationMenuChecked);
    View->SetBounds(TFormBounds{FormLeft, FormTop, FormWidth, FormHeight});
    BrowserPanelResize();
    // Before the window is first shown: the caller shows it afterwards. Not
    // for a file that is there but was not read: this is no first start,
    // and the choice could not be saved.
    if (FSppDir.empty() && !SettingsUnreadable) {
      View->ShowMessage(kPluginPrompt);
      PluginSetMenuClick();
    }
    SsParser.TagPattern = LoadPatternFile(ProgramDir + "tagpat.txt");
    SsParser.MetaPattern = LoadPatternFile(ProgramDir + "metapat.txt");
    // The sender's constructor copies FFMONames, read above. Nothing can be
    // queued before its name is set: queuing needs the message loop.
    if (NewPlaybackSender) FDirectSSTP = NewPlaybackSender();
    if (FDirectSSTP) FDirectSSTP->SetSenderName(kApplicationTitle);
  } catch (const std::exception& e) {
    ShowHandlerError(e);
  }
}

void TMainForm::FormDestroy() {
  const TFormBounds bounds = View->Bounds();
  FormLeft = bounds.Left;
  FormTop = bounds.Top;
  FormWidth = bounds.Width;
  FormHeight = bounds.Height;
  try {
    WriteSettings();
  } catch (const std::exception& e) {
    ShowHandlerError(e);
  }
  // The sender reads FFMONames and the queued records until its thread has
  // ended; both outlive this.
  FDirectSSTP.reset();
}

void TMainForm::PluginSetMenuClick() {
  std::string file;
  if (!View->ChoosePluginFile(file)) return;
  FSppDir = ExtractFilePath(file);
  if (LoadPlugins) LoadPlugins(FSppDir);
  WriteSppDir();
}

void TMainForm::BrowserPanelResize() {
  const TSize panel = View->BrowserPanelSize();
  View->SetBrowserSize(TSize{panel.Width - 10, panel.Height});
}

void TMainForm::MozillaBrowserDownloadBegin() {
  View->SetStatusText("読み込み中...");
  View->SetBusyCursor(true);
}

void TMainForm::MozillaBrowserDownloadComplete() {
  View->SetStatusText("読み込み完了");
  View->SetBusyCursor(false);
}

void TMainForm::ExitMenuClick() { View->Terminate(); }

}  // namespace sorvandel
