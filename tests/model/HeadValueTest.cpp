/*
 * Tests check how THeadValue parses "Name:Value" lines into ordered pairs, finds values by name,
 * replaces its pairs on SetText, reports bad indexes and copies through Assign.
 */
#include <gtest/gtest.h>

#include "model/HeadValue.h"
#include "platform/Exception.h"

namespace sorvandel {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs PairsOf(const THeadValue& h) {
  Pairs out;
  for (int i = 0; i < h.Count(); ++i) out.emplace_back(h.Names(i), h.ValueAt(i));
  return out;
}

// Lines break at CRLF, LF or a lone CR. The name keeps its spaces. The value loses leading spaces
// but keeps tabs and trailing spaces. Lines without a colon, or with an empty name, are dropped.
// Parsing stops at an embedded NUL.
TEST(HeadValueTest, ParsesLinesIntoPairs) {
  struct Case {
    std::string text;
    Pairs pairs;
  } cases[] = {
      {"Result: OK", {{"Result", "OK"}}},
      {"Result:OK", {{"Result", "OK"}}},
      {"Result:   OK", {{"Result", "OK"}}},
      {"ExtraTip:", {{"ExtraTip", ""}}},
      {"ExtraTip:   ", {{"ExtraTip", ""}}},
      {"Key:a:b", {{"Key", "a:b"}}},
      {"Key: a b ", {{"Key", "a b "}}},
      {"Key:\tv", {{"Key", "\tv"}}},
      {"no colon\r\n:x\r\n Key: v", {{" Key", "v"}}},
      {"A:1\r\nB:2\nC:3\rD:4\r\n", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}},
      {"A:1\r\nA:2", {{"A", "1"}, {"A", "2"}}},
      {std::string("A:1\0B:2", 7), {{"A", "1"}}},
      {"", {}},
      {"Msg: ソ表示", {{"Msg", "ソ表示"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(PairsOf(THeadValue(c.text)), c.pairs) << c.text;
}

// Values matches the name exactly, including case and a leading space, and returns the first of
// any duplicates. An empty value and a missing name both give "".
TEST(HeadValueTest, ValuesTakesTheFirstExactKey) {
  THeadValue h("A:1\r\nA:2\r\n Key: v\r\nExtraTip:");
  EXPECT_EQ(h.Count(), 4);
  EXPECT_EQ(h.Values("A"), "1");
  EXPECT_EQ(h.Values("a"), "");
  EXPECT_EQ(h.Values("Key"), "");
  EXPECT_EQ(h.Values(" Key"), "v");
  EXPECT_EQ(h.Values("ExtraTip"), "");
  EXPECT_EQ(h.Values("Missing"), "");
}

TEST(HeadValueTest, SettingTextAgainKeepsOnlyTheNewPairs) {
  THeadValue h("A:1\r\nB:2");
  h.SetText("C:3");
  EXPECT_EQ(PairsOf(h), (Pairs{{"C", "3"}}));
  h.SetText("");
  EXPECT_EQ(h.Count(), 0);
}

// The reported index is 2*index for a name and 2*index+1 for a value: Names(2) reports 4,
// ValueAt(2) reports 5, Names(-1) reports -2, ValueAt(-1) reports -1.
TEST(HeadValueTest, IndexOutOfRangeNamesTheListEntry) {
  THeadValue h("A:1\r\nB:2");
  struct Case {
    bool key;
    int index;
    const char* message;
  } cases[] = {
      {true, 2, "リストのインデックスが範囲を超えています (4)"},
      {false, 2, "リストのインデックスが範囲を超えています (5)"},
      {true, -1, "リストのインデックスが範囲を超えています (-2)"},
      {false, -1, "リストのインデックスが範囲を超えています (-1)"},
  };
  for (const auto& c : cases) {
    try {
      c.key ? h.Names(c.index) : h.ValueAt(c.index);
      ADD_FAILURE() << c.index;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// A refused Assign throws EConvertError and leaves the destination's pairs as they were.
TEST(HeadValueTest, AssignCopiesFromAHeadValueAndRefusesOtherKinds) {
  THeadValue source("X:1\r\nY:2");
  THeadValue dest("Z:9");
  dest.Assign(&source);
  EXPECT_EQ(PairsOf(dest), PairsOf(source));
  source.SetText("");
  EXPECT_EQ(dest.Count(), 2);  // a copy, not shared

  TPersistent other;
  try {
    dest.Assign(&other);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "TPersistent を THeadValue に代入することはできません");
  }
  EXPECT_EQ(dest.Count(), 2);
}

}  // namespace
}  // namespace sorvandel
