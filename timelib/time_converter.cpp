// The TAI-UTC model and the conversions between UTC, GPS and shuttle time of the classic programs.
#include "timelib/time_converter.h"

#include <iterator>

#include "timelib/calendar_steps.h"
#include "timelib/extended.h"
#include "timelib/leap_search.h"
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

constexpr int kRows = static_cast<int>(std::size(kHistory));

// What the search in builtInTaiMinusUtc relies on: the starts ascend, rows 1-33 each end where the
// next one starts, and the last three have no end.
constexpr bool historyIsAStepFunction()
{
    for (int i = 1; i < kRows; ++i) {
        if (!(kHistory[i - 1].fromJd < kHistory[i].fromJd)) return false;
    }
    for (int i = 0; i < kRows; ++i) {
        const bool open = kHistory[i].toJd == 0;
        if (i < kRows - 3 ? open || kHistory[i].toJd != kHistory[i + 1].fromJd : !open) return false;
    }
    return kHistory[0].fromJd == kHistoryStartJd;
}
static_assert(historyIsAStepFunction(), "the built-in history must be a step function over its row starts");

// Splits a UTC-scale Julian date into the calendar fields, as jdToCalendar does, and sets u from them.
void setFromJd(double jd, double fraction, UtcTime& u)
{
    int year, month, day, hour, minute;
    double second;
    const int J = calendar::timeOfDay(jd, fraction, hour, minute, second);
    calendar::dateOfDay(J, year, month, day);
    if (!calendar::roundTripChecked(J)) {
        u.set(year, month, day, hour, minute, second);
        return;
    }
    // What UtcTime::set stores, without working the day number out again from the date.
    u.year = year;
    u.month = month;
    u.day = day;
    u.hour = hour;
    u.minute = minute;
    u.second = second;
    u.jd = calendar::jdOfDay(J, hour, minute, second);
}

// The fraction shuttleToUtc hands to jdToCalendar: jd minus the day number of its noon.
double shuttleFraction(double jd)
{
    if (!(jd >= 1.0 && jd < 2147483647.0)) {
        const int n = static_cast<int>(static_cast<Extended>(jd) + 0.5);
        return toDouble(static_cast<Extended>(jd) - n);
    }
    // From 1 on, jd + 0.5 is exact in extended precision: its noon is that of the integral part of
    // jd, or of the next day when what follows the point is 0.5 or more. Both differences are exact
    // in double, and one is taken with no branch on it.
    const double part = jd - static_cast<int>(jd);
    return part - calendar::oneIf(part >= 0.5);
}

// Sets g from the UTC-scale Julian date of a UtcTime and TT-UTC at that date.
void setGpsFromUtcJd(double jd, double t, GpsTime& g)
{
    // Within a factor 2 of the epoch the difference is exact in double, as in extended precision.
    const double days = jd >= kGpsEpochJd / 2 && jd <= kGpsEpochJd * 2 ? jd - kGpsEpochJd
                                                                      : toDouble(static_cast<Extended>(jd) - kGpsEpochJd);
    double rest; // days - 7 * week, exact
    const int week = calendar::wholeWeeks(days, rest);
    // TT-UTC less TT-GPS: exact in double too where TT-UTC is within a factor 2 of TT-GPS (every
    // TAI-UTC from 0 s to 70 s), as in extended precision.
    const double seconds = t >= kTtMinusGps / 2 && t <= kTtMinusGps * 2
                               ? calendar::secondsOfDays(rest, t - kTtMinusGps)
                               : toDouble(static_cast<Extended>(rest) * kSecondsPerDay + (static_cast<Extended>(t) - kTtMinusGps));
    g.set(week, seconds);
}

} // namespace

