#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "editions/Edition.h"
#include "platform/FileIo.h"
#include "support/FakePeers.h"
#include "support/OrdinaryUserFiles.h"
#include "support/RecordingView.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

using test::FakeSender;

// A program directory with the shipped pattern files and a form whose view,
// plug-in list and sender all write into the view's list of calls.
class MainFormStartupTest : public ::testing::Test {
 protected:
  MainFormStartupTest()
      : dir(test::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name())),
        form(dir, InternetExplorerEdition()) {
    WriteFileBytes(dir + "tagpat.txt", ReadFileBytes(test::DataFile("tagpat.txt")));
    WriteFileBytes(dir + "metapat.txt", ReadFileBytes(test::DataFile("metapat.txt")));
    form.View = &view;
    form.LoadPlugins = [this](const std::string& d) { view.calls.push_back("plugins " + d); };
    form.NewPlaybackSender = [this] {
      auto sender = std::make_unique<FakeSender>(view.calls);
      sender_ = sender.get();
      return sender;
    };
  }
  void WriteSettingsFile(const std::string& text) { WriteFileBytes(form.SettingsFileName(), text); }
  std::string Settings() { return ReadFileBytes(form.SettingsFileName()); }

  std::string dir;
  test::RecordingView view;
  TMainForm form;
  FakeSender* sender_ = nullptr;
};

TEST_F(MainFormStartupTest, FirstStartPromptsForThePluginDirectoryThenReadsPatternsAndMakesTheSender) {
  const std::string plugins = dir + "spp" + PathSeparator();
  view.plugin_file = plugins + "surface.dll";
  form.FormCreate();
  EXPECT_EQ(view.calls, (std::vector<std::string>{
                            "checked emulation",
                            "bounds 209,145 440x351",
                            "browser 418x282",
                            "message プラグインディレクトリを設定して下さい",
                            "open dialog",
                            "plugins " + plugins,
                            "sender made",
                            "sender name Sorvandel",
                        }));
  EXPECT_EQ(form.FSppDir, plugins);
  // Written at once, so a crash later does not bring the prompt back.
  EXPECT_EQ(Settings(), "[General]\r\nSppDir=" + plugins + "\r\n");
  EXPECT_GT(form.SsParser.TagPattern.Count(), 0);
  EXPECT_GT(form.SsParser.MetaPattern.Count(), 0);
  ASSERT_NE(form.FDirectSSTP, nullptr);
}

TEST_F(MainFormStartupTest, ACancelledPromptLeavesTheDirectoryUnsetAndStartUpGoesOn) {
  form.FormCreate();
  EXPECT_EQ(form.FSppDir, "");
  EXPECT_TRUE(view.Calls("plugins").empty());
  EXPECT_FALSE(FileExists(form.SettingsFileName())) << "the prompt comes again at the next start";
  EXPECT_NE(form.FDirectSSTP, nullptr);
}

TEST_F(MainFormStartupTest, ASetDirectoryShowsNoPromptAndLoadsNoPlugin) {
  WriteSettingsFile("[General]\r\nSppDir=C:\\spp\\\r\nRenderingMode=0\r\n[Form]\r\nLeft=5\r\nWidth=600\r\n");
  view.panel = TSize{596, 400};
  form.FormCreate();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"checked left", "bounds 5,145 600x351", "browser 586x400",
                                                  "sender made", "sender name Sorvandel"}));
}

#ifndef _WIN32
// A file that is there but cannot be read (held by another program) is no
// missing file: the session runs on the defaults after one notice, without
// the first start's prompt, and never writes over it.
TEST_F(MainFormStartupTest, AnUnreadableSettingsFileIsSaidOnceAndNeverWrittenOver) {
  const std::string before = "[General]\r\nSppDir=C:\\spp\\\r\nLUID=mine\r\n[Form]\r\nWidth=600\r\n";
  ::chmod(dir.c_str(), 0777);
  WriteSettingsFile(before);
  ::chmod(form.SettingsFileName().c_str(), 0222);
  form.SettingsReadRetry = std::chrono::milliseconds(200);
  {
    test::OrdinaryUserFiles rights;
    form.FormCreate();
    EXPECT_EQ(view.calls, (std::vector<std::string>{
                              "error " + form.SettingsFileName() + " を読み込めません。設定は保存されません",
                              "checked emulation", "bounds 209,145 440x351", "browser 418x282", "sender made",
                              "sender name Sorvandel"}));
    EXPECT_EQ(form.FLUID, "");
    view.calls.clear();
    view.plugin_file = dir + "spp" + PathSeparator() + "surface.dll";
    form.PluginSetMenuClick();
    form.FormDestroy();
    EXPECT_TRUE(view.Calls("error").empty()) << "the notice is given once";
  }
  ::chmod(form.SettingsFileName().c_str(), 0644);
  EXPECT_EQ(Settings(), before);
}
#endif

