// TIniFile against the Windows profile functions themselves: each reads what
// the other wrote the same way.
#include <gtest/gtest.h>
#include <windows.h>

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

TEST(IniFileWin32Test, AFileOpenedWithoutSharingReadsAsMissingAndRefusesWrites) {
  const std::string file = test::ScratchDir("win32-ini-locked") + "locked.ini";
  WriteFileBytes(file, "[A]\r\na=1\r\n");
  HANDLE lock = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("A", "a", "<default>"), "<default>");
  EXPECT_EQ(ProfileRead(file, "A", "a", "<default>"), "<default>");
  EXPECT_THROW(ini.WriteString("A", "a", "2"), EIniFileException);
  CloseHandle(lock);
  EXPECT_EQ(ReadFileBytes(file), "[A]\r\na=1\r\n");
}

}  // namespace
}  // namespace sorvandel
