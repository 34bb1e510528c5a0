// The steps of calendarToJd and jdToCalendar, shared by the records and by the conversions that take
// a Julian date through the calendar fields and back (not installed).
#pragma once

#include <cstdint>
#include <cstring>

#include "timelib/extended.h"

namespace timelib::calendar {

// The seconds threshold of the carry: 1e-9 s short of a whole minute.
inline constexpr double kSecondCarry = 59.999999999;

// Julian day number of a date: the integral Julian date of its noon. 32-bit integers, truncating
// division; proleptic Gregorian for years 0 and later with months and days in range.
inline int dayNumber(int Y, int M, int D)
{
    const int a = (M + 9) / 12;
    const int b = (7 * (Y + a)) / 4;
    const int p = (M - 9) / 7;
    const int g = (3 * ((Y + p) / 100 + 1)) / 4;
    const int k = (275 * M) / 9;
    return 367 * Y - b - g + k + D + 1721029;
}

// dayNumber of a date of years 0 to 9999, month 1 to 12 and day 1 to 31, a day past the month's end
// counted on into the next month as there (the unit tests compare every such date): the count from
// 1 March of year -400 of Howard Hinnant's days_from_civil, in unsigned 32-bit steps with two
// divisions by constants. y, the years from March of year -400, is 399 to 10399; c, its centuries, 3
// to 103; every sum below 2^23.
inline unsigned dayNumberInRange(unsigned year, unsigned month, unsigned day)
{
    static constexpr unsigned kFromMarch[12] = {306, 337, 0, 31, 61, 92, 122, 153, 184, 214, 245, 275};
    static constexpr unsigned kYearFromMarch[12] = {399, 399, 400, 400, 400, 400, 400, 400, 400, 400, 400, 400};
    const unsigned y = year + kYearFromMarch[month - 1];
    const unsigned c = y / 100;
    return 365 * y + y / 4 - c + c / 4 + kFromMarch[month - 1] + day + 1575022;
}

#if defined(TIMELIB_SOFT_EXTENDED)
// hour * kPerHour and minute * kPerMinute for the hours and minutes of a day, worked out by the
// compiler: the software extended precision looks them up instead of multiplying (the same bits).
template <int N> struct Multiples {
    Extended of[N];
};
template <int N> constexpr Multiples<N> multiplesOf(Extended unit)
{
    Multiples<N> m{};
    for (int i = 0; i < N; ++i)
        m.of[i] = Extended(i) * unit;
    return m;
}
inline constexpr Multiples<24> kHourMultiples = multiplesOf<24>(kPerHour);
inline constexpr Multiples<60> kMinuteMultiples = multiplesOf<60>(kPerMinute);
inline Extended hoursInDays(int hour)
{
    return static_cast<unsigned>(hour) < 24 ? kHourMultiples.of[hour] : hour * kPerHour;
}
inline Extended minutesInDays(int minute)
{
    return static_cast<unsigned>(minute) < 60 ? kMinuteMultiples.of[minute] : minute * kPerMinute;
}
#else
inline Extended hoursInDays(int hour) { return hour * kPerHour; }
inline Extended minutesInDays(int minute) { return minute * kPerMinute; }
#endif

// Julian date of a time of day on the day with number J. J - 0.5 is exact in double as in extended
// precision.
inline double jdOfDay(int J, int hour, int minute, double second)
{
    return toDouble((static_cast<Extended>(J - 0.5) + hoursInDays(hour)) + minutesInDays(minute) + second * kPerSecond);
}

// a when c holds, else b; a compiler turns a conditional expression into a jump, which for a
// condition that holds at random (the half of the day) is mispredicted about every other call.
inline int pick(bool c, int a, int b)
{
    const int mask = -static_cast<int>(c);
    return b ^ ((a ^ b) & mask);
}

// 1.0 when c holds, else 0.0, with no jump either.
inline double oneIf(bool c) { return static_cast<double>(static_cast<int>(c)); }

#if defined(TIMELIB_SOFT_EXTENDED)
// A normal double as (-1)^negative * significand * 2^(exponent - 52), significand in [2^52, 2^53);
// the exponent of a zero or subnormal comes out as -1023, of an infinity or NaN as 1024.
struct DoubleParts {
    int exponent;
    std::int64_t significand;
    bool negative;
};
inline DoubleParts partsOf(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return {static_cast<int>((bits >> 52) & 0x7FF) - 1023,
            static_cast<std::int64_t>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52)),
            (bits >> 63) != 0};
}

