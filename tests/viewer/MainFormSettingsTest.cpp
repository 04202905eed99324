#include <gtest/gtest.h>

#include <filesystem>

#include "editions/Edition.h"
#include "platform/CodePage.h"
#include "platform/FileIo.h"
#include "support/FileSizeLimit.h"
#include "support/PlainEdition.h"
#include "support/TestPaths.h"
#include "viewer/IniFile.h"
#include "viewer/MainFormSettings.h"
#include "viewer/MainFormUnit.h"

namespace sorvandel {
namespace {

using test::PlainEdition;

const PlainEdition kEdition;

// A form whose program directory is a fresh scratch directory.
struct Form {
  explicit Form(const std::string& test) : dir(test::ScratchDir(test)), form(dir, kEdition) {}
  std::string dir;
  TMainForm form;
};

void WriteSettingsFile(const TMainForm& form, const std::string& text) {
  WriteFileBytes(form.SettingsFileName(), text);
}

// A settings file written at shut-down with the fields left as they were.
std::string DefaultFile(const std::string& dir) {
  return "[General]\r\nRenderingMode=1\r\nLUID=\r\nSurfaceCacheDir=" + dir + "cache" + PathSeparator() +
         "\r\n1PageCount=100\r\n"
         "[Form]\r\nTop=145\r\nLeft=209\r\nWidth=440\r\nHeight=351\r\n"
         "[HTML]\r\nFont=ＭＳ 明朝\r\n"
         "[Play]\r\nFMO=Sakura\r\nEnabled=0\r\n";
}

TEST(MainFormSettingsTest, TheFileLiesBesideTheProgram) {
  Form f("settings-name");
  EXPECT_EQ(f.form.SettingsFileName(), f.dir + "Sorvandel.ini");
}

TEST(MainFormSettingsTest, NoFileGivesEveryDefault) {
  Form f("settings-none");
  TMainForm& m = f.form;
  // Other values first, so that only the reading can bring the defaults.
  m.EmulationMenuChecked = false;
  m.FSppDir = m.FLUID = m.FHtmlFont = m.FSurfaceCacheDir = "x";
  m.FormTop = m.FormLeft = m.FormWidth = m.FormHeight = m.FPageCount = 1;
  m.FPlayEnabled = true;
  m.FFMONames = TStringList{"a", "b"};
  m.ReadSettings();
  EXPECT_TRUE(m.EmulationMenuChecked);
  EXPECT_EQ(m.FSppDir, "");
  EXPECT_EQ(m.FSurfaceCacheDir, f.dir + "cache" + PathSeparator());
  EXPECT_EQ(m.FormTop, 145);
  EXPECT_EQ(m.FormLeft, 209);
  EXPECT_EQ(m.FormWidth, 440);
  EXPECT_EQ(m.FormHeight, 351);
  EXPECT_EQ(m.FHtmlFont, "ＭＳ 明朝");
  EXPECT_EQ(m.FLUID, "");
  EXPECT_EQ(m.FPageCount, 100);
  EXPECT_EQ(m.FFMONames, (TStringList{"Sakura"}));
  EXPECT_FALSE(m.FPlayEnabled);
  EXPECT_FALSE(FileExists(m.SettingsFileName())) << "reading creates no file";
}

TEST(MainFormSettingsTest, RenderingModeIsReadAsAnInteger) {
  struct Case {
    const char* stored;
    bool emulation;
  } cases[] = {{"0", false},   {"1", true},   {"2", true}, {"-1", true},
               {"0x0", false}, {"off", true}, {"", true}};
  Form f("settings-mode");
  for (const auto& c : cases) {
    WriteSettingsFile(f.form, std::string("[general]\r\nrenderingmode=") + c.stored + "\r\n");
    f.form.EmulationMenuChecked = !c.emulation;
    f.form.ReadSettings();
    EXPECT_EQ(f.form.EmulationMenuChecked, c.emulation) << c.stored;
  }
}

TEST(MainFormSettingsTest, PageCountIsAnIntegerOfAtLeastOne) {
  struct Case {
    const char* stored;
    std::int32_t count;
  } cases[] = {{"25", 25}, {"0x20", 32}, {"$20", 32}, {"x20", 100},        {"many", 100},
               {"0", 100}, {"-3", 100},  {"1", 1},    {"0xFFFFFFFF", 100}, {"2147483647", 2147483647}};
  Form f("settings-count");
  for (const auto& c : cases) {
    WriteSettingsFile(f.form, std::string("[General]\r\n1PageCount=") + c.stored + "\r\n");
    f.form.FPageCount = 7;
    f.form.ReadSettings();
    EXPECT_EQ(f.form.FPageCount, c.count) << c.stored;
  }
}

TEST(MainFormSettingsTest, TheServiceHostAndAuthorSiteAreReadButNeverWritten) {
  Form f("settings-service");
  f.form.ReadSettings();
  EXPECT_EQ(f.form.FServiceHost, "localhost");
  EXPECT_EQ(f.form.FAuthorSite, "");
  WriteSettingsFile(f.form,
                    "[General]\r\nServiceHost=127.0.0.1:8080\r\nAuthorSite=http://author.example/\r\n");
  f.form.ReadSettings();
  EXPECT_EQ(f.form.FServiceHost, "127.0.0.1:8080");
  EXPECT_EQ(f.form.FAuthorSite, "http://author.example/");
  f.form.FServiceHost = "changed";
  f.form.WriteSettings();
  const std::string file = ReadFileBytes(f.form.SettingsFileName());
  EXPECT_NE(file.find("ServiceHost=127.0.0.1:8080\r\n"), std::string::npos);
  EXPECT_EQ(file.find("changed"), std::string::npos);
}

TEST(MainFormSettingsTest, EverySettingWrittenAtShutDownComesBackAtTheNextStart) {
  Form f("settings-roundtrip");
  TMainForm& m = f.form;
  m.EmulationMenuChecked = false;
  m.FLUID = "0123abcd";
  m.FSurfaceCacheDir = f.dir + "別の" + PathSeparator();
  m.FormTop = -20;
  m.FormLeft = 1900;
  m.FormWidth = 1024;
  m.FormHeight = 700;
  m.FHtmlFont = "ＭＳ Ｐゴシック";
  m.FPageCount = 3;
  m.FFMONames = TStringList{"Sakura", "Materia", "さくら"};
  m.FPlayEnabled = true;
  m.WriteSettings();

  TMainForm next(f.dir, kEdition);
  next.ReadSettings();
  EXPECT_FALSE(next.EmulationMenuChecked);
  EXPECT_EQ(next.FLUID, m.FLUID);
  EXPECT_EQ(next.FSurfaceCacheDir, m.FSurfaceCacheDir);
  EXPECT_EQ(next.FormTop, -20);
  EXPECT_EQ(next.FormLeft, 1900);
  EXPECT_EQ(next.FormWidth, 1024);
  EXPECT_EQ(next.FormHeight, 700);
  EXPECT_EQ(next.FHtmlFont, m.FHtmlFont);
  EXPECT_EQ(next.FPageCount, 3);
  EXPECT_EQ(next.FFMONames, m.FFMONames);
  EXPECT_TRUE(next.FPlayEnabled);
  EXPECT_EQ(next.FSppDir, "") << "shut-down does not write the plug-in directory";
}

TEST(MainFormSettingsTest, NameListsAreJoinedWithCommas) {
  struct Case {
    TStringList names;
    std::string stored;
  } cases[] = {
      {{"Sakura"}, "Sakura"},
      {{"Sakura", "Materia", "Kero"}, "Sakura,Materia,Kero"},
      {{}, ""},
      {{"a", "", "b"}, "a,,b"},
      {{" a", "b "}, "\" a,b \""},  // quoted, so the blanks at the ends stay
      // A name with the separator or a quote is quoted, its quotes doubled;
      // a value that is all one quoted name is quoted once more as a whole,
      // since the reader drops one enclosing pair.
      {{"x,y"}, "\"\"x,y\"\""},
      {{"a", "x,y", "b"}, "a,\"x,y\",b"},
      {{"say \"hi\"", "c"}, "\"say \"\"hi\"\"\",c"},
      {{"\"", ""}, "\"\"\"\","},
      // One empty name is not the empty list.
      {{""}, "\"\"\"\""},
      {{"", ""}, ","},
  };
  Form f("settings-fmo");
  for (const auto& c : cases) {
    f.form.FFMONames = c.names;
    f.form.WriteSettings();
    EXPECT_NE(ReadFileBytes(f.form.SettingsFileName()).find("\r\nFMO=" + c.stored + "\r\n"),
              std::string::npos)
        << c.stored;
    f.form.FFMONames = TStringList{"other"};
    f.form.ReadSettings();
    EXPECT_EQ(f.form.FFMONames, c.names) << c.stored;
  }
}

// Earlier versions joined the names with bare commas; their values read as
// they always did, quotes that do not enclose a whole name included.
TEST(MainFormSettingsTest, NameListsOfEarlierFilesReadAsBefore) {
  struct Case {
    std::string stored;
    TStringList names;
  } cases[] = {
      {"Sakura", {"Sakura"}},        {"a b,c", {"a b", "c"}},
      {"a,\"b", {"a", "\"b"}},       {"\"x\"y,z", {"\"x\"y", "z"}},
      {"a\"b\",c", {"a\"b\"", "c"}}, {"さくら,ゴースト", {"さくら", "ゴースト"}},
  };
  Form f("settings-fmo-old");
  for (const auto& c : cases) {
    WriteSettingsFile(f.form, "[Play]\r\nFMO=" + c.stored + "\r\n");
    f.form.ReadSettings();
    EXPECT_EQ(f.form.FFMONames, c.names) << c.stored;
  }
}

TEST(MainFormSettingsTest, AFreshFileTakesTheKeysInTheShutDownOrder) {
  Form f("settings-order");
  f.form.WriteSettings();
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()), DefaultFile(f.dir));
}

