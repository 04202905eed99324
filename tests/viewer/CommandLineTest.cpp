#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "platform/CommandLine.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "support/FakePeers.h"
#include "support/RecordingView.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

const char kBad[] = "message パラメータが不正です";

std::string Log(int messages) {
  std::string log = "Result: OK\r\n\r\n\r\n";
  for (int i = 0; i < messages; ++i)
    log += "20041214093015\t" + std::to_string(i) + "\tch\tさくら\t1\t2\t3\t\\h\\s[0]hi\\e\r\n";
  return log;
}

int CountMessages(const std::string& page) {
  int n = 0;
  for (std::size_t at = 0; (at = page.find("<hr>", at)) != std::string::npos; ++at) ++n;
  return n;
}

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest()
      : dir(test::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name())),
        form(dir, InternetExplorerEdition()) {
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.View = &view;
    form.LogDownForms = &forms;
    form.CurrentYear = 2004;
    form.FormatSettings.ShortDateFormat = "M/d/yyyy";
    form.FormatSettings.LongTimeFormat = "h:mm:ss tt";
    forms.make = [this] { return std::make_unique<test::FakeLogDownForm>(view.calls, reply, true, failure); };
  }
  void Run(std::vector<std::string> params) { form.ProcessCommandLine(params); }
  std::string Page(int n) { return ReadFileBytes(dir + "long" + std::to_string(n) + ".html"); }

  std::string dir;
  test::RecordingView view;
  test::FakeLogDownForms forms;
  TMainForm form;
  std::string reply = Log(3);
  std::string failure;
};

TEST_F(CommandLineTest, WrongParametersGiveOneNoticeAndFetchNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"past", "60", "50"},
      {"past", "60", "50", "noview", "x"},
      {"PAST", "60", "50", "noview"},
      {"recent", "60", "50", "noview"},
      {"past", "sixty", "50", "noview"},
      {"past", "", "50", "noview"},
      {"term", "7/5/2004", "50", "noview"},
      {"term", "7/5/2004-July", "50", "noview"},
      {"term", "7/32/2004-7/12/2004", "50", "noview"},
      {"start", "tomorrow", "50", "noview"},
      {"start", "7/5/2004 25:00", "50", "noview"},
      {"past", "60", "0", "noview"},
      {"past", "60", "-5", "noview"},
      {"past", "60", "a", "noview"},
  };
  for (const auto& params : cases) {
    view.calls.clear();
    form.FPageCount = 7;
    Run(params);
    std::vector<std::string> notices = view.Calls("message");
    EXPECT_EQ(notices, std::vector<std::string>{kBad}) << ::testing::PrintToString(params);
    EXPECT_TRUE(view.Calls("fetch").empty());
    EXPECT_TRUE(view.targets.empty());
    EXPECT_TRUE(view.Calls("terminate").empty());
    EXPECT_EQ(form.FPageCount, 7);
  }
  EXPECT_FALSE(FileExists(dir + "long0.html"));
}

TEST_F(CommandLineTest, ThePastModeAsksForMinutesBroughtIntoRange) {
  const struct {
    const char* value;
    const char* asked;
  } cases[] = {{"60", "recent 60"},
               {"0", "recent 1"},
               {"-4", "recent 1"},
               {"9999", "recent 5000"},
               {"5000", "recent 5000"}};
  for (const auto& c : cases) {
    view.calls.clear();
    Run({"past", c.value, "50", "show"});
    EXPECT_EQ(view.calls[1], c.asked) << c.value;
  }
}

TEST_F(CommandLineTest, TheTermModePassesTheTwoDatesWithoutTheirTimes) {
  Run({"term", "7/5/2004 10:30:00 PM-7/12/2004", "50", "show"});
  // 5 July 2004 is day 38173, 12 July day 38180.
  EXPECT_EQ(view.calls[1], "range 38173 38180");
  view.calls.clear();
  Run({"term", "7/12/2004-7/5/2004", "50", "show"});
  EXPECT_EQ(view.calls[1], "range 38180 38173") << "a range backwards is passed as it is";
}

