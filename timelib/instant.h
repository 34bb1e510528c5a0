// Every notation of one instant at once, at a resolution of one millisecond, with UTC labels that
// are right across leap seconds (23:59:60 during an inserted second).
//
// The instant is rounded to the millisecond once, on the scale of the input (GPS for a GPS week and
// seconds, UTC for a calendar or day-of-year time), and every field is derived from that one value,
// so the fields agree with one another and a time never shows second 60 outside an inserted second.
// TAI-UTC comes from the run's leap-second table (see leap_source.h), as for the classic conversions.
#pragma once

#include <cstdint>

namespace timelib {

// A calendar date and time of day; second in milliseconds, [0, 60000), up to 60999 only inside an
// inserted second.
struct CalendarMs {
    std::int64_t year;
    int month, day, hour, minute;
    int secondMs;
};

struct Notations {
    // GPS week and milliseconds of week in [0, 604800000), the week carried.
    std::int64_t gpsWeek;
    std::int64_t gpsMs;
    CalendarMs utc;            // UTC calendar date and time
    int dayOfYear;             // of the UTC date, 1 January is 1
    std::int64_t jdE8;         // Julian date of the UTC instant in units of 1e-8 day, rounded to nearest
    std::int64_t shuttleYear;  // the UTC year
    std::int64_t shuttleMs;    // milliseconds since 0h UTC of 31 December of the previous year
    std::int64_t unixMs;       // POSIX time in milliseconds (an inserted second reads as the one after it)
    CalendarMs tai;            // TAI calendar date and time
    double gpsMinusUtc;        // seconds applied between the scales (TAI-UTC - 19)
    int dayOfWeek;             // day of the GPS week, 0 = Sunday
    std::int64_t week10bit;    // broadcast 10-bit week number, 0 to 1023
    std::int64_t rollovers;    // how many times the 10-bit week has wrapped
    std::int64_t galWeek;      // Galileo system time: week and milliseconds of week
    std::int64_t galMs;
    std::int64_t bdsWeek;      // BeiDou time (GPS - 14 s, week 0 from 2006-01-01): week and milliseconds
    std::int64_t bdsMs;
};

// Each gives false, and leaves out unspecified, when the instant lies outside the supported range
// (Julian dates 4 to 536800000 on the input's own scale) or a value is not finite.
bool notationsFromGps(int week, double seconds, Notations& out);
bool notationsFromUtc(int year, int month, int day, int hour, int minute, double second, Notations& out);
bool notationsFromDayOfYear(int year, int dayOfYear, int hour, int minute, double second, Notations& out);
// POSIX seconds and nanoseconds, as the system clock gives them (for "now").
bool notationsFromUnix(std::int64_t seconds, long nanoseconds, Notations& out);

} // namespace timelib
