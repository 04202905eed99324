// TIniFile against the Windows profile functions themselves: each reads what
// the other wrote the same way.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/FileIo.h"
#include "support/TestPaths.h"
#include "viewer/IniFile.h"

namespace sorvandel {
namespace {

std::string ProfileRead(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& fallback) {
  char buffer[2048];
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer, sizeof buffer,
                                     file.c_str());
  return std::string(buffer, n);
}

void ProfileWrite(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) {
  ASSERT_TRUE(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()))
      << section << "/" << key;
}

struct Entry {
  std::string section, key, value;
};

// Written in this order: a Japanese value, names in other cases than they
// are read with, an update of a key, a key added to an earlier section and
// a new section.
const Entry kWrites[] = {
    {"HTML", "Font", "ＭＳ 明朝"}, {"General", "LUID", "abc"},        {"GENERAL", "luid", "updated"},
    {"Form", "Top", "145"},        {"general", "1PageCount", "0x20"}, {"Play", "FMO", "\" Sakura,さくら \""},
    {"新しい", "キー", "値"},
};

// What each key holds afterwards, read with the names spelt otherwise.
const Entry kExpected[] = {
    {"html", "FONT", "ＭＳ 明朝"},       {"General", "Luid", "updated"},     {"form", "top", "145"},
    {"General", "1pagecount", "0x20"},   {"PLAY", "fmo", " Sakura,さくら "}, {"新しい", "キー", "値"},
    {"General", "Missing", "<default>"}, {"Missing", "Key", "<default>"},
};

TEST(IniFileWin32Test, TIniFileReadsWhatTheProfileFunctionsWrote) {
  const std::string file = test::ScratchDir("win32-ini-api") + "api.ini";
  for (const auto& w : kWrites) ProfileWrite(file, w.section, w.key, w.value);
  TIniFile ini(file);
  for (const auto& e : kExpected) {
    EXPECT_EQ(ini.ReadString(e.section, e.key, "<default>"), e.value) << e.section << "/" << e.key;
  }
  EXPECT_EQ(ini.ReadInteger("General", "1PageCount", 0), 32);
}

TEST(IniFileWin32Test, TheProfileFunctionsReadWhatTIniFileWrote) {
  const std::string file = test::ScratchDir("win32-ini-core") + "core.ini";
  TIniFile ini(file);
  for (const auto& w : kWrites) ini.WriteString(w.section, w.key, w.value);
  for (const auto& e : kExpected) {
    EXPECT_EQ(ProfileRead(file, e.section, e.key, "<default>"), e.value) << e.section << "/" << e.key;
  }
  ini.WriteInteger("Form", "Left", -209);
  ini.WriteBool("Play", "Enabled", true);
  EXPECT_EQ(GetPrivateProfileIntA("Form", "Left", 0, file.c_str()), -209);
  EXPECT_EQ(GetPrivateProfileIntA("Play", "Enabled", 0, file.c_str()), 1);
}

TEST(IniFileWin32Test, BothReadAHandWrittenFileAlike) {
  const std::string file = test::ScratchDir("win32-ini-hand") + "hand.ini";
  WriteFileBytes(file,
                 "; comment\r\n"
                 "[ Sec ]\r\n"
                 "  Key  =  value  \r\n"
                 "\tTab\t=\tv\t\r\n"
                 ";Key2=commented\r\n"
                 "Double=\"abc\"\r\n"
                 "Single='abc'\r\n"
                 "Mixed=\"abc'\r\n"
                 "Inner=  \"  x  \"  \r\n"
                 "Empty=\"\"\r\n"
                 "Bare\r\n"
                 "Twice=first\r\n"
                 "Twice=second\r\n"
                 "Long=" +
                     std::string(3000, 'x') +
                     "\r\n"
                     "[B]b]\n"
                     "k=bracket\n"
                     "  [Indented]  \r\n"
                     "k=indented\r\n"
                     "[Sec]\r\n"
                     "Later=only in the second\r\n"
                     "[Japanese]\r\n"
                     "Font=ＭＳ 明朝\r\n");
  const std::pair<const char*, const char*> keys[] = {
      {"Sec", "Key"},    {"sec", "KEY"},    {"Sec", "Tab"},       {"Sec", "Key2"},    {"Sec", ";Key2"},
      {"Sec", "Double"}, {"Sec", "Single"}, {"Sec", "Mixed"},     {"Sec", "Inner"},   {"Sec", "Empty"},
      {"Sec", "Bare"},   {"Sec", "Twice"},  {"Sec", "Long"},      {"Sec", "Later"},   {"B]b", "k"},
      {"B", "k"},        {"Indented", "k"}, {"Japanese", "Font"}, {"Sec", "Missing"}, {"None", "Key"},
  };
  TIniFile ini(file);
  for (const auto& [section, key] : keys) {
    EXPECT_EQ(ini.ReadString(section, key, "<default>"), ProfileRead(file, section, key, "<default>"))
        << section << "/" << key;
  }
  EXPECT_EQ(ini.ReadString("Sec", "Missing", "d  "), ProfileRead(file, "Sec", "Missing", "d  "));
}

