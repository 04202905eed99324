#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "viewer/TextConversion.h"

namespace sorvandel {
namespace {

TEST(EscapeHtmlTextTest, ReplacesBlanksQuotesAndBracketsOnly) {
  EXPECT_EQ(EscapeHtmlText("a 'b' <c>"), "a&ensp;&rsquo;b&rsquo;&ensp;&lsaquo;c&rsaquo;");
  EXPECT_EQ(EscapeHtmlText("say \"hi\""), "say&ensp;&rdquo;hi&rdquo;");
  EXPECT_EQ(EscapeHtmlText("&amp;　ソ\\"), "&amp;　ソ\\");
  EXPECT_EQ(EscapeHtmlText(""), "");
}

TEST(UrlTagToLinksTest, EachBracketGroupIsALineEndedByABreak) {
  struct Case {
    const char* tag;
    const char* html;
  } cases[] = {
      {"\\URL", ""},
      {"\\URL[http://h/x]", "<a href=\"http://h/x\">x[h]</a><br>"},
      {"\\URL[http://w.a.b.c/dir/page.html][Title]",
       "<a href=\"http://w.a.b.c/dir/page.html\">page.html[a.b.c]</a><br>[Title]<br>"},
      {"\\URL[https://h/x]", "[https://h/x]<br>"},
      {"\\URL[ftp://h/x]", "[ftp://h/x]<br>"},
      {"\\URL[ http://h/x]", "[ http://h/x]<br>"},
      {"\\URL[http://h/a?b=1&c=\"<>\"][<b>&]",
       "<a href=\"http://h/a?b=1&amp;c=&quot;&lt;&gt;&quot;\">a?b=1&amp;c=&quot;&lt;&gt;&quot;[h]</a><br>"
       "[&lt;b&gt;&amp;]<br>"},
      // "ゾ" ends in 0x5D, which is no closing bracket.
      {"\\URL[http://h/p][ゾーン]", "<a href=\"http://h/p\">p[h]</a><br>[ゾーン]<br>"},
      {"\\URL[http://h/%82%A0.html]", "<a href=\"http://h/%82%A0.html\">あ.html[h]</a><br>"},
      {"\\URL[http://]", "<a href=\"http://\">http://</a><br>"},
      // A backslash in an address, a label or a text line is a reference,
      // so that the renderer's second reading finds no tag in the link; a
      // pair of them, which a balloon shows as one, is one reference, paired
      // from the left. The second byte 0x5C of "ソ" is part of its
      // character and stays.
      {"\\URL[http://x.y/a\\e]", "<a href=\"http://x.y/a&#92;e\">a&#92;e[x.y]</a><br>"},
      {"\\URL[http://h/%5Cn][\\h\\\\ソ]", "<a href=\"http://h/%5Cn\">&#92;n[h]</a><br>[&#92;h&#92;ソ]<br>"},
      {"\\URL[http://a/b\\\\]", "<a href=\"http://a/b&#92;\">b&#92;[a]</a><br>"},
      {"\\URL[http://a/x%5C%5C]", "<a href=\"http://a/x%5C%5C\">x&#92;[a]</a><br>"},
      {"\\URL[http://a/%5C%5C%5C][\\\\\\\\]",
       "<a href=\"http://a/%5C%5C%5C\">&#92;&#92;[a]</a><br>[&#92;&#92;]<br>"},
      {"\\URL[http://h/ソ\\\\ソ]", "<a href=\"http://h/ソ&#92;ソ\">ソ&#92;ソ[h]</a><br>"},
      {"\\URL[http://h/ソ\\ソ]", "<a href=\"http://h/ソ&#92;ソ\">ソ&#92;ソ[h]</a><br>"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlTagToLinks(c.tag), c.html) << c.tag;

  // The renderer keeps one set of buffers for all the tags of a load:
  // nothing of one tag may reach the next, forwards or backwards.
  TLinkScratch scratch;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const auto& c = cases[pass == 0 ? k : std::size(cases) - 1 - k];
      std::string out = "before";
      AppendUrlTagLinks(out, c.tag, scratch);
      EXPECT_EQ(out, std::string("before") + c.html) << c.tag;
    }
  }
  // Also after a tag whose address brings its own line breaks and whose
  // host has many labels.
  std::string out;
  AppendUrlTagLinks(out, "\\URL[http://a.b.c.d.e/x\r\ny/z]", scratch);
  EXPECT_EQ(out, UrlTagToLinks("\\URL[http://a.b.c.d.e/x\r\ny/z]"));
  out.clear();
  AppendUrlTagLinks(out, "\\URL[http://h/x]", scratch);
  EXPECT_EQ(out, "<a href=\"http://h/x\">x[h]</a><br>");
}

TEST(LinkLabelTest, ShowsTheFileAndAShortHost) {
  struct Case {
    const char* address;
    const char* label;
  } cases[] = {
      {"http://a.b.c/", "a.b.c"},
      {"http://a.b.c", "a.b.c"},
      {"http://w.x.y.z/p", "p[x.y.z]"},
      {"http://x.y.z/p", "p[y.z]"},
      {"http://y.z/p", "p[y.z]"},
      {"http://host/dir/", "dir[host]"},
      {"http://host/dir//", "[host]"},
      {"http://host:8080/p", "p[host:8080]"},
      {"http://h/a%2Fb", "a/b[h]"},
      {"http://h/a%00b%zzc", "abc[h]"},
      {"http://h/a+b", "a+b[h]"},
      {"http://", "http://"},
      {"http:", "http:"},
      // A "/" can be no second byte: after a lead byte it cuts as any "/".
      {"http://h/\x81/x", "x[h]"},
      {"http://h/x\x81/", "x\x81[h]"},
      // A line break of the address's own cuts it too.
      {"http://h/a\r\nb", "b[h]"},
  };
  for (const auto& c : cases) EXPECT_EQ(LinkLabel(c.address), c.label) << c.address;
}

TEST(BreakCleanUpTest, StripsBreaksOpeningAFullWidthCellAndCollapsesRuns) {
  EXPECT_EQ(StripLeadingBreaks("<td width=\"100%\"><br><br>x"), "<td width=\"100%\">x");
  EXPECT_EQ(StripLeadingBreaks("<td><br>x"), "<td><br>x");
  EXPECT_EQ(StripLeadingBreaks("<td width=\"100%\">x<br></td><td width=\"100%\"><br>y"),
            "<td width=\"100%\">x<br></td><td width=\"100%\">y");
  EXPECT_EQ(StripLeadingBreaks("<td width=\"100%\">"), "<td width=\"100%\">");
  EXPECT_EQ(CollapseBreaks("a<br><br><br>b<br>c"), "a<br>b<br>c");
  EXPECT_EQ(CollapseBreaks("<br>"), "<br>");
  EXPECT_EQ(CollapseBreaks("<br<br>>"), "<br<br>>");
  EXPECT_EQ(CollapseBreaks(""), "");
}

// The renderer cleans each body as its row is made when it can, and the
// whole rows at once otherwise: both must give the same bytes.
TEST(BreakCleanUpTest, CleaningABodyInOnePassGivesWhatTheTwoCleanUpsGive) {
  const std::string cell(kFullWidthCell);
  const std::string bodies[] = {
      "",
      "x",
      "<br>",
      "<br><br>x<br><br>",
      "a<br<br>>b",
      "<<br><br>",
      cell + "<br><br>x",
      "x<br>" + cell + "<br>y<br><br>" + cell,
      "<br>" + cell + cell + "<br>",
      "<td width=\"100%\"<br>",
      "ソ<br><br>\x83<br>",
  };
  for (const auto& body : bodies) {
    for (const bool after_cell : {false, true}) {
      const std::string prefix = after_cell ? cell : "<td>";
      std::string out = prefix;
      AppendCleanBody(out, body, after_cell);
      EXPECT_EQ(out, CollapseBreaks(StripLeadingBreaks(prefix + body))) << body << after_cell;
    }
  }
}

TEST(BreakCleanUpTest, OnlyBreaksHoldsForBreaksAloneAndTheEmptyBody) {
  EXPECT_TRUE(OnlyBreaks(""));
  EXPECT_TRUE(OnlyBreaks("<br>"));
  EXPECT_TRUE(OnlyBreaks("<br><br>"));
  EXPECT_FALSE(OnlyBreaks("<br> "));
  EXPECT_FALSE(OnlyBreaks("<br<br>"));
  EXPECT_FALSE(OnlyBreaks("x<br>"));
  EXPECT_FALSE(OnlyBreaks("<BR>"));
}

}  // namespace
}  // namespace sorvandel
