#include "platform/DateTimeText.h"

#include <cctype>
#include <ctime>

namespace sorvandel {

namespace {

enum class TDateOrder { MDY, DMY, YMD };

// The picture's own characters, outside quoted literals: the first picture
// letter tells the order, the first other character is the separator.
void ReadPicture(const std::string& picture, const std::string& letters, char& first_letter,
                 char& separator) {
  first_letter = 0;
  separator = 0;
  bool quoted = false;
  for (char c : picture) {
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted || c == ' ') continue;
    if (letters.find(c) != std::string::npos) {
      if (first_letter == 0) first_letter = c;
    } else if (separator == 0) {
      separator = c;
    }
  }
}

class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
  }
  // One to four digits; `digits` says how many.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    while (pos_ < text_.size() && digits < 4 && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    return digits > 0;
  }
  bool Char(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A word; one of ASCII letters alone is matched without regard to case.
  bool Word(const std::string& word) {
    SkipBlanks();
    if (word.empty() || text_.size() - pos_ < word.size()) return false;
    bool ascii = true;
    for (char c : word) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    for (std::size_t i = 0; i < word.size(); ++i) {
      unsigned char a = static_cast<unsigned char>(text_[pos_ + i]), b = static_cast<unsigned char>(word[i]);
      if (ascii ? std::toupper(a) != std::toupper(b) : a != b) return false;
    }
    pos_ += word.size();
    return true;
  }

 private:
  const std::string& text_;
  std::size_t pos_ = 0;
};

// 0 for AM, 12 for PM, -1 for none.
int Designator(Scanner& scan, const TFormatSettings& settings) {
  if (scan.Word(settings.TimeAMString) || scan.Word("AM")) return 0;
  if (scan.Word(settings.TimePMString) || scan.Word("PM")) return 12;
  return -1;
}

}  // namespace

int ThisYear() {
  std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  return local != nullptr ? local->tm_year + 1900 : 2000;
}

bool TryStrToDateTime(const std::string& text, const TFormatSettings& settings, int current_year,
                      TDateTime& value) {
  char order_letter, date_separator, unused, time_separator;
  ReadPicture(settings.ShortDateFormat, "dMyg", order_letter, date_separator);
  ReadPicture(settings.LongTimeFormat, "hHmst", unused, time_separator);
  if (date_separator == 0) date_separator = '/';
  if (time_separator == 0) time_separator = ':';
  TDateOrder order = order_letter == 'y'   ? TDateOrder::YMD
                     : order_letter == 'd' ? TDateOrder::DMY
                                           : TDateOrder::MDY;

  Scanner scan(text);
  int n[3], digits[3];
  if (!scan.Number(n[0], digits[0]) || !scan.Char(date_separator) || !scan.Number(n[1], digits[1]))
    return false;
  int year, month, day;
  if (scan.Char(date_separator)) {
    if (!scan.Number(n[2], digits[2])) return false;
    int year_digits;
    if (order == TDateOrder::YMD) {
      year = n[0], year_digits = digits[0], month = n[1], day = n[2];
    } else {
      year = n[2], year_digits = digits[2];
      month = order == TDateOrder::MDY ? n[0] : n[1];
      day = order == TDateOrder::MDY ? n[1] : n[0];
    }
    if (year_digits <= 2) {
      // The century that puts the year within 50 years of the present one.
      const int base = current_year - 50;
      year += base / 100 * 100;
      if (year < base) year += 100;
    }
  } else {
    year = current_year;
    month = order == TDateOrder::DMY ? n[1] : n[0];
    day = order == TDateOrder::DMY ? n[0] : n[1];
  }

  int hour = 0, minute = 0, second = 0;
  if (!scan.AtEnd()) {
    int base_hour = Designator(scan, settings);
    int unused_digits;
    if (!scan.Number(hour, unused_digits)) return false;
    if (scan.Char(time_separator)) {
      if (!scan.Number(minute, unused_digits)) return false;
      if (scan.Char(time_separator) && !scan.Number(second, unused_digits)) return false;
    }
    if (base_hour < 0) base_hour = Designator(scan, settings);
    if (base_hour >= 0) {
      if (hour < 1 || hour > 12) return false;
      hour = hour % 12 + base_hour;
    }
    if (!scan.AtEnd()) return false;
  }
  return TryEncodeDateTime(year, month, day, hour, minute, second, value);
}

}  // namespace sorvandel
