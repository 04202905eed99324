#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

#include "platform/CodePage.h"
#include "platform/FileIo.h"
#include "support/OrdinaryUserFiles.h"
#include "support/TestPaths.h"
#include "viewer/IniFile.h"

namespace sorvandel {
namespace {

TEST(IniFileTest, ReadsValuesWithTheRulesOfTheProfileFunctions) {
  // "ア" and "ヂ" differ only in a second byte that is "A" in one and "a" in
  // the other: folding it would take one for the other.
  ASSERT_EQ(std::string("ア"), "\x83\x41");
  ASSERT_EQ(std::string("ヂ"), "\x83\x61");
  const std::string file = test::ScratchDir("ini-read") + "read.ini";
  WriteFileBytes(file,
                 "[ Sec ]\r\n"
                 ";Comment=1\r\n"
                 "  Key  =  value  \r\n"
                 "\tTab\t=\tv\t\r\n"
                 "Double=\"abc\"\r\n"
                 "Single='abc'\r\n"
                 "Mixed=\"abc'\r\n"
                 "Open=\"abc\r\n"
                 "Inner=  \"  x  \"  \r\n"
                 "Empty=\"\"\r\n"
                 "Bare\r\n"
                 "Font=ＭＳ 明朝\r\n"
                 "Twice=first\r\n"
                 "Twice=second\r\n"
                 "[B]b]\n"
                 "k=bracket\n"
                 "[ア]\r"
                 "k=katakana\r"
                 "[Sec]\r\n"
                 "Twice=later section\r\n"
                 "Later=only here\r\n");
  struct Case {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"Sec", "Key", "value"},         {"sec", "KEY", "value"},         {"SEC", "tab", "v"},
      {"Sec", "Double", "abc"},        {"Sec", "Single", "abc"},        {"Sec", "Mixed", "\"abc'"},
      {"Sec", "Open", "\"abc"},        {"Sec", "Inner", "  x  "},       {"Sec", "Empty", ""},
      {"Sec", "Bare", "<default>"},    {"Sec", "Font", "ＭＳ 明朝"},    {"Sec", "Twice", "first"},
      {"Sec", "Later", "<default>"},   {"Sec", "Comment", "<default>"}, {"B]b", "k", "bracket"},
      {"ア", "k", "katakana"},         {"ヂ", "k", "<default>"},        {"Sec", "Missing", "<default>"},
      {"Missing", "Key", "<default>"},
  };
  TIniFile ini(file);
  for (const auto& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ini.ReadString("Sec", "Missing", "d  "), "d") << "a default loses its trailing blanks";
  EXPECT_EQ(TIniFile(file + ".none").ReadString("Sec", "Key", "none"), "none");
}

TEST(IniFileTest, ReadsAtMost2047BytesInWholeCharacters) {
  const std::string file = test::ScratchDir("ini-long") + "long.ini";
  WriteFileBytes(file,
                 "[A]\r\nlong=" + std::string(3000, 'x') + "\r\ncut=" + std::string(2046, 'x') + "明\r\n");
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("A", "long", ""), std::string(2047, 'x'));
  EXPECT_EQ(ini.ReadString("A", "cut", ""), std::string(2046, 'x'));
}

TEST(IniFileTest, IntegersAndBooleansFallBackOnAnythingButAnInteger) {
  struct Case {
    const char* text;
    std::int32_t integer;  // read with the default 7
    int boolean;           // -1: the default, whichever it is
  } cases[] = {
      {"12", 12, 1},     {"-12", -12, 1},       {"0", 0, 0},
      {"0x20", 32, 1},   {"0X20", 32, 1},       {"$20", 32, 1},
      {"-0x10", -16, 1}, {"+$10", 16, 1},       {"0xFFFFFFFF", -1, 1},
      {"x20", 7, -1},    {"-X20", 7, -1},       {"0x", 7, -1},
      {"$", 7, -1},      {"twelve", 7, -1},     {"12abc", 7, -1},
      {"", 7, -1},       {"2147483648", 7, -1}, {"-2147483648", INT32_MIN, 1},
  };
  const std::string file = test::ScratchDir("ini-int") + "int.ini";
  std::string text = "[N]\r\n";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    text += "k" + std::to_string(i) + "=" + cases[i].text + "\r\n";
  WriteFileBytes(file, text);
  TIniFile ini(file);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(ini.ReadInteger("N", key, 7), c.integer) << c.text;
    EXPECT_EQ(ini.ReadBool("N", key, true), c.boolean != 0) << c.text;
    EXPECT_EQ(ini.ReadBool("N", key, false), c.boolean == 1) << c.text;
  }
}