// 2^e for a normal power of two, e from -1022 to 1023.
inline double powerOfTwo(int e)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
#endif

// fraction * 24 + 12 as the extended product and sum give it, rounded to double. The product is
// exact (53 bits times 3, and a power of two). The software type works it out in integers where the
// sum is exact too: for 2^-10 <= |fraction| < 1, fraction is m * 2^(e - 52) with m < 2^53 and
// e from -10 to -1, so the sum is v * 2^(e - 49) with v = 12 * 2^(49 - e) + 3m (m signed), a whole
// number below 2^63. Exact in extended precision, its one rounding to double is the conversion of
// v, and the scaling by a power of two that follows is exact.
inline double hoursOfDay(double fraction)
{
#if defined(TIMELIB_SOFT_EXTENDED)
    const DoubleParts d = partsOf(fraction);
    const int e = d.exponent;
    if (e >= -10 && e <= -1) {
        const std::int64_t twelve = std::int64_t{12} << (49 - e);
        const std::int64_t v = d.negative ? twelve - 3 * d.significand : twelve + 3 * d.significand;
        return static_cast<double>(v) * powerOfTwo(e - 49);
    }
#endif
    return toDouble(static_cast<Extended>(fraction) * 24 + 12);
}

// The time of day of jd, taken from fraction (jd minus its nearest noon), with the carries; returns
// the number of the day the date is taken from.
inline int timeOfDay(double jd, double fraction, int& hour, int& minute, double& second)
{
    const double hours = hoursOfDay(fraction);
    hour = static_cast<int>(hours);
    // What follows the point of hours (and of minutes) is exact in double, and its product with 60
    // needs 4 bits more than the double has: exact in extended precision, so the one rounding to
    // double is that of the double product.
    const double minutes = (hours - hour) * 60.0;
    minute = static_cast<int>(minutes);
    second = (minutes - minute) * 60.0;

    if (second >= kSecondCarry) {
        second = 0.0;
        ++minute;
    }
    if (minute >= 60) {
        minute = 0;
        ++hour;
    }
    if (hour >= 24) hour = 0; // the date follows from jd and the hour below, not from this carry

    // The integral part of a positive jd is the noon at or before it: mornings belong to the next one.
    // From 1 on, jd + 1 is exact in extended precision, so its double sum is the same number. Both
    // days are worked out and one is picked, with no branch on the random half of the day.
    if (!(jd >= 1.0)) return hour >= 12 ? static_cast<int>(jd) : static_cast<int>(toDouble(static_cast<Extended>(jd) + 1));
    const int noon = static_cast<int>(jd), next = static_cast<int>(jd + 1.0);
    return pick(hour >= 12, noon, next);
}

// The whole weeks in days, as the extended product with the reciprocal of 7 truncates them, and
// rest, days less those weeks as the extended difference gives it. For |days| below 2^53 that
// product lands on the same side of every whole number as days / 7 itself: it is within 2^-63 of
// it, relatively, while days / 7 is a whole number or at least 2^-53 of itself away from one. So it
// is days / 7 truncated toward 0. The double product with 1/7 comes within one of that, and the
// exact remainder puts it right, with no switch of the x87 control word (baseline x86-64 has no
// truncating store, and the switch makes the processor wait for the x87 work before it).
inline int wholeWeeks(double days, double& rest)
{
    const double a = days < 0 ? -days : days;
    int q = static_cast<int>(a * (1.0 / 7.0));
    double r = a - 7.0 * q; // exact: a whole multiple of the last place of a, no larger than a
    const int step = static_cast<int>(r >= 7.0) - static_cast<int>(r < 0.0);
    q += step;
    r -= 7.0 * step; // exact again, now in [0, 7)
    rest = days < 0 ? 0.0 - r : r; // +0 for a whole number of weeks before the epoch, as days - 7 * week
    return days < 0 ? -q : q;
}

