// The time records and the Julian date arithmetic of the calendar, GPS and shuttle records.
#include "timelib/time_records.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "timelib/calendar_steps.h"
#include "timelib/extended.h"

namespace timelib {

namespace {

bool fits(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

} // namespace

bool dayNumberFitsByEveryStep(int year, int month, int day)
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
    jd = calendar::jdOfDay(calendar::dayNumber(year, month, day), hour, minute, second);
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
    // The days to the week's start, w * 7 + the epoch, are exact in double as in extended precision
    // (at most 35 bits for any int week, the epoch's half day included): one extended sum is left.
    jd = toDouble(static_cast<Extended>(static_cast<double>(w) * 7 + kGpsEpochJd) + s * kPerSecond);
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
    calendar::dateOfDay(calendar::timeOfDay(jd, fraction, hour, minute, second), year, month, day);
}

} // namespace timelib
