#include <gtest/gtest.h>

#include <cstdio>

#include "editions/Edition.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "support/FakePictures.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingView.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

std::string MessageLine(int n, const std::string& script = "\\h\\s[0]hi\\e") {
  char time[32];
  std::snprintf(time, sizeof time, "200412%02d093015", n % 28 + 1);
  return std::string(time) + "\t" + std::to_string(1000 + n) + "\tch\tさくら\t1\t2\t3\t" + script;
}

std::string Log(int messages) {
  std::string log = "Result: OK\r\nx\r\ny\r\n";
  for (int i = 0; i < messages; ++i) log += MessageLine(i) + "\r\n";
  return log;
}

int CountMessages(const std::string& page) {
  int n = 0;
  for (std::size_t at = 0; (at = page.find("<hr>", at)) != std::string::npos; ++at) ++n;
  return n;
}

class LogPagerTest : public ::testing::Test {
 protected:
  LogPagerTest()
      : dir(test::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name())),
        form(dir, InternetExplorerEdition()) {
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.View = &view;
  }
  std::string Page(int n) { return ReadFileBytes(dir + "long" + std::to_string(n) + ".html"); }
  bool PageExists(int n) { return FileExists(dir + "long" + std::to_string(n) + ".html"); }
  void ExpectFails(const std::string& log, const std::string& message) {
    try {
      form.LoadLog(log);
      ADD_FAILURE() << "no error for " << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
    EXPECT_FALSE(PageExists(0)) << message;
    EXPECT_TRUE(view.targets.empty());
  }

  std::string dir;
  test::RecordingView view;
  TMainForm form;
};

TEST_F(LogPagerTest, PagesHoldPageSizeMessagesAndTheLastOneTheRest) {
  struct Case {
    int messages, page_size;
    std::vector<int> pages;
  } cases[] = {{0, 100, {0}},
               {250, 100, {100, 100, 50}},
               {200, 100, {100, 100, 0}},
               {7, 3, {3, 3, 1}},
               {1, 1, {1, 0}}};
  for (const auto& c : cases) {
    std::string d = test::ScratchDir("pager");
    TMainForm f(d, InternetExplorerEdition());
    f.SsParser.TagPattern = form.SsParser.TagPattern;
    f.FPageCount = c.page_size;
    TLogLoadSummary summary = f.LoadLog(Log(c.messages));
    EXPECT_EQ(summary.Records, c.messages);
    ASSERT_EQ(summary.Pages, static_cast<int>(c.pages.size())) << c.messages;
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      EXPECT_EQ(CountMessages(ReadFileBytes(d + "long" + std::to_string(p) + ".html")), c.pages[p]);
    }
    EXPECT_FALSE(FileExists(d + "long" + std::to_string(c.pages.size()) + ".html"));
  }
}

TEST_F(LogPagerTest, NumbersContinueAcrossPagesAndTheFirstPageIsShown) {
  form.FPageCount = 100;
  form.LoadLog(Log(150));
  EXPECT_NE(Page(1).find("No.101<br>"), std::string::npos);
  EXPECT_EQ(view.targets, std::vector<std::string>{dir + "long0.html"});
  EXPECT_EQ(form.ComponentCount(), 150);
}

TEST_F(LogPagerTest, HeaderOnlyLogWritesOneEmptyPage) {
  for (std::string log : {"Result: OK\r\na\r\nb\r\n", "Result: OK", "Result: OK\r\n"}) {
    form.LoadLog(log);
    std::string page = Page(0);
    EXPECT_EQ(CountMessages(page), 0);
    EXPECT_NE(page.find("<body>\r\n1\r\n\r\n1\r\n\r\n</body>"), std::string::npos);
  }
}

