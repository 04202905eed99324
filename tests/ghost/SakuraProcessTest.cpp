#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ghost/SakuraProcess.h"
#include "platform/Exception.h"
#include "platform/Mbcs.h"

namespace sorvandel {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

struct Expected {
  std::string id;
  Values values;
};

void ExpectEntries(const TSakuraProcessList& list, const std::vector<Expected>& expected) {
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Processes(i)->Id, expected[i].id) << i;
    EXPECT_EQ(list.Processes(i)->Values(), expected[i].values) << i;
  }
}

TEST(SakuraProcessListTest, CutsEachLineIntoIdKeyAndValue) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Expected> entries;
  } cases[] = {
      {"a host's usual lines",
       "s0.hwnd\x01"
       "1234\r\ns0.name\x01さくら\r\ns0.keroname\x01うにゅう\r\n",
       {{"s0", {{"hwnd", "1234"}, {"name", "さくら"}, {"keroname", "うにゅう"}}}}},
      {"only the first dot and the first mark count", "a.b.c\x01v\x01w\r\n", {{"a", {{"b.c", "v\x01w"}}}}},
      {"no dot: empty id, the key is all before the mark", "key\x01value", {{"", {{"key", "value"}}}}},
      {"no mark: the empty key gets the whole line", "s0.name", {{"s0", {{"", "s0.name"}}}}},
      {"a mark before the dot gives the empty key",
       "a\x01"
       "b.c",
       {{"a\x01"
         "b",
         {{"", "b.c"}}}}},
      {"lone CR, lone LF and CR LF all end lines",
       "a.x\x01"
       "1\ra.y\x01"
       "2\nb.z\x01"
       "3\r\n",
       {{"a", {{"x", "1"}, {"y", "2"}}}, {"b", {{"z", "3"}}}}},
      // An empty line makes the empty id's entry, and sets nothing in it.
      {"an empty line between breaks is a line",
       "a.x\x01"
       "1\r\n\r\na.y\x01"
       "2",
       {{"a", {{"x", "1"}, {"y", "2"}}}, {"", {}}}},
      {"a later line replaces a key in place, an empty value removes it",
       "a.x\x01"
       "1\r\na.y\x01"
       "2\r\na.X\x01"
       "3\r\na.y\x01\r\n",
       {{"a", {{"x", "3"}}}}},
      {"no text, no entries", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSakuraProcessList list;
    list.AddText(c.text, "Sakura", nullptr);
    ExpectEntries(list, c.entries);
  }
}

TEST(SakuraProcessListTest, MergesObjectsInTheOrderOfTheirFirstLinesAndKeepsTheFirstObjectsName) {
  TSakuraProcessList list;
  list.AddText(
      "a.name\x01"
      "A\r\nb.name\x01"
      "B\r\n",
      "First", nullptr);
  // The same object read twice, and a second object that adds to "b".
  list.AddText(
      "a.name\x01"
      "A\r\nb.name\x01"
      "B\r\n",
      "First", nullptr);
  list.AddText(
      "c.name\x01"
      "C\r\nb.keroname\x01"
      "K\r\n",
      "Second", nullptr);
  ExpectEntries(list,
                {{"a", {{"name", "A"}}}, {"b", {{"name", "B"}, {"keroname", "K"}}}, {"c", {{"name", "C"}}}});
  EXPECT_EQ(list.Processes(1)->FileMappingName, "First");
  EXPECT_EQ(list.Processes(2)->FileMappingName, "Second");
}

TEST(SakuraProcessListTest, FindsTheFirstEntryByExactIdOrName) {
  TSakuraProcessList list;
  list.AddText(
      "x.name\x01"
      "A\r\ny.name\x01"
      "B\r\nz.name\x01"
      "A\r\nw.name\x01"
      "さくら\r\n",
      "Sakura", nullptr);
  EXPECT_EQ(list.ProcessByName("A"), list.Processes(0));
  EXPECT_EQ(list.ProcessByName("B"), list.Processes(1));
  EXPECT_EQ(list.ProcessByName("さくら"), list.Processes(3));
  EXPECT_EQ(list.ProcessByName("a"), nullptr);
  EXPECT_EQ(list.ProcessByName(""), nullptr);
  EXPECT_EQ(list.ProcessById("y"), list.Processes(1));
  EXPECT_EQ(list.ProcessById("Y"), nullptr);
}