TEST(MainFormSettingsTest, WritingKeepsTheOtherLinesOfAnExistingFile) {
  Form f("settings-existing");
  WriteSettingsFile(f.form,
                    "; Sorvandel\r\n"
                    "[general]\r\n"
                    "sppdir=C:\\plugins\\\r\n"
                    "luid = old\r\n"
                    "Unknown=kept\r\n"
                    "\r\n"
                    "[Extra]\r\n"
                    "; note\r\n"
                    "a=1\r\n"
                    "[FORM]\r\n"
                    "top=5\r\n");
  f.form.FLUID = "new";
  f.form.WriteSettings();
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()),
            "; Sorvandel\r\n"
            "[general]\r\n"
            "sppdir=C:\\plugins\\\r\n"
            "luid=new\r\n"
            "Unknown=kept\r\n"
            "RenderingMode=1\r\n"
            "SurfaceCacheDir=" +
                f.dir + "cache" + PathSeparator() +
                "\r\n"
                "1PageCount=100\r\n"
                "\r\n"
                "[Extra]\r\n"
                "; note\r\n"
                "a=1\r\n"
                "[FORM]\r\n"
                "top=145\r\n"
                "Left=209\r\n"
                "Width=440\r\n"
                "Height=351\r\n"
                "[HTML]\r\n"
                "Font=ＭＳ 明朝\r\n"
                "[Play]\r\n"
                "FMO=Sakura\r\n"
                "Enabled=0\r\n");
}