TEST(IniFileTest, WritesChangeOneLineAndKeepTheRest) {
  struct Write {
    const char* section;
    const char* key;
    const char* value;
  };
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    std::vector<Write> writes;
    std::string after;
  } cases[] = {
      {"new file, sections in order of first write",
       nullptr,
       {{"A", "a", "1"}, {"B", "b", "2"}, {"a", "c", "3"}},
       "[A]\r\na=1\r\nc=3\r\n[B]\r\nb=2\r\n"},
      {"update in place keeps the file's spelling and every other line",
       "; head\r\n[General]\r\n  Top  =  1  \r\nx=2\r\n\r\n[Other]\r\nTop=3\r\n",
       {{"general", "TOP", "5"}},
       "; head\r\n[General]\r\nTop=5\r\nx=2\r\n\r\n[Other]\r\nTop=3\r\n"},
      {"a new key follows the section's last line that is not blank",
       "[A]\r\nk=v\r\n;c\r\n\r\n\r\n[B]\r\n",
       {{"A", "k2", "w"}, {"B", "k3", "x"}},
       "[A]\r\nk=v\r\n;c\r\nk2=w\r\n\r\n\r\n[B]\r\nk3=x\r\n"},
      {"a new key in an empty section follows its header",
       "[A]\r\n\r\n[B]\r\n",
       {{"A", "k", "v"}},
       "[A]\r\nk=v\r\n\r\n[B]\r\n"},
      {"line ends stay as they are, a missing last one is added",
       "[A]\na=1\r[B]\nb=1",
       {{"B", "d", "3"}},
       "[A]\na=1\r[B]\nb=1\r\nd=3\r\n"},
      {"the first of two sections and keys of one name is written",
       "[A]\r\na=1\r\na=2\r\n[A]\r\na=3\r\n",
       {{"A", "a", "9"}},
       "[A]\r\na=9\r\na=2\r\n[A]\r\na=3\r\n"},
      {"a key without a value is replaced", "[A]\r\nk\r\n", {{"A", "k", "new"}}, "[A]\r\nk=new\r\n"},
      {"a missing section follows the file's last line",
       "[A]\r\na=1\r\n\r\n",
       {{"ＭＳ", "Font", "ＭＳ 明朝"}},
       "[A]\r\na=1\r\n\r\n[ＭＳ]\r\nFont=ＭＳ 明朝\r\n"},
  };
  const std::string dir = test::ScratchDir("ini-write");
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = dir + std::to_string(n++) + ".ini";
    if (c.before) WriteFileBytes(file, c.before);
    TIniFile ini(file);
    for (const auto& w : c.writes) ini.WriteString(w.section, w.key, w.value);
    EXPECT_EQ(ReadFileBytes(file), c.after) << c.name;
  }
}

