#include <gtest/gtest.h>

#include "script/SsParser.h"

namespace sorvandel {
namespace {

// The markups as "kind:text" joined by " | " (G tag, M meta, I invalid tag,
// T text), so that a case reads as one line.
std::string Describe(const TSsParser& p) {
  std::string out;
  for (int i = 0; i < p.Count(); ++i) {
    if (i > 0) out += " | ";
    out += "GMIT"[p.MarkUpType(i)];
    out += ":" + p.Str(i);
  }
  return out;
}

std::string Parse(TSsParser& p, const std::string& script) {
  p.InputString(script);
  return Describe(p);
}

struct Case {
  std::string script;
  std::string markups;
};

class SsParserTest : public ::testing::Test {
 protected:
  SsParserTest() {
    p.TagPattern = {"\\h", "\\s[%D]", "!q", "\\_s"};
    p.MetaPattern = {"username", "%x", "%"};
  }
  void ExpectAll(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Parse(p, c.script), c.markups) << c.script;
  }
  TSsParser p;
};

TEST_F(SsParserTest, CutsTagsAndText) {
  ExpectAll({
      {"", ""},
      {"plain text", "T:plain text"},
      {"a\\hb\\s[10]", "T:a | G:\\h | T:b | G:\\s[10]"},
      {"\\h\\_s", "G:\\h | G:\\_s"},
      {"\\q", "I:\\q"},
      {"\\x", "I:\\x"},
      {"a\\あb", "T:a | I:\\あ | T:b"},
      {"a\\", "T:a | I:\\"},
      {"a\\\x82", "T:a | I:\\\x82"},
      {"\\s[x]", "I:\\s | T:[x]"},
  });
}

TEST_F(SsParserTest, EscapesStayInsideTheRun) {
  ExpectAll({
      {"a\\\\b", "T:a\\\\b"},
      {"a\\%b", "T:a\\%b"},
      {"\\\\h", "T:\\\\h"},
  });
  p.LeaveEscape = false;
  ExpectAll({
      {"a\\\\b", "T:a\\b"},
      {"a\\%b", "T:a%b"},
  });
}

TEST_F(SsParserTest, MetasAndInvalidMetas) {
  ExpectAll({
      {"hi %username!", "T:hi  | M:%username | T:!"},
      {"%%x", "M:%%x"},
      {"%%", "M:%%"},
      {"50%", "T:50%"},
  });
  p.MetaPattern.Clear();
  EXPECT_EQ(Parse(p, "100%"), "T:100%");
  p.EscapeInvalidMeta = true;
  EXPECT_EQ(Parse(p, "100%"), "T:100\\%");
}

TEST_F(SsParserTest, DoubleByteCharactersAreNeverCut) {
  // "ソ" ends in a backslash byte and "％" is not "%".
  ExpectAll({
      {"ソ\\h", "T:ソ | G:\\h"},
      {"ソソ", "T:ソソ"},
      {"ソ%username", "T:ソ | M:%username"},
      // "饅" (0xE9 0x5C) has a lead byte from the upper range.
      {"饅\\h", "T:饅 | G:\\h"},
      {"饅\\\\h", "T:饅\\\\h"},
      {"a\\饅b", "T:a | I:\\饅 | T:b"},
      {"a\x82", "T:a\x82"},
  });
}

TEST_F(SsParserTest, NulEndsTheScript) { EXPECT_EQ(Parse(p, std::string("a\\h\0\\h", 6)), "T:a | G:\\h"); }

TEST_F(SsParserTest, FaultyTagLineRaisesOnlyWhenATagReachesIt) {
  p.TagPattern = {"\\h", "", "bad", "\\u"};
  EXPECT_EQ(Parse(p, "\\h text"), "G:\\h | T: text");
  try {
    p.InputString("ok\\h\\u");
    FAIL();
  } catch (const ESsParserError& e) {
    EXPECT_EQ(e.Message(), "TagPattern表記ミス 3 行目");
  }
  // Markups before the failure stay; the pending text run is dropped.
  EXPECT_EQ(Describe(p), "T:ok | G:\\h");
}

TEST_F(SsParserTest, LinesAreTriedInListOrderWhateverTheirFirstLetters) {
  // A line that may match any tag ("%m" after the backslash) and lines for
  // one letter only keep their order among each other.
  p.TagPattern = {"\\u", "!%m", "\\h", "\\s%m"};
  EXPECT_EQ(Parse(p, "\\h\\u\\sx"), "I:\\h | G:\\u | I:\\s | T:x");
  p.TagPattern = {"\\h", "\\%m"};
  EXPECT_EQ(Parse(p, "\\h\\u"), "G:\\h | G:\\u");
  // A malformed line raises at a tag of any letter that reaches it.
  p.TagPattern = {"\\u", "bad", "\\h"};
  EXPECT_EQ(Parse(p, "\\u"), "G:\\u");
  EXPECT_THROW(p.InputString("\\h"), ESsParserError);
  p.MetaPattern = {"x", "%m", "y"};
  EXPECT_EQ(Parse(p, "%y%x"), "M:%y | M:%x");
}

TEST_F(SsParserTest, PatternListsChangedBetweenParsesAreUsed) {
  EXPECT_EQ(Parse(p, "\\x"), "I:\\x");
  p.TagPattern.Add("\\x");
  EXPECT_EQ(Parse(p, "\\x"), "G:\\x");
  p.TagPattern.Lines()[0] = "!h";
  EXPECT_EQ(Parse(p, "\\h"), "I:\\h");
  p.TagPattern.SetText("\\u");
  EXPECT_EQ(Parse(p, "\\h\\u"), "I:\\h | G:\\u");
  TSsParser other;
  other.TagPattern = {"\\h"};
  p.TagPattern = other.TagPattern;
  EXPECT_EQ(Parse(p, "\\h\\u"), "G:\\h | I:\\u");
  p.MetaPattern.Clear();
  EXPECT_EQ(Parse(p, "%x"), "T:%x");
}

TEST_F(SsParserTest, IndexedAccessOutsideTheListIsEmptyOrRaises) {
  p.InputString("");
  EXPECT_EQ(p.Count(), 0);
  EXPECT_EQ(p.Str(0), "");
  EXPECT_EQ(p.Extra(0), "");
  EXPECT_THROW(p.MarkUpType(0), ESsParserError);
  try {
    p.SetExtra(0, "x");
    FAIL();
  } catch (const ESsParserError& e) {
    EXPECT_EQ(e.Message(), "インデックスが範囲をこえています");
  }
}

TEST_F(SsParserTest, NewInputDropsTheExtrasOfThePreviousParse) {
  p.InputString("\\h");
  p.SetExtra(0, "out");
  EXPECT_EQ(p.Extra(0), "out");
  p.InputString("\\h");
  EXPECT_EQ(p.Extra(0), "");
}

struct HandlerCall {
  std::string script;
  TSsMarkUpType type_on_entry;
};

TEST_F(SsParserTest, HandlerDecidesBeforeThePatterns) {
  std::vector<HandlerCall> calls;
  p.OnParse = [&](TObject* sender, std::string_view script, int& len, TSsMarkUpType& type,
                  std::string& extra) {
    EXPECT_EQ(sender, &p);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(extra, "");
    calls.push_back({std::string(script), type});
    if (script.rfind("\\z", 0) == 0) {
      len = 2;
      type = mtInvalidTag;
      extra = "Z";
    } else if (script.rfind("%me", 0) == 0) {
      len = 3;
      type = mtMeta;
      extra = "ME";
    } else if (script.rfind("\\h", 0) == 0) {
      extra = "seen";  // declines, yet its extra stays with the pattern's tag
    }
  };
  EXPECT_EQ(Parse(p, "\\za%me\\h"), "I:\\z | T:a | M:%me | G:\\h");
  EXPECT_EQ(p.Extra(0), "Z");
  EXPECT_EQ(p.Extra(2), "ME");
  EXPECT_EQ(p.Extra(3), "seen");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].script, "\\za%me\\h");
  // The kind carries over from call to call within one parse...
  EXPECT_EQ(calls[0].type_on_entry, mtTag);
  EXPECT_EQ(calls[1].type_on_entry, mtInvalidTag);
  EXPECT_EQ(calls[2].type_on_entry, mtMeta);
  // ...and starts again as mtTag with the next parse.
  calls.clear();
  p.InputString("\\h");
  EXPECT_EQ(calls.at(0).type_on_entry, mtTag);
}