// What the settings fuzz target relies on: the keys read from and written
// to the file's text in memory are those of the file itself.
TEST(MainFormSettingsTest, TheKeysInMemoryAreThoseOfTheFile) {
  const std::string texts[] = {
      "",
      "; mine\r\n[General]\r\nLUID= ab \r\n1PageCount=0x20\r\nRenderingMode=0\r\n[Play]\nFMO=\"a,b\",c\n",
      "[Form]\r\nTop=-3\r\nWidth=x\r\n[HTML]\r\nFont='ＭＳ ゴシック'\r\n[General]\r\nSppDir=C:\\p\\\r\n",
  };
  int n = 0;
  for (const auto& text : texts) {
    Form f("settings-memory-" + std::to_string(n++));
    WriteSettingsFile(f.form, text);
    f.form.ReadSettings();
    TMainForm in_memory(f.dir, kEdition);
    ReadSettingsFrom(in_memory, TMemIniFile(TMemIniFile::TFromBytes{text}));
    EXPECT_EQ(in_memory.FLUID, f.form.FLUID) << n;
    EXPECT_EQ(in_memory.FPageCount, f.form.FPageCount) << n;
    EXPECT_EQ(in_memory.EmulationMenuChecked, f.form.EmulationMenuChecked) << n;
    EXPECT_EQ(in_memory.FFMONames, f.form.FFMONames) << n;
    EXPECT_EQ(in_memory.FormTop, f.form.FormTop) << n;
    EXPECT_EQ(in_memory.FormWidth, f.form.FormWidth) << n;
    EXPECT_EQ(in_memory.FHtmlFont, f.form.FHtmlFont) << n;
    EXPECT_EQ(in_memory.FSppDir, f.form.FSppDir) << n;
    EXPECT_EQ(in_memory.FSurfaceCacheDir, f.form.FSurfaceCacheDir) << n;

    f.form.FLUID = in_memory.FLUID = " changed ";
    TMemIniFile written(TMemIniFile::TFromBytes{text});
    WriteSettingsTo(in_memory, written);
    f.form.WriteSettings();
    EXPECT_EQ(written.Bytes(), ReadFileBytes(f.form.SettingsFileName())) << n;
  }
}

