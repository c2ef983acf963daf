#pragma once
// Script numbers are doubles; where an int is needed they truncate toward
// zero in 64 bits and saturate to the 32-bit range (NaN gives 0).
#include <cmath>
#include <cstdint>

inline int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(static_cast<std::int64_t>(value));
}
