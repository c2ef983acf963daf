#pragma once
// Doubles from story data become ints by truncation toward zero, saturated
// to the 32-bit range (NaN gives 0), so no value is out of range.
#include <cmath>
#include <cstdint>

namespace Kestrune::SYSTEM {

inline int SaturatingInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(value);
}

// a × b, saturated likewise.
inline int SaturatingProduct(int a, int b) {
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  if (product > INT32_MAX) return INT32_MAX;
  if (product < INT32_MIN) return INT32_MIN;
  return static_cast<int>(product);
}

}  // namespace Kestrune::SYSTEM
