/*
 * Reads the page count text for OK: a whole number of at least 1, or nothing.
 */
#include "viewer/SettingFormUnit.h"

#include "platform/SysUtils.h"

namespace sorvandel {

std::optional<std::int32_t> AcceptedPageCount(const std::string& text) {
  std::optional<std::int32_t> count = TryStrToInt(text);
  if (!count || *count < 1) return std::nullopt;
  return count;
}

}  // namespace sorvandel
