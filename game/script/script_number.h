#pragma once
// Script numbers are doubles; where an int is needed they truncate toward
// zero and saturate to the 32-bit range (NaN gives 0).
#include "engine/system/whole_number.h"

inline int TruncateToInt(double value) { return Kestrune::SYSTEM::SaturatingInt(value); }
