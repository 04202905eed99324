/*
 * Tests cover how TParameterString splits a "key:value" source, including Shift_JIS bytes, and how
 * TMessageItem looks up its Params and starts empty.
 */
#include <gtest/gtest.h>

#include "model/MessageItem.h"
#include "model/ParameterString.h"

namespace sorvandel {
namespace {

// The key is everything before the first ASCII colon and the value everything after it, with no
// trimming. Without a colon, both are empty.
TEST(ParameterStringTest, SplitsAtTheFirstColonWithoutTrimming) {
  struct Case {
    const char* source;
    const char* key;
    const char* value;
  } cases[] = {
      {"Key: v", "Key", " v"},
      {"Agree:", "Agree", ""},
      {"Channel:a:b", "Channel", "a:b"},
      {"no colon", "", ""},
      {":x", "", "x"},
      {"", "", ""},
      {" k :v ", " k ", "v "},
      // A full-width colon is an ordinary character.
      {"全角：値:x", "全角：値", "x"},
      // "ソ" ends in 0x5C; "ア" is 0x83 0x41: neither hides the colon.
      {"ソア:チャンネル", "ソア", "チャンネル"},
  };
  for (const auto& c : cases) {
    TParameterString line;
    line.SetSource(c.source);
    EXPECT_EQ(line.Key(), c.key) << c.source;
    EXPECT_EQ(line.Value(), c.value) << c.source;
  }
}

// The lone 0x83 lead byte has no trail byte to pair with, so the colon still splits and the byte
// stays in the key.
TEST(ParameterStringTest, BrokenLeadByteBeforeTheColonKeepsItsByte) {
  TParameterString line;
  line.SetSource("a\x83:b");
  EXPECT_EQ(line.Key(), "a\x83");
  EXPECT_EQ(line.Value(), "b");
}

// The key must match exactly and case-sensitively, and a duplicate MID gives the first one. The
// owner counts the new item as its one component.
TEST(MessageItemTest, GetParameterFindsTheFirstExactKey) {
  TComponent owner(nullptr);
  auto* item = new TMessageItem(&owner);
  item->Params.Add("MID:12");
  item->Params.Add("Channel:ch1");
  item->Params.Add("MID:13");
  item->Params.Add("no colon");
  EXPECT_EQ(item->GetParameter("MID"), "12");
  EXPECT_EQ(item->GetParameter("Channel"), "ch1");
  EXPECT_EQ(item->GetParameter("mid"), "");
  EXPECT_EQ(item->GetParameter("MID "), "");
  EXPECT_EQ(item->GetParameter("Vote"), "");
  EXPECT_EQ(item->GetParameter(""), "");
  // Lookups leave nothing behind in the record.
  EXPECT_EQ(item->ComponentCount(), 0);
  EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(MessageItemTest, NewRecordIsEmpty) {
  TMessageItem item(nullptr);
  EXPECT_EQ(item.IfGhost, "");
  EXPECT_EQ(item.Params.Count(), 0);
  EXPECT_EQ(item.ScriptText, "");
  EXPECT_EQ(item.DateTime, 0.0);
}

}  // namespace
}  // namespace sorvandel