namespace {

// The starts of the rows, apart, for the count below.
struct RowStarts {
    double jd[kRows];
};

constexpr RowStarts rowStarts()
{
    RowStarts starts{};
    for (int i = 0; i < kRows; ++i)
        starts.jd[i] = kHistory[i].fromJd;
    return starts;
}

constexpr RowStarts kRowStarts = rowStarts();

// The row of the built-in history that gives TAI-UTC at jd, -1 before the history (and for NaN).
// The history is a step function over the row starts (checked above), so the row that matches last
// is the last row whose start is not after jd: one less than the number of starts not after jd.
int historyRow(double jd) { return countNotAfter(kRowStarts.jd, kRows, jd) - 1; }

// TAI-UTC that row gives at jd.
double rowValue(int row, double jd)
{
    if (row < 0) return 0.0;
    const HistoryRow& r = kHistory[row];
    if (r.rate == 0) return r.offset;
    const double mjd = toDouble(static_cast<Extended>(jd) - kMjdOrigin);
    return toDouble((static_cast<Extended>(mjd) - r.baseMjd) * r.rate + r.offset);
}

} // namespace

double builtInTaiMinusUtc(double jd) { return rowValue(historyRow(jd), jd); }

namespace {

// TAI-UTC at a date, and where it came from: the table entry, or (entry -1) the row of the built-in
// history (-1 before it).
struct Offset {
    int entry;
    int row;
    double taiMinusUtc;
};

// The look-up of ttMinusUtc before the final sum; the first call of the run loads the table.
Offset lookUp(const TimeConverter& conv, double jd)
{
    LeapTable& table = leapTable();
    if (table.entryCount == 0 && table.loadTried == 0) {
        table.entryCount = conv.loadLeapTable(table.entryJd, table.taiMinusUtc);
        table.loadTried = 1;
        table.dayIndex = 0;
    }
    // The built-in history serves only the dates no table entry covers.
    const int entry = table.entryCount >= 2 ? lastEntryAt(table, jd) : -1;
    if (entry >= 0) return {entry, -1, table.taiMinusUtc[entry]};
    const int row = historyRow(jd);
    return {-1, row, rowValue(row, jd)};
}

// lookUp(jd) for a jd not after `later`, where lookUp found `atLater` (so the table is loaded). Every
// entry that applies at jd applies at `later` too, so when the entry found there applies at jd, it
// is still the last one that does; and when none applies there, none applies at jd. The same holds
// for the rows of the built-in history, over their starts.
Offset lookUpNotAfter(const TimeConverter& conv, double jd, double later, Offset atLater)
{
    if (!(jd <= later)) return lookUp(conv, jd);
    if (atLater.entry >= 0) return jd >= leapTable().entryJd[atLater.entry] ? atLater : lookUp(conv, jd);
    if (atLater.row < 0) return atLater; // before the history
    if (jd >= kHistory[atLater.row].fromJd) return {-1, atLater.row, rowValue(atLater.row, jd)};
    const int row = historyRow(jd);
    return {-1, row, rowValue(row, jd)};
}

double ttMinusUtcOf(Offset offset) { return ttMinusUtcFor(offset.taiMinusUtc); }

// gpsMinusUtcDays of each whole-second row of the built-in history, each worked out on its first use.
struct RowShifts {
    Extended days[kRows];
    bool ready[kRows];
};

RowShifts gRowShifts;

// GPS time less UTC in days under that offset: kept for the table entries and the whole-second
// rows, which give the same value at every date, and worked out for the others.
Extended gpsMinusUtcDaysOf(Offset offset)
{
    if (offset.entry >= 0) return leapTable().gpsMinusUtcDays[offset.entry];
    if (offset.row < 0 || kHistory[offset.row].rate != 0) return gpsMinusUtcDays(offset.taiMinusUtc);
    if (!gRowShifts.ready[offset.row]) {
        gRowShifts.days[offset.row] = gpsMinusUtcDays(offset.taiMinusUtc);
        gRowShifts.ready[offset.row] = true;
    }
    return gRowShifts.days[offset.row];
}

// UTC-scale Julian date of a GPS-scale one under that offset.
double gpsJdToUtc(double jd, Offset offset) { return toDouble(jd - gpsMinusUtcDaysOf(offset)); }

} // namespace

double taiMinusUtc(double jd) { return lookUp(TimeConverter(), jd).taiMinusUtc; }