// A folder of the settings file's name is no missing file either: the same
// one notice, no prompt, and nothing is written in its place or beside it,
// neither the chosen plug-in directory nor the settings at shut-down.
TEST_F(MainFormStartupTest, AFolderOfTheSettingsFilesNameIsSaidOnceAndNeverReplaced) {
  namespace fs = std::filesystem;
  fs::create_directory(form.SettingsFileName());
  WriteFileBytes(form.SettingsFileName() + PathSeparator() + "keep.txt", "mine");
  form.FormCreate();
  EXPECT_EQ(view.calls, (std::vector<std::string>{
                            "error " + form.SettingsFileName() + " を読み込めません。設定は保存されません",
                            "checked emulation", "bounds 209,145 440x351", "browser 418x282", "sender made",
                            "sender name Sorvandel"}));
  view.calls.clear();
  view.plugin_file = dir + "spp" + PathSeparator() + "surface.dll";
  form.PluginSetMenuClick();
  form.FormDestroy();
  EXPECT_TRUE(view.Calls("error").empty()) << "the notice is given once";
  EXPECT_EQ(ReadFileBytes(form.SettingsFileName() + PathSeparator() + "keep.txt"), "mine");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sorvandel.ini", "metapat.txt", "tagpat.txt"}));
}

TEST_F(MainFormStartupTest, AMissingPatternFileEndsStartUpAtItsStep) {
  struct Case {
    const char* missing;
    bool tagpat_read;
  } cases[] = {{"tagpat.txt", false}, {"metapat.txt", true}};
  for (const auto& c : cases) {
    test::RecordingView v;
    TMainForm f(test::ScratchDir(std::string("startup-missing-") + c.missing), InternetExplorerEdition());
    for (const char* file : {"tagpat.txt", "metapat.txt"})
      if (std::string(file) != c.missing)
        WriteFileBytes(f.ProgramDir + file, ReadFileBytes(test::DataFile(file)));
    WriteFileBytes(f.SettingsFileName(), "[General]\r\nSppDir=C:\\spp\\\r\n");
    bool made = false;
    f.View = &v;
    f.NewPlaybackSender = [&made]() -> std::unique_ptr<IPlaybackSender> {
      made = true;
      return nullptr;
    };
    f.FormCreate();
    EXPECT_EQ(v.Calls("error"),
              std::vector<std::string>{"error ファイル " + f.ProgramDir + c.missing + " は開けません"});
    EXPECT_FALSE(made) << c.missing;
    EXPECT_EQ(f.FDirectSSTP, nullptr);
    EXPECT_EQ(f.SsParser.TagPattern.Count() > 0, c.tagpat_read) << c.missing;
    EXPECT_EQ(f.SsParser.MetaPattern.Count(), 0) << c.missing;
  }
}

TEST_F(MainFormStartupTest, BothPatternFilesMissingGiveOneErrorForTheTagPatterns) {
  WriteSettingsFile("[General]\r\nSppDir=C:\\spp\\\r\n");
  std::remove((dir + "tagpat.txt").c_str());
  std::remove((dir + "metapat.txt").c_str());
  form.FormCreate();
  EXPECT_EQ(view.Calls("error"),
            std::vector<std::string>{"error ファイル " + dir + "tagpat.txt は開けません"});
}

TEST_F(MainFormStartupTest, APromptWhoseWriteFailsEndsStartUpThere) {
  const std::string missing = dir + "gone" + PathSeparator();
  TMainForm f(missing, InternetExplorerEdition());
  f.View = &view;
  f.NewPlaybackSender = form.NewPlaybackSender;
  view.plugin_file = dir + "spp" + PathSeparator() + "a.dll";
  f.FormCreate();
  EXPECT_EQ(view.Calls("error"),
            std::vector<std::string>{"error " + missing + "Sorvandel.ini に書き込めません"});
  EXPECT_EQ(f.FSppDir, dir + "spp" + PathSeparator()) << "the directory stays in force for the run";
  EXPECT_EQ(f.SsParser.TagPattern.Count(), 0);
  EXPECT_EQ(f.FDirectSSTP, nullptr);
}

TEST_F(MainFormStartupTest, ThePluginDirectoryIsTheChosenFilesDirectory) {
  struct Case {
    std::string file, dir;
  } cases[] = {
      {"C:\\spp\\a.dll", "C:\\spp\\"},
      {"C:\\a.dll", "C:\\"},
      // "ソ" ends in 0x5C, which is no backslash.
      {"C:\\ソ\\表.dll", "C:\\ソ\\"},
      {"C:\\表ソ.dll", "C:\\"},
  };
  for (const auto& c : cases) {
    view.plugin_file = c.file;
    form.PluginSetMenuClick();
    EXPECT_EQ(form.FSppDir, c.dir) << c.file;
    EXPECT_EQ(Settings(), "[General]\r\nSppDir=" + c.dir + "\r\n");
  }
}

