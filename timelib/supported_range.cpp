// Which inputs every step of the arithmetic is defined for, in each notation.
#include "timelib/supported_range.h"

#include <climits>

#include "timelib/time_records.h"

namespace timelib {

bool jdSupported(double jd) { return jd >= kMinSupportedJd && jd <= kMaxSupportedJd; } // false for NaN

// The tests below first accept, without the record's arithmetic, the fields of instants that lie far
// inside the range whatever their combination: the years -4000 to 100000 (Julian dates of about
// 260000 to 38 million) moved by at most 1000 months, 100000 days, a million hours or minutes and a
// billion seconds stay between Julian dates 70000 and 40 million. Every other input takes the full
// test. NaN fails every comparison, so it always does.
namespace {

bool within(double v, double limit) { return v >= -limit && v <= limit; }

bool plainYear(int year) { return year >= -4000 && year <= 100000; }

} // namespace

bool calendarSupported(int year, int month, int day, int hour, int minute, double second)
{
    if (!dayNumberFits(year, month, day)) return false;
    if (plainYear(year) && within(month, 1000) && within(day, 100000) && within(hour, 1e6) && within(minute, 1e6) &&
        within(second, 1e9))
        return true;
    UtcTime u;
    u.set(year, month, day, hour, minute, second);
    return jdSupported(u.jd);
}

bool gpsSupported(int week, double seconds)
{
    if (week >= -1000 && week <= 100000 && within(seconds, 1e9)) return true; // Julian dates 2.42 to 3.2 million
    GpsTime g;
    g.set(week, seconds);
    return jdSupported(g.jd);
}

bool shuttleSupported(int year, double seconds)
{
    if (year == INT_MIN || !dayNumberFits(year - 1, 12, 31)) return false;
    if (plainYear(year) && within(seconds, 1e10)) return true; // at most 317 years from the year's start
    ShuttleTime s;
    s.set(year, seconds);
    return jdSupported(s.jd);
}

} // namespace timelib
