// The main window's creation and destruction, the plug-in directory, the
// browser's size in its panel, the load state and the exit command.
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {

TMainForm* MainForm = nullptr;

namespace {

const char kPluginPrompt[] = "プラグインディレクトリを設定して下さい";

}  // namespace

void TMainForm::ShowHandlerError(const std::exception& error) { View->ShowError(ExceptionMessage(error)); }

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
  // Without a window to ask, the bounds read at start-up go back as they
  // came: a failed call's numbers would open a strip next time.
  if (const std::optional<TFormBounds> bounds = View->Bounds()) {
    FormLeft = bounds->Left;
    FormTop = bounds->Top;
    FormWidth = bounds->Width;
    FormHeight = bounds->Height;
  }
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
  // The browser leaves this much of the panel's width free.
  constexpr int kBrowserWidthMargin = 10;
  const TSize panel = View->BrowserPanelSize();
  View->SetBrowserSize(TSize{panel.Width - kBrowserWidthMargin, panel.Height});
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
