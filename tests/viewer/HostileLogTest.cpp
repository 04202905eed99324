// Pages of hostile logs: whatever the ghost names, channels, header values,
// scripts and links hold, a page holds only the elements and attributes
// that the page template and the renderer write.
#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "platform/FileIo.h"
#include "platform/SysUtils.h"
#include "script/PatternFile.h"
#include "support/PageMarkup.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

std::string HostileLog() {
  const std::string sep(1, PathSeparator());
  return ReadFileBytes(std::string(SORVANDEL_SOURCE_DIR) + sep + "tests" + sep + "e2e" + sep + "fixtures" +
                       sep + "hostile-log.txt");
}

struct Rendered {
  std::string pages;  // all of them, in order
  int count = 0;
};

Rendered RenderPages(const TEdition& edition, bool emulation, const std::string& name) {
  const std::string dir = test::ScratchDir(name);
  TMainForm form(dir, edition);
  form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
  form.SsParser.MetaPattern = LoadPatternFile(test::DataFile("metapat.txt"));
  form.FSurfaceCacheDir = "C:\\v\\cache\\";
  form.FPageCount = 3;
  form.EmulationMenuChecked = emulation;
  const TLogLoadSummary summary = form.LoadLog(HostileLog());
  Rendered out;
  out.count = summary.Pages;
  for (int page = 0; page < summary.Pages; ++page)
    out.pages += ReadFileBytes(form.PageBasePath() + IntToStr(page) + ".html");
  return out;
}

TEST(HostileLogTest, PagesHoldOnlyTheMarkupOfTheTemplateAndTheRenderer) {
  struct Case {
    const TEdition* edition;
    bool emulation;
    const char* name;
  } cases[] = {{&InternetExplorerEdition(), true, "hostile-ie-emulation"},
               {&InternetExplorerEdition(), false, "hostile-ie-left"},
               {&MozillaEdition(), true, "hostile-mozilla-emulation"},
               {&MozillaEdition(), false, "hostile-mozilla-left"}};
  for (const auto& c : cases) {
    const Rendered rendered = RenderPages(*c.edition, c.emulation, c.name);
    ASSERT_EQ(rendered.count, 4) << c.name;
    EXPECT_EQ(test::UnexpectedMarkup(rendered.pages), std::vector<std::string>()) << c.name;
    // What the scanner found is the page's: it sees the links and pictures.
    std::size_t links = 0, pictures = 0;
    for (const auto& item : test::PageMarkup(rendered.pages)) {
      links += item.element == "a" && item.attribute == "href";
      pictures += item.element == "img" && item.attribute == "src";
    }
    EXPECT_GT(links, 60u) << c.name;
    EXPECT_GT(pictures, 10u) << c.name;
  }
}

TEST(HostileLogTest, TheReportedPagesKeepTheirLinksAndPicturesWhole) {
  const std::string pages = RenderPages(InternetExplorerEdition(), true, "hostile-reported").pages;
  const std::string expected[] = {
      // A tag inside a link's address stays in the address.
      "<a href=\"http://x.y/a&#92;e\">a&#92;e[x.y]</a><br></td><td><img src=\"file:///C:\\v\\cache\\gx "
      "autofocus "
      "tabindex=1 onfocus=document.title=7 0.bmp\" alt=\"gx autofocus tabindex=1 onfocus=document.title=7 "
      "0\">",
      // A lead byte before a quote takes no quote of the file name.
      "<img src=\"file:///C:\\v\\cache\\g_lead-82__double-c_ onerror=document.title=44 "
      "x=_lead-82__double-c_0.bmp\" alt=\"g&#xFFFD;&quot; onerror=document.title=44 x=&#xFFFD;&quot;0\">",
      // Two ghosts, two files.
      "<img src=\"file:///C:\\v\\cache\\tail_lead-81_10.bmp\"",
      "<img src=\"file:///C:\\v\\cache\\tail・0.bmp\"",
      // A percent-encoded address that no meta pattern reads stays as it is.
      "<a href=\"http://a.b/%3Cimg%20src%3Dx%20onerror%3Ddocument.title%3D11%3E\">"
      "&lt;img src=x onerror=document.title=11&gt;[a.b]</a>",
      "<a href=\"http://a.b/&#37;day%82%A0\">",
  };
  for (const auto& text : expected) EXPECT_NE(pages.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace sorvandel