long long nearestNanoseconds(double seconds)
{
    // Below 10^9 s a nanosecond count is below 2^60: the product lies within far less than a
    // nanosecond of the exact one, so the nearest integer is that of the decimal.
    const double ns = seconds * 1000000000.0;
    const long long whole = static_cast<long long>(ns); // toward zero
    const double fraction = ns - static_cast<double>(whole);
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

ExactOffset exactTaiMinusUtc(double jd)
{
    const Offset found = lookUp(TimeConverter(), jd);
    if (found.entry >= 0 || found.row < 0) return {nearestNanoseconds(found.taiMinusUtc), 0, 0};
    const HistoryRow& r = kHistory[found.row];
    return {nearestNanoseconds(r.offset), r.rate == 0 ? 0 : static_cast<long long>(r.baseMjd),
            nearestNanoseconds(r.rate)};
}

double TimeConverter::ttMinusUtc(double jd) const { return ttMinusUtcOf(lookUp(*this, jd)); }

void TimeConverter::utcToGps(const UtcTime& u, GpsTime& g) const { setGpsFromUtcJd(u.jd, ttMinusUtc(u.jd), g); }

void TimeConverter::gpsToUtc(const GpsTime& g, UtcTime& u) const
{
    // TT-UTC belongs to the UTC instant: estimate it with the offset at the GPS-scale date, then
    // take the offset again at that estimate, so a UTC time survives the trip to GPS and back.
    // Mostly the second offset is the first, and the estimate stands as it is.
    const Offset atGps = lookUp(*this, g.jd);
    const double estimate = gpsJdToUtc(g.jd, atGps);
    const Offset atEstimate = lookUpNotAfter(*this, estimate, g.jd, atGps);
    double jdUtc = estimate;
    if (atEstimate.taiMinusUtc != atGps.taiMinusUtc) jdUtc = gpsJdToUtc(g.jd, atEstimate);
    // jdUtc less its integral part, and less 1 more past 0.5: each step exact in double, and no
    // branch on the random half of the day.
    const double part = jdUtc - static_cast<int>(jdUtc);
    setFromJd(jdUtc, part - calendar::oneIf(part > 0.5), u);
}

void TimeConverter::gpsToShuttle(const GpsTime& g, ShuttleTime& s) const
{
    UtcTime u;
    gpsToUtc(g, u);
    // Day 0 of the year, 31 December before it, found once for its 0h and for the shuttle record:
    // its 0h is its day number less 0.5, exact.
    const int day0 = calendar::dayNumber(u.year - 1, 12, 31);
    const double days = toDouble(static_cast<Extended>(u.jd) - (day0 - 0.5));
    // 53 bits times the 17 of 86400 (7 of them zeros at the end) is exact in extended precision,
    // so its rounding to double is that of the double product.
    const double seconds = days * kSecondsPerDay;
    s.year = u.year;
    s.seconds = seconds;
    s.jd = calendar::jdOfDay(day0, 0, 0, seconds); // as ShuttleTime::set works it out
}

void TimeConverter::shuttleToUtc(const ShuttleTime& s, UtcTime& u) const
{
    setFromJd(s.jd, shuttleFraction(s.jd), u);
}

void TimeConverter::shuttleToGps(const ShuttleTime& s, GpsTime& g) const
{
    // As shuttleToUtc and then utcToGps, which reads only the Julian date of the UTC fields: that
    // date follows from the time of day and the day number, and the date itself is not needed.
    // The fields nearly always give the shuttle record's own Julian date back, so g is worked out
    // from that date while the fields are, and again from theirs when they give another.
    const double jd = s.jd;
    setGpsFromUtcJd(jd, ttMinusUtc(jd), g);
    const double fraction = shuttleFraction(jd);
    int hour, minute;
    double second;
    const int J = calendar::timeOfDay(jd, fraction, hour, minute, second);
    double utcJd;
    if (calendar::roundTripChecked(J)) {
        utcJd = calendar::jdOfDay(J, hour, minute, second);
    } else {
        int year, month, day;
        calendar::dateOfDay(J, year, month, day);
        UtcTime u;
        u.set(year, month, day, hour, minute, second);
        utcJd = u.jd;
    }
    if (utcJd != jd) setGpsFromUtcJd(utcJd, ttMinusUtc(utcJd), g);
}

void TimeConverter::jdToCalendar(double jd, double fraction, int& year, int& month, int& day, int& hour, int& minute,
                                 double& second) const
{
    timelib::jdToCalendar(jd, fraction, year, month, day, hour, minute, second);
}

} // namespace timelib
