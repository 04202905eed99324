#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "support/FakePictures.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

using Asked = std::vector<std::pair<std::string, int>>;

const char kCache[] = "C:\\c\\";

std::string Img(int n, const std::string& ghost = "さくら") {
  std::string file = n == -1 ? "General-1" : ghost + std::to_string(n);
  return "<img src=\"file:///C:\\c\\" + file + ".bmp\" alt=\"" + ghost + std::to_string(n) + "\">";
}

// The five balloon forms.
std::string MainRight(const std::string& body, int a) {
  return "<div align=\"right\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td "
         "width=\"100%\">" +
         body + "</td><td>" + Img(a) + "</td></tr></table></div>\r\n";
}
std::string MainLeft(const std::string& body, int a) {
  return "<div align=\"left\"><table border=\"0\" summary=\"\\0\"><tr bgcolor=\"#FFB6C1\"><td>" + Img(a) +
         "</td><td width=\"100%\">" + body + "</td></tr></table></div>\r\n";
}
std::string Partner(const std::string& body, int k) {
  return "<div align=\"left\"><table border=\"0\" summary=\"\\1\"><tr bgcolor=\"#B0C4DE\"><td>" + Img(k) +
         "</td><td width=\"100%\">" + body + "</td></tr></table></div>\r\n";
}
std::string SyncCentre(const std::string& body, int k, int a) {
  return "<div align=\"center\"><table border=\"0\" summary=\"シンクロナイズドセッション\"><tr "
         "bgcolor=\"#7FFFD4\"><td>" +
         Img(k) + "</td><td>" + body + "</td><td>" + Img(a) + "</td></tr></table></div>\r\n";
}
std::string SyncLeft(const std::string& body, int a, int k) {
  return "<div align=\"left\"><table border=\"0\" summary=\"シンクロナイズドセッション\"><tr "
         "bgcolor=\"#7FFFD4\"><td>" +
         Img(a) + Img(k) + "</td><td width=\"100%\">" + body + "</td></tr></table></div>\r\n";
}

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : form("C:\\v\\", InternetExplorerEdition()) {
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.SsParser.MetaPattern = LoadPatternFile(test::DataFile("metapat.txt"));
    form.FSurfaceCacheDir = kCache;
    form.SurfacePictures = &pictures;
  }
  std::string Render(const std::string& script, const std::string& ghost = "さくら") {
    TMessageItem record(nullptr);
    record.IfGhost = ghost;
    record.ScriptText = script;
    return form.ScriptToHtml(record);
  }
  test::FakePictures pictures;
  TMainForm form;
};

TEST_F(RendererTest, EachSpeechSegmentIsOneBalloon) {
  EXPECT_EQ(Render("\\h\\s[5]こんにちは\\u\\s[11]やあ\\e"), MainRight("こんにちは", 5) + Partner("やあ", 11));
  form.EmulationMenuChecked = false;
  EXPECT_EQ(Render("\\h\\s[5]こんにちは\\u\\s[11]やあ\\e"), MainLeft("こんにちは", 5) + Partner("やあ", 11));
}

TEST_F(RendererTest, ScriptWithoutVisibleTextGivesNothingButStillFetchesSurfaces) {
  EXPECT_EQ(Render(""), "");
  EXPECT_EQ(Render("\\h\\s[5]\\u\\s[11]\\e"), "");
  EXPECT_EQ(pictures.asked, (Asked{{"さくら", 5}, {"さくら", 11}}));
  EXPECT_EQ(Render("\\h\\n\\n[half]\\e"), "");
}

TEST_F(RendererTest, StateCarriesAcrossSegments) {
  struct Case {
    const char* script;
    std::string html;
  } cases[] = {
      {"hello", MainRight("hello", 0)},
      {"\\u\\s[3]hello", Partner("hello", 3)},
      {"\\s[5]a\\cb", MainRight("a", 5) + MainRight("b", 5)},
      {"\\u\\s[12]a\\cb\\s[13]c\\hd",
       Partner("a", 12) + Partner("b", 12) + Partner("c", 13) + MainRight("d", 0)},
      {"\\1x\\0y", Partner("x", 10) + MainRight("y", 0)},
      {"\\s0a\\s7b", MainRight("a", 0) + MainRight("b", 7)},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(c.script), c.html) << c.script;
}

