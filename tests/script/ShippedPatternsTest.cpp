#include <gtest/gtest.h>

#include "script/PatternFile.h"
#include "script/SsParser.h"
#include "support/TestPaths.h"

namespace sorvandel {
namespace {

class ShippedPatternsTest : public ::testing::Test {
 protected:
  ShippedPatternsTest() {
    p.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    p.MetaPattern = LoadPatternFile(test::DataFile("metapat.txt"));
  }
  // The script, followed by text, must open with `tag` as one markup of `kind`.
  void ExpectSingle(const std::string& tag, TSsMarkUpType kind) {
    p.InputString(tag + "x");
    ASSERT_GE(p.Count(), 1) << tag;
    EXPECT_EQ(p.Str(0), tag);
    EXPECT_EQ(p.MarkUpType(0), kind) << tag;
    EXPECT_EQ(p.Str(1), "x") << tag;
  }
  TSsParser p;
};

TEST_F(ShippedPatternsTest, EveryTagTheRendererReadsIsOneTag) {
  for (const char* tag : {"\\0", "\\1", "\\h", "\\u", "\\s[10]", "\\s[0]", "\\s[-1]", "\\s[123]", "\\s0",
                          "\\s7", "\\n", "\\n[half]", "\\n[150]", "\\_s", "\\c", "\\URL[http://a.b/c]",
                          "\\URL[http://a.b/c][Title]", "\\URL[http://a/][A][http://b/][B][http://c/][C]"}) {
    ExpectSingle(tag, mtTag);
  }
}

TEST_F(ShippedPatternsTest, CommonGhostTagsAreOneTag) {
  for (const char* tag : {"\\e",
                          "\\w1",
                          "\\w9",
                          "\\_w[500]",
                          "\\__w[1000]",
                          "\\b2",
                          "\\b[-1]",
                          "\\i5",
                          "\\i[12]",
                          "\\p3",
                          "\\![raise,OnTest,a\\]b]",
                          "\\![open,browser,http://x/]",
                          "\\q[はい,OnYes]",
                          "\\q0[id][label]",
                          "\\_q",
                          "\\_n",
                          "\\_l[10,20]",
                          "\\_a[OnAnchor]",
                          "\\_a",
                          "\\f[color,255,0,0]",
                          "\\f[default]",
                          "\\_b[img.png,0,0]",
                          "\\j[OnJump]",
                          "\\&[amp]",
                          "\\-",
                          "\\*",
                          "\\4",
                          "\\5",
                          "\\t",
                          "\\x",
                          "\\v",
                          "\\C",
                          "\\_?",
                          "\\_!",
                          "\\__c",
                          "\\__t",
                          "\\_s[0,1]",
                          "\\c[char,3]",
                          "\\8[sound.wav]",
                          "\\m[1,2,3]",
                          "\\_v[a.wav]",
                          "\\_V",
                          "\\z",
                          "\\a"}) {
    ExpectSingle(tag, mtTag);
  }
}

TEST_F(ShippedPatternsTest, CommonMetasAreOneMeta) {
  for (const char* meta : {"%username", "%selfname", "%selfname2", "%keroname", "%friendname", "%month",
                           "%day", "%hour", "%minute", "%second", "%year", "%screenwidth", "%ms", "%m?",
                           "%j[OnX]", "%property[system.year]", "%random"}) {
    ExpectSingle(meta, mtMeta);
  }
}

TEST_F(ShippedPatternsTest, LongerFormsWinOverTheirPrefixes) {
  p.InputString("\\n[half]\\s[11]\\_s[0]%selfname2");
  ASSERT_EQ(p.Count(), 4);
  EXPECT_EQ(p.Str(0), "\\n[half]");
  EXPECT_EQ(p.Str(1), "\\s[11]");
  EXPECT_EQ(p.Str(2), "\\_s[0]");
  EXPECT_EQ(p.Str(3), "%selfname2");
}

TEST_F(ShippedPatternsTest, ATypicalMessageTokenizes) {
  p.InputString("\\h\\s[5]こんにちは、ソフト\\w9\\n\\u\\s[11]やあ\\_w[300]。\\e");
  std::vector<std::string> strs;
  std::vector<TSsMarkUpType> kinds;
  for (int i = 0; i < p.Count(); ++i) {
    strs.push_back(p.Str(i));
    kinds.push_back(p.MarkUpType(i));
  }
  EXPECT_EQ(strs, (std::vector<std::string>{"\\h", "\\s[5]", "こんにちは、ソフト", "\\w9", "\\n", "\\u",
                                            "\\s[11]", "やあ", "\\_w[300]", "。", "\\e"}));
  EXPECT_EQ(kinds, (std::vector<TSsMarkUpType>{mtTag, mtTag, mtText, mtTag, mtTag, mtTag, mtTag, mtText,
                                               mtTag, mtText, mtTag}));
}

TEST_F(ShippedPatternsTest, UnknownAndMalformedTagsStayInvalid) {
  // A surface by name would fail to render as a number, so it is no tag.
  ExpectSingle("\\s", mtInvalidTag);
  p.InputString("\\s[smile]");
  EXPECT_EQ(p.MarkUpType(0), mtInvalidTag);
  EXPECT_EQ(p.Str(0), "\\s");
  p.InputString("\\URL");
  EXPECT_EQ(p.MarkUpType(0), mtInvalidTag);
  p.InputString("\\y");
  EXPECT_EQ(p.MarkUpType(0), mtInvalidTag);
}

}  // namespace
}  // namespace sorvandel
