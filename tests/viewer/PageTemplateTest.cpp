#include <gtest/gtest.h>

#include <memory>

#include "editions/Edition.h"
#include "script/PatternFile.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"
#include "viewer/PageTemplate.h"
#include "viewer/ScriptRenderer.h"

namespace sorvandel {
namespace {

const char kHead[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html lang=\"ja-JP\"><head><meta "
    "http-equiv=\"content-type\" content=\"text/html; charset=Shift_JIS\"><title>Velmoria</title>\r\n"
    "<META http-equiv=\"Content-Style-Type\" content=\"text/css\"><style type=\"text/css\"><!-- body{ "
    "font-family: \"ＭＳ 明朝\";} --></style></head><body>\r\n";

std::string Link(int page) { return "<a href=\"file:///C:\\v\\long" + std::to_string(page) + ".html\">\r\n"; }

class PageTemplateTest : public ::testing::Test {
 protected:
  PageTemplateTest() : form("C:\\v\\", InternetExplorerEdition()) {
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.FSurfaceCacheDir = "C:\\v\\cache\\";
  }
  TMessageItem* Record(const std::string& ghost, const std::string& script, TDateTime when) {
    auto* r = new TMessageItem(&form);
    r->IfGhost = ghost;
    r->ScriptText = script;
    r->DateTime = when;
    for (const char* line : {"MID:4711", "Channel:雑談", "Connection:5", "Vote:2", "Agree:1"})
      r->Params.Add(line);
    return r;
  }
  // The page template of a load made now, with the form's settings.
  struct TLoad {
    explicit TLoad(TMainForm& form)
        : renderer(form.NewRenderer()), page(renderer, form.Edition, form.PageSettings()) {}
    TScriptRenderer renderer;
    TPageTemplate page;
  };
  TPageTemplate& Template() {
    load_ = std::make_unique<TLoad>(form);
    return load_->page;
  }
  TMainForm form;
  std::unique_ptr<TLoad> load_;
};

TEST_F(PageTemplateTest, NavigationLinksPreviousEveryPageAndNext) {
  struct Case {
    int page, last;
    std::string block;
  } cases[] = {
      {0, 0, "1\r\n"},
      {0, 2, "1\r\n" + Link(1) + "2</a>\r\n" + Link(2) + "3</a>\r\n" + Link(1) + "&rsaquo;&rsaquo;</a>\r\n"},
      {2, 2, Link(1) + "&lsaquo;&lsaquo;</a>\r\n" + Link(0) + "1</a>\r\n" + Link(1) + "2</a>\r\n3\r\n"},
      {1, 2,
       Link(0) + "&lsaquo;&lsaquo;</a>\r\n" + Link(0) + "1</a>\r\n2\r\n" + Link(2) + "3</a>\r\n" + Link(2) +
           "&rsaquo;&rsaquo;</a>\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Template().BuildPageNavigation(c.page, c.last, "C:\\v\\long"), c.block);
}

TEST_F(PageTemplateTest, PageWithoutMessagesHoldsHeadAndNavigationTwice) {
  EXPECT_EQ(Template().BuildPageHtml({}, 0, "C:\\v\\long", 0),
            std::string(kHead) + "1\r\n\r\n1\r\n\r\n</body></html>\r\n");
}

TEST_F(PageTemplateTest, MessageBlockHasHeaderBodyAndHeaderAgain) {
  form.FPageCount = 100;
  TDateTime when;
  ASSERT_TRUE(TryEncodeDateTime(2004, 12, 14, 9, 30, 15, when));
  std::vector<TMessageItem*> page{Record("x", "", 0), Record("y", "", 0),
                                  Record("さくら", "\\h\\s[0]やあ\\e", when)};
  std::string html = Template().BuildPageHtml(page, 1, "C:\\v\\long", 1);
  const std::string header =
      "2004/12/14 9:30:15/\r\n"
      "ゴースト:さくら/\r\n"
      "チャンネル:雑談\r\n"
      "<br>接続数:5/\r\n"
      "投票数:2/\r\n"
      "同意数:1<br>\r\n"
      "<a href=\"http://vote.4711\">投票</a>/\r\n"
      "<a href=\"http://agree.4711\">同意</a>/\r\n"
      "<a href=\"http://vivodediduzavedivi/さくら,雑談,\\h\\s[0]やあ\\e,\">再生</a>\r\n";
  const std::string block =
      "<hr><div align=\"left\">\r\nNo.103<br>\r\n" + header + "</div>\r\n<div>\r\n" +
      "<div align=\"right\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td "
      "width=\"100%\">やあ</td>"
      "<td><img src=\"file:///C:\\v\\cache\\さくら0.bmp\" alt=\"さくら0\"></td></tr></table></div>\r\n\r\n" +
      "</div>\r\n<div>\r\n" + header + "</div>\r\n";
  EXPECT_NE(html.find(block), std::string::npos) << html;
  EXPECT_NE(html.find("No.101<br>"), std::string::npos);
  const std::string end = "1</a>\r\n2\r\n\r\n</body></html>\r\n";
  EXPECT_EQ(html.substr(html.size() - end.size()), end);
}

TEST_F(PageTemplateTest, EmptyBodyStillGetsItsDivisionAndMidnightShowsTheDateAlone) {
  TDateTime midnight;
  ASSERT_TRUE(TryEncodeDateTime(2004, 12, 15, 0, 0, 0, midnight));
  std::string html = Template().BuildPageHtml({Record("g", "\\e", midnight)}, 0, "C:\\v\\long", 0);
  EXPECT_NE(html.find("</div>\r\n<div>\r\n\r\n</div>\r\n"), std::string::npos);
  EXPECT_NE(html.find("\r\n2004/12/15/\r\n"), std::string::npos);
}

TEST_F(PageTemplateTest, TextFromTheLogNeverBecomesMarkup) {
  auto* r = new TMessageItem(&form);
  r->IfGhost = "a<b>&\"c";
  r->ScriptText = "\\h say \"x\" & <y>";
  for (const char* line : {"MID:1\"><i>", "Channel:<ch>", "Connection:&", "Vote:\"", "Agree:>"})
    r->Params.Add(line);
  std::string html = Template().BuildPageHtml({r}, 0, "C:\\v\\long", 0);
  for (const char* text :
       {"ゴースト:a&lt;b&gt;&amp;&quot;c/", "チャンネル:&lt;ch&gt;", "接続数:&amp;/", "投票数:&quot;/",
        "同意数:&gt;<br>", "http://vote.1&quot;&gt;&lt;i&gt;\">",
        "vivodediduzavedivi/a&lt;b&gt;&amp;&quot;c,&lt;ch&gt;,\\h say &quot;x&quot; &amp; &lt;y&gt;,\">",
        "alt=\"a&lt;b&gt;&amp;&quot;c0\""}) {
    EXPECT_NE(html.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_EQ(html.find("<ch>"), std::string::npos);
}

TEST_F(PageTemplateTest, FontNameGoesIntoTheStyle) {
  form.FHtmlFont = "Meiryo UI";
  EXPECT_NE(Template().BuildPageHtml({}, 0, "x", 0).find("body{ font-family: \"Meiryo UI\";}"),
            std::string::npos);
}

}  // namespace
}  // namespace sorvandel
