#include "timelib/supported_range.h"

#include <climits>

#include "timelib/time_records.h"

namespace timelib {

bool jdSupported(double jd) { return jd >= kMinSupportedJd && jd <= kMaxSupportedJd; } // false for NaN

bool calendarSupported(int year, int month, int day, int hour, int minute, double second)
{
    if (!dayNumberFits(year, month, day)) return false;
    UtcTime u;
    u.set(year, month, day, hour, minute, second);
    return jdSupported(u.jd);
}

bool gpsSupported(int week, double seconds)
{
    GpsTime g;
    g.set(week, seconds);
    return jdSupported(g.jd);
}

bool shuttleSupported(int year, double seconds)
{
    if (year == INT_MIN || !dayNumberFits(year - 1, 12, 31)) return false;
    ShuttleTime s;
    s.set(year, seconds);
    return jdSupported(s.jd);
}

} // namespace timelib
