// The viewer's main window as the core sees it: the settings fields, the
// tokenizer, and the handlers of its menus and browser. The Windows
// shell owns the real window and reaches the core through this class; the
// core reaches the window through IMainView.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ghost/PlaybackSender.h"
#include "model/MessageItem.h"
#include "platform/ApplicationTitle.h"
#include "platform/Classes.h"
#include "platform/DateTime.h"
#include "platform/DateTimeText.h"
#include "platform/StringList.h"
#include "script/SsParser.h"
#include "service/LogDownForm.h"
#include "viewer/LogPager.h"
#include "viewer/MenuCommands.h"

namespace sorvandel {

class TEdition;
class ISurfacePictureSource;
struct THttpDownload;
class IHttpWorkers;
class ILogDownFormFactory;
class ISettingForm;

struct TFormBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The main window's place and size until the settings file gives others
// (the page font and count: viewer/PageTemplate.h).
constexpr TFormBounds kDefaultFormBounds{209, 145, 440, 351};

struct TSize {
  int Width = 0, Height = 0;
};

// The two ways the shell opens an address: a link from a page (the default
// verb, no owner window) or the author's site (the verb "open", owned by the
// main window).
enum class TShellOpenKind { Link, AuthorSite };

// What the core asks of the window. The Windows shell carries each call out;
// the native tests record them. Texts are Shift_JIS.
class IMainView {
 public:
  virtual ~IMainView() = default;
  // Points the embedded browser at a page file (a plain path); the
  // control's failure is raised.
  virtual void Navigate(const std::string& target) = 0;
  // The plain notice: captioned with the application title, one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // The application's error box: title caption, error icon, OK.
  virtual void ShowError(const std::string& text) = 0;
  // Yes and No, captioned with the title; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // The system's default beep.
  virtual void Beep() = 0;
  // The text of the status bar's one panel.
  virtual void SetStatusText(const std::string& text) = 0;
  // The hourglass over the browser while a page loads, or the default one.
  virtual void SetBusyCursor(bool busy) = 0;

  // The checks of the two rendering-mode menu items: exactly one is checked.
  virtual void ShowRenderingMode(bool emulation) = 0;
  // The main window's position and size on the screen; none when there is
  // no window to ask (it could not be made, or is gone) or the system
  // cannot say.
  virtual std::optional<TFormBounds> Bounds() = 0;
  virtual void SetBounds(const TFormBounds& bounds) = 0;
  // The browser's panel, and the browser's size inside it.
  virtual TSize BrowserPanelSize() = 0;
  virtual void SetBrowserSize(const TSize& size) = 0;
  // The plug-in open dialog; false when the user cancels.
  virtual bool ChoosePluginFile(std::string& path) = 0;
  // The font dialog on its own font; false when the user cancels.
  virtual bool ChoosePageFont(std::string& family) = 0;
  // A new settings dialog owned by the window, not yet shown.
  virtual std::unique_ptr<ISettingForm> NewSettingForm() = 0;
  // Hands an address to the system shell; its result is not examined.
  virtual void OpenInShell(const std::string& target, TShellOpenKind kind) = 0;
  // Tells the application to end after the current message.
  virtual void Terminate() = 0;
};

class TMainForm : public TComponent {
 public:
  // `program_dir` ends with the path separator; page files, the settings
  // file and the default surface cache lie there.
  TMainForm(std::string program_dir, const TEdition& edition);
  std::string ClassName() const override { return "TMainForm"; }

  // --- Settings (kept in "Sorvandel.ini" beside the program).
  std::string FSppDir;
  std::string FHtmlFont = kDefaultHtmlFont;
  std::string FLUID;
  std::string FSurfaceCacheDir;                 // ends with the path separator
  std::int32_t FPageCount = kDefaultPageCount;  // at least 1 at all times
  bool FPlayEnabled = false;
  TStringList FFMONames{"Sakura"};
  // The rendering mode: checked is the ghost-placement mode, unchecked the
  // left-aligned one (the left-aligned menu item shows the opposite).
  bool EmulationMenuChecked = true;
  int FormTop = kDefaultFormBounds.Top, FormLeft = kDefaultFormBounds.Left,
      FormWidth = kDefaultFormBounds.Width, FormHeight = kDefaultFormBounds.Height;
  // Read at start-up only, never written.
  std::string FServiceHost = "localhost";  // host, optionally ":" port (80 without)
  std::string FAuthorSite;                 // the version box's web site; empty: none

  std::string SettingsFileName() const;
  // Reads every key with its default; a missing file gives the defaults.
  // A file that is there but stays unreadable for SettingsReadRetry (held
  // by another program) gives them too, and sets SettingsUnreadable.
  void ReadSettings();
  // Writes the keys in the shut-down order, in one replace of the file;
  // raises "%s に書き込めません".
  void WriteSettings() const;
  // Writes the plug-in directory alone, as soon as it was chosen.
  void WriteSppDir() const;
  // The file could not be read: nothing is written to it this session.
  bool SettingsUnreadable = false;
  std::chrono::milliseconds SettingsReadRetry{1500};
  // The notice of an unreadable file: "%s を読み込めません。設定は保存されません".
  std::string SettingsUnreadableText() const;

