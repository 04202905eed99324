#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "support/FakePeers.h"
#include "support/RecordingView.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"
#include "viewer/SettingFormUnit.h"

namespace sorvandel {
namespace {

using test::FakeSettingForm;

const char kMessageLine[] = "20041214093015\t4711\tch\tさくら\t1\t2\t3\t\\h\\s[0]hi\\e";

class MainFormMenusTest : public ::testing::Test {
 protected:
  MainFormMenusTest()
      : dir(test::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name())),
        form(dir, InternetExplorerEdition()) {
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.View = &view;
    form.LogDownForms = &forms;
    form.FSppDir = "C:\\spp\\";
    form.LoadPlugins = [this](const std::string& d) { view.calls.push_back("plugins " + d); };
  }
  std::string Page(int n) { return ReadFileBytes(dir + "long" + std::to_string(n) + ".html"); }

  std::string dir;
  test::RecordingView view;
  test::FakeLogDownForms forms;
  TMainForm form;
};

TEST_F(MainFormMenusTest, TheLogFileLoadReloadsThePluginsThenShowsLogTxt) {
  // Lone LF and CR line ends, and a NUL that ends the text.
  WriteFileBytes(dir + "log.txt", std::string("Result: OK\n\n\r") + kMessageLine + "\n" + kMessageLine +
                                      std::string("\r\n\0garbage", 10));
  form.FPageCount = 1;
  form.MenuClick(TMenuCommand::LogLoad);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"plugins C:\\spp\\", "navigate " + dir + "long0.html"}));
  EXPECT_NE(Page(0).find("No.1<br>"), std::string::npos);
  EXPECT_NE(Page(1).find("No.2<br>"), std::string::npos);
  EXPECT_FALSE(FileExists(dir + "long3.html"));
}

TEST_F(MainFormMenusTest, AMissingLogTxtIsAnErrorAfterThePluginReload) {
  form.MenuClick(TMenuCommand::LogLoad);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"plugins C:\\spp\\",
                                                  "error ファイル " + dir + "log.txt は開けません"}));
}

TEST_F(MainFormMenusTest, AnEmptyLogTxtLoadsNothing) {
  WriteFileBytes(dir + "log.txt", "");
  form.MenuClick(TMenuCommand::LogLoad);
  EXPECT_EQ(view.calls, std::vector<std::string>{"plugins C:\\spp\\"});
}

TEST_F(MainFormMenusTest, EitherRenderingModeItemFlipsTheMode) {
  // Each click switches, whichever item it is and whether it was checked.
  const struct {
    TMenuCommand item;
    bool emulation_after;
  } clicks[] = {{TMenuCommand::Emulation, false},
                {TMenuCommand::Emulation, true},
                {TMenuCommand::Left, false},
                {TMenuCommand::Left, true}};
  for (const auto& c : clicks) {
    form.MenuClick(c.item);
    EXPECT_EQ(form.EmulationMenuChecked, c.emulation_after);
    EXPECT_EQ(view.calls.back(), c.emulation_after ? "checked emulation" : "checked left");
  }
}

TEST_F(MainFormMenusTest, TheNextLoadRendersInTheNewModeAndFont) {
  WriteFileBytes(dir + "log.txt", std::string("Result: OK\r\n\r\n\r\n") + kMessageLine + "\r\n");
  form.MenuClick(TMenuCommand::LogLoad);
  const std::string before = Page(0);
  form.MenuClick(TMenuCommand::Left);
  view.font_choice = "ＭＳ Ｐゴシック";
  form.MenuClick(TMenuCommand::Font);
  EXPECT_EQ(Page(0), before) << "the page on show stays as it was";
  form.MenuClick(TMenuCommand::LogLoad);
  EXPECT_NE(Page(0), before);
  EXPECT_NE(Page(0).find("font-family: \"ＭＳ Ｐゴシック\";"), std::string::npos);
}

TEST_F(MainFormMenusTest, TheFontDialogSetsOnlyTheFamilyAndOnlyOnOK) {
  form.MenuClick(TMenuCommand::Font);
  EXPECT_EQ(form.FHtmlFont, "ＭＳ 明朝");
  view.font_choice = "Arial";
  form.MenuClick(TMenuCommand::Font);
  EXPECT_EQ(form.FHtmlFont, "Arial");
  EXPECT_EQ(view.Calls("font dialog").size(), 2u);
}