// The bytes of a UTF-16LE file with its byte order mark.
std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(IniFileTest, WhatComesFromTheFirstNulOnIsKeptByteForByte) {
  const std::string dir = test::ScratchDir("ini-nul");
  const std::string binary = std::string("bin\0\x01\xFF\r\n\0\0", 10) + "x\n";
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"a key is changed and a section added before the line with the NUL",
       "[General]\r\nLUID=old\r\n" + binary + "[Tail]\r\nt=1\r\n",
       "[General]\r\nLUID=new\r\n[Play]\r\nFMO=x\r\n" + binary + "[Tail]\r\nt=1\r\n"},
      {"a NUL in the first line keeps the whole file after the new lines",
       std::string("\0[General]\r\nLUID=old\r\n", 23),
       "[General]\r\nLUID=new\r\n[Play]\r\nFMO=x\r\n" + std::string("\0[General]\r\nLUID=old\r\n", 23)},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string file = dir + std::to_string(n++) + ".ini";
    WriteFileBytes(file, c.before);
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Tail", "t", "<default>"), "<default>") << "read past the NUL: " << c.name;
    ini.WriteString("General", "LUID", "new");
    ini.WriteString("Play", "FMO", "x");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(file), c.after) << c.name;
    EXPECT_EQ(TIniFile(file).ReadString("Play", "FMO", ""), "x") << c.name;
  }
}

// The bytes of a UTF-8 file with its byte order mark, as Notepad writes it.
std::string Utf8File(const std::u16string& text) { return "\xEF\xBB\xBF" + Utf16ToUtf8(text); }

// The encodings a file with a byte order mark comes in.
const struct MarkedEncoding {
  const char* name;
  std::string (*file)(const std::u16string& text);
} kMarkedEncodings[] = {{"UTF-16", Utf16File}, {"UTF-8", Utf8File}};

TEST(IniFileTest, AMarkedFileIsReadAndWrittenBackInItsEncoding) {
  for (const auto& encoding : kMarkedEncodings) {
    const std::string file = test::ScratchDir(std::string("ini-marked-") + encoding.name) + "marked.ini";
    WriteFileBytes(file, encoding.file(u"; 設定\r\n[General]\r\nLUID=あいう\r\nName=\u00E9t\u00E9\n[HTML]\r\n"
                                       u"Font=ＭＳ 明朝"));
    TMemIniFile ini(file);
    EXPECT_EQ(ini.State(), TMemIniFile::TState::Read);
    EXPECT_EQ(ini.ReadString("general", "luid", ""), "あいう") << encoding.name;
    EXPECT_EQ(ini.ReadString("HTML", "Font", ""), "ＭＳ 明朝") << encoding.name;
    ini.WriteString("General", "LUID", "かきく");
    // Read with a stand-in for what code page 932 lacks; written back as
    // read, the line keeps its bytes.
    ini.WriteString("General", "Name", ini.ReadString("General", "Name", ""));
    ini.WriteString("HTML", "Size", "9");
    ini.WriteString("Play", "FMO", "さくら");
    ini.UpdateFile();
    // The line with characters code page 932 has no byte for is kept as it was.
    EXPECT_EQ(ReadFileBytes(file),
              encoding.file(u"; 設定\r\n[General]\r\nLUID=かきく\r\nName=\u00E9t\u00E9\n[HTML]\r\n"
                            u"Font=ＭＳ 明朝\r\nSize=9\r\n[Play]\r\nFMO=さくら\r\n"))
        << encoding.name;
    EXPECT_EQ(TIniFile(file).ReadString("Play", "FMO", ""), "さくら") << encoding.name;

    // A file of the mark alone takes its first keys in its encoding too.
    const std::string empty =
        test::ScratchDir(std::string("ini-marked-empty-") + encoding.name) + "marked.ini";
    WriteFileBytes(empty, encoding.file(u""));
    TIniFile(empty).WriteString("A", "k", "値");
    EXPECT_EQ(ReadFileBytes(empty), encoding.file(u"[A]\r\nk=値\r\n")) << encoding.name;
  }
}