  // --- Inputs of the pipeline.
  const std::string ProgramDir;
  const TEdition& Edition;
  TFormatSettings FormatSettings;
  ISurfacePictureSource* SurfacePictures = nullptr;  // none: no pictures
  // Never null: until the shell sets its window, a view of no window that
  // shows nothing, answers No and Cancel, and has no bounds to give.
  IMainView* View;
  TSsParser SsParser;

  // --- The log pipeline (viewer/LogPager.h, ScriptRenderer.h), made
  // afresh for each load from the settings of that moment.
  TRenderSettings RenderSettings() const { return {FSurfaceCacheDir, EmulationMenuChecked}; }
  TPageSettings PageSettings() const { return {FHtmlFont, FPageCount, FormatSettings}; }
  TScriptRenderer NewRenderer() { return {SsParser, Edition, SurfacePictures, RenderSettings()}; }
  // The pager's pages are "long<n>.html" beside the program; the records
  // are the form's.
  TLogPager NewLogPager() {
    return {SsParser, Edition, SurfacePictures, RenderSettings(), PageSettings(), PageBasePath()};
  }
  std::string PageBasePath() const { return ProgramDir + "long"; }
  // Parses the log text, writes the page files and points the browser at
  // the first.
  TLogLoadSummary LoadLog(const std::string& log_text);
  std::string ScriptToHtml(const TMessageItem& record) { return NewRenderer().ScriptToHtml(record); }
  static std::int32_t SurfaceNumber(const std::string& tag) { return TScriptRenderer::SurfaceNumber(tag); }
  static bool IsSurfaceTag(const std::string& text) { return TScriptRenderer::IsSurfaceTag(text); }

  // --- Play link.
  std::string BuildPlayUrl(const TMessageItem& record) const;
  TMessageItem* ParsePlayUrl(const std::string& url);

  // --- Surface pictures.
  std::string SurfaceImageTag(int surface, const std::string& ghost) const;
  // True when it saved a picture into the cache.
  bool ExtractSurfaceImage(const std::string& ghost, int surface);

  // --- Service client: the vote and agree requests.
  // The shell fills both: the starter of the requests' HTTP workers, and the
  // maker of log fetch dialogs for the log menu and the command line.
  IHttpWorkers* HttpWorkers = nullptr;
  ILogDownFormFactory* LogDownForms = nullptr;
  // Empty when the request was started; else the text to show.
  std::string SendVote(const std::string& MID, const std::string& VoteType);
  void PostToService(const TStringList& lines);
  // The worker's handlers; they run on the main thread.
  void VoteRequestDone(const THttpDownload& Sender);
  void VoteRequestFailed(const THttpDownload& Sender);

  // --- Playback.
  // The playback sender; the shell makes it at start-up (it reads
  // FFMONames) and resets it at shut-down. Absent when start-up stopped
  // before making it. Declared after FFMONames, so that even a form freed
  // without its shut-down stops the sender before the names and the
  // records go.
  std::unique_ptr<IPlaybackSender> FDirectSSTP;

  // --- Start-up, shut-down, menus, command line and navigation dispatch.
  // Creation handler: settings, the plug-in prompt, the pattern files and
  // the playback sender, in that order; an error ends it at its step and is
  // shown in the error box.
  void FormCreate();
  // Destruction handler: writes the settings, then stops the sender.
  void FormDestroy();
  // Every menu item's click; an error is shown in the error box.
  void MenuClick(TMenuCommand command);
  void LogShowMenuClick();
  void LogLoadMenuClick();
  void PluginSetMenuClick();
  void FontMenuClick();
  void SettingMenuClick();
  void VersionMenuClick();
  void ExitMenuClick();
  void EmulationMenuClick();
  void LeftMenuClick();
  void BrowserPanelResize();
  void MozillaBrowserDownloadBegin();
  void MozillaBrowserDownloadComplete();
  // Decides by the URL what a navigation does; `cancel` comes in false.
  void MozillaBrowserBeforeNavigate2(const std::string& url, bool& cancel);
  // The command-line mode; `params` are the parameters after the program.
  void ProcessCommandLine(const std::vector<std::string>& params);
  // The user's date formats read the command line's date-times; the year
  // a date without one takes.
  int CurrentYear = ThisYear();

  // --- Peers that the window's owner wires in. Unset, there is no plug-in
  // reload and no sender.
  // Reloads the surface plug-ins from a directory (SppPluginList.LoadFrom).
  std::function<void(const std::string& dir)> LoadPlugins;
  // Makes the playback sender, its thread started; none when it is unset.
  std::function<std::unique_ptr<IPlaybackSender>()> NewPlaybackSender;

 private:
  std::unique_ptr<IMainView> windowless_view_;
  // Held while the form lives; the vote workers' handlers check it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  void ShowHandlerError(const std::exception& error);
  void SendVoteLink(const std::string& url, const std::string& prefix, const std::string& vote_type,
                    const std::string& status);
};

// The one main window; the program entry sets it before FormCreate runs.
extern TMainForm* MainForm;

}  // namespace sorvandel
