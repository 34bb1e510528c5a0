#include "timelib/time_converter.h"

#include "timelib/extended.h"
#include "timelib/leap_table.h"

namespace timelib {

namespace {

constexpr double kMjdOrigin = 2400000.5;
constexpr double kHistoryStartJd = 2437300.5;

struct HistoryRow {
    double fromJd;
    double toJd; // 0 when the row has no end
    double offset;
    double baseMjd; // linear rows only
    double rate;    // seconds per day; 0 marks a whole-second row
};

// TAI-UTC from 1961 to 1999. Rows 1-13 drift linearly; from 1997-07-01 on several open-ended rows
// match and the last one wins.
constexpr HistoryRow kHistory[] = {
    {2437300.5, 2437512.5, 1.422818, 37300, 0.001296},
    {2437512.5, 2437665.5, 1.372818, 37300, 0.001296},
    {2437665.5, 2438334.5, 1.845858, 37665, 0.0011232},
    {2438334.5, 2438395.5, 1.945858, 37665, 0.0011232},
    {2438395.5, 2438486.5, 3.24013, 38761, 0.001296},
    {2438486.5, 2438639.5, 3.34013, 38761, 0.001296},
    {2438639.5, 2438761.5, 3.44013, 38761, 0.001296},
    {2438761.5, 2438820.5, 3.54013, 38761, 0.001296},
    {2438820.5, 2438942.5, 3.64013, 38761, 0.001296},
    {2438942.5, 2439004.5, 3.74013, 38761, 0.001296},
    {2439004.5, 2439126.5, 3.84013, 38761, 0.001296},
    {2439126.5, 2439887.5, 4.31317, 39126, 0.002592},
    {2439887.5, 2441317.5, 4.21317, 39126, 0.002592},
    {2441317.5, 2441499.5, 10, 0, 0},
    {2441499.5, 2441683.5, 11, 0, 0},
    {2441683.5, 2442048.5, 12, 0, 0},
    {2442048.5, 2442413.5, 13, 0, 0},
    {2442413.5, 2442778.5, 14, 0, 0},
    {2442778.5, 2443144.5, 15, 0, 0},
    {2443144.5, 2443509.5, 16, 0, 0},
    {2443509.5, 2443874.5, 17, 0, 0},
    {2443874.5, 2444239.5, 18, 0, 0},
    {2444239.5, 2444786.5, 19, 0, 0},
    {2444786.5, 2445151.5, 20, 0, 0},
    {2445151.5, 2445516.5, 21, 0, 0},
    {2445516.5, 2446247.5, 22, 0, 0},
    {2446247.5, 2447161.5, 23, 0, 0},
    {2447161.5, 2447892.5, 24, 0, 0},
    {2447892.5, 2448257.5, 25, 0, 0},
    {2448257.5, 2448804.5, 26, 0, 0},
    {2448804.5, 2449169.5, 27, 0, 0},
    {2449169.5, 2449534.5, 28, 0, 0},
    {2449534.5, 2450083.5, 29, 0, 0},
    {2450083.5, 0, 30, 0, 0},
    {2450630.5, 0, 31, 0, 0},
    {2451179.5, 0, 32, 0, 0},
};

// Splits a UTC-scale Julian date into the calendar fields and sets u from them.
void setFromJd(const TimeConverter& conv, double jd, double fraction, UtcTime& u)
{
    int year, month, day, hour, minute;
    double second;
    conv.jdToCalendar(jd, fraction, year, month, day, hour, minute, second);
    u.set(year, month, day, hour, minute, second);
}

// UTC-scale Julian date of a GPS-scale one, given TT-UTC in seconds.
double gpsJdToUtc(double jd, double ttMinusUtc)
{
    return toDouble(jd - (static_cast<Extended>(ttMinusUtc) - kTtMinusGps) * kPerSecond);
}

} // namespace

double builtInTaiMinusUtc(double jd)
{
    const double mjd = toDouble(static_cast<Extended>(jd) - kMjdOrigin);
    double taiMinusUtc = 0.0;
    if (jd < kHistoryStartJd) return taiMinusUtc;
    for (const HistoryRow& row : kHistory) {
        if (jd >= row.fromJd && (row.toJd == 0 || jd < row.toJd)) {
            taiMinusUtc = row.rate == 0 ? row.offset
                                        : toDouble((static_cast<Extended>(mjd) - row.baseMjd) * row.rate + row.offset);
        }
    }
    return taiMinusUtc;
}

double taiMinusUtc(double jd)
{
    const double builtIn = builtInTaiMinusUtc(jd);
    LeapTable& table = leapTable();
    if (table.entryCount == 0 && table.loadTried == 0) {
        table.entryCount = TimeConverter().loadLeapTable(table.entryJd, table.taiMinusUtc);
        table.loadTried = 1;
    }
    return applyLeapTable(table, jd, builtIn);
}

double TimeConverter::ttMinusUtc(double jd) const { return toDouble(kTtMinusTai + static_cast<Extended>(taiMinusUtc(jd))); }

void TimeConverter::utcToGps(const UtcTime& u, GpsTime& g) const
{
    const double t = ttMinusUtc(u.jd);
    const double days = toDouble(static_cast<Extended>(u.jd) - kGpsEpochJd);
    const int week = static_cast<int>(days * kPerDay7);
    const double seconds =
        toDouble((days - static_cast<Extended>(7) * week) * kSecondsPerDay + (static_cast<Extended>(t) - kTtMinusGps));
    g.set(week, seconds);
}

void TimeConverter::gpsToUtc(const GpsTime& g, UtcTime& u) const
{
    // TT-UTC belongs to the UTC instant: estimate it with the offset at the GPS-scale date, then
    // take the offset again at that estimate, so a UTC time survives the trip to GPS and back.
    const double estimate = gpsJdToUtc(g.jd, ttMinusUtc(g.jd));
    const double jdUtc = gpsJdToUtc(g.jd, ttMinusUtc(estimate));
    const int n = static_cast<int>(jdUtc);
    double fraction = toDouble(static_cast<Extended>(jdUtc) - n);
    if (fraction > 0.5) fraction = toDouble(static_cast<Extended>(fraction) - 1);
    setFromJd(*this, jdUtc, fraction, u);
}

void TimeConverter::gpsToShuttle(const GpsTime& g, ShuttleTime& s) const
{
    UtcTime u, d0;
    gpsToUtc(g, u);
    int year, month, day, hour, minute;
    double second;
    u.get(year, month, day, hour, minute, second);
    d0.set(year - 1, 12, 31, 0, 0, 0.0);
    const double days = toDouble(static_cast<Extended>(u.jd) - d0.jd);
    const double seconds = toDouble(static_cast<Extended>(days) * kSecondsPerDay);
    s.set(year, seconds);
}

void TimeConverter::shuttleToUtc(const ShuttleTime& s, UtcTime& u) const
{
    const double jd = s.jd;
    const int n = static_cast<int>(static_cast<Extended>(jd) + 0.5L);
    const double fraction = toDouble(static_cast<Extended>(jd) - n);
    setFromJd(*this, jd, fraction, u);
}

void TimeConverter::shuttleToGps(const ShuttleTime& s, GpsTime& g) const
{
    UtcTime u;
    shuttleToUtc(s, u);
    utcToGps(u, g);
}

void TimeConverter::jdToCalendar(double jd, double fraction, int& year, int& month, int& day, int& hour, int& minute,
                                 double& second) const
{
    timelib::jdToCalendar(jd, fraction, year, month, day, hour, minute, second);
}

} // namespace timelib
