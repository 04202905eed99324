#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "service/LogFetchQuery.h"

namespace sorvandel {
namespace {

TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
  return value;
}

// A time of day on day zero, as the time picker holds it.
TDateTime TimeOfDay(int hour, int minute, int second = 0) {
  return (hour * 3600.0 + minute * 60 + second) / 86400;
}

TLogDownControls Past(std::int32_t count, int unit) {
  TLogDownControls c;
  c.TimeSpinEdit = count;
  c.UnitComboBox = unit;
  return c;
}

TLogDownControls Since(TDateTime date, TDateTime time) {
  TLogDownControls c;
  c.Checked = TLogSpanChoice::From;
  c.DateTimePicker3 = date;
  c.DateTimePicker4 = time;
  return c;
}

TLogDownControls Range(TDateTime lo, TDateTime hi) {
  TLogDownControls c;
  c.Checked = TLogSpanChoice::Date;
  c.DateTimePicker1 = lo;
  c.DateTimePicker2 = hi;
  return c;
}

TEST(LogFetchQueryTest, ThePastSpanCountsMinutesByTheSelectedUnit) {
  struct Case {
    std::int32_t count;
    int unit;
    const char* query;
  } cases[] = {
      {1, 0, "recent=60"},    {2, 1, "recent=2880"}, {5000, 2, "recent=5000"},
      {7, -1, "recent=7"},    {3, 5, "recent=3"},    {35791394, 0, "recent=2147483640"},
      {-2, 0, "recent=-120"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FetchLogQuery(Past(c.count, c.unit), At(2024, 5, 1)), c.query) << c.count;
  EXPECT_STREQ(kTimeUnitItems[0], "時間");
  EXPECT_STREQ(kTimeUnitItems[1], "日");
  EXPECT_STREQ(kTimeUnitItems[2], "分");
}

TEST(LogFetchQueryTest, ADialogLeftAsItOpensAsksForTheLastHour) {
  EXPECT_EQ(FetchLogPath(TLogDownControls{}, At(2024, 5, 1, 12)), "/fetchlog.cgi?recent=60");
}

TEST(LogFetchQueryTest, TheSpanSinceAMomentCountsWholeMinutesToNow) {
  struct Case {
    TDateTime date, time, now;
    const char* query;
  } cases[] = {
      {At(2024, 5, 1), 0, At(2024, 5, 1, 10, 30, 45), "recent=630"},
      {At(2024, 4, 30), TimeOfDay(23, 59), At(2024, 5, 1, 0, 1), "recent=2"},
      {At(2024, 5, 1), TimeOfDay(10, 0), At(2024, 5, 1, 10, 5, 59), "recent=5"},
      {At(2024, 5, 1), TimeOfDay(9, 0), At(2024, 5, 1, 9, 0), "recent=0"},
      {At(2024, 4, 28), TimeOfDay(8, 0), At(2024, 5, 1, 10, 5), "recent=4445"},
      // Whole days that the floating-point sum misses by a hair are whole days.
      {At(2004, 7, 5), TimeOfDay(13, 17, 41), At(2004, 7, 6, 13, 17, 41), "recent=1440"},
      {At(2000, 2, 28), TimeOfDay(12, 0), At(2000, 3, 1, 12, 0), "recent=2880"},
      // A moment ahead of now: the same count, negative.
      {At(2024, 5, 1), TimeOfDay(11, 30), At(2024, 5, 1, 10, 0), "recent=-90"},
      {At(2024, 5, 2), TimeOfDay(12, 0), At(2024, 5, 1, 10, 0), "recent=-1560"},
  };
  for (const auto& c : cases) EXPECT_EQ(FetchLogQuery(Since(c.date, c.time), c.now), c.query) << c.query;
}

TEST(LogFetchQueryTest, TheDateRangeSendsBothDatesInPlainDecimal) {
  EXPECT_EQ(FetchLogQuery(Range(At(2004, 7, 5), At(2004, 7, 12)), At(2024, 1, 1)),
            "year_lo=2004&month_lo=7&day_lo=5&year_hi=2004&month_hi=7&day_hi=12");
  // A start after the end is sent without complaint.
  EXPECT_EQ(FetchLogQuery(Range(At(2010, 12, 31), At(2009, 1, 1)), At(2024, 1, 1)),
            "year_lo=2010&month_lo=12&day_lo=31&year_hi=2009&month_hi=1&day_hi=1");
}

TEST(LogFetchQueryTest, ACountThatOverflowsRaisesBeforeAnyQueryIsMade) {
  const TLogDownControls cases[] = {
      Past(35791395, 0),
      Past(2000000, 1),
      Past(-2000000, 1),
      Since(At(9999, 12, 31), TimeOfDay(23, 59)),
  };
  for (const auto& c : cases) {
    try {
      FetchLogPath(c, At(2024, 5, 1));
      ADD_FAILURE() << "no overflow for " << c.TimeSpinEdit;
    } catch (const EIntOverflow& e) {
      EXPECT_EQ(e.Message(), "Integer overflow");
    }
  }
  // A moment two thousand years back still fits.
  EXPECT_EQ(FetchLogQuery(Since(At(1, 1, 1), 0), At(2001, 1, 1)), "recent=1051898400");
}

}  // namespace
}  // namespace sorvandel