TEST(IniFileWin32Test, TheSameWritesLeaveTheSameValues) {
  const std::string dir = test::ScratchDir("win32-ini-same");
  const std::string start =
      "; Sorvandel\r\n[general]\r\n  luid  =  old  \r\nUnknown=kept\r\n;c\r\n[Extra]\r\na=1\r\n";
  const std::string api = dir + "api.ini", core = dir + "core.ini";
  WriteFileBytes(api, start);
  WriteFileBytes(core, start);
  TIniFile ini(core);
  for (const auto& w : kWrites) {
    ProfileWrite(api, w.section, w.key, w.value);
    ini.WriteString(w.section, w.key, w.value);
  }
  const std::pair<const char*, const char*> keys[] = {
      {"General", "LUID"}, {"General", "Unknown"}, {"Extra", "a"},     {"General", "1PageCount"},
      {"HTML", "Font"},    {"Play", "FMO"},        {"新しい", "キー"}, {"General", "c"},
  };
  for (const auto& [section, key] : keys) {
    EXPECT_EQ(ProfileRead(core, section, key, "<default>"), ProfileRead(api, section, key, "<default>"))
        << section << "/" << key;
  }
}

TEST(IniFileWin32Test, BothRefuseAFileInAMissingDirectory) {
  const std::string file = test::ScratchDir("win32-ini-refused") + "missing\\x.ini";
  EXPECT_FALSE(WritePrivateProfileStringA("A", "a", "1", file.c_str()));
  EXPECT_THROW(TIniFile(file).WriteString("A", "a", "1"), EIniFileException);
}

HANDLE LockWithoutSharing(const std::string& file) {
  return CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(IniFileWin32Test, AFileOpenedWithoutSharingIsUnreadableAndNeverWrittenOver) {
  const std::string file = test::ScratchDir("win32-ini-locked") + "locked.ini";
  WriteFileBytes(file, "[A]\r\na=1\r\n");
  HANDLE lock = LockWithoutSharing(file);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  TMemIniFile mem(file, std::chrono::milliseconds(300));
  EXPECT_EQ(mem.State(), TMemIniFile::TState::Unreadable);
  EXPECT_EQ(mem.ReadString("A", "a", "<default>"), "<default>");
  EXPECT_EQ(ProfileRead(file, "A", "a", "<default>"), "<default>");
  EXPECT_THROW(mem.UpdateFile(), EIniFileException);
  EXPECT_THROW(TIniFile(file).WriteString("A", "a", "2"), EIniFileException);
  CloseHandle(lock);
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\na=1\r\n");
}

TEST(IniFileWin32Test, AFileLockedForAMomentIsReadOnceItIsFree) {
  const std::string file = test::ScratchDir("win32-ini-briefly") + "briefly.ini";
  WriteFileBytes(file, "[A]\r\na=1\r\n");
  HANDLE lock = LockWithoutSharing(file);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  std::thread release([lock] {
    Sleep(400);
    CloseHandle(lock);
  });
  TMemIniFile mem(file, std::chrono::seconds(10));
  release.join();
  EXPECT_EQ(mem.State(), TMemIniFile::TState::Read);
  EXPECT_EQ(mem.ReadInteger("A", "a", 7), 1);
}

std::wstring ProfileReadWide(const std::string& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[2048];
  DWORD n = GetPrivateProfileStringW(section, key, L"<default>", buffer, 2048,
                                     std::wstring(file.begin(), file.end()).c_str());
  return std::wstring(buffer, n);
}

// A file with a byte order mark, UTF-16 or UTF-8: each side reads what the
// other wrote, and the file keeps its encoding and its mark. (The profile
// functions these tests meet are Wine's, which take both marks.)
TEST(IniFileWin32Test, BothKeepAMarkedFileInItsEncoding) {
  const struct {
    const char* name;
    std::string mark;
    std::string first_section;  // how the profile functions' first write begins
  } encodings[] = {
      {"utf16", "\xFF\xFE", std::string("\xFF\xFE[\0", 4)},
      {"utf8", "\xEF\xBB\xBF", "\xEF\xBB\xBF[General]\r\nLUID=\xE3\x81\x82\xE3\x81\x84\r\n"},
  };
  for (const auto& e : encodings) {
    const std::string file = test::ScratchDir(std::string("win32-ini-marked-") + e.name) + "marked.ini";
    WriteFileBytes(file, e.mark);
    const std::wstring wide_file(file.begin(), file.end());
    ASSERT_TRUE(WritePrivateProfileStringW(L"General", L"LUID", L"\u3042\u3044", wide_file.c_str()));
    ASSERT_EQ(ReadFileBytes(file).compare(0, e.first_section.size(), e.first_section), 0)
        << "the profile functions wrote no " << e.name;
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("General", "LUID", ""), "あい") << e.name;
    ini.WriteString("General", "LUID", "かき");
    ini.WriteString("HTML", "Font", "ＭＳ 明朝");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(file).compare(0, e.mark.size(), e.mark), 0) << e.name;
    EXPECT_EQ(ProfileReadWide(file, L"General", L"LUID"), L"\u304B\u304D") << e.name;
    EXPECT_EQ(ProfileReadWide(file, L"HTML", L"Font"), L"\uFF2D\uFF33 \u660E\u671D") << e.name;
  }
}

