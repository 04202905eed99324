#include "surface/SurfaceKey.h"

#include <optional>
#include <vector>

#include "platform/SysUtils.h"
#include "surface/SppException.h"

namespace sorvandel {

namespace {

// None of the key's delimiters is a Shift_JIS second byte, so the key is
// scanned byte by byte.
bool IsBlank(char c) { return c > '\0' && c <= ' '; }

[[noreturn]] void SyntaxError(const std::string& key) {
  throw ESppException("Syntax error found in SurfaceKey \"" + key + "\"");
}

// Items between "&"; blanks and control characters around an item go, one
// inside an item ends it. An "&" at either end, or two in a row, leave an
// empty item.
std::vector<std::string> SplitItems(const std::string& text) {
  std::vector<std::string> items;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  while (i < n) {
    std::size_t start = i;
    while (i < n && !IsBlank(text[i]) && text[i] != '&') ++i;
    items.push_back(text.substr(start, i - start));
    while (i < n && IsBlank(text[i])) ++i;
    if (i < n && text[i] == '&') {
      if (i + 1 == n) items.emplace_back();
      ++i;
      while (i < n && IsBlank(text[i])) ++i;
    }
  }
  return items;
}

// A signed decimal whole number of 32 bits, nothing else.
std::optional<std::int32_t> Bound(const std::string& text) {
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  return TryStrToInt(text);
}

}  // namespace

bool SurfaceKeyMatches(const std::string& key, std::int32_t surface, std::uint8_t sel) {
  std::size_t comma = key.find(',');
  if (comma == std::string::npos) SyntaxError(key);
  const std::string surfaces = key.substr(0, comma);
  const std::string selector = key.substr(comma + 1);
  if (selector != "*" && selector != IntToStr(sel)) return false;
  if (surfaces == "*") return true;
  for (const std::string& item : SplitItems(surfaces)) {
    std::size_t dash = item.find('-');
    std::optional<std::int32_t> low = Bound(dash == std::string::npos ? item : item.substr(0, dash));
    std::optional<std::int32_t> high = dash == std::string::npos ? low : Bound(item.substr(dash + 1));
    if (!low || !high) SyntaxError(key);
    if (*low <= surface && surface <= *high) return true;
  }
  return false;
}

std::string SingleSurfaceKey(std::int32_t surface) { return IntToStr(surface) + ",*"; }

}  // namespace sorvandel
