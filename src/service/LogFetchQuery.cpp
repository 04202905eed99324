#include "service/LogFetchQuery.h"

#include <cmath>
#include <cstdlib>

#include "platform/CheckedInt.h"
#include "platform/SysUtils.h"

namespace sorvandel {

const char* const kTimeUnitItems[3] = {"時間", "日", "分"};

namespace {

const std::int64_t kMsPerDay = 86400000;

// Minutes from `moment` to `now`: whole days, then the hour and minute of
// the rest, seconds dropped. The difference is taken in milliseconds first,
// so that a span of whole days that the floating-point sum misses by a hair
// still counts as whole days. A moment ahead of now gives the same count,
// negative.
std::int32_t MinutesSince(TDateTime moment, TDateTime now) {
  double difference = now - moment;
  if (!std::isfinite(difference) || std::fabs(difference) > 2147483647.0) RaiseIntOverflow();
  std::int64_t ms = std::llround(difference * static_cast<double>(kMsPerDay));
  const std::int32_t sign = ms < 0 ? -1 : 1;
  ms = std::llabs(ms);
  const auto days = static_cast<std::int32_t>(ms / kMsPerDay);
  const auto rest = ms % kMsPerDay;
  const auto hour = static_cast<std::int32_t>(rest / 3600000);
  const auto minute = static_cast<std::int32_t>(rest / 60000 % 60);
  std::int32_t n = CheckedMul(CheckedMul(CheckedMul(sign, days), 24), 60);
  n = CheckedAdd(n, CheckedMul(sign, CheckedMul(hour, 60)));
  return CheckedAdd(n, CheckedMul(sign, minute));
}

}  // namespace

std::int32_t UnitFactor(int unit_index) {
  switch (unit_index) {
    case 0:
      return 60;
    case 1:
      return 1440;
    default:
      return 1;
  }
}

std::string FetchLogQuery(const TLogDownControls& controls, TDateTime now) {
  switch (controls.Checked) {
    case TLogSpanChoice::Time:
      return "recent=" + IntToStr(CheckedMul(controls.TimeSpinEdit, UnitFactor(controls.UnitComboBox)));
    case TLogSpanChoice::From:
      return "recent=" + IntToStr(MinutesSince(controls.DateTimePicker3 + controls.DateTimePicker4, now));
    case TLogSpanChoice::Date:
      break;
  }
  const TDateTimeParts lo = DecodeDateTime(controls.DateTimePicker1);
  const TDateTimeParts hi = DecodeDateTime(controls.DateTimePicker2);
  return "year_lo=" + IntToStr(lo.Year) + "&month_lo=" + IntToStr(lo.Month) + "&day_lo=" + IntToStr(lo.Day) +
         "&year_hi=" + IntToStr(hi.Year) + "&month_hi=" + IntToStr(hi.Month) + "&day_hi=" + IntToStr(hi.Day);
}

std::string FetchLogPath(const TLogDownControls& controls, TDateTime now) {
  return "/fetchlog.cgi?" + FetchLogQuery(controls, now);
}

}  // namespace sorvandel
