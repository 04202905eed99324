#include "viewer/IniFile.h"

#include <optional>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "platform/StringList.h"
#include "platform/SysUtils.h"

namespace sorvandel {

namespace {

using Lines = std::vector<std::string>;

// The profile functions hand back at most this many bytes of a value.
const std::size_t kMaxValueBytes = 2047;

// None of these bytes is ever the second byte of a Shift_JIS character, so
// trimming them byte by byte never splits one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string TrimRight(const std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string Trim(const std::string& s) {
  std::size_t start = 0;
  while (start < s.size() && IsBlank(s[start])) ++start;
  return TrimRight(s.substr(start));
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Names match without regard to ASCII case. A double-byte character is
// compared as it is: its second byte may fall in A-Z or a-z.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t len = CharLength(a, i);
    if (len == 2) {
      if (a.compare(i, 2, b, i, 2) != 0) return false;
    } else if (UpperAscii(a[i]) != UpperAscii(b[i])) {
      return false;
    }
    i += len;
  }
  return true;
}

// The name a "[" name "]" line opens; nothing for any other line. The last
// "]" closes the name, so a name may hold "]" itself.
std::optional<std::string> SectionName(const std::string& line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start >= line.size() || line[start] != '[') return std::nullopt;
  std::size_t close = std::string::npos;
  for (std::size_t i = start + 1; i < line.size(); i += CharLength(line, i)) {
    if (line[i] == ']') close = i;
  }
  if (close == std::string::npos) return std::nullopt;
  return Trim(line.substr(start + 1, close - start - 1));
}

bool IsBlankLine(const std::string& line) { return Trim(line).empty(); }

// A key line is name "=" value; a line without "=" is a key without a value,
// which reads as missing but is replaced by a write.
struct KeyLine {
  std::string name;
  std::optional<std::string> value;
};

bool IsQuoted(const std::string& value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

std::string Unquote(const std::string& value) {
  return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

KeyLine ParseKeyLine(const std::string& line) {
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return {Trim(line), std::nullopt};
  return {Trim(line.substr(0, eq)), Unquote(Trim(line.substr(eq + 1)))};
}

// The body of the first section called `name`, as lines [begin, end). The
// lines before the first header form a section with the empty name.
bool FindSection(const Lines& lines, const std::string& name, std::size_t* begin, std::size_t* end) {
  bool found = name.empty();
  *begin = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto header = SectionName(lines[i]);
    if (!header) continue;
    if (found) {
      *end = i;
      return true;
    }
    if (SameName(*header, name)) {
      found = true;
      *begin = i + 1;
    }
  }
  *end = lines.size();
  return found;
}

std::size_t FindKey(const Lines& lines, std::size_t begin, std::size_t end, const std::string& key) {
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsBlankLine(lines[i]) && SameName(ParseKeyLine(lines[i]).name, key)) return i;
  }
  return std::string::npos;
}

// Whole characters only: a cut never leaves a lone first byte.
std::string Clip(const std::string& s) {
  if (s.size() <= kMaxValueBytes) return s;
  std::size_t n = 0;
  while (n < s.size() && n + CharLength(s, n) <= kMaxValueBytes) n += CharLength(s, n);
  return s.substr(0, n);
}

// Decimal, or hexadecimal after "0x", "0X" or "$". TryStrToInt takes a bare
// "x" as a hexadecimal prefix too; the profile format does not.
std::optional<std::int32_t> ProfileInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) return std::nullopt;
  return TryStrToInt(text);
}

}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  std::string missing = Clip(TrimRight(fallback));
  std::string bytes;
  try {
    if (!FileExists(file_name_)) return missing;
    bytes = ReadFileBytes(file_name_);
  } catch (const Exception&) {
    return missing;  // an unreadable file reads as a missing one
  }
  Lines lines = SplitLines(bytes);
  std::size_t begin, end;
  if (!FindSection(lines, section, &begin, &end)) return missing;
  std::size_t at = FindKey(lines, begin, end, key);
  if (at == std::string::npos) return missing;
  auto value = ParseKeyLine(lines[at]).value;
  return value ? Clip(*value) : missing;
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t fallback) const {
  return ProfileInteger(ReadString(section, key, "")).value_or(fallback);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) const {
  const std::string refused = file_name_ + " に書き込めません";
  Lines lines;
  try {
    if (FileExists(file_name_)) lines = SplitLines(ReadFileBytes(file_name_));
  } catch (const Exception&) {
    throw EIniFileException(refused);  // rewriting it would lose its other lines
  }

  std::size_t begin, end;
  if (!FindSection(lines, section, &begin, &end)) {
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
  } else if (std::size_t at = FindKey(lines, begin, end, key); at != std::string::npos) {
    // The name keeps the spelling the file gave it.
    lines[at] = ParseKeyLine(lines[at]).name + "=" + value;
  } else {
    // After the section's last line that is not blank, so that the blank
    // lines before the next header stay there.
    std::size_t insert = begin;
    for (std::size_t i = begin; i < end; ++i) {
      if (!IsBlankLine(lines[i])) insert = i + 1;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), key + "=" + value);
  }

  std::string bytes;
  for (const auto& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  try {
    WriteFileBytes(file_name_, bytes);
  } catch (const Exception&) {
    throw EIniFileException(refused);
  }
}

std::string ProfileText(const std::string& value) {
  bool loses_blanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  return (loses_blanks || IsQuoted(value)) ? "\"" + value + "\"" : value;
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) const {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace sorvandel
