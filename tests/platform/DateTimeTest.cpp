#include <gtest/gtest.h>

#include "platform/DateTime.h"

namespace sorvandel {
namespace {

TDateTime Encode(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TDateTime v = -1e9;
  EXPECT_TRUE(TryEncodeDateTime(y, mo, d, h, mi, s, v));
  return v;
}

TEST(DateTimeTest, CountsDaysFromTheEndOf1899) {
  EXPECT_EQ(Encode(1899, 12, 30), 0.0);
  EXPECT_EQ(Encode(1900, 1, 1), 2.0);
  EXPECT_EQ(Encode(2004, 7, 5), 38173.0);
  EXPECT_DOUBLE_EQ(Encode(2004, 7, 5, 12), 38173.5);
  EXPECT_EQ(Encode(1899, 12, 29), -1.0);
  EXPECT_DOUBLE_EQ(Encode(1899, 12, 29, 6), -1.25);
}

TEST(DateTimeTest, RejectsImpossibleDatesAndTimes) {
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {{2004, 13, 1, 0, 0, 0}, {2004, 0, 1, 0, 0, 0},  {2003, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
               {2004, 4, 31, 0, 0, 0}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}, {2004, 1, 1, 24, 0, 0},
               {2004, 1, 1, 0, 60, 0}, {2004, 1, 1, 0, 0, 60}, {2004, 1, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    TDateTime v;
    EXPECT_FALSE(TryEncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, v)) << c.y << "-" << c.mo << "-" << c.d;
  }
  TDateTime v;
  EXPECT_TRUE(TryEncodeDateTime(2000, 2, 29, 23, 59, 59, v));
}

TEST(DateTimeTest, DecodeGivesBackTheParts) {
  for (TDateTime v : {Encode(2004, 12, 14, 9, 30, 15), Encode(1, 1, 1, 23, 59, 59),
                      Encode(9999, 12, 31, 0, 0, 1), Encode(1899, 12, 29, 18, 0, 0)}) {
    TDateTimeParts p = DecodeDateTime(v);
    TDateTime again;
    ASSERT_TRUE(TryEncodeDateTime(p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, again));
    EXPECT_EQ(again, v);
  }
  EXPECT_EQ(DecodeDateTime(Encode(2004, 7, 5)).DayOfWeek, 1);  // a Monday
}

TEST(DateTimeTest, FormatsWithTheUsersPictures) {
  TFormatSettings ja;  // Japanese: "yyyy/MM/dd" and "H:mm:ss"
  TFormatSettings us;
  us.ShortDateFormat = "M/d/yyyy";
  us.LongTimeFormat = "h:mm:ss tt";
  TFormatSettings de;
  de.ShortDateFormat = "dd.MM.yy";
  de.LongTimeFormat = "HH:mm:ss";
  TFormatSettings ja_words;
  ja_words.ShortDateFormat = "yyyy'年'M'月'd'日'(ddd)";
  ja_words.LongTimeFormat = "tt h'時'mm'分'";
  ja_words.TimeAMString = "午前";
  ja_words.TimePMString = "午後";
  ja_words.ShortDayNames[1] = "月";

  TDateTime afternoon = Encode(2004, 7, 5, 13, 4, 5);
  TDateTime morning = Encode(2004, 7, 5, 0, 0, 9);
  struct Case {
    const TFormatSettings* settings;
    TDateTime value;
    const char* text;
  } cases[] = {
      {&ja, afternoon, "2004/07/05 13:04:05"},
      {&us, afternoon, "7/5/2004 1:04:05 PM"},
      {&us, morning, "7/5/2004 12:00:09 AM"},
      // Noon to 12:59 is afternoon; 11:59 and the hour after midnight are not.
      {&us, Encode(2004, 7, 5, 12, 0, 0), "7/5/2004 12:00:00 PM"},
      {&us, Encode(2004, 7, 5, 12, 59, 59), "7/5/2004 12:59:59 PM"},
      {&us, Encode(2004, 7, 5, 11, 59, 59), "7/5/2004 11:59:59 AM"},
      {&us, Encode(2004, 7, 5, 0, 30, 0), "7/5/2004 12:30:00 AM"},
      {&ja_words, Encode(2004, 7, 5, 12, 30, 0), "2004年7月5日(月) 午後 12時30分"},
      {&de, afternoon, "05.07.04 13:04:05"},
      {&ja_words, afternoon, "2004年7月5日(月) 午後 1時04分"},
      // Exactly midnight shows the date alone.
      {&ja, Encode(2004, 7, 5), "2004/07/05"},
      {&us, Encode(2004, 7, 5), "7/5/2004"},
  };
  for (const auto& c : cases) EXPECT_EQ(DateTimeToStr(c.value, *c.settings), c.text);
}

TEST(DateTimeTest, PictureLiteralsAndDoubleByteCharactersPassThrough) {
  TFormatSettings s;
  TDateTimeParts p = DecodeDateTime(Encode(2004, 7, 5, 13, 4, 5));
  EXPECT_EQ(FormatDatePicture("'d''s' d", p, s), "d's 5");
  // "ド" is 0x83 0x68: its second byte is an "h" that must not be read as the hour.
  EXPECT_EQ(FormatDatePicture("ドH", p, s), "ド13");
  EXPECT_EQ(FormatDatePicture("t", p, s), "P");
  EXPECT_EQ(FormatDatePicture("MMM MMMM dddd", p, s), "Jul July Monday");
}

}  // namespace
}  // namespace sorvandel