// Bytes that are no UTF-8 neither stop the reading nor lose a line: their
// line reads with replacements and is written back as it was.
TEST(IniFileTest, AUtf8FileWithBytesThatAreNoUtf8KeepsEveryLine) {
  const std::string file = test::ScratchDir("ini-utf8-invalid") + "bad.ini";
  const std::string before =
      "\xEF\xBB\xBF[General]\r\nBad=\xFF\xE3\x81\r\n\x80\xC0\xAF\r\nLUID=old\r\n[Play]\r\nCut=\xE3\x81";
  WriteFileBytes(file, before);
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadString("General", "LUID", ""), "old");
  EXPECT_NE(ini.ReadString("General", "Bad", "<default>"), "<default>");
  ini.WriteString("General", "LUID", "new");
  ini.WriteString("Play", "Enabled", "1");
  ini.UpdateFile();
  EXPECT_EQ(
      ReadFileBytes(file),
      "\xEF\xBB\xBF[General]\r\nBad=\xFF\xE3\x81\r\n\x80\xC0\xAF\r\nLUID=new\r\n[Play]\r\nCut=\xE3\x81\r\n"
      "Enabled=1\r\n");
}

TEST(IniFileTest, ATextInMemoryReadsAndTakesWritesAsItsFile) {
  const std::string dir = test::ScratchDir("ini-bytes");
  const std::string cases[] = {
      "",
      "; head\r\n[General]\r\n  LUID = \" a \" \r\n\r\n[Play]\nFMO=x",
      std::string("[General]\r\nLUID=old\r\nbin\0\x01\r\n[Play]\r\nFMO=y\r\n", 43),
      Utf16File(u"[General]\r\nLUID=あいう\r\n[HTML]\r\nFont=ＭＳ 明朝"),
      Utf8File(u"[General]\r\nLUID=あいう\r\n[HTML]\r\nFont=ＭＳ 明朝"),
  };
  int n = 0;
  for (const auto& text : cases) {
    const std::string file = dir + std::to_string(n++) + ".ini";
    WriteFileBytes(file, text);
    TMemIniFile from_file(file);
    TMemIniFile in_memory(TMemIniFile::TFromBytes{text});
    EXPECT_EQ(in_memory.State(), TMemIniFile::TState::Read);
    EXPECT_EQ(in_memory.Bytes(), text) << "unchanged: case " << n;
    for (const char* key : {"LUID", "FMO", "Font"}) {
      for (const char* section : {"General", "Play", "HTML"})
        EXPECT_EQ(in_memory.ReadString(section, key, "<none>"), from_file.ReadString(section, key, "<none>"))
            << section << "." << key << ", case " << n;
    }
    for (TMemIniFile* ini : {&from_file, &in_memory}) {
      ini->WriteString("General", "LUID", "new");
      ini->WriteString("Play", "Enabled", "1");
      ini->WriteString("Form", "Top", "7");
    }
    from_file.UpdateFile();
    EXPECT_EQ(in_memory.Bytes(), ReadFileBytes(file)) << "written: case " << n;
  }
}

TEST(IniFileTest, IntegersAreWrittenInDecimalAndBooleansAsOneAndZero) {
  const std::string file = test::ScratchDir("ini-write-int") + "int.ini";
  TIniFile ini(file);
  ini.WriteInteger("N", "neg", -5);
  ini.WriteInteger("N", "big", 0x7FFFFFFF);
  ini.WriteBool("N", "yes", true);
  ini.WriteBool("N", "no", false);
  EXPECT_EQ(ReadFileBytes(file), "[N]\r\nneg=-5\r\nbig=2147483647\r\nyes=1\r\nno=0\r\n");
}

TEST(IniFileTest, ProfileTextComesBackUnchanged) {
  const std::string file = test::ScratchDir("ini-text") + "text.ini";
  TIniFile ini(file);
  for (std::string value : {"plain", "", " lead", "trail\t", "\"quoted\"", "'quoted'", "\"open", "end\"",
                            "\"", "ＭＳ 明朝", " \"both\" "}) {
    ini.WriteString("T", "v", ProfileText(value));
    EXPECT_EQ(ini.ReadString("T", "v", "<default>"), value) << value;
  }
  ini.WriteString("T", "v", ProfileText("ＭＳ 明朝"));
  EXPECT_EQ(ReadFileBytes(file), "[T]\r\nv=ＭＳ 明朝\r\n") << "text that keeps is written as it is";
}