TEST(SakuraProcessListTest, AnIndexOutsideTheListRaisesTheListIndexError) {
  TSakuraProcessList list;
  list.AddText(
      "a.name\x01"
      "A",
      "Sakura", nullptr);
  for (int index : {-1, 1}) {
    try {
      list.Processes(index);
      ADD_FAILURE() << index;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), "リストのインデックスが範囲を超えています (" + std::to_string(index) + ")");
    }
  }
}

TEST(SakuraProcessTest, KeysIgnoreLetterCaseButNeverFoldASecondByte) {
  TSakuraProcess p(nullptr);
  p.SetValue("HWND", "1");
  EXPECT_EQ(p.GetValue("hwnd"), "1");
  EXPECT_EQ(p.GetValue("missing"), "");
  // 0x82 0x60 and 0x82 0x81 are the full-width "Ａ" and "ａ": two keys, and
  // their second bytes are no ASCII letters to fold either.
  p.SetValue("\x82\x60", "wide A");
  p.SetValue("\x82\x81", "wide a");
  // Second bytes 0x41 and 0x61 look like "A" and "a" but belong to their
  // characters.
  p.SetValue("\x83\x41", "one");
  p.SetValue("\x83\x61", "two");
  EXPECT_EQ(p.Values().size(), 5u);
  EXPECT_EQ(p.GetValue("\x83\x41"), "one");
  EXPECT_EQ(p.GetValue("\x83\x61"), "two");
}

TEST(SakuraProcessTest, AnEntryOfManyKeysKeepsTheSameRules) {
  // Past a few keys an entry finds them another way; the rules stay.
  TSakuraProcess p(nullptr);
  for (int i = 0; i < 40; ++i) p.SetValue("k" + std::to_string(i), "v" + std::to_string(i));
  p.SetValue("K5", "five");
  p.SetValue("\x83\x41", "one");
  p.SetValue("\x83\x61", "two");
  p.SetValue("@", "at");
  p.SetValue("`", "grave");
  EXPECT_EQ(p.GetValue("k5"), "five");
  EXPECT_EQ(p.GetValue("\x83\x61"), "two");
  // Removing most of them closes the gaps; a key set again after its
  // removal goes last.
  for (int i = 0; i < 30; ++i) p.SetValue("K" + std::to_string(i), "");
  p.SetValue("k35", "x");
  p.SetValue("k0", "again");
  Values expected;
  for (int i = 30; i < 40; ++i)
    expected.emplace_back("k" + std::to_string(i), i == 35 ? "x" : "v" + std::to_string(i));
  expected.insert(expected.end(),
                  {{"\x83\x41", "one"}, {"\x83\x61", "two"}, {"@", "at"}, {"`", "grave"}, {"k0", "again"}});
  EXPECT_EQ(p.Values(), expected);
  EXPECT_EQ(p.GetValue("k5"), "");
  EXPECT_EQ(p.GetValue("K0"), "again");
  EXPECT_EQ(p.GetValue("`"), "grave");
  // Down to a few keys again.
  for (int i = 30; i < 40; ++i) p.SetValue("k" + std::to_string(i), "");
  EXPECT_EQ(p.Values(),
            (Values{{"\x83\x41", "one"}, {"\x83\x61", "two"}, {"@", "at"}, {"`", "grave"}, {"k0", "again"}}));
  EXPECT_EQ(p.GetValue("k31"), "");
}