std::vector<std::string> FilesIn(const std::string& dir) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((dir + "*").c_str(), &found);
  std::vector<std::string> names;
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// A program killed in the middle of a replace leaves the old file or the
// new one, never none: at no moment of many replaces is the name missing.
TEST(IniFileWin32Test, TheFileIsThereAtEveryMomentOfItsReplace) {
  const std::string dir = test::ScratchDir("win32-ini-always-there");
  const std::string file = dir + "always.ini";
  WriteFileBytes(file, "[A]\r\na=0\r\n");
  std::atomic<bool> done{false};
  int missing = 0, looks = 0;
  std::thread watcher([&] {
    while (!done) {
      if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) ++missing;
      ++looks;
    }
  });
  for (int i = 1; i <= 200; ++i) ReplaceFileBytes(file, "[A]\r\na=" + std::to_string(i) + "\r\n");
  done = true;
  watcher.join();
  EXPECT_EQ(missing, 0) << "of " << looks << " looks";
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\na=200\r\n");
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"always.ini"});
}

// Another program holds the file open without letting it be replaced: the
// write is refused, the old file stays whole, and nothing is left beside it.
TEST(IniFileWin32Test, AReplaceRefusedByAnOpenFileLeavesTheOldFileAlone) {
  const std::string dir = test::ScratchDir("win32-ini-held");
  const std::string file = dir + "held.ini";
  WriteFileBytes(file, "[A]\r\na=1\r\n");
  HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TMemIniFile ini(file);
  EXPECT_EQ(ini.State(), TMemIniFile::TState::Read);
  ini.WriteString("A", "a", "2");
  EXPECT_THROW(ini.UpdateFile(), EIniFileException);
  for (int i = 0; i < 3; ++i) EXPECT_THROW(TIniFile(file).WriteString("A", "a", "3"), EIniFileException);
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\na=1\r\n");
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"held.ini"});
}

// The settings file is replaced whole: a hidden file stays hidden, a
// read-only one refuses the write and stays as it was, and no new file is
// left beside either.
TEST(IniFileWin32Test, AReplacedFileKeepsItsAttributes) {
  const std::string dir = test::ScratchDir("win32-ini-attributes");
  const std::string hidden = dir + "hidden.ini";
  WriteFileBytes(hidden, "[A]\r\na=1\r\n");
  ASSERT_TRUE(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  TIniFile(hidden).WriteString("A", "a", "2");
  EXPECT_EQ(ReadFileBytes(hidden), "[A]\r\na=2\r\n");
  EXPECT_NE(GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  const std::string read_only = dir + "readonly.ini";
  WriteFileBytes(read_only, "[A]\r\na=1\r\n");
  ASSERT_TRUE(SetFileAttributesA(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_THROW(TIniFile(read_only).WriteString("A", "a", "2"), EIniFileException);
  EXPECT_EQ(ReadFileBytes(read_only), "[A]\r\na=1\r\n");
  SetFileAttributesA(read_only.c_str(), FILE_ATTRIBUTE_NORMAL);

  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"hidden.ini", "readonly.ini"}));
}

}  // namespace
}  // namespace sorvandel
