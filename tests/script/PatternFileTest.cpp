#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "script/PatternFile.h"
#include "script/SsParser.h"
#include "support/TestPaths.h"

namespace sorvandel {
namespace {

TEST(PatternFileTest, AnyLineEndGivesTheSameListAndNothingIsTrimmed) {
  std::string dir = test::ScratchDir("patternfile");
  const TStringList expected{"\\h", "", "\\s[%D] ", "\t\\u"};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string text = std::string("\\h") + end + end + "\\s[%D] " + end + "\t\\u";
    WriteFileBytes(dir + "tagpat.txt", text);
    EXPECT_EQ(LoadPatternFile(dir + "tagpat.txt"), expected) << int(end[0]);
  }
  WriteFileBytes(dir + "ends.txt", std::string("\\h\n\\u\0\\e\n", 9));
  EXPECT_EQ(LoadPatternFile(dir + "ends.txt"), (TStringList{"\\h", "\\u"}));
}

TEST(PatternFileTest, TrailingBlankMustBePresentInTheScript) {
  std::string dir = test::ScratchDir("patternblank");
  WriteFileBytes(dir + "tagpat.txt", "\\e \r\n");
  TSsParser p;
  p.TagPattern = LoadPatternFile(dir + "tagpat.txt");
  p.InputString("\\e");
  EXPECT_EQ(p.MarkUpType(0), mtInvalidTag);
  p.InputString("\\e x");
  EXPECT_EQ(p.MarkUpType(0), mtTag);
  EXPECT_EQ(p.Str(0), "\\e ");
}

TEST(PatternFileTest, MissingFileRaisesWithItsPath) {
  std::string path = test::ScratchDir("patternmissing") + "tagpat.txt";
  try {
    LoadPatternFile(path);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "ファイル " + path + " は開けません");
  }
}

}  // namespace
}  // namespace sorvandel