TEST_F(RendererTest, SynchronizedSessionUsesBothSurfaces) {
  EXPECT_EQ(Render("\\_s\\s[3]x\\_s\\h\\s[4]y"), SyncCentre("x", 3, 3) + MainRight("y", 4));
  // The partner's surface stays where the session left it.
  EXPECT_EQ(Render("\\_s\\s[3]x\\_s\\h\\s[4]y\\uz"),
            SyncCentre("x", 3, 3) + MainRight("y", 4) + Partner("z", 3));
  form.EmulationMenuChecked = false;
  EXPECT_EQ(Render("\\_s\\s[3]x\\_s\\h\\s[4]y"), SyncLeft("x", 3, 3) + MainLeft("y", 4));
}

TEST_F(RendererTest, LineBreaksAreStrippedAtTheStartOfAFullWidthCellAndCollapsedElsewhere) {
  form.EmulationMenuChecked = false;
  EXPECT_EQ(Render("\\n\\n\\nx"), MainLeft("x", 0));
  EXPECT_EQ(Render("a\\n\\n\\nb\\n"), MainLeft("a<br>b<br>", 0));
  // The half break is a break too, and "饅" before it keeps it a tag.
  EXPECT_EQ(Render("a\\n[half]b"), MainLeft("a<br>b", 0));
  EXPECT_EQ(Render("饅\\n[half]b\\n[half]\\n"), MainLeft("饅<br>b<br>", 0));
  EXPECT_EQ(Render("\\n[half]"), "");
  form.EmulationMenuChecked = true;
  EXPECT_EQ(Render("\\_s\\n\\n\\nx"), SyncCentre("<br>x", 10, 0));
}

TEST_F(RendererTest, TextIsEscapedAndUnknownTagsVanish) {
  EXPECT_EQ(Render("a 'b' \"c\" <d>"),
            MainRight("a&ensp;&rsquo;b&rsquo;&ensp;&rdquo;c&rdquo;&ensp;&lsaquo;d&rsaquo;", 0));
  EXPECT_EQ(Render("a\\\\b\\%c"), MainRight("a\\b\\%c", 0));
  EXPECT_EQ(Render("x\\w9\\_w[300]\\![raise,OnX]y"), MainRight("xy", 0));
  // An invalid tag and a meta stay as text.
  EXPECT_EQ(Render("\\y %username"), MainRight("\\y&ensp;%username", 0));
  // "ソ" ends in a backslash byte; it neither escapes nor starts a tag.
  EXPECT_EQ(Render("ソ\\nソ"), MainRight("ソ<br>ソ", 0));
}

