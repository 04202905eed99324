#include "viewer/IniFile.h"

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/CodePage.h"
#include "platform/FileIo.h"
#include "platform/Mbcs.h"
#include "platform/SysUtils.h"

namespace sorvandel {

namespace {

// One line of the file: the text it is read as (Shift_JIS), and the bytes
// it had in the file, which are written back as they were unless the line
// was changed. `eol` is its line end in the file's encoding; the last line
// may have none.
struct Line {
  std::string text;
  std::string raw;
  std::string eol;
  bool changed = false;
};

using Lines = std::vector<Line>;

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
    auto header = SectionName(lines[i].text);
    if (!header) continue;
    if (found) {
      *end = i;
      return true;
    }
    if (SameTextIgnoringCase(*header, name)) {
      found = true;
      *begin = i + 1;
    }
  }
  *end = lines.size();
  return found;
}

std::size_t FindKey(const Lines& lines, std::size_t begin, std::size_t end, const std::string& key) {
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsBlankLine(lines[i].text) && SameTextIgnoringCase(ParseKeyLine(lines[i].text).name, key)) return i;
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

// The encodings the profile format comes in, told by the file's first
// bytes: Shift_JIS without a mark, UTF-16LE or UTF-8 with one.
enum class TEncoding { ShiftJis, Utf16, Utf8 };

const char kUtf16Mark[] = "\xFF\xFE";
const char kUtf8Mark[] = "\xEF\xBB\xBF";

TEncoding EncodingOf(const std::string& bytes) {
  if (bytes.compare(0, 2, kUtf16Mark, 2) == 0) return TEncoding::Utf16;
  if (bytes.compare(0, 3, kUtf8Mark, 3) == 0) return TEncoding::Utf8;
  return TEncoding::ShiftJis;
}

std::string Mark(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Utf16:
      return std::string(kUtf16Mark, 2);
    case TEncoding::Utf8:
      return std::string(kUtf8Mark, 3);
    case TEncoding::ShiftJis:
      break;
  }
  return std::string();
}

}  // namespace

// The file as lines in the encoding it came in. What it holds from the
// line with the first NUL on is not read but kept byte for byte, after the
// lines that are read, so that new lines still go where a reader finds
// them.
class TProfileDocument {
 public:
  explicit TProfileDocument(const std::string& bytes) : encoding_(EncodingOf(bytes)) {
    if (encoding_ == TEncoding::Utf16)
      ParseUtf16(bytes);
    else
      ParseBytes(bytes, Mark(encoding_).size());
  }

  std::optional<std::string> Value(const std::string& section, const std::string& key) const {
    std::size_t begin, end;
    if (!FindSection(lines_, section, &begin, &end)) return std::nullopt;
    std::size_t at = FindKey(lines_, begin, end, key);
    if (at == std::string::npos) return std::nullopt;
    return ParseKeyLine(lines_[at].text).value;
  }

