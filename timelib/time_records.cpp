#include "timelib/time_records.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "timelib/extended.h"

namespace timelib {

namespace {

// The seconds threshold of the carry: 1e-9 s short of a whole minute.
constexpr double kSecondCarry = 59.999999999;

template <typename Int>
Int dayNumber(Int Y, Int M, Int D)
{
    const Int a = (M + 9) / 12;
    const Int b = (7 * (Y + a)) / 4;
    const Int p = (M - 9) / 7;
    const Int g = (3 * ((Y + p) / 100 + 1)) / 4;
    const Int k = (275 * M) / 9;
    return 367 * Y - b - g + k + D + 1721029;
}

bool fits(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

} // namespace

bool dayNumberFits(int year, int month, int day)
{
    // Same steps as dayNumber, in 64 bits, checking every intermediate against the 32-bit range.
    const std::int64_t Y = year, M = month, D = day;
    const std::int64_t m9 = M + 9, a = m9 / 12, ya = Y + a, b7 = 7 * ya, b = b7 / 4;
    const std::int64_t mm9 = M - 9, p = mm9 / 7, yp = Y + p, c = yp / 100 + 1, g3 = 3 * c, g = g3 / 4;
    const std::int64_t k275 = 275 * M, k = k275 / 9, y367 = 367 * Y;
    const std::int64_t s1 = y367 - b, s2 = s1 - g, s3 = s2 + k, s4 = s3 + D, J = s4 + 1721029;
    for (std::int64_t v : {m9, ya, b7, mm9, yp, c, g3, k275, y367, s1, s2, s3, s4, J}) {
        if (!fits(v)) return false;
    }
    return true;
}

void TimeValue::calendarToJd(int year, int month, int day, int hour, int minute, double second)
{
    const int J = dayNumber<std::int32_t>(year, month, day);
    jd = toDouble(((static_cast<Extended>(J) - 0.5L) + hour * kPerHour) + minute * kPerMinute + second * kPerSecond);
}

void UtcTime::set(int y, int mo, int d, int h, int mi, double s)
{
    year = y;
    month = mo;
    day = d;
    hour = h;
    minute = mi;
    second = s;
    calendarToJd(y, mo, d, h, mi, s);
}

void UtcTime::get(int& y, int& mo, int& d, int& h, int& mi, double& s) const
{
    y = year;
    mo = month;
    d = day;
    h = hour;
    mi = minute;
    s = second;
}

void UtcTime::print() const
{
    std::printf("utc time: %d/%d/%d  %0d:%02d:%06.3lf\n", year, month, day, hour, minute, second);
}

void GpsTime::set(int w, double s)
{
    week = w;
    seconds = s;
    // The week product is formed in extended precision: exact, and free of 32-bit overflow.
    jd = toDouble((static_cast<Extended>(w) * 7 + kGpsEpochJd) + s * kPerSecond);
}

void GpsTime::print() const { std::printf("gps time: %4d %10.3lf\n", week, seconds); }

void ShuttleTime::set(int y, double s)
{
    year = y;
    seconds = s;
    calendarToJd(y - 1, 12, 31, 0, 0, s);
}

void ShuttleTime::get(int& y, double& s) const
{
    y = year;
    s = seconds;
}

void ShuttleTime::print() const { std::printf("shuttle time: %4d %10.3lf\n", year, seconds); }

void jdToCalendar(double jd, double fraction, int& year, int& month, int& day, int& hour, int& minute, double& second)
{
    const double hours = toDouble(static_cast<Extended>(fraction) * 24 + 12);
    hour = static_cast<int>(hours);
    const double minutes = toDouble((static_cast<Extended>(hours) - hour) * 60);
    minute = static_cast<int>(minutes);
    second = toDouble((static_cast<Extended>(minutes) - minute) * 60);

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
    const int J = hour >= 12 ? static_cast<int>(jd) : static_cast<int>(toDouble(static_cast<Extended>(jd) + 1));

    // Fliegel and Van Flandern, in 32-bit integers with truncating division.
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

} // namespace timelib
