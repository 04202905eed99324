#include "platform/DateTime.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/Mbcs.h"

namespace sorvandel {

namespace {

// Days since 1 January 1970 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

const std::int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The number in decimal, with zeros in front up to `width` characters.
void AppendNumber(std::string& out, int value, int width = 1) {
  char digits[16];
  const auto length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits, static_cast<std::size_t>(length));
}

}  // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  double days = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset);
  double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // Before 30 December 1899 the day counts down while the time still adds up.
  result = days >= 0 ? days + time : days - time;
  return true;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  TDateTimeParts parts;
  double whole = std::trunc(value);
  std::int64_t ms = std::llround(std::fabs(value - whole) * 86400000.0);
  if (ms >= 86400000) ms = 86399999;
  auto days = static_cast<std::int64_t>(whole);
  CivilFromDays(days + kEpochOffset, parts.Year, parts.Month, parts.Day);
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.MilliSecond = static_cast<int>(ms % 1000);
  // 30 December 1899 was a Saturday.
  parts.DayOfWeek = static_cast<int>(((days + 6) % 7 + 7) % 7);
  return parts;
}

namespace {

// A Windows date or time picture filled in, appended.
void AppendDatePicture(std::string& out, const std::string& picture, const TDateTimeParts& parts,
                       const TFormatSettings& settings) {
  std::size_t i = 0;
  while (i < picture.size()) {
    char c = picture[i];
    if (c == '\'') {  // quoted literal; '' inside stands for one quote
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    if (IsLeadByte(c)) {  // a double-byte literal; its second byte may look like a code
      out.append(picture, i, CharLength(picture, i));
      i += CharLength(picture, i);
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    switch (c) {
      case 'd':
        if (run == 1)
          AppendNumber(out, parts.Day);
        else if (run == 2)
          AppendNumber(out, parts.Day, 2);
        else if (run == 3)
          out += settings.ShortDayNames[parts.DayOfWeek];
        else
          out += settings.LongDayNames[parts.DayOfWeek];
        break;
      case 'M':
        if (run == 1)
          AppendNumber(out, parts.Month);
        else if (run == 2)
          AppendNumber(out, parts.Month, 2);
        else if (run == 3)
          out += settings.ShortMonthNames[parts.Month - 1];
        else
          out += settings.LongMonthNames[parts.Month - 1];
        break;
      case 'y':
        if (run == 1)
          AppendNumber(out, parts.Year % 100);
        else if (run == 2)
          AppendNumber(out, parts.Year % 100, 2);
        else
          AppendNumber(out, parts.Year, 4);
        break;
      case 'g':  // era: the Gregorian calendar shows none
        break;
      case 'h': {
        int h12 = parts.Hour % 12 == 0 ? 12 : parts.Hour % 12;
        AppendNumber(out, h12, run == 1 ? 1 : 2);
        break;
      }
      case 'H':
        AppendNumber(out, parts.Hour, run == 1 ? 1 : 2);
        break;
      case 'm':
        AppendNumber(out, parts.Minute, run == 1 ? 1 : 2);
        break;
      case 's':
        AppendNumber(out, parts.Second, run == 1 ? 1 : 2);
        break;
      case 't': {
        const std::string& designator = parts.Hour < 12 ? settings.TimeAMString : settings.TimePMString;
        // One "t" is the designator's first character (a whole one).
        if (run == 1) {
          if (!designator.empty()) out += designator.substr(0, CharLength(designator, 0));
        } else {
          out += designator;
        }
        break;
      }
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
}

}  // namespace

std::string FormatDatePicture(const std::string& picture, const TDateTimeParts& parts,
                              const TFormatSettings& settings) {
  std::string out;
  AppendDatePicture(out, picture, parts, settings);
  return out;
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  std::string text;
  AppendDateTimeToStr(text, value, settings);
  return text;
}

void AppendDateTimeToStr(std::string& out, TDateTime value, const TFormatSettings& settings) {
  TDateTimeParts parts = DecodeDateTime(value);
  AppendDatePicture(out, settings.ShortDateFormat, parts, settings);
  if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0) {
    out += ' ';
    AppendDatePicture(out, settings.LongTimeFormat, parts, settings);
  }
}

}  // namespace sorvandel
