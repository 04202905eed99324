// 32-bit signed arithmetic that raises the platform's integer-overflow error
// instead of wrapping, for the units whose counts must never wrap silently.
#pragma once

#include <cstdint>

#include "platform/Exception.h"

namespace sorvandel {

[[noreturn]] inline void RaiseIntOverflow() { throw EIntOverflow("Integer overflow"); }

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t result;
  if (__builtin_add_overflow(a, b, &result)) RaiseIntOverflow();
  return result;
}

inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  std::int32_t result;
  if (__builtin_mul_overflow(a, b, &result)) RaiseIntOverflow();
  return result;
}

}  // namespace sorvandel
