// Every notation of one instant at once, at a resolution of one millisecond, with UTC labels that
// are right across leap seconds (23:59:60 during an inserted second).
//
// Rounding. The instant is rounded to the millisecond once, on the scale of the input (GPS for a GPS
// week and seconds, UTC for a calendar or day-of-year time, ties to even: the digits printf("%.3f")
// gives), and every field is derived from that one value by integer arithmetic, so the fields agree
// with one another and carry at the printed precision: 59.9996 s is the next minute, and no field
// shows second 60 outside an inserted second. From 1972 on TAI-UTC is a whole number of seconds and
// every field is exact. Before 1972 TAI-UTC drifts by fractions of a millisecond; the other scale is
// then rounded once from the unrounded input plus the offset.
//
// Leap seconds. TAI-UTC comes from the run's leap-second table (taiMinusUtc; see leap_source.h for
// where the table comes from), the built-in history before its first entry, 0 before 1961.
// - A UTC day whose next midnight has TAI-UTC stepped up by S (1 s for every step from 1972 to
//   2017) ends with a minute of 60 + S seconds: 23:59:60.000 to 23:59:60.999 is the inserted second,
//   GPS week 1930, 17.5 s is 2016-12-31 23:59:60.500, and the label 2016-12-31 23:59:60.5 is GPS
//   1930, 17.500 s. Throughout it TAI-UTC is the value before the step. Every millisecond across
//   every step has one label and back: GPS -> UTC -> GPS is the identity.
// - A label of that minute beyond 60 + S (23:59:60.9996, rounded to 61.000) runs on into the next
//   day: 23:59:61 is 00:00:00 of the next day.
// - On other days second 60 and beyond carries into the next minute as the classic arithmetic does
//   (2026-12-31 23:59:60.5 is 2027-01-01 00:00:00.500), and so do all fields out of range: month 13,
//   day 0, hour 24, minute -1 carry over into the neighbouring units exactly as the classic
//   conversions' day numbers do.
// - The drift era 1961-1971: the steps of +0.1 s (1963-11-01, 1964-04-01, 1964-09-01, 1965-01-01,
//   1965-03-01, 1965-07-01, 1965-09-01) and the +0.107758 s at 1972-01-01 are inserted intervals in
//   the same way (23:59:60.000 to 23:59:60.099, or 60.107), as in ERFA's UTC <-> TAI conversions.
//   Where TAI-UTC stepped down (-0.05 s at 1961-08-01, -0.1 s at 1968-02-01) the last labels of the
//   day before have no instant of their own: such a label counts on with the day's offset (TAI is
//   the label plus that offset), and a GPS time there reads as the label after midnight.
//
// Range: the instants from Julian date 4 to 536800000 of UTC (the jd field's dates: POSIX time's
// labels), whatever the notation (GPS time 19 s before the first and 18 s after the last, TAI
// 37 s after the last), day numbers within 32 bits; finite values only. (The classic records keep their own test, supported_range.h, on the
// input's scale.)
#pragma once

#include <cstdint>

#include "timelib/extended.h"