TEST_F(MainFormStartupTest, ShutDownWritesTheSettingsWithTheWindowsBoundsThenStopsTheSender) {
  WriteSettingsFile("[General]\r\nSppDir=C:\\spp\\\r\n");
  form.FormCreate();
  ASSERT_NE(sender_, nullptr);
  bool written_first = false;
  sender_->on_stop = [&] { written_first = Settings().find("Width=812") != std::string::npos; };
  view.bounds = TFormBounds{30, 40, 812, 610};
  form.FormDestroy();
  EXPECT_TRUE(written_first);
  EXPECT_EQ(form.FDirectSSTP, nullptr);
  EXPECT_EQ(view.calls.back(), "sender stopped");
  TMainForm next(dir, InternetExplorerEdition());
  next.ReadSettings();
  EXPECT_EQ(next.FormLeft, 30);
  EXPECT_EQ(next.FormTop, 40);
  EXPECT_EQ(next.FormWidth, 812);
  EXPECT_EQ(next.FormHeight, 610);
  EXPECT_EQ(next.FSppDir, "C:\\spp\\");
}

// A window that could not be made, or is gone, has no bounds to give: the
// file keeps those it had.
TEST_F(MainFormStartupTest, AViewWithNoBoundsToGiveKeepsTheReadBoundsInTheFile) {
  WriteSettingsFile(
      "[General]\r\nSppDir=C:\\spp\\\r\n[Form]\r\nTop=30\r\nLeft=40\r\nWidth=700\r\nHeight=500\r\n");
  form.FormCreate();
  view.bounds.reset();
  form.FormDestroy();
  const std::string written = Settings();
  EXPECT_NE(written.find("[Form]\r\nTop=30\r\nLeft=40\r\nWidth=700\r\nHeight=500\r\n"), std::string::npos)
      << written;
}

TEST_F(MainFormStartupTest, AFailedWriteAtShutDownIsShownAndTheSenderStillStops) {
  const std::string missing = dir + "gone" + PathSeparator();
  TMainForm f(missing, InternetExplorerEdition());
  f.View = &view;
  f.FDirectSSTP = std::make_unique<FakeSender>(view.calls);
  f.FormDestroy();
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"sender made", "error " + missing + "Sorvandel.ini に書き込めません",
                                      "sender stopped"}));
}

TEST_F(MainFormStartupTest, TheBrowserIsTenPixelsNarrowerThanItsPanelAndAsTall) {
  for (TSize panel : {TSize{428, 282}, TSize{1000, 20}, TSize{10, 0}}) {
    view.calls.clear();
    view.panel = panel;
    form.BrowserPanelResize();
    EXPECT_EQ(view.calls, std::vector<std::string>{"browser " + std::to_string(panel.Width - 10) + "x" +
                                                   std::to_string(panel.Height)});
  }
}

TEST_F(MainFormStartupTest, DownloadsShowTheLoadStateAndTheHourglass) {
  form.MozillaBrowserDownloadBegin();
  form.MozillaBrowserDownloadComplete();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"status 読み込み中...", "cursor busy",
                                                  "status 読み込み完了", "cursor default"}));
}

TEST_F(MainFormStartupTest, TheExitCommandEndsTheApplication) {
  form.MenuClick(TMenuCommand::Exit);
  EXPECT_EQ(view.calls, std::vector<std::string>{"terminate"});
}

// Before the shell sets its window (and in the tools that never do), the
// form's view is one of no window: every member runs, nothing is shown, a
// question gets No, a dialog Cancel, and the settings go back as they came.
TEST(WindowlessFormTest, EveryMemberRunsAndTheSettingsComeBackAsTheyWere) {
  const std::string dir = test::ScratchDir("windowless-form");
  WriteFileBytes(dir + "tagpat.txt", ReadFileBytes(test::DataFile("tagpat.txt")));
  WriteFileBytes(dir + "metapat.txt", ReadFileBytes(test::DataFile("metapat.txt")));
  const std::string settings =
      "[General]\r\nRenderingMode=0\r\nLUID=mine\r\nSurfaceCacheDir=C:\\cache\\\r\n1PageCount=7\r\n"
      "[Form]\r\nTop=1\r\nLeft=2\r\nWidth=300\r\nHeight=200\r\n"
      "[HTML]\r\nFont=Arial\r\n[Play]\r\nFMO=a,b\r\nEnabled=1\r\n";
  TMainForm form(dir, InternetExplorerEdition());
  ASSERT_NE(form.View, nullptr);
  WriteFileBytes(form.SettingsFileName(), settings);
  form.FormCreate();
  for (int c = static_cast<int>(TMenuCommand::LogShow); c <= static_cast<int>(TMenuCommand::Left); ++c)
    form.MenuClick(static_cast<TMenuCommand>(c));
  for (const char* url :
       {"http://vote.1/", "http://vivodediduzavedivi/x", "http://127.0.0.1/", "long0.html"}) {
    bool cancel = false;
    form.MozillaBrowserBeforeNavigate2(url, cancel);
  }
  form.ProcessCommandLine({"too", "few"});
  form.MozillaBrowserDownloadBegin();
  form.MozillaBrowserDownloadComplete();
  form.FormDestroy();
  // The two rendering-mode items flipped the mode twice; every key is in
  // the file already, so the write gives back the same bytes.
  EXPECT_EQ(ReadFileBytes(form.SettingsFileName()), settings);
}

}  // namespace
}  // namespace sorvandel