// Notepad may save the file as UTF-8 with a byte order mark: its settings
// are read, and shut-down writes into it in UTF-8, under its own headers.
TEST(MainFormSettingsTest, AUtf8FileWithItsMarkIsReadAndStaysUtf8) {
  Form f("settings-utf8");
  const auto utf8 = [](const std::u16string& text) { return "\xEF\xBB\xBF" + Utf16ToUtf8(text); };
  WriteSettingsFile(f.form,
                    utf8(u"; \u00E9\r\n[General]\r\nSppDir=C:\\spp\\\r\nServiceHost=127.0.0.1:8080\r\n"
                         u"LUID=あいう\r\n[HTML]\r\nFont=游明朝\r\n"));
  f.form.ReadSettings();
  EXPECT_EQ(f.form.FSppDir, "C:\\spp\\");
  EXPECT_EQ(f.form.FServiceHost, "127.0.0.1:8080");
  EXPECT_EQ(f.form.FLUID, "あいう");
  EXPECT_EQ(f.form.FHtmlFont, "游明朝");
  f.form.WriteSettings();
  const std::u16string cache = ShiftJisToUtf16(f.dir + "cache" + PathSeparator());
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()),
            utf8(u"; \u00E9\r\n[General]\r\nSppDir=C:\\spp\\\r\nServiceHost=127.0.0.1:8080\r\nLUID=あいう\r\n"
                 u"RenderingMode=1\r\nSurfaceCacheDir=" +
                 cache +
                 u"\r\n1PageCount=100\r\n[HTML]\r\nFont=游明朝\r\n"
                 u"[Form]\r\nTop=145\r\nLeft=209\r\nWidth=440\r\nHeight=351\r\n[Play]\r\nFMO="
                 u"Sakura\r\nEnabled=0\r\n"));
}

