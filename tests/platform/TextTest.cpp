#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace sorvandel {
namespace {

TEST(SplitLinesTest, EveryLineEndCountsAndAFinalBreakAddsNoLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {" a \t", {" a \t"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(StringListTest, IndexOutsideTheListRaisesWithTheIndex) {
  TStringList list{"x"};
  EXPECT_EQ(list[0], "x");
  try {
    list.Strings(3);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "リストのインデックスが範囲を超えています (3)");
  }
  EXPECT_THROW(list.Strings(-1), EStringListError);
  EXPECT_EQ(list.Text(), "x\r\n");
}

TEST(MbcsTest, LeadBytesAreThoseOfCodePage932) {
  struct Case {
    unsigned char byte;
    bool lead;
  } cases[] = {{0x00, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
               {0x9F, true},  {0xA0, false}, {0xDF, false}, {0xE0, true},  {0xE9, true},
               {0xFC, true},  {0xFD, false}, {0xFF, false}};
  for (const auto& c : cases) EXPECT_EQ(IsLeadByte(c.byte), c.lead) << static_cast<int>(c.byte);
  // "饅" (0xE9 0x5C) is one character from the upper range of lead bytes.
  const std::string manju = "饅";
  ASSERT_EQ(manju, "\xE9\x5C");
  EXPECT_EQ(ReplaceAllChars(manju + "\\" + manju, "\\", "/"), manju + "/" + manju);
  EXPECT_EQ(FindChars(manju, "\\"), std::string::npos);
}

TEST(MbcsTest, SecondByteOfADoubleByteCharacterIsNeverMatched) {
  // "ソ" is 0x83 0x5C: its second byte is a backslash.
  const std::string so = "ソ";
  ASSERT_EQ(so, "\x83\x5C");
  EXPECT_EQ(ReplaceAllChars(so + "\\" + so, "\\", "/"), so + "/" + so);
  EXPECT_EQ(FindChars(so, "\\"), std::string::npos);
  EXPECT_EQ(FindChars("a" + so + "\\", "\\"), 3u);
  EXPECT_EQ(ReplaceFirstChars("a,b,c", ",", "/"), "a/b,c");
  EXPECT_EQ(ReplaceAllChars("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceAllChars("abc", "", "x"), "abc");
  // A lead byte at the very end stands alone.
  EXPECT_EQ(ReplaceAllChars("a\x83", "a", "b"), "b\x83");
}

TEST(ExtractFilePathTest, CutsAfterTheLastSeparatorOrDriveColonByWholeCharacters) {
  const struct {
    const char* path;
    const char* directory;
  } cases[] = {
      {"C:\\spp\\a.dll", "C:\\spp\\"},
      {"C:/spp/a.dll", "C:/spp/"},
      {"C:\\spp/sub\\a.dll", "C:\\spp/sub\\"},
      {"C:a.dll", "C:"},
      {"a.dll", ""},
      {"", ""},
      {"C:\\spp\\", "C:\\spp\\"},
      // "ソ" is 0x83 0x5C: its second byte is no backslash.
      {"C:\\\x83\x5C\x83\x74\x83\x67", "C:\\"},
      {"C:\\\x83\x5C\\a.dll", "C:\\\x83\x5C\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractFilePath(c.path), c.directory) << c.path;
}

TEST(StrToIntTest, ReadsDecimalAndHexadecimalWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-17", -17},
      {"+5", 5},
      {"  7", 7},
      {"$1F", 31},
      {"0x20", 32},
      {"0X20", 32},
      {"x10", 16},
      {"$FFFFFFFF", -1},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"12a", std::nullopt},
      {"7 ", std::nullopt},
      {"smile", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
}

TEST(StrToIntTest, FailureNamesTheText) {
  try {
    StrToInt("smile");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'smile' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef("x", 9), 9);
}

}  // namespace
}  // namespace sorvandel