TEST_F(LogPagerTest, TextThatIsNoLogDoesNothing) {
  for (std::string log :
       {"", "Result: OK \r\n", "result: ok\r\n", " Result: OK", "Result: NG\r\na\r\nb\r\n"}) {
    TLogLoadSummary summary = form.LoadLog(log + MessageLine(1));
    EXPECT_FALSE(summary.Loaded);
  }
  EXPECT_FALSE(PageExists(0));
  EXPECT_TRUE(view.targets.empty());
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(LogPagerTest, FieldsBecomeTheRecord) {
  form.LoadLog("Result: OK\nx\ny\n20041214093015\t42\t雑談\tさくら\t5\t2\t1\t\\h\\s[0]a\tb\tc\n");
  ASSERT_EQ(form.ComponentCount(), 1);
  auto* r = static_cast<TMessageItem*>(form.Components(0));
  EXPECT_EQ(r->IfGhost, "さくら");
  EXPECT_EQ(r->ScriptText, "\\h\\s[0]a");  // the script ends at its first TAB
  EXPECT_EQ(r->Params, (TStringList{"MID:42", "Channel:雑談", "Connection:5", "Vote:2", "Agree:1"}));
  TDateTime expected;
  ASSERT_TRUE(TryEncodeDateTime(2004, 12, 14, 9, 30, 15, expected));
  EXPECT_EQ(r->DateTime, expected);
}

TEST_F(LogPagerTest, EmptyFieldsCountAndLongTimesAreCut) {
  form.LoadLog("Result: OK\r\n\r\n\r\n2004121409301599\t\t\t\t\t\t\t\r\n");
  auto* r = static_cast<TMessageItem*>(form.Components(0));
  TDateTime first_fourteen;
  ASSERT_TRUE(TryEncodeDateTime(2004, 12, 14, 9, 30, 15, first_fourteen));
  EXPECT_EQ(r->DateTime, first_fourteen);
  EXPECT_EQ(r->ScriptText, "");
  EXPECT_EQ(r->IfGhost, "");
  EXPECT_EQ(r->GetParameter("MID"), "");
}

TEST_F(LogPagerTest, BadLineStopsTheLoadBeforeAnyPage) {
  std::string head = "Result: OK\r\na\r\nb\r\n" + MessageLine(1) + "\r\n";
  ExpectFails(head + "\r\n", "Range check error");
  ExpectFails(head + "2004121409301\tx", "Range check error");
  ExpectFails(head + "20041314093015\t1\t2\t3\t4\t5\t6\t7",
              "'2004/13/14 09:30:15' is not a valid date and time");
  ExpectFails(head + "2004a214093015\t1\t2\t3\t4\t5\t6\t7",
              "'2004/a2/14 09:30:15' is not a valid date and time");
  ExpectFails(head + "20041214093015\t1\t2\t3\t4\t5\t6", "リストのインデックスが範囲を超えています (7)");
  ExpectFails(head + "20041214093015", "リストのインデックスが範囲を超えています (1)");
  // Records made before the failure, the failing one included, stay with the window.
  EXPECT_EQ(form.ComponentCount(), 12);
}

TEST_F(LogPagerTest, AnotherLoadRewritesItsPagesAndLeavesHigherOnes) {
  form.FPageCount = 100;
  form.LoadLog(Log(450));
  ASSERT_TRUE(PageExists(4));
  std::string old_page4 = Page(4);
  form.LoadLog(Log(150));
  EXPECT_EQ(CountMessages(Page(1)), 50);
  EXPECT_EQ(Page(1).find("long2.html"), std::string::npos);  // no link to the old pages
  EXPECT_EQ(Page(4), old_page4);
  EXPECT_EQ(form.ComponentCount(), 600);
}

TEST_F(LogPagerTest, FailingPageKeepsTheEarlierPages) {
  form.FPageCount = 1;
  form.SsParser.TagPattern = {"\\s[%c]", "\\h"};
  std::string log =
      "Result: OK\r\na\r\nb\r\n" + MessageLine(1) + "\r\n" + MessageLine(2, "\\s[smile]") + "\r\n";
  try {
    form.LoadLog(log);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'smile' is not a valid integer value");
  }
  EXPECT_TRUE(PageExists(0));
  EXPECT_FALSE(PageExists(1));
  EXPECT_TRUE(view.targets.empty());
}

TEST_F(LogPagerTest, PageThatCannotBeCreatedNamesItsFile) {
  TMainForm f(dir + "missing" + PathSeparator(), InternetExplorerEdition());
  try {
    f.LoadLog(Log(1));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "ファイル " + dir + "missing" + PathSeparator() + "long0.html を作成できません");
  }
}

