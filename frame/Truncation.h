// The one conversion of a double to a 32-bit integer: truncated toward zero,
// held to the 32-bit range (beyond it the value saturates) and NaN gives 0.
// A plain cast of an out-of-range double is undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t truncateToInt32(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