TEST_F(MainFormMenusTest, TheSettingsDialogIsFilledFromTheFieldsAndTakenBackOnOK) {
  form.FLUID = "old";
  form.FPageCount = 100;
  form.FFMONames = TStringList{"Sakura", "Kero"};
  FakeSettingForm seen;
  view.setting_user = [&](FakeSettingForm& f) {
    seen = f;
    f.LUID = "0123abcd";
    f.PageCount = 25;
    f.FMONames = "A\r\nB\nC\r\n";
    f.PlayEnabled = true;
    return true;
  };
  form.MenuClick(TMenuCommand::Setting);
  EXPECT_EQ(seen.LUID, "old");
  EXPECT_EQ(seen.PageCount, 100);
  EXPECT_EQ(seen.FMONames, "Sakura\r\nKero\r\n");
  EXPECT_FALSE(seen.PlayEnabled);
  EXPECT_EQ(form.FLUID, "0123abcd");
  EXPECT_EQ(form.FPageCount, 25);
  EXPECT_EQ(form.FFMONames, (TStringList{"A", "B", "C"}));
  EXPECT_TRUE(form.FPlayEnabled);
}

TEST_F(MainFormMenusTest, BlankMemoLinesAreEmptyNames) {
  view.setting_user = [](FakeSettingForm& f) {
    f.FMONames = "A\r\n\r\nB";
    return true;
  };
  form.MenuClick(TMenuCommand::Setting);
  EXPECT_EQ(form.FFMONames, (TStringList{"A", "", "B"}));
}

TEST_F(MainFormMenusTest, ACancelledSettingsDialogChangesNothing) {
  view.setting_user = [](FakeSettingForm& f) {
    f.LUID = "x";
    f.PageCount = 3;
    f.FMONames = "x";
    f.PlayEnabled = true;
    return false;
  };
  form.MenuClick(TMenuCommand::Setting);
  EXPECT_EQ(form.FLUID, "");
  EXPECT_EQ(form.FPageCount, 100);
  EXPECT_EQ(form.FFMONames, TStringList{"Sakura"});
  EXPECT_FALSE(form.FPlayEnabled);
}

TEST(SettingFormTest, OKNeedsAWholeNumberOfAtLeastOne) {
  const struct {
    const char* text;
    std::optional<std::int32_t> count;
  } cases[] = {{"25", 25},
               {"1", 1},
               {"0", std::nullopt},
               {"-3", std::nullopt},
               {"", std::nullopt},
               {"abc", std::nullopt},
               {"2.5", std::nullopt},
               {"25x", std::nullopt},
               {"99999999999", std::nullopt},
               {"2147483647", 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(AcceptedPageCount(c.text), c.count) << c.text;
}

TEST_F(MainFormMenusTest, TheVersionBoxOpensTheAuthorsSiteOnYesOnly) {
  const std::string text = "ask Sorvandel Version 1.0.1.10\r\n配布元サイトを開きますか？";
  form.FAuthorSite = "http://127.0.0.1/author/";
  view.yes_no_answers = {false, true};
  form.MenuClick(TMenuCommand::Version);
  EXPECT_EQ(view.calls, std::vector<std::string>{text});
  form.MenuClick(TMenuCommand::Version);
  EXPECT_EQ(view.calls, (std::vector<std::string>{text, text, "shell site http://127.0.0.1/author/"}));
}

TEST_F(MainFormMenusTest, WithoutAnAuthorsSiteYesOpensNothing) {
  view.yes_no_answers = {true};
  form.MenuClick(TMenuCommand::Version);
  EXPECT_TRUE(view.Calls("shell").empty());
}

TEST_F(MainFormMenusTest, TheLogMenuLoadsTheFetchedLogAndResizesTheBrowser) {
  const std::string log = std::string("Result: OK\r\n\r\n\r\n") + kMessageLine + "\r\n";
  forms.make = [&] { return std::make_unique<test::FakeLogDownForm>(view.calls, log); };
  form.MenuClick(TMenuCommand::LogShow);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"plugins C:\\spp\\", "dialog made", "dialog shown", "fetch",
                                      "navigate " + dir + "long0.html", "dialog freed", "browser 418x282"}));
}

TEST_F(MainFormMenusTest, ACancelledLogMenuLoadsNothingButStillResizes) {
  forms.make = [&] { return std::make_unique<test::FakeLogDownForm>(view.calls, "", false); };
  form.MenuClick(TMenuCommand::LogShow);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"plugins C:\\spp\\", "dialog made", "dialog shown",
                                                  "dialog freed", "browser 418x282"}));
}

TEST_F(MainFormMenusTest, ALogMenuLoadThatFailsFreesTheDialogAndDoesNotResize) {
  const std::string bad = "Result: OK\r\n\r\n\r\n20041314093015\t1\tc\tg\t1\t1\t1\tx\r\n";
  forms.make = [&] { return std::make_unique<test::FakeLogDownForm>(view.calls, bad); };
  form.MenuClick(TMenuCommand::LogShow);
  EXPECT_EQ(view.calls, (std::vector<std::string>{
                            "plugins C:\\spp\\", "dialog made", "dialog shown", "fetch", "dialog freed",
                            "error '2004/13/14 09:30:15' is not a valid date and time"}));
}

}  // namespace
}  // namespace sorvandel
