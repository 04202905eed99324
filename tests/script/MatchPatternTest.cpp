#include <gtest/gtest.h>

#include "script/SsParser.h"

namespace sorvandel {
namespace {

struct Case {
  const char* pattern;
  std::string script;
  int matched;
};

void ExpectAll(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(TSsParser::MatchPattern(c.script, 0, c.pattern), c.matched)
        << "pattern \"" << c.pattern << "\" script \"" << c.script << "\"";
  }
}

TEST(MatchPatternTest, LiteralsAndDigitCodes) {
  ExpectAll({
      {"\\h", "\\h", 2},
      {"\\h", "\\hello", 2},
      {"\\h", "\\H", 0},
      {"\\s[%D]", "\\s[10]x", 6},
      {"\\s[%D]", "\\s[]", 0},
      {"\\s%d", "\\s12", 3},
      {"\\a%D%d", "\\a123", 0},
      {"\\w%d", "\\w", 0},
      {"%%", "%", 1},
      {"%%", "x", 0},
  });
}

TEST(MatchPatternTest, CharacterCodesTellSingleFromDoubleBytes) {
  ExpectAll({
      {"%m", "a", 1},
      {"%m", "あ", 0},
      {"%M", "あ", 2},
      {"%M", "a", 0},
      {"%.", "あ", 2},
      {"%.", "a", 1},
      {"%.%.", "aあ", 3},
      // Lead bytes from 0xE0 on: "饅" is 0xE9 0x5C.
      {"%M", "饅", 2},
      {"%m", "饅", 0},
      // A lead byte as the last byte counts two, and only a last element
      // can then succeed.
      {"%M", "\x82", 2},
      {"%.", "\x82", 2},
      {"%.x", "\x82", 0},
  });
}

TEST(MatchPatternTest, BracketGroupHonoursEscapesAndDoubleBytes) {
  ExpectAll({
      {"\\u%b", "\\u[a\\]b]c", 8},
      {"\\u%b", "\\u[饅]", 6},
      {"\\u%c]", "\\u饅]", 5},
      {"\\u%b", "\\u[ab", 0},
      {"\\u%b", "\\uab", 0},
      {"\\u%b", "\\u[]", 4},
      {"\\u%b", "\\u[ゾ]", 6},
      {"\\u%b", "\\u[ソ]", 6},
      {"\\u%b", "\\u[\\\\]x]", 6},
      {"\\u%b", "\\u[a\\", 0},
      {"\\u%b", "\\u[a\\ソ]", 8},
      {"\\u%b", "\\u[\x82", 0},
      {"%b%b", "[a][b]", 6},
      {"%b%b", "[a]b", 0},
  });
}

TEST(MatchPatternTest, RunUpToBracketStopsAtEndWithoutFailing) {
  ExpectAll({
      {"\\n[%c]", "\\n[half]", 8},
      {"\\n[%c]", "\\n[]", 0},
      {"\\x%c", "\\xab", 4},
      {"\\x%c", "\\x]", 0},
      {"\\x%c]", "\\xa\\]b]", 7},
      {"\\x%c]", "\\xソ]", 5},
      {"\\x%c", "\\xa\x82", 5},
  });
}

TEST(MatchPatternTest, EveryCodeFailsAtTheEndOfTheScript) {
  for (const char* pattern :
       {"\\s%.", "\\s%d", "\\s%D", "\\s%m", "\\s%M", "\\s%b", "\\s%c", "\\s%%", "\\s%x", "\\s%"}) {
    EXPECT_EQ(TSsParser::MatchPattern("\\s", 0, pattern), 0) << pattern;
  }
}

TEST(MatchPatternTest, UnknownCodeIsALiteralPercentAndByte) {
  ExpectAll({
      {"%x", "%x", 2},
      {"%x", "xx", 0},
      {"%x", "%y", 0},
      {"a%", "a%", 2},
      {"a%", "ab", 0},
  });
}

TEST(MatchPatternTest, MatchesFromTheGivenPosition) {
  EXPECT_EQ(TSsParser::MatchPattern("ab\\s[5]", 2, "\\s[%D]"), 5);
  EXPECT_EQ(TSsParser::MatchPattern("ab", 5, "a"), 0);
}

TEST(MatchPatternTest, NoPatternByteMatchesTheEndOfTheScript) {
  // A NUL in a line (only a list filled by hand can hold one) is no
  // stand-in for the end.
  EXPECT_EQ(TSsParser::MatchPattern("\\a", 0, std::string("\\a\0", 3)), 0);
  EXPECT_EQ(TSsParser::MatchPattern("%", 0, std::string("%\0", 2)), 0);
}

}  // namespace
}  // namespace sorvandel
