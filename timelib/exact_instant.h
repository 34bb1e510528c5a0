// Every notation of one instant to the nanosecond, in integers: no floating point between the
// digits read and the digits written.
//
// An ExactInstant holds the UTC label (a day number and the time into that day) and TAI, each a
// whole number of units of 10^-P s (P, the precision, 0 to 9). The instant.h rules hold at every
// precision as they hold for milliseconds: the input is rounded once to 10^-P s on its own scale,
// ties to even; from 1972 on TAI-UTC is a whole number of seconds and the other scale follows
// exactly; an inserted second is 23:59:60 of its day, its labels counting on from 60.
//
// The drift era before 1972. TAI-UTC is the published rational offsetNs + (MJD - baseMjd) *
// rateNsPerDay (time_converter.h, exactTaiMinusUtc), MJD that of the UTC instant. It is applied to
// the unrounded input and inverted exactly (UTC = base + y - y * rate / (86400e9 ns + rate), y being
// TAI less the offset's constant part), and the other scale rounded once. The input is read to
// 10^-18 s; digits beyond that only break a tie of that one rounding.
//
// Function heads, as ERFA's: the inputs first, the precision, then the result; each gives false,
// leaving out unspecified, outside the supported range (Julian dates 4 to 536800000 on the input's
// own scale) or for a precision outside 0 to 9.
#pragma once

#include <cstdint>
#include <type_traits>

#include "timelib/instant.h"

namespace timelib {

// A signed 128-bit integer: 10^-18 s counts of every supported instant need some 106 bits.
using Int128 = __int128;

inline constexpr int kMaxPrecision = 9;

// A number read exactly from its digits, in attoseconds (10^-18 s): count, plus, when beyond is
// set, a further fraction of an attosecond that is not zero (the digits past the 18th decimal).
struct Attoseconds {
    Int128 count = 0;
    bool beyond = false;
};

struct ExactInstant {
    int precision;          // P: every count below is in units of 10^-P s
    std::int64_t utcDay;    // day number of the UTC label (its 0h is Julian date utcDay - 0.5)
    std::int64_t utcOfDay;  // into that day; 86400 * 10^P and on only inside an inserted interval
    std::int64_t taiDay;    // TAI: the day number on the TAI scale and the time into that day
    std::int64_t taiOfDay;
    double taiMinusUtc;     // TAI-UTC applied (the value before the step inside an inserted interval)
};

// Continuous GPS time: seconds since 1980-01-06 0h GPS (UTC), negative before.
bool exactFromGps(const Attoseconds& gpsSeconds, int precision, ExactInstant& out);
// POSIX seconds: 86400 a day since 1970-01-01 0h UTC; never names an inserted second.
bool exactFromUnix(const Attoseconds& unixSeconds, int precision, ExactInstant& out);
// Julian date and modified Julian date of the UTC instant, as POSIX time defines them, read as
// attoseconds of days (the date times 86400 s).
bool exactFromJd(const Attoseconds& jdSeconds, int precision, ExactInstant& out);
bool exactFromMjd(const Attoseconds& mjdSeconds, int precision, ExactInstant& out);
// A UTC calendar date and time of day, fields out of range carried as instant.h describes.
bool exactFromUtc(int year, int month, int day, int hour, int minute, const Attoseconds& second, int precision,
                  ExactInstant& out);
// UTC year, day of year (1 January is 1) and time of day.
bool exactFromDayOfYear(int year, int dayOfYear, int hour, int minute, const Attoseconds& second, int precision,
                        ExactInstant& out);
// TAI calendar date and time of day (no inserted seconds: fields carry).
bool exactFromTai(int year, int month, int day, int hour, int minute, const Attoseconds& second, int precision,
                  ExactInstant& out);
// A satellite system's week and seconds of week (any value, carried).
bool exactFromWeek(WeekSystem system, std::int64_t week, const Attoseconds& secondsOfWeek, int precision,
                   ExactInstant& out);
// The system clock's POSIX seconds and nanoseconds (for "now").
bool exactFromClock(std::int64_t seconds, long nanoseconds, int precision, ExactInstant& out);

// A calendar date and time of day; second in units of 10^-P s.
struct CalendarExact {
    std::int64_t year;
    int month, day, hour, minute;
    std::int64_t second;
};

// A number whole + fraction / 10^places, whole the floor, fraction from 0 to below 10^places.
struct DecimalParts {
    std::int64_t whole;
    std::int64_t fraction;
};

// The fields of instant.h's Notations, each count in units of 10^-P s.
struct ExactNotations {
    int precision;
    std::int64_t gpsWeek;
    std::int64_t gpsSeconds; // of week
    CalendarExact utc;
    int dayOfYear;
    // Plain Julian date 2440587.5 + unix / 86400 and MJD = JD - 2400000.5, with P + 5 places,
    // rounded from the exact value, ties to even.
    DecimalParts jd, mjd;
    std::int64_t shuttleYear;
    std::int64_t shuttleSeconds;
    DecimalParts unixTime; // P places, as gpsTime
    CalendarExact tai;
    double gpsMinusUtc;
    int dayOfWeek;
    std::int64_t week10bit, rollovers;
    std::int64_t galWeek, galSeconds;
    std::int64_t bdsWeek, bdsSeconds;
    DecimalParts gpsTime; // continuous GPS time
    // Terrestrial Time, TAI + 32.184 s exactly: calendar, and Julian date with P + 5 places.
    CalendarExact tt;
    DecimalParts ttJd;
    ExactInstant instant; // what they are the notations of
};

// The SI seconds from epoch to instant (TAI, so every inserted second counts; negative before),
// both at the precision of instant, in its units: P places.
DecimalParts elapsedSeconds(const ExactInstant& epoch, const ExactInstant& instant);

// GPS time since 1980-01-06 0h UTC of an instant, in attoseconds (for met: readings).
Attoseconds gpsAttoseconds(const ExactInstant& instant);

void exactNotations(const ExactInstant& instant, ExactNotations& out);

// GPS time since 1980-01-06 0h UTC and POSIX time (an inserted second reads as the second after
// it) in nanoseconds; false when the count does not fit 64 bits (some 292 years either side).
bool gpsNanoseconds(const ExactInstant& instant, std::int64_t& out);
bool unixNanoseconds(const ExactInstant& instant, std::int64_t& out);

// 10^p for p from 0 to 18.
std::int64_t powerOfTen(int p);

// f(std::integral_constant<int, P>()) for P the precision (0 to 9; 9 for any other): the code of
// each precision with its powers of ten known to the compiler, chosen without a table of function
// pointers, which every run of a program would relocate at start-up.
template <int P = 0, typename F>
inline decltype(auto) atPrecision(int precision, F&& f)
{
    if constexpr (P == kMaxPrecision) {
        return f(std::integral_constant<int, P>());
    } else {
        if (precision == P) return f(std::integral_constant<int, P>());
        return atPrecision<P + 1>(precision, static_cast<F&&>(f));
    }
}

} // namespace timelib
