// Extended-precision helpers shared by the calendar arithmetic and the conversions.
#pragma once

#include <limits>

namespace timelib {

// Every result depends on x87 80-bit evaluation; a 53- or 113-bit long double gives other digits.
static_assert(std::numeric_limits<long double>::digits == 64,
              "timelib needs a long double with a 64-bit significand (x87 extended precision)");

using Extended = long double;

// Divisions by these constants are multiplications by the reciprocal rounded to extended precision.
inline constexpr Extended kPerDay7 = 1.0L / 7.0L;
inline constexpr Extended kPerHour = 1.0L / 24.0L;
inline constexpr Extended kPerMinute = 1.0L / 1440.0L;
inline constexpr Extended kPerSecond = 1.0L / 86400.0L;

inline constexpr double kSecondsPerDay = 86400.0;

// Rounds an extended value to double at the points where a double is stored.
inline double toDouble(Extended x) { return static_cast<double>(x); }

} // namespace timelib
