#include <gtest/gtest.h>

#include "editions/Edition.h"
#include "ghost/PlayLink.h"
#include "model/MessageItem.h"
#include "platform/Exception.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

// A record as the log gives it; a null channel means no "Channel" line.
TMessageItem* MakeRecord(TComponent* owner, const std::string& ghost, const char* channel,
                         const std::string& script) {
  auto* record = new TMessageItem(owner);
  record->IfGhost = ghost;
  record->Params.Add("MID:7");
  if (channel != nullptr) record->Params.Add(std::string("Channel:") + channel);
  record->Params.Add("Vote:3");
  record->ScriptText = script;
  return record;
}

TEST(PlainPlayUrlTest, WritesGhostChannelAndScriptAfterThePrefixWithNothingEscaped) {
  struct Case {
    std::string ghost;
    const char* channel;
    std::string script;
    std::string link;
  } cases[] = {
      {"さくら", "雑談", "\\h\\s0Hi\\e", "http://vivodediduzavedivi/さくら,雑談,\\h\\s0Hi\\e,"},
      {"さくら", nullptr, "\\h\\s0Hi\\e", "http://vivodediduzavedivi/さくら,,\\h\\s0Hi\\e,"},
      {"", "", "", "http://vivodediduzavedivi/,,,"},
      {"a,b/c", "x y\"&<>", "ソ\\e%2C#?=", "http://vivodediduzavedivi/a,b/c,x y\"&<>,ソ\\e%2C#?=,"},
  };
  TComponent owner(nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(PlainPlayUrl(*MakeRecord(&owner, c.ghost, c.channel, c.script)), c.link) << c.link;
  }
}

class ParsePlayUrlTest : public ::testing::Test {
 protected:
  TMainForm form{"", InternetExplorerEdition()};
};

TEST_F(ParsePlayUrlTest, ReadsGhostChannelAndScriptBackFromTheFields) {
  struct Case {
    std::string url;
    std::string ghost;
    std::string channel;
    std::string script;
  } cases[] = {
      {"http://vivodediduzavedivi/さくら,雑談,\\h\\s0Hi\\e,", "さくら", "雑談", "\\h\\s0Hi"},
      // The third field exists, empty, and still gets its ".".
      {"http://vivodediduzavedivi/,,,", "", "", "."},
      {"http://vivodediduzavedivi/g,c", "g", "c", ""},
      {"http://vivodediduzavedivi/g,c,", "g", "c", ""},
      {"http://vivodediduzavedivi/g,c,,,", "g", "c", ".."},
      {"http://vivodediduzavedivi/g,c,a,b\\e,", "g", "c", "a.b"},
      {"http://vivodediduzavedivi/g,c,a\\e.b\\e\\e,", "g", "c", "ab\\e"},
      {"http://vivodediduzavedivi/g/h,c/d,\\h/s0,", "g\\h", "c\\d", "\\h\\s0."},
      // Percent-escapes are decoded before anything else is looked at.
      {"http://vivodediduzavedivi/g%2Cx,c,s,", "g", "x", "c.s."},
      {"http://vivodediduzavedivi/g,c%0As,", "g", "c", "s."},
      {"http://vivodediduzavedivi/g,c,%2Fe%5Ce%5c%65,", "g", "c", "\\e\\e"},
      {"http://vivodediduzavedivi/g%00,c%G1,s%", "g", "c", "s."},
      {"http://vivodediduzavedivi/g,c,s%4", "g", "c", "s\x04."},
      {"http://vivodediduzavedivi/g,c,%7a%7A+%20%A,", "g", "c", "zz+ ."},
      // A "%" takes the next two characters with it, a comma among them.
      {"http://vivodediduzavedivi/g,c,%,x,", "g", "c", "."},
      {"http://vivodediduzavedivi/%82%B3%82%AD%82%E7,%8EG%92k,/h/s0Hi/e,", "さくら", "雑談", "\\h\\s0Hi"},
      // Text before the prefix stays; only the first prefix goes, and only
      // in its exact case.
      {"x/y:http://vivodediduzavedivi/g,c,s,", "x\\y:g", "c", "s."},
      {"http://vivodediduzavedivi/g,http://vivodediduzavedivi/c,s,", "g", "http:\\\\vivodediduzavedivi\\c",
       "s."},
      {"HTTP://VIVODEDIDUZAVEDIVI/g,c,", "HTTP:\\\\VIVODEDIDUZAVEDIVI\\g", "c", ""},
      // "ソ" ends in 0x5C: followed by "e." it is no "\e.".
      {"http://vivodediduzavedivi/ソ,c,ソe,", "ソ", "c", "ソe."},
      {"http://vivodediduzavedivi/g,c,%83%5Ce,", "g", "c", "ソe."},
      {"http://vivodediduzavedivi/g,c,ソ\\e,", "g", "c", "ソ"},
  };
  for (const auto& c : cases) {
    TMessageItem* record = form.ParsePlayUrl(c.url);
    EXPECT_EQ(record->IfGhost, c.ghost) << c.url;
    EXPECT_EQ(record->Params.Lines(), std::vector<std::string>{"Channel:" + c.channel}) << c.url;
    EXPECT_EQ(record->ScriptText, c.script) << c.url;
  }
}