#ifndef _WIN32
// A full disk that cuts page 1 part-way: the load stops with the file's
// error, page 0 stays whole, and no page 1 stays behind cut, neither the
// new one nor one of an earlier load.
TEST_F(LogPagerTest, APageCutByAFullDiskDoesNotStayBehind) {
  form.FPageCount = 1;
  form.LoadLog(Log(3));
  ASSERT_TRUE(PageExists(1));
  const std::string log = "Result: OK\r\na\r\nb\r\n" + MessageLine(1) + "\r\n" +
                          MessageLine(2, "\\h" + std::string(60000, 'x') + "\\e") + "\r\n";
  {
    test::FileSizeLimit limit(40960);
    ASSERT_TRUE(limit.Ok());
    try {
      form.LoadLog(log);
      ADD_FAILURE() << "the load went through";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "ファイル " + dir + "long1.html を作成できません");
    }
  }
  const std::string page0 = Page(0);
  EXPECT_EQ(page0.size() >= 9 ? page0.substr(page0.size() - 9) : page0, "</html>\r\n");
  EXPECT_NE(page0.find("long1.html"), std::string::npos) << "page 0 links to the page that is missing";
  EXPECT_FALSE(PageExists(1));
  EXPECT_EQ(view.targets.size(), 1u) << "the failed load shows no page";
}
#endif

TEST_F(LogPagerTest, EveryPageLineEndsInCrLf) {
  // A link label that decodes to a line feed, and a font name with one,
  // bring lone line ends of their own.
  form.FHtmlFont = "Mei\nryo";
  form.LoadLog(Log(2) + MessageLine(3, "\\h\\s[0]\\URL[http://h/x%0Ay.html]\\e") + "\r\n");
  std::string page = Page(0);
  EXPECT_NE(page.find("Mei\r\nryo"), std::string::npos);
  EXPECT_NE(page.find("\">x\r\ny.html[h]</a>"), std::string::npos);
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\n') {
      ASSERT_TRUE(i > 0 && page[i - 1] == '\r') << i;
    }
    if (page[i] == '\r') {
      ASSERT_TRUE(i + 1 < page.size() && page[i + 1] == '\n') << i;
    }
  }
  EXPECT_EQ(page.substr(page.size() - 2), "\r\n");
}

TEST_F(LogPagerTest, EachLoadLooksAtTheSurfaceCacheAfresh) {
  // Within a load the renderer remembers which cache files exist; the
  // next load must not trust that memory, since files may have come or
  // gone in between.
  test::FakePictures pictures;
  form.SurfacePictures = &pictures;
  form.FSurfaceCacheDir = test::ScratchDir("loader-cache");
  // An ASCII ghost name: std::remove takes the name in the ANSI code page.
  const std::string file = form.FSurfaceCacheDir + "g5.bmp";
  const std::string log = Log(0) + "20041201093015\t1\tch\tg\t1\t2\t3\t\\h\\s[5]a\\e\r\n";
  WriteFileBytes(file, "BM");
  form.LoadLog(log);
  EXPECT_TRUE(pictures.asked.empty());
  std::remove(file.c_str());
  form.LoadLog(log);
  EXPECT_EQ(pictures.asked, (std::vector<std::pair<std::string, int>>{{"g", 5}}));
  WriteFileBytes(file, "BM");
  form.LoadLog(log);
  EXPECT_EQ(pictures.asked.size(), 1u) << "a file that came between loads is used";
}

}  // namespace
}  // namespace sorvandel