TEST(IniFileTest, AWriteTheSystemRefusesRaisesWithTheFullPath) {
  const std::string file = test::ScratchDir("ini-refused") + "missing" + PathSeparator() + "x.ini";
  TIniFile ini(file);
  try {
    ini.WriteInteger("A", "a", 1);
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), file + " に書き込めません");
  }
  EXPECT_FALSE(FileExists(file));
  EXPECT_THROW(ini.WriteBool("A", "b", true), Exception);
}

// Something of the file's name that is no file (a folder) is not "no file":
// it reads as a file that cannot be read, and no write takes its place.
TEST(IniFileTest, AFolderOfTheFilesNameIsUnreadableAndNeverReplaced) {
  const std::string dir = test::ScratchDir("ini-folder");
  const std::string folder = dir + "folder.ini";
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(FileExists(folder));
  EXPECT_TRUE(PathExists(folder));
  EXPECT_FALSE(PathExists(dir + "none.ini"));
  EXPECT_FALSE(PathExists(dir + "none" + PathSeparator() + "x.ini"));
  TMemIniFile mem(folder, std::chrono::milliseconds(300));
  EXPECT_EQ(mem.State(), TMemIniFile::TState::Unreadable);
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
  EXPECT_THROW(TIniFile(folder).WriteString("A", "a", "1"), EIniFileException);
  EXPECT_THROW(ReplaceFileBytes(folder, "[A]\r\n"), EFCreateError)
      << "the file's own replace takes no folder";
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
}

#ifndef _WIN32
using test::OrdinaryUserFiles;

TEST(IniFileTest, AnExistingFileThatCannotBeReadIsNeverWrittenOver) {
  // Write-only: a write that took the unreadable file for an empty one
  // would succeed and lose the lines it could not read.
  const std::string dir = test::ScratchDir("ini-unreadable");
  ::chmod(dir.c_str(), 0777);
  const std::string file = dir + "locked.ini";
  WriteFileBytes(file, "[A]\r\na=1\r\nkeep=this\r\n");
  ::chmod(file.c_str(), 0222);
  {
    OrdinaryUserFiles rights;
    ASSERT_TRUE(FileExists(file));
    ASSERT_THROW(ReadFileBytes(file), EFOpenError) << "the file is readable after all";
    TMemIniFile mem(file, std::chrono::milliseconds(300));
    EXPECT_EQ(mem.State(), TMemIniFile::TState::Unreadable);
    EXPECT_EQ(mem.ReadString("A", "a", "<default>"), "<default>");
    mem.WriteInteger("A", "a", 2);
    EXPECT_THROW(mem.UpdateFile(), EIniFileException);
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("A", "a", "<default>"), "<default>");
    EXPECT_EQ(ini.ReadInteger("A", "a", 7), 7);
    try {
      ini.WriteInteger("A", "a", 2);
      ADD_FAILURE() << "the write went through";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), file + " に書き込めません");
    }
  }
  ::chmod(file.c_str(), 0644);
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\na=1\r\nkeep=this\r\n");
}

TEST(IniFileTest, AFileThatBecomesReadableWithinTheRetryIsRead) {
  const std::string dir = test::ScratchDir("ini-retry");
  ::chmod(dir.c_str(), 0777);
  const std::string file = dir + "briefly.ini";
  WriteFileBytes(file, "[A]\r\na=1\r\n");
  ::chmod(file.c_str(), 0222);
  // The file's rights are given back by another thread, whose own rights
  // stay those of the test.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::chmod(file.c_str(), 0644);
  });
  {
    OrdinaryUserFiles rights;
    TMemIniFile ini(file, std::chrono::seconds(10));
    EXPECT_EQ(ini.State(), TMemIniFile::TState::Read);
    EXPECT_EQ(ini.ReadInteger("A", "a", 7), 1);
  }
  release.join();
}
#endif

}  // namespace
}  // namespace sorvandel