// rest days in seconds plus shift seconds, as the extended product (exact: 53 bits times the 10 of
// 675, and a power of two) and sum give it, rounded to double. The software type works it out in
// integers where the sum is exact too: for 2^-8 <= |rest| < 8 and a whole shift of at most 128 s
// (TT-UTC less TT-GPS is one for every whole TAI-UTC up to 200 s), rest is m * 2^(e - 52) with
// m < 2^53 and e from -8 to 2, and the sum is v * 2^(e - 45) with v = 675m + shift * 2^(45 - e)
// (m signed), a whole number below 675 * 2^53 + 2^60 < 2^63. Exact in extended precision, its one
// rounding to double is the conversion of v, and the scaling by a power of two is exact.
inline double secondsOfDays(double rest, double shift)
{
#if defined(TIMELIB_SOFT_EXTENDED)
    const DoubleParts d = partsOf(rest);
    const int e = d.exponent;
    if (e >= -8 && e <= 2 && shift >= -128.0 && shift <= 128.0 && shift == static_cast<double>(static_cast<int>(shift))) {
        const std::int64_t whole = static_cast<std::int64_t>(static_cast<int>(shift)) * (std::int64_t{1} << (45 - e));
        const std::int64_t v = d.negative ? whole - 675 * d.significand : whole + 675 * d.significand;
        return static_cast<double>(v) * powerOfTwo(e - 45);
    }
#endif
    return toDouble(static_cast<Extended>(rest) * kSecondsPerDay + static_cast<Extended>(shift));
}

// The date of day number J: Fliegel and Van Flandern, in 32-bit integers with truncating division.
inline void dateOfDay(int J, int& year, int& month, int& day)
{
    int L = J + 68569;
    const int N = (4 * L) / 146097;
    L = L - (146097 * N + 3) / 4;
    const int I = (4000 * (L + 1)) / 1461001;
    L = L - (1461 * I) / 4 + 31;
    const int K = (80 * L) / 2447;
    day = L - (2447 * K) / 80;
    L = K / 11;
    month = K + 2 - 12 * L;
    year = 100 * (N - 49) + I + L;
}

// The day numbers of 0001-01-01 and 9999-12-31. For every J between them dayNumber gives J back from
// the date dateOfDay gives (the unit tests check each one), so a conversion that sets a record from
// the fields of such a day may take its day number as it stands.
inline constexpr int kFirstRoundTripDay = 1721426;
inline constexpr int kLastRoundTripDay = 5373484;

inline bool roundTripChecked(int J) { return J >= kFirstRoundTripDay && J <= kLastRoundTripDay; }

// A proleptic Gregorian date, for the notations of an instant (instant.cpp, exact_instant.cpp).
struct Civil {
    std::int64_t year;
    int month, day;
};

// The date of a day number: dateOfDay, Fliegel and Van Flandern in 32-bit integers with truncating
// division as in jdToCalendar, exact for day numbers from 0 to 536802342, which cover every
// supported instant on either scale.
inline Civil civilOf(std::int64_t day)
{
    int year, month, dayOfMonth;
    dateOfDay(static_cast<int>(day), year, month, dayOfMonth);
    return {year, month, dayOfMonth};
}

inline bool isLeapYear(std::int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

inline constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
inline constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The days of a month, 1 to 12, of a year.
inline int daysInMonth(std::int64_t year, int month) { return kDaysIn[month - 1] + (month == 2 && isLeapYear(year)); }

// 1 January is 1.
inline int dayOfYearOf(const Civil& c)
{
    return kDaysBefore[c.month - 1] + c.day + (c.month > 2 && isLeapYear(c.year));
}

inline Civil nextDay(Civil c)
{
    if (c.day < daysInMonth(c.year, c.month)) {
        ++c.day;
    } else if (c.month < 12) {
        ++c.month;
        c.day = 1;
    } else {
        ++c.year;
        c.month = 1;
        c.day = 1;
    }
    return c;
}

} // namespace timelib::calendar
