// Inputs that made the tokenizer, the renderer and the ghost list
// quadratic, at a size
// where linear work takes a second or two and quadratic work hours: this
// program runs under a ctest time-out of its own (tests/CMakeLists.txt),
// so a return to quadratic time fails the run. The timed figures at 1x,
// 2x and 4x are the worst-case benchmark's.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editions/Edition.h"
#include "ghost/SakuraProcess.h"
#include "script/PatternFile.h"
#include "support/TestPaths.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

std::string Repeat(const std::string& piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

class WorstCasesTest : public ::testing::Test {
 protected:
  WorstCasesTest() : form("/v/", InternetExplorerEdition()) {
    form.SsParser.TagPattern = LoadPatternFile(test::DataFile("tagpat.txt"));
    form.SsParser.MetaPattern = LoadPatternFile(test::DataFile("metapat.txt"));
  }
  TMainForm form;
};

TEST_F(WorstCasesTest, UnclosedBracketsTokenizeInLinearTime) {
  // Every "\URL" line and every "[%c]" line asks for the run to the end of
  // the script at every backslash.
  for (const char* piece : {"\\URL[", "\\n[", "\\_s[", "\\c["}) {
    const std::string script = Repeat(piece, 1 << 19);
    form.SsParser.InputString(script);
    std::string joined;
    for (int i = 0; i < form.SsParser.Count(); ++i) joined += form.SsParser.Str(i);
    EXPECT_EQ(joined, script) << piece;
  }
}

TEST_F(WorstCasesTest, ABracketRunFollowedByDigitsTokenizesInLinearTime) {
  // Every "\u" reaches the same "]" and then the same digits.
  form.SsParser.TagPattern = {"\\u%b%Dx", "\\u%c%Dx"};
  const std::string script = Repeat("\\u[", 1 << 18) + "]" + std::string(1 << 18, '1');
  form.SsParser.InputString(script);
  EXPECT_EQ(form.SsParser.MarkUpType(0), mtInvalidTag);
}

TEST_F(WorstCasesTest, OneHugeMessageRendersInLinearTime) {
  TMessageItem record(nullptr);
  record.IfGhost = "さくら";
  record.ScriptText = Repeat("\\URL[", 1 << 17);
  const std::string html = form.ScriptToHtml(record);
  EXPECT_EQ(html.compare(0, 20, "<div align=\"right\"><"), 0);
}

TEST(WorstCasesGhostListTest, AHugeGhostListParsesInLinearTimeInOrderAndMerged) {
  // 200,000 ghosts, listed in an order that is neither sorted nor hashed.
  // A second object names every fourth again, backwards, and brings ids
  // that differ from the first ones only in letter case.
  const std::size_t n = 200000;
  std::vector<std::string> ids(n);
  for (std::size_t i = 0; i < n; ++i) ids[i] = "g" + std::to_string(i * 7919 % n);
  std::string first, second;
  for (std::size_t i = 0; i < n; ++i) first += ids[i] + ".name\x01n" + std::to_string(i) + "\r\n";
  for (std::size_t i = n; i-- > 0;) {
    if (i % 4 != 0) continue;
    second +=
        ids[i] + ".NAME\x01m" + std::to_string(i) + "\r\n" + ids[i] + ".hwnd\x01" + std::to_string(i) + "\n";
    if (i % 12 == 0) second += ids[i] + ".name\x01\r\n";
    if (i % 1000 == 0) second += "G" + ids[i].substr(1) + ".name\x01upper\r\n";
  }
  TSakuraProcessList list;
  list.AddText(first, "Sakura", nullptr);
  list.AddText(second, "Second", nullptr);

  ASSERT_EQ(list.Count(), static_cast<int>(n + n / 1000));
  using Values = std::vector<std::pair<std::string, std::string>>;
  for (std::size_t i = 0; i < n; ++i) {
    const TSakuraProcess& p = *list.Processes(static_cast<int>(i));
    // A key set again keeps its place, a new one goes last, an empty value
    // removes its key.
    Values values;
    if (i % 4 != 0)
      values = {{"name", "n" + std::to_string(i)}};
    else if (i % 12 != 0)
      values = {{"name", "m" + std::to_string(i)}, {"hwnd", std::to_string(i)}};
    else
      values = {{"hwnd", std::to_string(i)}};
    ASSERT_EQ(p.Id, ids[i]) << i;
    ASSERT_EQ(p.FileMappingName, "Sakura") << i;
    ASSERT_EQ(p.Values(), values) << i;
    ASSERT_EQ(list.ProcessById(ids[i]), &p) << i;
  }
  // The new ids in the order the second object first named them.
  for (std::size_t k = 0; k < n / 1000; ++k) {
    const TSakuraProcess& p = *list.Processes(static_cast<int>(n + k));
    ASSERT_EQ(p.Id, "G" + ids[n - 1000 * (k + 1)].substr(1)) << k;
    ASSERT_EQ(p.FileMappingName, "Second") << k;
    ASSERT_EQ(p.Values(), (Values{{"name", "upper"}})) << k;
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ProcessById(ids[0]), nullptr);
}

TEST(WorstCasesGhostListTest, OneGhostOfManyKeysParsesInLinearTime) {
  // 200,000 keys in one entry, set, set again in another letter case, and
  // most of them removed.
  const std::size_t n = 200000;
  std::string text;
  for (std::size_t i = 0; i < n; ++i)
    text += "s0.key" + std::to_string(i) + "\x01v" + std::to_string(i) + "\r\n";
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 4 == 0) text += "s0.KEY" + std::to_string(i) + "\x01w\r\n";
    if (i % 4 != 0 && i % 7 != 0) text += "s0.key" + std::to_string(i) + "\x01\r\n";
  }
  TSakuraProcessList list;
  list.AddText(text, "Sakura", nullptr);
  ASSERT_EQ(list.Count(), 1);
  const auto values = list.Processes(0)->Values();
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 4 != 0 && i % 7 != 0) continue;
    ASSERT_LT(k, values.size());
    ASSERT_EQ(values[k].first, "key" + std::to_string(i)) << i;
    ASSERT_EQ(values[k].second, i % 4 == 0 ? "w" : "v" + std::to_string(i)) << i;
    ++k;
  }
  EXPECT_EQ(k, values.size());
  EXPECT_EQ(list.Processes(0)->GetValue("Key8"), "w");
  EXPECT_EQ(list.Processes(0)->GetValue("key9"), "");
}

}  // namespace
}  // namespace sorvandel
