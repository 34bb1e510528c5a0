// Extended-precision helpers shared by the calendar arithmetic and the conversions.
//
// Every result is computed in the x87's 80-bit extended precision (64-bit significand, round to
// nearest even). On x86-64 that is the processor's own long double; wherever long double is another
// format (IEEE binary128 on aarch64 Linux and WebAssembly, a double elsewhere), or when the build
// asks for it (TIMELIB_SOFT_EXTENDED, the CMake option TIMECONV_SOFT_EXTENDED), it is SoftExtended,
// which gives the same bits in software.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#if !defined(TIMELIB_SOFT_EXTENDED) && !(LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__)))
#define TIMELIB_SOFT_EXTENDED 1
#endif

#if defined(TIMELIB_SOFT_EXTENDED)
#include "timelib/soft_extended.h"
#endif

namespace timelib {

#if defined(TIMELIB_SOFT_EXTENDED)

using Extended = SoftExtended;
inline constexpr const char* kExtendedArithmetic = "software";

// The reciprocals rounded to extended precision, bit for bit those of the x87 (checked by the tests).
inline constexpr Extended kPerDay7 = Extended::fromParts(false, -3, 0x9249249249249249u);
inline constexpr Extended kPerHour = Extended::fromParts(false, -5, 0xaaaaaaaaaaaaaaabu);
inline constexpr Extended kPerMinute = Extended::fromParts(false, -11, 0xb60b60b60b60b60bu);
inline constexpr Extended kPerSecond = Extended::fromParts(false, -17, 0xc22e450672894ab7u);
inline constexpr Extended kPerMillisecond = Extended::fromParts(false, -27, 0xc6d750ebfa67b90du);

// The 64-bit significand of x.
inline std::uint64_t significandOf(Extended x) { return x.significand(); }

#else

using Extended = long double;
inline constexpr const char* kExtendedArithmetic = "x87";

// Divisions by these constants are multiplications by the reciprocal rounded to extended precision.
inline constexpr Extended kPerDay7 = 1.0L / 7.0L;
inline constexpr Extended kPerHour = 1.0L / 24.0L;
inline constexpr Extended kPerMinute = 1.0L / 1440.0L;
inline constexpr Extended kPerSecond = 1.0L / 86400.0L;
inline constexpr Extended kPerMillisecond = 1.0L / 86400000.0L;

inline std::uint64_t significandOf(Extended x)
{
    std::uint64_t significand;
    std::memcpy(&significand, &x, sizeof significand); // the low 8 bytes of the x87 format
    return significand;
}

#endif

inline constexpr double kSecondsPerDay = 86400.0;

// Rounds an extended value to double at the points where a double is stored.
inline double toDouble(Extended x) { return static_cast<double>(x); }

} // namespace timelib
