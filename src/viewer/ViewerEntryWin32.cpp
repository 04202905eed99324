#include "viewer/ViewerEntryWin32.h"

#include <vector>

#include "editions/Edition.h"
#include "ghost/DirectSstpSendWin32.h"
#include "platform/ApplicationWin32.h"
#include "platform/CodePageWin32.h"
#include "platform/ComWin32.h"
#include "platform/CommandLine.h"
#include "platform/MainThreadWin32.h"
#include "service/HttpThreadWin32.h"
#include "service/LogDownFormUnitWin32.h"
#include "surface/SppListWin32.h"

namespace sorvandel {

namespace {

// The program's directory with its trailing backslash.
std::string ProgramDirectory() {
  std::wstring path(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(n);
  path.erase(path.find_last_of(L"\\/") + 1);
  return WideToShiftJis(path);
}

}  // namespace

TViewerEdition VelmoriaIeViewer() {
  return TViewerEdition{InternetExplorerEdition(), TBrowserControl::WebBrowser, 0};
}

TViewerEdition VelmoriaMozillaViewer() {
  return TViewerEdition{MozillaEdition(), TBrowserControl::Mozilla, 8};
}

int RunViewer(const TViewerEdition& edition, const TMainWindowWrappers& wrappers) {
  // The application: OLE for the browser control, the main thread's
  // hidden window for synchronised calls, and the title that captions
  // the message boxes and names the settings file.
  ScopedOleInitialize ole;
  InitMainThread();
  Application::SetTitle(kApplicationTitle);
  try {
    // The workers free themselves; a request still running at the end is
    // abandoned with the process.
    static THttpWorkersWin32 workers;
    auto window = std::make_unique<TMainWindow>(ProgramDirectory(), edition, wrappers);
    TMainForm& form = window->Form();
    TLogDownFormFactory log_down_forms(window->Handle());
    form.HttpWorkers = &workers;
    form.LogDownForms = &log_down_forms;
    form.SurfacePictures = &SppPluginList;
    form.LoadPlugins = [](const std::string& dir) { SppPluginList.LoadFrom(dir); };
    // The sender keeps a reference to the name list, which outlives it.
    form.NewPlaybackSender = [&form]() -> std::unique_ptr<IPlaybackSender> {
      return std::make_unique<TDirectSSTP>(false, form.FFMONames);
    };
    // The playback sender made in FormCreate reaches the form through it.
    MainForm = &form;
    window->FormCreate();
    window->Show();
    std::vector<std::string> params = SplitCommandLine(WideToShiftJis(GetCommandLineW()));
    if (params.size() > 1)
      window->Form().ProcessCommandLine(std::vector<std::string>(params.begin() + 1, params.end()));
    Application::Run();
    window->FormDestroy();
    window.reset();
    MainForm = nullptr;
  } catch (...) {
    Application::HandleCurrentException();
    MainForm = nullptr;
    return 1;
  }
  return 0;
}

}  // namespace sorvandel