// Shut-down writes every key. A line that already holds the value written,
// however it is spelt (blanks round "=", quotes), keeps its bytes, with the
// characters that Shift_JIS cannot hold; a value changed meanwhile is
// written as usual.
TEST(MainFormSettingsTest, ValuesWrittenBackUnchangedKeepTheirLinesWhateverTheirSpelling) {
  Form f("settings-kept-lines");
  const auto utf8 = [](const std::u16string& text) { return "\xEF\xBB\xBF" + Utf16ToUtf8(text); };
  const std::u16string general =
      u"[General]\r\nRenderingMode = 1\r\nSurfaceCacheDir = \"C:\\\u00E9\U0001F600\\\"\r\n"
      u"1PageCount\t=  100\r\n";
  const std::u16string rest =
      u"[Form]\r\nTop = 145\r\nLeft='209'\r\nWidth=440\r\nHeight=351\r\n"
      u"[HTML]\r\nFont=\"F \u00E9\"\r\n[Play]\r\nFMO = Sakura,\u3055\u304F\u3089\U0001F600\r\nEnabled= 0 "
      u"\r\n";
  const std::u16string luid = u"LUID = ab\U0001F600\r\n";
  WriteSettingsFile(f.form, utf8(general + luid + rest));
  f.form.ReadSettings();
  f.form.WriteSettings();
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()), utf8(general + luid + rest));

  f.form.ReadSettings();
  f.form.FLUID = "new";
  f.form.WriteSettings();
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()), utf8(general + u"LUID=new\r\n" + rest));
}

TEST(MainFormSettingsTest, ThePluginDirectoryIsWrittenAlone) {
  Form f("settings-sppdir");
  f.form.FSppDir = f.dir + "plugins" + PathSeparator();
  f.form.WriteSppDir();
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()), "[General]\r\nSppDir=" + f.form.FSppDir + "\r\n");
  f.form.WriteSettings();
  f.form.FSppDir = "";
  f.form.ReadSettings();
  EXPECT_EQ(f.form.FSppDir, f.dir + "plugins" + PathSeparator());
}

TEST(MainFormSettingsTest, ARefusedWriteRaisesWithTheFilesFullPath) {
  const std::string dir = test::ScratchDir("settings-refused") + "missing" + PathSeparator();
  TMainForm form(dir, kEdition);
  const std::string text = dir + "Sorvandel.ini に書き込めません";
  try {
    form.WriteSettings();
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), text);
  }
  try {
    form.WriteSppDir();
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), text);
  }
  EXPECT_FALSE(FileExists(form.SettingsFileName()));
}

#ifndef _WIN32
using test::FileSizeLimit;

// The keys are set in memory and the file is written once: a pass whose
// first key alone would lengthen the file past the limit still succeeds
// when the whole new file stays below it.
TEST(MainFormSettingsTest, ShutDownWritesTheFileOnce) {
  Form f("settings-once");
  const std::string before = "[Play]\r\nEnabled=" + std::string(600, '1') + "\r\n";
  WriteSettingsFile(f.form, before);
  {
    FileSizeLimit limit(before.size());
    ASSERT_TRUE(limit.Ok());
    EXPECT_NO_THROW(f.form.WriteSettings());
  }
  const std::string after = ReadFileBytes(f.form.SettingsFileName());
  EXPECT_EQ(after.rfind("[Play]\r\nEnabled=0\r\n", 0), 0u) << after;
  EXPECT_NE(after.find("[Form]\r\nTop=145\r\n"), std::string::npos) << after;
}

// A write that fails halfway (a full disk) leaves the old file whole, with
// no new file beside it.
TEST(MainFormSettingsTest, AFailedWriteLeavesTheOldFileWhole) {
  Form f("settings-full");
  std::string before = "; the user's own lines\r\n";
  while (before.size() < 8192) before += "[Note" + std::to_string(before.size()) + "]\r\ntext=kept\r\n";
  WriteSettingsFile(f.form, before);
  bool raised = false;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Ok());
    try {
      f.form.WriteSettings();
    } catch (const EIniFileException& e) {
      raised = true;
      EXPECT_EQ(e.Message(), f.form.SettingsFileName() + " に書き込めません");
    }
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadFileBytes(f.form.SettingsFileName()), before);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(f.dir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u) << "a file was left beside the settings";
}
#endif

}  // namespace
}  // namespace sorvandel
