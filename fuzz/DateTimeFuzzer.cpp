// Date-times: every valid date and time encodes, decodes to the same parts
// and prints through any date or time picture; the input holds the parts
// (eight bytes), then the picture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/DateTime.h"

using namespace sorvandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  const int year = 1 + (data[0] << 8 | data[1]) % 9999;
  const int month = data[2] % 14, day = data[3] % 33, hour = data[4] % 25, minute = data[5] % 61,
            second = data[6] % 61;
  TDateTime value;
  if (!TryEncodeDateTime(year, month, day, hour, minute, second, value)) return 0;
  const TDateTimeParts parts = DecodeDateTime(value);
  fuzz::Check(parts.Year == year && parts.Month == month && parts.Day == day && parts.Hour == hour &&
                  parts.Minute == minute && parts.Second == second,
              "a date-time decodes to other parts");
  TFormatSettings settings;
  const std::string picture(reinterpret_cast<const char*>(data) + 8, size - 8);
  settings.ShortDateFormat = picture;
  settings.LongTimeFormat = picture;
  DateTimeToStr(value, settings);
  return 0;
}
