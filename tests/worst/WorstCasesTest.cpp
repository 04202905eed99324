// Inputs that made the tokenizer and the renderer quadratic, at a size
// where linear work takes a second or two and quadratic work hours: this
// program runs under a ctest time-out of its own (tests/CMakeLists.txt),
// so a return to quadratic time fails the run. The timed figures at 1x,
// 2x and 4x are the worst-case benchmark's.
#include <gtest/gtest.h>

#include "editions/Edition.h"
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

}  // namespace
}  // namespace sorvandel