TEST(SameTextIgnoringCaseTest, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameTextIgnoringCase("SakuraFMO", "sakurafmo"));
  EXPECT_TRUE(SameTextIgnoringCase("", ""));
  EXPECT_FALSE(SameTextIgnoringCase("Sakura", "Sakur"));
  EXPECT_FALSE(SameTextIgnoringCase("@", "`"));  // 0x40 and 0x60 differ by the case bit
  EXPECT_FALSE(SameTextIgnoringCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(SameTextIgnoringCase("さくらFMO", "さくらfmo"));
  // A lead byte at the end stands alone, and the letter after it is folded
  // only when it is no second byte.
  EXPECT_EQ(FoldedText("AbC\x83\x41Z\x83"), "abc\x83\x41z\x83");
  EXPECT_EQ(FoldedText("\x83\x83\x41"),
            "\x83\x83"
            "a");
}

TEST(SakuraProcessTest, HWndFollowsTheIntegerRulesAndIsZeroOtherwise) {
  struct Case {
    const char* value;  // null: no "hwnd" key
    std::int32_t hwnd;
  } cases[] = {
      {"1234", 1234}, {"  56", 56}, {"$1F", 31}, {"0x10", 16},      {"-5", -5},
      {"abc", 0},     {nullptr, 0}, {"12 ", 0},  {"4294967296", 0}, {"$FFFFFFFF", -1},
  };
  for (const auto& c : cases) {
    TSakuraProcess p(nullptr);
    if (c.value != nullptr) p.SetValue("hwnd", c.value);
    EXPECT_EQ(p.HWnd(), c.hwnd) << (c.value ? c.value : "(missing)");
  }
}

TEST(SakuraProcessTest, IfGhostNameJoinsNameAndKeroName) {
  TSakuraProcess p(nullptr);
  EXPECT_EQ(p.IfGhostName(), ",");
  p.SetValue("Name", "さくら");
  p.SetValue("KeroName", "うにゅう");
  EXPECT_EQ(p.IfGhostName(), "さくら,うにゅう");
}

// A view of exactly `size` bytes (at least 4 plus the text's): the declared
// size, the text, and the rest filled with `fill`.
std::vector<unsigned char> View(std::int32_t declared, const std::string& text, std::size_t size,
                                unsigned char fill = 0) {
  // Built by appending: GCC 12 at -O3 takes a copy into a presized vector
  // for a write past its end (a false -Wstringop-overflow).
  std::vector<unsigned char> view;
  view.reserve(size);
  const auto bits = static_cast<std::uint32_t>(declared);
  for (int i = 0; i < 4; ++i) view.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  view.insert(view.end(), text.begin(), text.end());
  view.resize(size, fill);
  return view;
}

TEST(FmoViewTextTest, ReadsUpToTheNulAndChecksTheDeclaredSize) {
  const std::string eleven = "0123456789A";
  struct Case {
    const char* name;
    std::vector<unsigned char> view;
    const char* text;  // null: the read fails
  } cases[] = {
      {"a text as long as its declared size", View(11, eleven, 16), "0123456789A"},
      {"a text one byte longer", View(10, eleven, 16), nullptr},
      {"the NUL ends the text", View(100, std::string("ab\0cd", 5), 16), "ab"},
      {"an empty text", View(0, "", 8), ""},
      {"a negative declared size refuses even the empty text", View(-1, "", 8), nullptr},
      {"no NUL up to the end of the view", View(1000, "abcd", 8, 'x'), nullptr},
      {"the NUL is the view's last byte", View(1000, "abcx", 9), "abcx"},
      {"a view too short for the declared size", {0, 0, 0}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact-size heap copy, so that a read past the view's end shows.
    std::vector<unsigned char> view(c.view);
    if (c.text != nullptr) {
      EXPECT_EQ(FmoViewText(view.data(), view.size()), c.text);
    } else {
      try {
        FmoViewText(view.data(), view.size());
        ADD_FAILURE() << "no error";
      } catch (const ESakuraSeekerError& e) {
        EXPECT_EQ(e.Message(), "FMOを取得できませんでした");
      }
    }
  }
}

}  // namespace
}  // namespace sorvandel