TEST_F(CommandLineTest, TheStartModePassesTheDateAndTheTimeOfDay) {
  Run({"start", "7/5/2004 10:30:15 PM", "50", "show"});
  EXPECT_EQ(view.calls[1], "since 38173 81015s");
  view.calls.clear();
  Run({"start", "7/5/2004", "50", "show"});
  EXPECT_EQ(view.calls[1], "since 38173 0s") << "a date alone is since its midnight";
}

TEST_F(CommandLineTest, DateTimesAreReadInTheUsersFormat) {
  form.FormatSettings.ShortDateFormat = "yyyy/MM/dd";
  form.FormatSettings.LongTimeFormat = "H:mm:ss";
  Run({"start", "2004/07/05 22:30:15", "50", "show"});
  EXPECT_EQ(view.calls[1], "since 38173 81015s");
  view.calls.clear();
  Run({"start", "7/5/2004", "50", "show"});
  EXPECT_EQ(view.Calls("message"), std::vector<std::string>{kBad}) << "July has no 2004th day";
}

TEST_F(CommandLineTest, TheCountServesOneLoadAndIsPutBack) {
  reply = Log(120);
  form.FPageCount = 100;
  Run({"past", "60", "50", "noview"});
  EXPECT_EQ(CountMessages(Page(0)), 50);
  EXPECT_EQ(CountMessages(Page(1)), 50);
  EXPECT_EQ(CountMessages(Page(2)), 20);
  EXPECT_EQ(form.FPageCount, 100);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"dialog made", "recent 60", "fetch", "navigate " + dir + "long0.html",
                                      "terminate", "dialog freed"}));
}

TEST_F(CommandLineTest, AnyOtherFourthWordShowsThePages) {
  Run({"past", "60", "50", "NOVIEW"});
  EXPECT_TRUE(view.Calls("terminate").empty());
  EXPECT_EQ(view.calls.back(), "dialog freed");
  EXPECT_EQ(view.calls[view.calls.size() - 2], "browser 418x282");
}

TEST_F(CommandLineTest, AFailedFetchIsShownAndTheProgramStaysOpen) {
  failure = "Socket Error # 10061\r\nConnection refused.";
  form.FPageCount = 100;
  Run({"past", "60", "50", "noview"});
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"dialog made", "recent 60", "fetch",
                                      "error Socket Error # 10061\r\nConnection refused.", "dialog freed"}));
  EXPECT_EQ(form.FPageCount, 100);
}

TEST_F(CommandLineTest, AFailedLoadPutsTheCountBackAndStops) {
  reply = "Result: OK\r\n\r\n\r\nshort\r\n";
  form.FPageCount = 100;
  Run({"past", "60", "50", "noview"});
  EXPECT_EQ(view.Calls("error"), std::vector<std::string>{"error Range check error"});
  EXPECT_TRUE(view.Calls("terminate").empty());
  EXPECT_EQ(form.FPageCount, 100);
}

TEST(CommandLineSplitTest, BlanksSeparateAndQuotesHoldBlanks) {
  const struct {
    std::string line;
    std::vector<std::string> params;
  } cases[] = {
      {"prog.exe past 60 50 noview", {"prog.exe", "past", "60", "50", "noview"}},
      {"\"C:\\Program Files\\v.exe\"  start \"7/5/2004 10:30\" 5 x",
       {"C:\\Program Files\\v.exe", "start", "7/5/2004 10:30", "5", "x"}},
      {"  a\tb  ", {"a", "b"}},
      {"a\"b c\"d", {"ab cd"}},
      {"", {}},
      {"\"\"", {""}},
      {"表示 ソ", {"表示", "ソ"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.params) << c.line;
}

}  // namespace
}  // namespace sorvandel