TEST_F(SsParserTest, HandlerLengthOfOneAtAMetaCountsAsNoAnswer) {
  p.OnParse = [](TObject*, std::string_view, int& len, TSsMarkUpType& type, std::string&) {
    len = 1;
    type = mtMeta;
  };
  EXPECT_EQ(Parse(p, "%username"), "M:%username");
  EXPECT_EQ(Parse(p, "%zz"), "T:%zz");
}

TEST_F(SsParserTest, HandlerClaimingMoreThanRemainsTakesTheRest) {
  p.OnParse = [](TObject*, std::string_view, int& len, TSsMarkUpType& type, std::string&) {
    len = 100;
    type = mtTag;
  };
  EXPECT_EQ(Parse(p, "ab\\cd"), "T:ab | G:\\cd");
}

TEST_F(SsParserTest, HandlerWithTheWrongKindRaises) {
  struct Wrong {
    std::string script;
    TSsMarkUpType type;
  } cases[] = {{"x\\h", mtMeta}, {"x\\h", mtText}, {"x%a", mtTag}, {"x%a", mtInvalidTag}};
  for (const auto& c : cases) {
    p.OnParse = [&](TObject*, std::string_view, int& len, TSsMarkUpType& type, std::string&) {
      len = 2;
      type = c.type;
    };
    try {
      p.InputString(c.script);
      ADD_FAILURE() << c.script;
    } catch (const ESsParserError& e) {
      EXPECT_EQ(e.Message(), "正しいエレメントタイプを返してください");
    }
    EXPECT_EQ(p.Count(), 0) << "the pending text run is dropped";
  }
}

}  // namespace
}  // namespace sorvandel