namespace timelib {

// A calendar date and time of day; second in milliseconds, [0, 60000), from 60000 on only inside an
// inserted interval (60000 to 60999 for an inserted second).
struct CalendarMs {
    std::int64_t year;
    int month, day, hour, minute;
    int secondMs;
};

// The groups of Notations members that a conversion works out when a caller reads only some:
// Notations::wanted, set before the call, names them, and the members of every other group are left
// unspecified. gpsWeek, gpsMs and unixMs are always worked out. Every member a group holds has the
// same value as when every group is asked for.
enum NotationGroup : unsigned {
    kUtcGroup = 1u << 0,     // utc, dayOfYear, shuttleYear, shuttleMs
    kJulianGroup = 1u << 1,  // jdE8
    kTaiGroup = 1u << 2,     // tai
    kTtGroup = 1u << 3,      // tt, ttJdE8
    kWeeksGroup = 1u << 4,   // dayOfWeek, week10bit, rollovers, galWeek, galMs, bdsWeek, bdsMs
    kOffsetGroup = 1u << 5,  // gpsMinusUtc
    kEveryGroup = (1u << 6) - 1,
};

struct Notations {
    // GPS week and milliseconds of week in [0, 604800000), the week carried (weeks before the GPS
    // epoch are negative, with the milliseconds of week still in range).
    std::int64_t gpsWeek;
    std::int64_t gpsMs;
    CalendarMs utc; // UTC calendar date and time (23:59:60.xxx inside an inserted second)
    int dayOfYear;  // of the UTC date, 1 January is 1
    // Julian date of the UTC instant in units of 1e-8 day, rounded to nearest (ties to even): the plain
    // Julian date 2440587.5 + unixMs / 86400000, so during an inserted second the date of the second
    // after it (as POSIX time does). ERFA's own UTC Julian date is a quasi-JD that stretches a leap
    // second's day to 86401 s; this is not that. MJD = jdE8 - 240000050000000 in the same units.
    std::int64_t jdE8;
    std::int64_t shuttleYear; // the UTC year
    // Milliseconds since 0h UTC of 31 December of the previous year, counted by the labels as the
    // POSIX count is: an inserted second is 86400000 to 86400999 ms after the 0h of its day.
    std::int64_t shuttleMs;
    // POSIX time in milliseconds: days * 86400000 + the label's milliseconds of day, so an inserted
    // second reads as the second after it.
    std::int64_t unixMs;
    CalendarMs tai;     // TAI calendar date and time: GPS + 19 s exactly, no leap seconds
    double gpsMinusUtc; // seconds applied between the scales: TAI-UTC - 19 (in an inserted second, the value before the step)
    int dayOfWeek;      // day of the GPS week, 0 = Sunday
    std::int64_t week10bit; // broadcast 10-bit week number: gpsWeek mod 1024, 0 to 1023
    std::int64_t rollovers; // how many times the 10-bit week has wrapped: floor(gpsWeek / 1024)
    std::int64_t galWeek;   // Galileo system time: GPS week - 1024 and the GPS milliseconds of week
    std::int64_t galMs;
    // BeiDou time, GPS - 14 s, week 0 from 2006-01-01 0h BDT (GPS week 1356, 14 s): week and
    // milliseconds of week, carried.
    std::int64_t bdsWeek;
    std::int64_t bdsMs;
    // Terrestrial Time, TAI + 32.184 s exactly (no inserted seconds): its calendar date and time, and
    // its Julian date in units of 1e-8 day, rounded to nearest (ties to even).
    CalendarMs tt;
    std::int64_t ttJdE8;
    // Which groups of the members above a conversion into this record works out (NotationGroup);
    // read, never changed, by the conversions.
    unsigned wanted = kEveryGroup;
};

// Each gives false, and leaves out unspecified, when the instant lies outside the supported range
// (Julian dates 4 to 536800000 of UTC) or a value is not finite.
bool notationsFromGps(int week, double seconds, Notations& out);
bool notationsFromUtc(int year, int month, int day, int hour, int minute, double second, Notations& out);
// The same with the second as a decimal, digits / 10^places (places 0 to 13, digits below 2^53),
// whose double is the quotient correctly rounded: a second of at most three decimals before 60 is
// taken as its milliseconds, exactly, and its double worked out only where an offset of the drift
// era needs it; the results are those of notationsFromUtc of that double.
bool notationsFromUtcDecimal(int year, int month, int day, int hour, int minute, std::uint64_t digits, int places,
                             Notations& out);
// dayOfYear 1 is 1 January; 0 is 31 December of the year before, and days past the year's end carry over.
bool notationsFromDayOfYear(int year, int dayOfYear, int hour, int minute, double second, Notations& out);
// POSIX seconds and nanoseconds, as the system clock gives them (for "now"): a UTC time of its own,
// rounded to the millisecond; never inside an inserted second.
bool notationsFromUnix(std::int64_t seconds, long nanoseconds, Notations& out);

// Inputs read exactly from their digits: a whole number of milliseconds on the input's own scale,
// rounded once from the input (ties to even), and rest, how far the input lies beyond it in
// milliseconds (-0.5 to 0.5). Only the drift era before 1972 reads the rest, where the other scale
// is rounded from the unrounded input plus an offset that is not whole. Each gives false, and leaves
// out unspecified, outside the supported range (Julian dates 4 to 536800000 of UTC).
//
// Continuous GPS time: milliseconds since 1980-01-06 0h GPS (UTC), negative before.
bool notationsFromGpsMs(std::int64_t gpsMs, Extended rest, Notations& out);
// POSIX time in milliseconds, a UTC label: 86400000 a day since 1970-01-01 0h, so it never names an
// inserted second (the count of the second after it names 0h of the next day).
bool notationsFromUnixMs(std::int64_t unixMs, Extended rest, Notations& out);
// TAI calendar date and time, the second in milliseconds; fields out of range carry over as those of
// notationsFromUtc do (TAI has no inserted seconds: 23:59:60 is the next day's 0h).
bool notationsFromTai(int year, int month, int day, int hour, int minute, std::int64_t secondMs, Extended rest,
                      Notations& out);

// The satellite systems' weeks: week and milliseconds of week (any value, carried).
enum class WeekSystem : unsigned char {
    gps,     // week 0 from 1980-01-06 0h GPS
    galileo, // GPS time; week 0 is GPS week 1024, from 1999-08-22
    beidou,  // GPS time - 14 s; week 0 from 2006-01-01 0h BDT, GPS week 1356
};
bool notationsFromWeek(WeekSystem system, std::int64_t week, std::int64_t msOfWeek, Extended rest, Notations& out);

// How many weeks a system's broadcast week number counts before it wraps to 0: 1024 for the GPS
// legacy navigation message, 4096 for Galileo, 8192 for BeiDou.
std::int64_t broadcastWeeks(WeekSystem system);

// Days since 1970-01-01 of a proleptic Gregorian date whose month and day are in range; false for
// any other date (2026-02-30) or one outside the supported range. Reads no leap second table.
bool unixDayOfDate(int year, int month, int day, std::int64_t& unixDay);

// The full week of a week number read modulo the system's broadcast width that lies nearest to the
// week holding the UTC date unixDay (days since 1970-01-01; the week of a date is the one that
// starts on the Sunday on or before it, for BeiDou and Galileo as for GPS); of two as near, the later.
std::int64_t nearestFullWeek(WeekSystem system, std::int64_t week, std::int64_t unixDay);

} // namespace timelib