TEST_F(RendererTest, LeadByteWithoutSecondByteShowsAsTheReplacementCharacter) {
  // Raw, such a byte would take the "<" or "&" after it into a character
  // in a browser that pairs it anyway. The body's own bytes decide, after
  // the parses: the tokenizer pairs the lead byte with whatever follows.
  struct Case {
    const char* script;
    std::string html;
  } cases[] = {
      // A script cut inside a character: the cell's end follows.
      {"\\h\\s[0]abc\x82", MainRight("abc&#xFFFD;", 0)},
      // Its second byte, a CR, went with the line break.
      {"a\x82\r\n\\nb", MainRight("a&#xFFFD;<br>b", 0)},
      // Its second byte became a reference; a "%" after it starts no meta.
      {"a\x82 b", MainRight("a&#xFFFD;&ensp;b", 0)},
      {"a\x82<b", MainRight("a&#xFFFD;&lsaquo;b", 0)},
      {"\x82%day", MainRight("&#xFFFD;%day", 0)},
      // A line break left in the body: the rows are cleaned whole.
      {"a\x82\rb\x82", MainRight("a&#xFFFD;\r\nb&#xFFFD;", 0)},
      // Whole characters stay, one that ends in 0x5C too, and so does a
      // lead byte that the removed line break gave a second byte.
      {"あソ", MainRight("あソ", 0)},
      {"\\_sソ\\nあ", SyncCentre("ソ<br>あ", 10, 0)},
      {"\x82\r\nA", MainRight("\x82"
                              "A",
                              0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(c.script), c.html) << c.script;
}

TEST_F(RendererTest, UrlTagsBecomeLinks) {
  EXPECT_EQ(Render("見て\\URL[http://w.a.b.c/dir/page.html][Title]"),
            MainRight("見て<a href=\"http://w.a.b.c/dir/page.html\">page.html[a.b.c]</a><br>[Title]<br>", 0));
}

TEST_F(RendererTest, WhatALinkHoldsIsReadAgainAsText) {
  struct Case {
    const char* script;
    std::string html;
  } cases[] = {
      // "\e" in the address would end the segment inside href="...".
      {"\\h\\URL[http://x.y/a\\e]", MainRight("<a href=\"http://x.y/a&#92;e\">a&#92;e[x.y]</a><br>", 0)},
      // "\s5" in an address would become a surface tag, "\\" an escape;
      // a pair shows as one backslash, as in any body, so it is one
      // reference, paired from the left.
      {"\\URL[http://a.b/c\\s5d\\\\e]",
       MainRight("<a href=\"http://a.b/c&#92;s5d&#92;e\">c&#92;s5d&#92;e[a.b]</a><br>", 0)},
      {"\\URL[http://a/b\\\\]", MainRight("<a href=\"http://a/b&#92;\">b&#92;[a]</a><br>", 0)},
      {"\\URL[http://a/b\\\\\\c]", MainRight("<a href=\"http://a/b&#92;&#92;c\">b&#92;&#92;c[a]</a><br>", 0)},
      {"\\URL[http://a/x%5C%5C]", MainRight("<a href=\"http://a/x%5C%5C\">x&#92;[a]</a><br>", 0)},
      // A "%" that a meta pattern takes is a reference; "%j[" would run on
      // to the "]" of the surface tag after the link and swallow it.
      {"\\URL[http://a.b/%j[x]\\s[5]y",
       MainRight("<a href=\"http://a.b/&#37;j[x\">x[a.b]</a><br>", 0) + MainRight("y", 5)},
      {"\\URL[http://a.b/%day][%username]x",
       MainRight("<a href=\"http://a.b/&#37;day\">\xDAy[a.b]</a><br>[&#37;username]<br>x", 0)},
      // Percent-escapes that no meta pattern reads stay as they are.
      {"\\URL[http://a.b/%82%A0%5C%3Cp%25]",
       MainRight("<a href=\"http://a.b/%82%A0%5C%3Cp%25\">あ&#92;&lt;p%[a.b]</a><br>", 0)},
      // A "%" is never a second byte: after a lead byte it is a character
      // of its own.
      {"\\URL[http://a.b/\x82%day]",
       MainRight("<a href=\"http://a.b/&#xFFFD;&#37;day\">\x82\xDAy[a.b]</a><br>", 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(c.script), c.html) << c.script;
}

TEST_F(RendererTest, PatternsThatReadALinkOtherwiseFindNoMarkupInItEither) {
  // "a&#37;b" matches only once the second "%" is a reference: then every
  // "%" of the link is one.
  form.SsParser.MetaPattern = TStringList{"b", "a&#37;b"};
  EXPECT_EQ(Render("\\URL[http://h/%a%b]"), MainRight("<a href=\"http://h/&#37;a&#37;b\">b[h]</a><br>", 0));
  // A tag line that ends inside "ソ" (0x83 0x5C) would leave its second
  // byte to be read as a backslash: then every byte 0x5C of the link is a
  // reference, and the link's "\e" stays text. The lead byte 0x83 that
  // this leaves alone is written as the replacement character.
  form.SsParser.TagPattern = TStringList{"\\h<a href=\"http://h/\x83", "\\h", "\\e", "\\URL%b"};
  EXPECT_EQ(Render("\\h\\URL[http://h/ソe]x"), MainRight("&#92;e\">&#xFFFD;&#92;e[h]</a><br>x", 0));
}

TEST_F(RendererTest, SurfaceMinusOneShowsTheGenericPictureAndIsNeverExtracted) {
  EXPECT_EQ(Render("\\s[-1]x"), MainRight("x", -1));
  EXPECT_TRUE(pictures.asked.empty());
}

TEST_F(RendererTest, CachedSurfacesAreNotExtractedAgain) {
  std::string cache = test::ScratchDir("renderer-cache");
  form.FSurfaceCacheDir = cache;
  WriteFileBytes(cache + "さくら5.bmp", "BM");
  pictures.answers[{"さくら", 6}] = {true, "pixels", 2, 2};
  Render("\\s[5]a\\s[6]b\\s[7]c");
  EXPECT_EQ(pictures.asked, (Asked{{"さくら", 6}, {"さくら", 7}}));
  EXPECT_EQ(ReadFileBytes(cache + "さくら6.bmp"), "BMpixels");
  EXPECT_FALSE(FileExists(cache + "さくら7.bmp"));
}

TEST_F(RendererTest, MissingSurfaceIsAskedForAgainUntilItIsSaved) {
  std::string cache = test::ScratchDir("renderer-again");
  form.FSurfaceCacheDir = cache;
  pictures.answers[{"さくら", 6}] = {true, "pixels", 2, 2};
  Render("\\s[5]a\\s[6]b\\s[5]c\\s[6]d");
  Render("\\s[5]e\\s[6]f");
  EXPECT_EQ(pictures.asked, (Asked{{"さくら", 5}, {"さくら", 6}, {"さくら", 5}, {"さくら", 5}}));
}

TEST_F(RendererTest, SurfaceTagsAreToldBySecondCharacterAndReadAsNumbers) {
  EXPECT_TRUE(TMainForm::IsSurfaceTag("\\s[1]"));
  EXPECT_TRUE(TMainForm::IsSurfaceTag("\\s"));
  EXPECT_FALSE(TMainForm::IsSurfaceTag("\\S[1]"));
  EXPECT_FALSE(TMainForm::IsSurfaceTag("s"));
  EXPECT_FALSE(TMainForm::IsSurfaceTag(""));
  EXPECT_EQ(TMainForm::SurfaceNumber("\\s[10]"), 10);
  EXPECT_EQ(TMainForm::SurfaceNumber("\\s5"), 5);
  EXPECT_EQ(TMainForm::SurfaceNumber("\\s[-1]"), -1);
}

// With a "[" in the tag every "\s[" goes and then every "]", else every
// "\s", matching whole characters only; StrToInt reads what is left.
TEST_F(RendererTest, SurfaceNumberRemovesTheTagAroundTheNumberByWholeCharacters) {
  const std::pair<const char*, std::int32_t> numbers[] = {
      {"\\s[1]2]", 12},
      {"\\s[\\s[3]]", 3},
      {"\\s\\s5", 5},
      {"\\s[ 7]", 7},
      {"\\s[0x1F]", 31},
      {"\\s[+2", 2},
      {"\\s[123456789]", 123456789},
      {"\\s[2147483647]", 2147483647},
  };
  for (const auto& [tag, number] : numbers) EXPECT_EQ(TMainForm::SurfaceNumber(tag), number) << tag;
  // Left over: a "]" where the tag holds no "[", and the "[" and "]" that
  // are second bytes of double-byte characters.
  const std::pair<const char*, const char*> failures[] = {
      {"\\s]5", "']5' is not a valid integer value"},
      {"\\s\x81[5", "'\x81[5' is not a valid integer value"},
      {"\\s[\x81]]", "'\x81]' is not a valid integer value"},
      {"\\s[2147483648]", "'2147483648' is not a valid integer value"},
  };
  for (const auto& [tag, message] : failures) {
    try {
      TMainForm::SurfaceNumber(tag);
      ADD_FAILURE() << tag;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST_F(RendererTest, SurfaceThatIsNoNumberEndsTheRendering) {
  form.SsParser.TagPattern = {"\\s[%c]", "\\s", "\\h"};
  for (auto [script, message] : {std::pair{"\\h\\s[smile]x", "'smile' is not a valid integer value"},
                                 std::pair{"\\sx", "'' is not a valid integer value"}}) {
    try {
      Render(script);
      ADD_FAILURE() << script;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST_F(RendererTest, SecondParseJoinsTextAcrossAVanishedTag) {
  form.SsParser.TagPattern = {"\\s%D", "\\e", "\\S[%D]"};
  EXPECT_EQ(Render("\\s5\\e1x"), MainRight("x", 51));
  EXPECT_EQ(pictures.asked, (Asked{{"さくら", 5}}));
  // A capital S is no surface tag: it vanishes.
  EXPECT_EQ(Render("\\S[1]x"), MainRight("x", 0));
}

TEST_F(RendererTest, MozillaEditionWritesFileUrls) {
  TMainForm mozilla("C:\\v\\", MozillaEdition());
  mozilla.SsParser.TagPattern = form.SsParser.TagPattern;
  mozilla.FSurfaceCacheDir = "C:\\v\\cache\\";
  TMessageItem record(nullptr);
  record.IfGhost = "さくら";
  record.ScriptText = "\\u\\s[11]x";
  EXPECT_EQ(
      mozilla.ScriptToHtml(record),
      "<div align=\"left\"><table border=\"0\" summary=\"\\1\"><tr bgcolor=\"#B0C4DE\"><td><img "
      "src=\"file:///C:/v/cache/%82%B3%82%AD%82%E711.bmp\" alt=\"さくら11\"></td><td width=\"100%\">x</td></"
      "tr></table></div>\r\n");
}

}  // namespace
}  // namespace sorvandel
