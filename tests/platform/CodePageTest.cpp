#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace sorvandel {
namespace {

TEST(Utf8Test, WellFormedSequencesDecodeAndEveryOtherByteBecomesOneReplacement) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"ASCII and NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two, three and four bytes", "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", u"\u00E9\u3042\xD83D\xDE00"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"stray continuation",
       "\x80"
       "a",
       u"\uFFFDa"},
      {"bytes that begin nothing", "\xFF\xFE\xC0\xC1\xF5", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut at the end", "a\xE3\x81", u"a\uFFFD\uFFFD"},
      {"cut by a plain byte",
       "\xE3\x81"
       "a",
       u"\uFFFD\uFFFDa"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.name;
}

TEST(Utf8Test, EveryCharacterComesBackAndALoneSurrogateBecomesAReplacement) {
  std::u16string all;
  for (char32_t unit = 1; unit < 0x10000; ++unit)
    if (unit < 0xD800 || unit > 0xDFFF) all += static_cast<char16_t>(unit);
  all += u"\xD800\xDC00\xDBFF\xDFFF\xD83D\xDE00";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToUtf8(u"\u3042"), "\xE3\x81\x82");
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a\xD800", 2)), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00z\xD800\xD800"), "\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace sorvandel