TEST_F(ParsePlayUrlTest, EachLinkGivesANewRecordOwnedByTheMainWindow) {
  TMessageItem* first = form.ParsePlayUrl("http://vivodediduzavedivi/さくら,雑談,\\h\\s0Hi\\e,");
  TMessageItem* second = form.ParsePlayUrl("http://vivodediduzavedivi/さくら,雑談,\\h\\s0Hi\\e,");
  EXPECT_EQ(first->Owner(), &form);
  ASSERT_EQ(form.ComponentCount(), 2);
  EXPECT_EQ(form.Components(0), first);
  EXPECT_EQ(form.Components(1), second);
  EXPECT_EQ(first->GetParameter("MID"), "");
  EXPECT_EQ(first->DateTime, 0.0);
}

TEST_F(ParsePlayUrlTest, FewerThanTwoFieldsRaiseTheIndexErrorOfTheMissingOneAndMakeNoRecord) {
  struct Case {
    std::string url;
    std::string message;
  } cases[] = {
      {"http://vivodediduzavedivi/abc", "リストのインデックスが範囲を超えています (1)"},
      {"http://vivodediduzavedivi/abc,", "リストのインデックスが範囲を超えています (1)"},
      {"http://vivodediduzavedivi/", "リストのインデックスが範囲を超えています (0)"},
      {"http://vivodediduzavedivi/%00%", "リストのインデックスが範囲を超えています (0)"},
  };
  for (const auto& c : cases) {
    try {
      form.ParsePlayUrl(c.url);
      ADD_FAILURE() << c.url;
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.url;
    }
  }
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST_F(ParsePlayUrlTest, PercentInAPlainLinkIsDecodedOnTheWayBack) {
  // The Internet Explorer form writes "%" as it is, so the reader takes it
  // for an escape: here "%\e" is dropped with the comma after the script.
  TComponent owner(nullptr);
  TMessageItem* record =
      form.ParsePlayUrl(form.BuildPlayUrl(*MakeRecord(&owner, "g", "c", "\\h\\s0100%\\e")));
  EXPECT_EQ(record->ScriptText, "\\h\\s0100.");
}

// Both editions write links that the shared reader turns back into the same
// record.
class PlayLinkRoundTripTest : public ::testing::TestWithParam<const TEdition*> {};

TEST_P(PlayLinkRoundTripTest, RecordComesBackWithCommasAsDotsSlashesAsBackslashesAndTheFinalEscapeGone) {
  struct Case {
    std::string ghost;
    const char* channel;
    std::string script;
    std::string ghost_back;
    std::string channel_back;
    std::string script_back;
  } cases[] = {
      {"さくら", "雑談", "\\h\\s0Hi\\e", "さくら", "雑談", "\\h\\s0Hi"},
      {"さくら", nullptr, "\\h\\s0Hi\\e", "さくら", "", "\\h\\s0Hi"},
      {"g", "c", "\\h\\s0a,b\\e", "g", "c", "\\h\\s0a.b"},
      {"g", "c", "\\h\\s0a", "g", "c", "\\h\\s0a."},
      {"g", "c", "\\h\\s0x/y\\e", "g", "c", "\\h\\s0x\\y"},
      {"g", "c", "\\h\\s0a\\e,b\\e", "g", "c", "\\h\\s0ab"},
      {"g", "c", "\\h\\s0a\\e.b\\e", "g", "c", "\\h\\s0ab"},
      {"", "", "", "", "", "."},
      // A comma in the ghost name shifts every later field.
      {"a,b", "ch", "\\h\\s0x\\e", "a", "b", "ch.\\h\\s0x"},
      {"a/b", "c/d", "\\h\\s0\"x&y\" <z>\\e", "a\\b", "c\\d", "\\h\\s0\"x&y\" <z>"},
      // Second bytes 0x5C ("ソ", "表") and 0x7C ("ポ") stay what they are.
      {"ソ/表", "ポ", "\\h\\s0ソ\\e", "ソ\\表", "ポ", "\\h\\s0ソ"},
      {"g", "c", "\\h\\s0ソe", "g", "c", "\\h\\s0ソe."},
  };
  TMainForm form("", *GetParam());
  for (const auto& c : cases) {
    const std::string link = form.BuildPlayUrl(*MakeRecord(&form, c.ghost, c.channel, c.script));
    ASSERT_EQ(link.rfind("http://vivodediduzavedivi/", 0), 0u) << link;
    TMessageItem* record = form.ParsePlayUrl(link);
    EXPECT_EQ(record->IfGhost, c.ghost_back) << link;
    EXPECT_EQ(record->Params.Lines(), std::vector<std::string>{"Channel:" + c.channel_back}) << link;
    EXPECT_EQ(record->ScriptText, c.script_back) << link;
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PlayLinkRoundTripTest,
                         ::testing::Values(&InternetExplorerEdition(), &MozillaEdition()),
                         [](const ::testing::TestParamInfo<const TEdition*>& info) {
                           return std::string(info.param->Name());
                         });

TEST(PlayLinkTest, InternetExplorerEditionWritesThePlainLink) {
  TMainForm form("", InternetExplorerEdition());
  TMessageItem* record = MakeRecord(&form, "さくら", "雑談", "\\h\\s0 a%2C\\e");
  EXPECT_EQ(form.BuildPlayUrl(*record), "http://vivodediduzavedivi/さくら,雑談,\\h\\s0 a%2C\\e,");
}

}  // namespace
}  // namespace sorvandel
