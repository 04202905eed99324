#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/LineReader.h"
#include "platform/StringList.h"

namespace sorvandel {
namespace {

std::vector<std::string> ReadLines(std::string_view text) {
  std::vector<std::string> lines;
  TLineReader reader(text);
  for (std::string_view line; reader.Next(line);) lines.emplace_back(line);
  return lines;
}

// Every reader of lines shares these cases: the log, the string lists, the
// link labels and the page lines.
TEST(LineReaderTest, CutsAtEveryKindOfBreakUpToTheFirstNul) {
  using S = std::string;
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      // A break at the very end opens no line; two do, an empty one.
      {"a\n\n", {"a", ""}},
      {"a\r\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"\n\r", {"", ""}},
      {"\r\n\r\n", {"", ""}},
      // LF CR is two breaks, CR CR LF two as well.
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      // A NUL ends the text: what follows it is never read, and a CR before
      // it pairs with no LF after it.
      {S("\0", 1), {}},
      {S("\0a\r\nb", 5), {}},
      {S("a\0b", 3), {"a"}},
      {S("a\r\0\nb", 5), {"a"}},
      {S("a\r\n\0", 4), {"a"}},
      {S("a\n\0\n", 4), {"a"}},
      {" a \t", {" a \t"}},
      // Bytes of double-byte characters are read as any other byte.
      {"ソ\r\n\x83", {"ソ", "\x83"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadLines(c.text), c.lines) << c.text;
    EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
    std::string joined;
    for (const auto& line : c.lines) joined += line + "\r\n";
    EXPECT_EQ(CrLfLines(c.text), joined) << c.text;
    // A text with none of CR, LF and NUL is one line as it stands.
    if (!c.text.empty()) {
      EXPECT_EQ(!HasLineBreakOrNul(c.text), c.lines.size() == 1 && c.lines[0] == c.text) << c.text;
    }
  }
}

TEST(LineReaderTest, ReadsNothingMoreOnceTheLinesAreOut) {
  TLineReader reader("a\nb");
  std::string_view line;
  ASSERT_TRUE(reader.Next(line));
  ASSERT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(reader.Next(line));
  EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace sorvandel
