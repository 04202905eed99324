// An ini file read and written with the rules of the Windows profile
// functions, so that a file either side wrote reads the same through the
// other. Every call goes to the file itself: a read opens it afresh, a write
// updates it at once. Text is Shift_JIS bytes and is never converted.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Exception.h"

namespace sorvandel {

// A write the system refused; the text is "%s に書き込めません" with the
// file's full path.
class EIniFileException : public Exception {
  using Exception::Exception;
};

class TIniFile {
 public:
  explicit TIniFile(std::string file_name) : file_name_(std::move(file_name)) {}

  const std::string& FileName() const { return file_name_; }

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

  // Sets the key, keeping every other line of the file; raises
  // EIniFileException when the file cannot be written.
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
