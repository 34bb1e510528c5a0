// The instants for which every step of the arithmetic is defined.
#pragma once

namespace timelib {

// Julian dates (in the record's own scale) accepted as input. Below 0 the truncating day arithmetic
// picks the wrong day, and above about 536802342 the day-number steps overflow 32 bits. The margins
// cover the shift between the UTC and GPS scales (bounded by the leap table's largest offset) and,
// at the low end, the up to 3 days that a date before year 0 loses on its way through the calendar
// fields and back, which a day-of-year input goes through twice.
inline constexpr double kMinSupportedJd = 4.0;
inline constexpr double kMaxSupportedJd = 536800000.0;

bool jdSupported(double jd);

// Whether setting the record from these fields, and converting it, stays within defined arithmetic.
bool calendarSupported(int year, int month, int day, int hour, int minute, double second);
bool gpsSupported(int week, double seconds);
bool shuttleSupported(int year, double seconds);

} // namespace timelib
