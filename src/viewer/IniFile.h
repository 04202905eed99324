// An ini file read and written with the rules of the Windows profile
// functions, so that a file either side wrote reads the same through the
// other. Text is Shift_JIS bytes; a file that begins with the UTF-16LE byte
// order mark is read as UTF-16 and written back so, as the profile functions
// do, and one that begins with the UTF-8 mark (Notepad writes one) is read
// as UTF-8 and written back so, with its mark. A write keeps every byte of
// the lines it does not change, and of a line that already reads as the
// value written, so a character that Shift_JIS cannot hold stays on the
// lines whose values stay the same; the file is replaced whole, never cut.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Exception.h"

namespace sorvandel {

// A write the system refused; the text is "%s に書き込めません" with the
// file's full path.
class EIniFileException : public Exception {
  using Exception::Exception;
};

class TProfileDocument;

// The whole file held in memory: read once when made, changed by the
// writes, and written back whole by UpdateFile.
class TMemIniFile {
 public:
  enum class TState {
    Read,       // the file was read
    Missing,    // there is no file: every key gives its default
    Unreadable  // something is there (a file, a folder) but could not be
                // read as the file: never written
  };

  // A file that is there but cannot be opened (another program holds it
  // without sharing) is tried again until `retry` has passed.
  explicit TMemIniFile(std::string file_name, std::chrono::milliseconds retry = std::chrono::milliseconds(0));
  // The text of a file already read, held with no file behind it: it reads
  // and takes writes as that file would, and Bytes() is what UpdateFile
  // would write. Its state is Read; it has no file name and no UpdateFile.
  struct TFromBytes {
    std::string bytes;
  };
  explicit TMemIniFile(TFromBytes text);
  ~TMemIniFile();
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return file_name_; }
  TState State() const { return state_; }

  // The key's value, trimmed of blanks and of one enclosing pair of quotes,
  // at most 2047 bytes; `fallback` (without its trailing blanks) when the
  // file, the section or the key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // Decimal, or hexadecimal after "0x", "0X" or "$", with an optional sign;
  // `fallback` for anything else.
  std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t fallback) const;
  // Read as an integer: 0 is false, any other integer true.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

  // Set the key in memory, keeping every other line.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // The file's text as the writes have left it.
  std::string Bytes() const;

  // Replaces the file with the text in memory; raises EIniFileException
  // when the system refuses, and always for an unreadable file, whose lines
  // a rewrite would lose.
  void UpdateFile() const;

 private:
  std::string file_name_;
  TState state_ = TState::Missing;
  std::unique_ptr<TProfileDocument> document_;
};

// The same rules key by key: every call goes to the file itself, a read
// opens it afresh and a write replaces it at once.
class TIniFile {
 public:
  explicit TIniFile(std::string file_name) : file_name_(std::move(file_name)) {}

  const std::string& FileName() const { return file_name_; }

  // As TMemIniFile's; an unreadable file reads as a missing one.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t fallback) const;
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

  // Sets the key, keeping every other line of the file; raises
  // EIniFileException when the file cannot be read or written.
  void WriteString(const std::string& section, const std::string& key, const std::string& value) const;
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value) const;
  void WriteBool(const std::string& section, const std::string& key, bool value) const;

 private:
  std::string file_name_;
};

// The text to write so that ReadString gives `value` back as it is: inside
// quotes when it has blanks at its ends or is itself enclosed in quotes,
// which the reader would drop; as it is otherwise.
std::string ProfileText(const std::string& value);

}  // namespace sorvandel
