#include <gtest/gtest.h>

#include "platform/DateTimeText.h"

namespace sorvandel {
namespace {

TFormatSettings Formats(const char* date, const char* time, const char* am = "AM", const char* pm = "PM") {
  TFormatSettings f;
  f.ShortDateFormat = date;
  f.LongTimeFormat = time;
  f.TimeAMString = am;
  f.TimePMString = pm;
  return f;
}

std::string Read(const std::string& text, const TFormatSettings& formats) {
  TDateTime value;
  if (!TryStrToDateTime(text, formats, 2004, value)) return "none";
  TDateTimeParts p = DecodeDateTime(value);
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second);
  return out;
}

TEST(DateTimeTextTest, TheDateFollowsTheOrderAndSeparatorOfTheShortDatePicture) {
  const struct {
    const char* date_format;
    const char* text;
    const char* read;
  } cases[] = {
      {"M/d/yyyy", "7/5/2004", "2004-07-05 00:00:00"},
      {"M/d/yyyy", "07/05/2004", "2004-07-05 00:00:00"},
      {"dd.MM.yyyy", "5.7.2004", "2004-07-05 00:00:00"},
      {"yyyy/MM/dd", "2004/7/5", "2004-07-05 00:00:00"},
      {"yyyy-MM-dd", "2004-07-05", "2004-07-05 00:00:00"},
      {"'day' d/M/yy", "5/7/04", "2004-07-05 00:00:00"},
      {"M/d/yyyy", "7/5", "2004-07-05 00:00:00"},  // this year
      {"dd.MM.yyyy", "5.7", "2004-07-05 00:00:00"},
      {"M/d/yy", "7/5/60", "1960-07-05 00:00:00"},  // within 50 years of 2004
      {"M/d/yy", "7/5/53", "2053-07-05 00:00:00"},
      {"M/d/yyyy", " 7 / 5 / 2004 ", "2004-07-05 00:00:00"},
      {"M/d/yyyy", "2004/7/5", "none"},
      {"M/d/yyyy", "7-5-2004", "none"},
      {"M/d/yyyy", "2/30/2004", "none"},
      {"M/d/yyyy", "7/5/2004x", "none"},
      {"M/d/yyyy", "7", "none"},
      {"M/d/yyyy", "", "none"},
      {"M/d/yyyy", "10:30", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text, Formats(c.date_format, "H:mm:ss")), c.read) << c.text;
}

TEST(DateTimeTextTest, ATimeOfDayMayFollowTheDate) {
  const TFormatSettings us = Formats("M/d/yyyy", "h:mm:ss tt");
  const TFormatSettings ja = Formats("yyyy/MM/dd", "H:mm:ss", "午前", "午後");
  const TFormatSettings dots = Formats("dd.MM.yyyy", "HH.mm.ss");
  const struct {
    const TFormatSettings* formats;
    const char* text;
    const char* read;
  } cases[] = {
      {&us, "7/5/2004 10:30:15 PM", "2004-07-05 22:30:15"},
      {&us, "7/5/2004 10:30 pm", "2004-07-05 22:30:00"},
      {&us, "7/5/2004 12:05 AM", "2004-07-05 00:05:00"},
      {&us, "7/5/2004 12:05 PM", "2004-07-05 12:05:00"},
      {&us, "7/5/2004 PM 3", "2004-07-05 15:00:00"},
      {&us, "7/5/2004 23:59:59", "2004-07-05 23:59:59"},
      {&us, "7/5/2004 13:00 PM", "none"},
      {&us, "7/5/2004 0:00 AM", "none"},
      {&us, "7/5/2004 24:00", "none"},
      {&us, "7/5/2004 10:60", "none"},
      {&us, "7/5/2004 10:", "none"},
      {&us, "7/5/2004 10:30 later", "none"},
      {&ja, "2004/07/05 22:30:15", "2004-07-05 22:30:15"},
      {&ja, "2004/07/05 午後10:30", "2004-07-05 22:30:00"},
      {&dots, "05.07.2004 22.30", "2004-07-05 22:30:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text, *c.formats), c.read) << c.text;
}

}  // namespace
}  // namespace sorvandel
