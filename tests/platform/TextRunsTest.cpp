// The text helpers that copy unchanged text a run at a time must give what
// the plain character-by-character forms give.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/HtmlText.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"

namespace sorvandel {
namespace {

// Texts of bytes that matter here: breaks, NUL, the HTML specials, and
// "ソ" (0x83 0x5C), whose second byte is a backslash.
std::string RandomText(std::uint32_t& state, std::size_t length) {
  // nullptr stands for the NUL byte.
  static const char* const kPieces[] = {"a", "b", "\r", "\n", "\r\n", nullptr, "\\", "&",
                                        "<", ">", "\"", "ソ", "\x83", " ",     "ab", "\\\\"};
  std::string text;
  while (text.size() < length) {
    state = state * 1664525u + 1013904223u;
    const char* piece = kPieces[(state >> 16) % 16];
    if (piece == nullptr)
      text += '\0';
    else
      text += piece;
  }
  return text;
}

std::string JoinedLines(const std::string& text) {
  std::string out;
  for (const auto& line : SplitLines(text)) out += line + "\r\n";
  return out;
}

std::string CharByCharReplace(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
    } else {
      std::size_t n = CharLength(text, i);
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string CharByCharReferences(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(c)) {
      if (i + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[i + 1])))
        out += text.substr(i++, 2);
      else
        out += "&#xFFFD;";
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

TEST(CrLfLinesTest, GivesTheLinesOfSplitLinesEachEndedByCrLf) {
  const std::string cases[] = {
      "",
      "a",
      "a\r\n",
      "a\r\nb\r\n",
      "a\nb\rc",
      "a\r\rb",
      "\r\n",
      "\n\n",
      "\r",
      "a\r\n\n",
      "\na\r\n",
      std::string("a\r\nb\0c\r\n", 8),
      std::string("\0", 1),
      "a\r\nb",
  };
  for (const auto& text : cases) EXPECT_EQ(CrLfLines(text), JoinedLines(text)) << text;
  std::uint32_t state = 7;
  for (int n = 0; n < 2000; ++n) {
    const std::string text = RandomText(state, n % 40);
    ASSERT_EQ(CrLfLines(text), JoinedLines(text)) << text;
  }
}

TEST(ReplaceAllCharsTest, RunCopyingMatchesTheCharacterByCharacterForm) {
  const std::string froms[] = {"\\", "a", "ab", "\r\n", "ソ", "\x83", "\\\\", "<br>"};
  std::uint32_t state = 11;
  for (int n = 0; n < 2000; ++n) {
    const std::string text = RandomText(state, n % 40);
    for (const auto& from : froms) {
      ASSERT_EQ(ReplaceAllChars(text, from, "[x]"), CharByCharReplace(text, from, "[x]")) << text;
      ASSERT_EQ(ReplaceAllChars(text, from, ""), CharByCharReplace(text, from, "")) << text;
      ASSERT_EQ(FindChars(text, from), CharByCharReplace(text, from, "\x01").find('\x01')) << text;
    }
  }
}

TEST(HtmlReferencesTest, ReplacesTheFourSpecialsAndKeepsTheRest) {
  EXPECT_EQ(HtmlReferences(""), "");
  EXPECT_EQ(HtmlReferences("<b>&amp;\"ch\""), "&lt;b&gt;&amp;amp;&quot;ch&quot;");
  EXPECT_EQ(HtmlReferences("ソ&"), "ソ&amp;");
  // A lead byte pairs only with a byte that can follow it; alone, it can
  // take no quote or bracket of the page with it.
  EXPECT_EQ(HtmlReferences("mid\x82"), "mid&#xFFFD;");
  EXPECT_EQ(HtmlReferences("\x82\"x\x81<"), "&#xFFFD;&quot;x&#xFFFD;&lt;");
  EXPECT_EQ(HtmlReferences("\x82\xA0\x81\x40"), "\x82\xA0\x81\x40");
  std::uint32_t state = 3;
  for (int n = 0; n < 500; ++n) {
    const std::string text = RandomText(state, n % 40);
    ASSERT_EQ(HtmlReferences(text), CharByCharReferences(text)) << text;
  }
}

TEST(HtmlReferencesTest, OnlyLoneLeadBytesBecomeTheReplacementCharacter) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"", ""},
      {"a<br>&amp;", "a<br>&amp;"},
      {"mid\x82", "mid&#xFFFD;"},
      {"\x82<br>\x81&", "&#xFFFD;<br>&#xFFFD;&"},
      // 0x82 is a second byte too: the third one is alone.
      {"\x82\x82\x82", "\x82\x82&#xFFFD;"},
      {"ソ\\\x82\xA0", "ソ\\\x82\xA0"},
  };
  std::string scratch = "left over";
  for (const auto& c : cases) {
    std::string text = c.text;
    WriteLoneLeadBytesAsReferences(text, scratch);
    EXPECT_EQ(text, c.want) << c.text;
  }
}

}  // namespace
}  // namespace sorvandel