  void Set(const std::string& section, const std::string& key, const std::string& value) {
    std::size_t begin, end;
    if (!FindSection(lines_, section, &begin, &end)) {
      EndLastLine();
      Append("[" + section + "]");
      Append(key + "=" + value);
    } else if (std::size_t at = FindKey(lines_, begin, end, key); at != std::string::npos) {
      // A line that already reads as the value keeps its bytes, whatever
      // its blanks and quotes: they may hold characters that Shift_JIS has
      // none for, which a rewrite would lose. Otherwise the name keeps the
      // spelling the file gave it.
      Line& line = lines_[at];
      const KeyLine old = ParseKeyLine(line.text);
      if (old.value && Clip(*old.value) == Clip(Unquote(Trim(value)))) return;
      line.text = old.name + "=" + value;
      line.changed = true;
    } else {
      // After the section's last line that is not blank, so that the blank
      // lines before the next header stay there.
      std::size_t insert = begin;
      for (std::size_t i = begin; i < end; ++i) {
        if (!IsBlankLine(lines_[i].text)) insert = i + 1;
      }
      if (insert > 0 && lines_[insert - 1].eol.empty()) lines_[insert - 1].eol = Encode("\r\n");
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), NewLine(key + "=" + value));
    }
  }

  std::string Bytes() const {
    std::string bytes = Mark(encoding_);
    for (const Line& line : lines_) {
      bytes += line.changed ? Encode(line.text) : line.raw;
      bytes += line.eol;
    }
    return bytes + tail_;
  }

 private:
  std::string Encode(const std::string& text) const {
    switch (encoding_) {
      case TEncoding::Utf16: {
        std::string bytes;
        for (char16_t unit : ShiftJisToUtf16(text)) {
          bytes += static_cast<char>(unit & 0xFF);
          bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
      }
      case TEncoding::Utf8:
        return Utf16ToUtf8(ShiftJisToUtf16(text));
      case TEncoding::ShiftJis:
        break;
    }
    return text;
  }

  // The text of a line of a byte encoding; line ends and NULs are single
  // bytes in both.
  std::string Decode(const std::string& raw) const {
    return encoding_ == TEncoding::Utf8 ? Utf16ToShiftJis(Utf8ToUtf16(raw)) : raw;
  }

  Line NewLine(const std::string& text) const { return Line{text, "", Encode("\r\n"), true}; }

  void Append(const std::string& text) { lines_.push_back(NewLine(text)); }

  void EndLastLine() {
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = Encode("\r\n");
  }

  // Lines end at CR LF, a lone CR or a lone LF; the text starts at `from`,
  // after the mark.
  void ParseBytes(const std::string& bytes, std::size_t from) {
    std::size_t head = bytes.size();
    if (std::size_t nul = bytes.find('\0', from); nul != std::string::npos) {
      std::size_t cut = bytes.find_last_of("\r\n", nul);
      head = cut == std::string::npos || cut < from ? from : cut + 1;
    }
    std::size_t start = from;
    while (start < head) {
      std::size_t i = start;
      while (i < head && bytes[i] != '\r' && bytes[i] != '\n') ++i;
      std::size_t stop = i;
      if (i < head) i += (bytes[i] == '\r' && i + 1 < head && bytes[i + 1] == '\n') ? 2 : 1;
      std::string raw = bytes.substr(start, stop - start);
      std::string text = Decode(raw);
      lines_.push_back(Line{std::move(text), std::move(raw), bytes.substr(stop, i - stop), false});
      start = i;
    }
    tail_ = bytes.substr(head);
  }

  void ParseUtf16(const std::string& bytes) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::size_t head = units.size();
    if (std::size_t nul = units.find(u'\0'); nul != std::u16string::npos) {
      std::size_t cut = units.find_last_of(u"\r\n", nul);
      head = cut == std::u16string::npos ? 0 : cut + 1;
    }
    auto raw = [&](std::size_t from, std::size_t to) { return bytes.substr(2 + 2 * from, 2 * (to - from)); };
    std::size_t start = 0;
    while (start < head) {
      std::size_t i = start;
      while (i < head && units[i] != u'\r' && units[i] != u'\n') ++i;
      std::size_t stop = i;
      if (i < head) i += (units[i] == u'\r' && i + 1 < head && units[i + 1] == u'\n') ? 2 : 1;
      lines_.push_back(
          Line{Utf16ToShiftJis(units.substr(start, stop - start)), raw(start, stop), raw(stop, i), false});
      start = i;
    }
    tail_ = bytes.substr(2 + 2 * head);
  }

  TEncoding encoding_;
  Lines lines_;
  std::string tail_;
};

namespace {

std::string RefusedText(const std::string& file_name) { return file_name + " に書き込めません"; }

}  // namespace

TMemIniFile::TMemIniFile(std::string file_name, std::chrono::milliseconds retry)
    : file_name_(std::move(file_name)) {
  const auto deadline = std::chrono::steady_clock::now() + retry;
  std::string bytes;
  for (;;) {
    if (!FileExists(file_name_)) {
      // Only nothing at all is a missing file; a folder of the name, or
      // what the system cannot look at, is one that cannot be read.
      state_ = PathExists(file_name_) ? TState::Unreadable : TState::Missing;
      break;
    }
    try {
      bytes = ReadFileBytes(file_name_);
      state_ = TState::Read;
      break;
    } catch (const Exception&) {
      // Held by another program for a moment, or not readable at all.
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) {
        state_ = TState::Unreadable;
        break;
      }
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(100)));
    }
  }
  document_ = std::make_unique<TProfileDocument>(bytes);
}

TMemIniFile::TMemIniFile(TFromBytes text)
    : state_(TState::Read), document_(std::make_unique<TProfileDocument>(text.bytes)) {}

TMemIniFile::~TMemIniFile() = default;

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  auto value = document_->Value(section, key);
  return value ? Clip(*value) : Clip(TrimRight(fallback));
}

std::int32_t TMemIniFile::ReadInteger(const std::string& section, const std::string& key,
                                      std::int32_t fallback) const {
  return ProfileInteger(ReadString(section, key, "")).value_or(fallback);
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  document_->Set(section, key, value);
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string TMemIniFile::Bytes() const { return document_->Bytes(); }

void TMemIniFile::UpdateFile() const {
  if (state_ == TState::Unreadable) throw EIniFileException(RefusedText(file_name_));
  try {
    ReplaceFileBytes(file_name_, Bytes());
  } catch (const Exception&) {
    throw EIniFileException(RefusedText(file_name_));
  }
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
  return TMemIniFile(file_name_).ReadString(section, key, fallback);
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t fallback) const {
  return TMemIniFile(file_name_).ReadInteger(section, key, fallback);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return TMemIniFile(file_name_).ReadBool(section, key, fallback);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) const {
  TMemIniFile ini(file_name_);
  ini.WriteString(section, key, value);
  ini.UpdateFile();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) const {
  WriteString(section, key, value ? "1" : "0");
}

std::string ProfileText(const std::string& value) {
  bool loses_blanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  return (loses_blanks || IsQuoted(value)) ? "\"" + value + "\"" : value;
}

}  // namespace sorvandel
