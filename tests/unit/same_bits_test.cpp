// The TT-UTC look-up and the conversions give the same bits as the plain code they replaced, which is
// kept below as the reference: the scan of all 36 history rows and of every table entry in file
// order, and the conversions written step by step through the records' own set operations. Compared
// bit for bit: every step of TAI-UTC (built-in rows and table entries) within two seconds either side
// on both scales, the doubles next to each step, random instants over the supported range and densely
// over 1961-2030, with no table and with tables in every order and layout entries can come in.
// The steps that the conversions work out in double where the extended value is exact (the time of
// day, the whole weeks and their rest) and the packed count of the dates are compared on their own
// too, over the edges where such a shortcut would go wrong first.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "timelib/calendar_steps.h"
#include "timelib/leap_search.h"
#include "timelib/leap_table.h"
#include "timelib/soft_extended.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"
#include "timelib/time_records.h"
#include "unit_support.h"

namespace {

// --- The reference: the look-up and the conversions as first written --------------------------

namespace reference {

#if LDBL_MANT_DIG == 64
using Extended = long double;
constexpr Extended kPerDay7 = 1.0L / 7.0L;
constexpr Extended kPerHour = 1.0L / 24.0L;
constexpr Extended kPerMinute = 1.0L / 1440.0L;
constexpr Extended kPerSecond = 1.0L / 86400.0L;
#else
// Where long double is not the x87 format, the reference computes with the software type, which
// tests/arithmetic compares with the x87 operation by operation.
using Extended = timelib::SoftExtended;
const Extended kPerDay7 = Extended(1) / Extended(7);
const Extended kPerHour = Extended(1) / Extended(24);
const Extended kPerMinute = Extended(1) / Extended(1440);
const Extended kPerSecond = Extended(1) / Extended(86400);
#endif
constexpr double kSecondsPerDay = 86400.0;
constexpr double kGpsEpochJd = 2444244.5;
constexpr double kMjdOrigin = 2400000.5;
constexpr double kHistoryStartJd = 2437300.5;
constexpr double kTtMinusTai = 32.184;
constexpr double kTtMinusGps = 51.184;
constexpr double kSecondCarry = 59.999999999;

#if LDBL_MANT_DIG == 64
double toDouble(Extended x) { return static_cast<double>(x); }
#else
using timelib::toDouble; // the same, for the software type
#endif

struct HistoryRow {
    double fromJd, toJd, offset, baseMjd, rate;
};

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

double applyLeapTable(const timelib::LeapTable& table, double jd, double builtIn)
{
    double value = builtIn;
    if (table.entryCount >= 2) {
        for (int i = 0; i < table.entryCount; ++i) {
            if (jd >= table.entryJd[i]) value = table.taiMinusUtc[i];
        }
    }
    return value;
}

// The process-wide table is loaded (tried) in every test here, so the reference does not load it.
double ttMinusUtc(double jd)
{
    const double builtIn = builtInTaiMinusUtc(jd);
    return toDouble(kTtMinusTai + static_cast<Extended>(reference::applyLeapTable(timelib::leapTable(), jd, builtIn)));
}

int dayNumber(int Y, int M, int D)
{
    const int a = (M + 9) / 12;
    const int b = (7 * (Y + a)) / 4;
    const int p = (M - 9) / 7;
    const int g = (3 * ((Y + p) / 100 + 1)) / 4;
    const int k = (275 * M) / 9;
    return 367 * Y - b - g + k + D + 1721029;
}

double calendarToJd(int year, int month, int day, int hour, int minute, double second)
{
    const int J = dayNumber(year, month, day);
    return toDouble(((static_cast<Extended>(J) - 0.5) + hour * kPerHour) + minute * kPerMinute + second * kPerSecond);
}

struct Utc {
    int year, month, day, hour, minute;
    double second, jd;
    void set(int y, int mo, int d, int h, int mi, double s)
    {
        year = y, month = mo, day = d, hour = h, minute = mi, second = s;
        jd = calendarToJd(y, mo, d, h, mi, s);
    }
};

struct Gps {
    int week;
    double seconds, jd;
    void set(int w, double s)
    {
        week = w, seconds = s;
        jd = toDouble((static_cast<Extended>(w) * 7 + kGpsEpochJd) + s * kPerSecond);
    }
};

struct Shuttle {
    int year;
    double seconds, jd;
    void set(int y, double s)
    {
        year = y, seconds = s;
        jd = calendarToJd(y - 1, 12, 31, 0, 0, s);
    }
};

int timeOfDay(double jd, double fraction, int& hour, int& minute, double& second)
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
    if (hour >= 24) hour = 0;
    return hour >= 12 ? static_cast<int>(jd) : static_cast<int>(toDouble(static_cast<Extended>(jd) + 1));
}

void jdToCalendar(double jd, double fraction, int& year, int& month, int& day, int& hour, int& minute, double& second)
{
    const int J = timeOfDay(jd, fraction, hour, minute, second);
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

void setFromJd(double jd, double fraction, Utc& u)
{
    int year, month, day, hour, minute;
    double second;
    jdToCalendar(jd, fraction, year, month, day, hour, minute, second);
    u.set(year, month, day, hour, minute, second);
}

double gpsJdToUtc(double jd, double ttMinusUtc)
{
    return toDouble(jd - (static_cast<Extended>(ttMinusUtc) - kTtMinusGps) * kPerSecond);
}

void utcToGps(const Utc& u, Gps& g)
{
    const double t = ttMinusUtc(u.jd);
    const double days = toDouble(static_cast<Extended>(u.jd) - kGpsEpochJd);
    const int week = static_cast<int>(days * kPerDay7);
    const double seconds =
        toDouble((days - static_cast<Extended>(7) * week) * kSecondsPerDay + (static_cast<Extended>(t) - kTtMinusGps));
    g.set(week, seconds);
}

void gpsToUtc(const Gps& g, Utc& u)
{
    const double estimate = gpsJdToUtc(g.jd, ttMinusUtc(g.jd));
    const double jdUtc = gpsJdToUtc(g.jd, ttMinusUtc(estimate));
    const int n = static_cast<int>(jdUtc);
    double fraction = toDouble(static_cast<Extended>(jdUtc) - n);
    if (fraction > 0.5) fraction = toDouble(static_cast<Extended>(fraction) - 1);
    setFromJd(jdUtc, fraction, u);
}

void gpsToShuttle(const Gps& g, Shuttle& s)
{
    Utc u, d0;
    gpsToUtc(g, u);
    d0.set(u.year - 1, 12, 31, 0, 0, 0.0);
    const double days = toDouble(static_cast<Extended>(u.jd) - d0.jd);
    const double seconds = toDouble(static_cast<Extended>(days) * kSecondsPerDay);
    s.set(u.year, seconds);
}

void shuttleToUtc(const Shuttle& s, Utc& u)
{
    const double jd = s.jd;
    const int n = static_cast<int>(static_cast<Extended>(jd) + 0.5);
    const double fraction = toDouble(static_cast<Extended>(jd) - n);
    setFromJd(jd, fraction, u);
}

void shuttleToGps(const Shuttle& s, Gps& g)
{
    Utc u;
    shuttleToUtc(s, u);
    utcToGps(u, g);
}

} // namespace reference

// --- Comparing the bits -------------------------------------------------------------------------

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string hex(double x)
{
    std::ostringstream s;
    s << std::hexfloat << x;
    return s.str();
}

// Counts the instants whose results differ and keeps the first few for the failure message.
class Differences {
public:
    void note(const std::string& what)
    {
        if (count_++ < 10) first_ += what + "\n";
    }
    int count() const { return count_; }
    int checked() const { return checked_; }
    void checkedOne() { ++checked_; }
    const std::string& first() const { return first_; }

private:
    int count_ = 0;
    int checked_ = 0;
    std::string first_;
};

bool sameUtc(const timelib::UtcTime& a, const reference::Utc& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           same(a.second, b.second) && same(a.jd, b.jd);
}

bool sameGps(const timelib::GpsTime& a, const reference::Gps& b)
{
    return a.week == b.week && same(a.seconds, b.seconds) && same(a.jd, b.jd);
}

bool sameShuttle(const timelib::ShuttleTime& a, const reference::Shuttle& b)
{
    return a.year == b.year && same(a.seconds, b.seconds) && same(a.jd, b.jd);
}

class Comparison {
public:
    explicit Comparison(Differences& d) : d_(d) {}

    void lookUp(double jd)
    {
        d_.checkedOne();
        const double ours = conv_.ttMinusUtc(jd), theirs = reference::ttMinusUtc(jd);
        if (!same(ours, theirs)) d_.note("ttMinusUtc(" + hex(jd) + ") = " + hex(ours) + ", reference " + hex(theirs));
        const double builtIn = timelib::builtInTaiMinusUtc(jd), builtInRef = reference::builtInTaiMinusUtc(jd);
        if (!same(builtIn, builtInRef)) d_.note("builtInTaiMinusUtc(" + hex(jd) + ") = " + hex(builtIn));
        const double applied = timelib::applyLeapTable(timelib::leapTable(), jd, -123.25);
        if (!same(applied, reference::applyLeapTable(timelib::leapTable(), jd, -123.25)))
            d_.note("applyLeapTable(" + hex(jd) + ") = " + hex(applied));
    }

    // utcToGps from these fields, and the look-up at their Julian date.
    void utc(int year, int month, int day, int hour, int minute, double second)
    {
        if (!timelib::calendarSupported(year, month, day, hour, minute, second)) return;
        d_.checkedOne();
        timelib::UtcTime u;
        reference::Utc ru;
        u.set(year, month, day, hour, minute, second);
        ru.set(year, month, day, hour, minute, second);
        timelib::GpsTime g;
        reference::Gps rg;
        conv_.utcToGps(u, g);
        reference::utcToGps(ru, rg);
        if (!same(u.jd, ru.jd) || !sameGps(g, rg)) d_.note("utcToGps from " + fields(year, month, day, hour, minute, second));
        lookUp(u.jd);
    }

    void utcAt(double jd)
    {
        const int n = static_cast<int>(jd + 0.5);
        int year, month, day, hour, minute;
        double second;
        reference::jdToCalendar(jd, jd - n, year, month, day, hour, minute, second);
        utc(year, month, day, hour, minute, second);
    }

    // gpsToUtc and gpsToShuttle from this week and seconds.
    void gps(int week, double seconds)
    {
        if (!timelib::gpsSupported(week, seconds)) return;
        d_.checkedOne();
        timelib::GpsTime g;
        reference::Gps rg;
        g.set(week, seconds);
        rg.set(week, seconds);
        timelib::UtcTime u;
        reference::Utc ru;
        conv_.gpsToUtc(g, u);
        reference::gpsToUtc(rg, ru);
        timelib::ShuttleTime s;
        reference::Shuttle rs;
        conv_.gpsToShuttle(g, s);
        reference::gpsToShuttle(rg, rs);
        if (!same(g.jd, rg.jd) || !sameUtc(u, ru) || !sameShuttle(s, rs))
            d_.note("gpsToUtc/gpsToShuttle from week " + std::to_string(week) + ", seconds " + hex(seconds));
        lookUp(g.jd);
    }

    // The GPS week and seconds of a GPS-scale Julian date.
    void gpsAt(double jd)
    {
        const double days = jd - reference::kGpsEpochJd;
        const int week = static_cast<int>(std::floor(days / 7));
        gps(week, (days - 7.0 * week) * 86400.0);
    }

    // shuttleToUtc and shuttleToGps from this year and seconds.
    void shuttle(int year, double seconds)
    {
        if (!timelib::shuttleSupported(year, seconds)) return;
        d_.checkedOne();
        timelib::ShuttleTime s;
        reference::Shuttle rs;
        s.set(year, seconds);
        rs.set(year, seconds);
        timelib::UtcTime u;
        reference::Utc ru;
        conv_.shuttleToUtc(s, u);
        reference::shuttleToUtc(rs, ru);
        timelib::GpsTime g;
        reference::Gps rg;
        conv_.shuttleToGps(s, g);
        reference::shuttleToGps(rs, rg);
        if (!same(s.jd, rs.jd) || !sameUtc(u, ru) || !sameGps(g, rg))
            d_.note("shuttleToUtc/shuttleToGps from year " + std::to_string(year) + ", seconds " + hex(seconds));
    }

    // The shuttle year and seconds of a UTC-scale Julian date.
    void shuttleAt(double jd)
    {
        reference::Utc u;
        reference::setFromJd(jd, jd - static_cast<int>(jd + 0.5), u);
        const double day0 = reference::calendarToJd(u.year - 1, 12, 31, 0, 0, 0.0);
        shuttle(u.year, (jd - day0) * 86400.0);
    }

private:
    static std::string fields(int year, int month, int day, int hour, int minute, double second)
    {
        return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
               std::to_string(hour) + ":" + std::to_string(minute) + ":" + hex(second);
    }

    Differences& d_;
    const timelib::TimeConverter conv_{};
};

// --- The instants -------------------------------------------------------------------------------

constexpr double kSecond = 1.0 / 86400.0;

// Every date at which TAI-UTC steps: the starts of the built-in rows and the dates of the entries.
std::vector<double> stepDates()
{
    std::vector<double> dates;
    for (const reference::HistoryRow& row : reference::kHistory)
        dates.push_back(row.fromJd);
    const timelib::LeapTable& table = timelib::leapTable();
    for (int i = 0; i < table.entryCount; ++i)
        dates.push_back(table.entryJd[i]);
    return dates;
}

// Around every step, on both scales: the UTC instants within 2 s, the GPS instants whose first or
// second look-up falls within 2 s of it (the GPS scale is ahead by GPS-UTC before or after the step),
// and the doubles right next to each of those points.
void compareAroundSteps(Comparison& c)
{
    for (const double step : stepDates()) {
        const double before = reference::ttMinusUtc(std::nextafter(step, -std::numeric_limits<double>::infinity())) - reference::kTtMinusGps;
        const double after = reference::ttMinusUtc(step) - reference::kTtMinusGps;
        for (const double shift : {0.0, before, after}) {
            const double centre = step + shift * kSecond;
            for (int k = -16; k <= 16; ++k) {
                const double jd = centre + k * (kSecond / 8);
                c.lookUp(jd);
                c.gpsAt(jd);
                if (shift == 0.0) {
                    c.utcAt(jd);
                    c.shuttleAt(jd);
                }
            }
            double up = centre, down = centre;
            for (int k = 0; k < 4; ++k) {
                c.lookUp(up);
                c.lookUp(down);
                c.gpsAt(up);
                c.gpsAt(down);
                up = std::nextafter(up, std::numeric_limits<double>::infinity());
                down = std::nextafter(down, -std::numeric_limits<double>::infinity());
            }
        }
        // The calendar fields of the last seconds before the step and the first after it, with the
        // second 60 and beyond, as a user types them.
        reference::Utc day;
        reference::setFromJd(step, step - static_cast<int>(step + 0.5), day);
        for (double s = 57.0; s <= 61.5; s += 0.25)
            c.utc(day.year, day.month, day.day - 1, 23, 59, s);
        for (double s = 0.0; s <= 2.0; s += 0.25)
            c.utc(day.year, day.month, day.day, 0, 0, s);
    }
}

// Random instants over the whole supported range and densely over 1961-2030, fields out of range
// included, and special doubles for the look-up.
void compareRandom(Comparison& c, unsigned seed, int count)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> anyJd(timelib::kMinSupportedJd, timelib::kMaxSupportedJd);
    std::uniform_real_distribution<double> modernJd(2437300.5 - 400, 2462867.5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> month(-2, 15), day(-3, 40), hour(-2, 27), minute(-3, 63);
    for (int i = 0; i < count; ++i) {
        const double jd = i % 4 == 0 ? anyJd(random) : modernJd(random);
        c.lookUp(jd);
        c.gpsAt(jd);
        c.shuttleAt(jd);
        c.utcAt(jd);
        reference::Utc u;
        reference::setFromJd(jd, jd - static_cast<int>(jd + 0.5), u);
        c.utc(u.year, month(random), day(random), hour(random), minute(random), unit(random) * 75 - 5);
        c.gps(static_cast<int>((jd - reference::kGpsEpochJd) / 7), unit(random) * 700000 - 50000);
        c.shuttle(u.year, unit(random) * 86400 * 370);
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (const double jd : {0.0, -0.0, -1.0, 1e300, -1e300, inf, -inf, std::nan(""),
                            std::numeric_limits<double>::denorm_min(), 2437300.5, 2451179.5})
        c.lookUp(jd);
}

// Shuttle instants a hair short of a whole minute, which the time of day carries to that minute.
// In the first years of the supported range a Julian date is fine enough to keep that hair, and the
// fields give another Julian date back than the record's; returns how many did.
int compareShuttleCarries(Comparison& c, unsigned seed, int count)
{
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> year(-4712, -4708), minute(1, 1440 * 365);
    int otherDate = 0;
    for (int i = 0; i < count; ++i) {
        const int y = year(random);
        const double whole = 60.0 * minute(random);
        for (const double short_ : {1e-12, 1e-10, 5e-10, 9e-10, 2e-9}) {
            const double seconds = whole - short_;
            c.shuttle(y, seconds);
            reference::Shuttle s;
            reference::Utc u;
            s.set(y, seconds);
            reference::shuttleToUtc(s, u);
            if (u.jd != s.jd) ++otherDate;
        }
    }
    return otherDate;
}

// --- The tables ---------------------------------------------------------------------------------

using Entries = std::vector<std::pair<double, double>>;

// The published steps from 1972 to 2017, as in the shipped data/leapsec.dat.
const Entries kPublished = {
    {2441317.5, 10}, {2441499.5, 11}, {2441683.5, 12}, {2442048.5, 13}, {2442413.5, 14}, {2442778.5, 15},
    {2443144.5, 16}, {2443509.5, 17}, {2443874.5, 18}, {2444239.5, 19}, {2444786.5, 20}, {2445151.5, 21},
    {2445516.5, 22}, {2446247.5, 23}, {2447161.5, 24}, {2447892.5, 25}, {2448257.5, 26}, {2448804.5, 27},
    {2449169.5, 28}, {2449534.5, 29}, {2450083.5, 30}, {2450630.5, 31}, {2451179.5, 32}, {2453736.5, 33},
    {2454832.5, 34}, {2456109.5, 35}, {2457204.5, 36}, {2457754.5, 37},
};

struct Table {
    const char* name;
    Entries entries;
};

std::vector<Table> tables()
{
    Entries duplicated;
    for (const auto& e : kPublished) {
        duplicated.push_back(e);
        if (e.second == 19 || e.second == 32 || e.second == 37) duplicated.push_back(e); // the same line twice
    }
    // The published layout from 1961: the drift terms are not read, the offsets are.
    Entries from1961 = {{2437300.5, 1.4228180}, {2437512.5, 1.3728180}, {2437665.5, 1.8458580},
                        {2438334.5, 1.9458580}, {2438395.5, 3.2401300}, {2439126.5, 4.3131700},
                        {2439887.5, 4.2131700}};
    from1961.insert(from1961.end(), kPublished.begin(), kPublished.end());
    // Dates not at 0h and values not whole.
    const Entries offMidnight = {{2441317.25, 10.5}, {2444239.75, 19.25}, {2447161.0, 24.125},
                                 {2451179.3, 32.0}, {2457754.9999, 37.5}, {2460000.1, -3.75}};
    Entries full;
    for (int i = 0; i < timelib::kLeapTableCapacity; ++i)
        full.push_back({2441317.5 + 183.0 * i, 10.0 + i});
    Entries descending(kPublished.rbegin(), kPublished.rend());
    Entries shuffled = kPublished;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(7));
    const Entries twiceDated = {{2441317.5, 10}, {2451179.5, 32}, {2441317.5, 11}, {2451179.5, 40}};
    // Days far apart, so that the index of days takes spans of many days, some holding several entries.
    const Entries wideSpan = {{2441317.5, 10}, {2441318.5, 11}, {2441320.5, 12}, {2441320.5, 13}, {2451179.5, 32},
                              {5000000.5, 40}};
    return {
        {"none", {}},
        {"published", kPublished},
        {"single entry, ignored", {{2441317.5, 99}}},
        {"duplicate lines", duplicated},
        {"from 1961", from1961},
        {"off midnight", offMidnight},
        {"100 entries", full},
        {"descending", descending},
        {"shuffled", shuffled},
        {"dates given twice", twiceDated},
        {"wide span", wideSpan},
    };
}

void useTable(const Entries& entries)
{
    timelib::LeapTable& table = timelib::leapTable();
    table = timelib::LeapTable{};
    for (const auto& [jd, value] : entries) {
        table.entryJd[table.entryCount] = jd;
        table.taiMinusUtc[table.entryCount] = value;
        ++table.entryCount;
    }
    table.loadTried = 1;
}

class SameBits : public unit::LeapStateTest {};

TEST_F(SameBits, LookUpAndConversionsAsTheReference)
{
    unsigned seed = 1;
    for (const Table& t : tables()) {
        useTable(t.entries);
        Differences d;
        Comparison c(d);
        compareAroundSteps(c);
        compareRandom(c, seed++, 10000);
        EXPECT_GT(compareShuttleCarries(c, seed++, 400), 100) << t.name;
        EXPECT_EQ(d.count(), 0) << "table: " << t.name << ", " << d.checked() << " checked; first:\n" << d.first();
        EXPECT_GT(d.checked(), 10000) << t.name;
    }
}

// The look-up by day number that the millisecond notations use finds, for every table in date order
// whose entries start at 0h, the entry that the look-up by Julian date finds at every time of that
// day: from its 0h to the last double before the next 0h. Other tables are left to the look-up by date.
TEST_F(SameBits, LookUpByDayAsByEveryDateOfTheDay)
{
    std::mt19937_64 rng(3);
    for (const Table& t : tables()) {
        useTable(t.entries);
        timelib::LeapTable& table = timelib::leapTable();
        std::vector<long long> days;
        for (const auto& e : t.entries) {
            for (long long d = -3; d <= 3; ++d)
                days.push_back(static_cast<long long>(std::floor(e.first + 0.5)) + d);
        }
        for (int i = 0; i < 20000; ++i)
            days.push_back(2437000 + static_cast<long long>(rng() % 40000));
        int byDay = 0;
        for (const long long day : days) {
            const int entry = timelib::lastEntryOfDay(table, day);
            if (entry < 0) continue;
            ++byDay;
            const double start = static_cast<double>(day) - 0.5;
            const double dates[] = {start, std::nextafter(start, 1e300), start + 0.25, start + 0.5,
                                    std::nextafter(start + 1.0, 0.0)};
            for (const double jd : dates)
                ASSERT_EQ(entry, timelib::lastEntryNotAfter(table, jd)) << t.name << " day " << day;
        }
        // Served by day exactly when the entries are in date order and all start at 0h.
        bool servesByDay = t.entries.size() >= 2;
        for (std::size_t i = 0; i < t.entries.size(); ++i) {
            const double noon = t.entries[i].first + 0.5;
            servesByDay = servesByDay && noon == std::floor(noon) && (i == 0 || t.entries[i - 1].first <= t.entries[i].first);
        }
        EXPECT_EQ(byDay > 0, servesByDay) << t.name;
    }
}

// The index of one span a day gives, for every day from before a table's first entry to far past its
// last, either nothing or the entry that the look-up by Julian date finds at every time of that day.
// It serves every day from the first entry on exactly for the tables in date order at 0h whose
// entries span fewer days than the index holds: the published one and its layout from 1961 among them.
TEST_F(SameBits, EntryOfDayAtOnceAsTheLookUpByDate)
{
    for (const Table& t : tables()) {
        useTable(t.entries);
        timelib::LeapTable& table = timelib::leapTable();
        timelib::lastEntryOfDay(table, 0); // indexes the table, as the first look-up by day does
        if (t.entries.empty()) {
            EXPECT_LT(timelib::entryOfDayAtOnce(table, 2451545), 0) << t.name;
            continue;
        }
        long long first = LLONG_MAX, last = LLONG_MIN;
        bool servesEveryDay = t.entries.size() >= 2;
        for (std::size_t i = 0; i < t.entries.size(); ++i) {
            const double noon = t.entries[i].first + 0.5;
            first = std::min(first, static_cast<long long>(std::floor(noon)));
            last = std::max(last, static_cast<long long>(std::floor(noon)));
            servesEveryDay = servesEveryDay && noon == std::floor(noon) &&
                             (i == 0 || t.entries[i - 1].first <= t.entries[i].first);
        }
        servesEveryDay = servesEveryDay && last - first < timelib::kLeapDayBuckets;
        std::vector<long long> days;
        for (long long day = first - 5; day <= last + 1000 && day <= first + 40000; ++day)
            days.push_back(day);
        for (const long long far : {last + 100000, 5373484LL, 536802342LL})
            days.push_back(far);
        std::size_t served = 0, from = 0;
        for (const long long day : days) {
            from += day >= first;
            const int entry = timelib::entryOfDayAtOnce(table, day);
            if (entry < 0) continue;
            ++served;
            const double start = static_cast<double>(day) - 0.5;
            for (const double jd : {start, std::nextafter(start, 1e300), start + 0.5, std::nextafter(start + 1.0, 0.0)})
                ASSERT_EQ(entry, timelib::lastEntryNotAfter(table, jd)) << t.name << " day " << day;
        }
        EXPECT_EQ(served, servesEveryDay ? from : 0) << t.name;
    }
    // Not for a table whose entries changed in place until it is indexed again, nor for fewer entries.
    useTable(tables()[1].entries);
    timelib::LeapTable& table = timelib::leapTable();
    timelib::lastEntryOfDay(table, 0);
    ASSERT_GE(timelib::entryOfDayAtOnce(table, 2459000), 0);
    table.dayIndex = 0;
    EXPECT_LT(timelib::entryOfDayAtOnce(table, 2459000), 0);
    timelib::lastEntryOfDay(table, 0);
    --table.entryCount;
    EXPECT_LT(timelib::entryOfDayAtOnce(table, 2459000), 0);
}

// The day count of the most common labels is dayNumber's for every date of the years 0 to 9999, the
// days up to 31 of every month included (those past the month's end carried into the next, as there).
TEST(DayNumberShortcut, InRangeAsDayNumberForEveryDateOfTheYears0To9999)
{
    namespace cal = timelib::calendar;
    int failures = 0;
    std::string firstFailure;
    for (unsigned year = 0; year <= 9999; ++year) {
        for (unsigned month = 1; month <= 12; ++month) {
            for (unsigned day = 1; day <= 31; ++day) {
                const int expected = cal::dayNumber(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
                if (static_cast<int>(cal::dayNumberInRange(year, month, day)) != expected && failures++ == 0)
                    firstFailure = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
            }
        }
    }
    EXPECT_EQ(failures, 0) << "first at " << firstFailure;
}

// The conversions that set a record from the fields of a day number take that number as it stands,
// between 0001-01-01 and 9999-12-31; here every day of that span goes to its date and back.
TEST(DayNumberShortcut, EveryDayOfTheYears1To9999SurvivesItsDate)
{
    namespace cal = timelib::calendar;
    int year, month, day;
    cal::dateOfDay(cal::kFirstRoundTripDay, year, month, day);
    EXPECT_EQ(year * 10000 + month * 100 + day, 10101);
    cal::dateOfDay(cal::kLastRoundTripDay, year, month, day);
    EXPECT_EQ(year * 10000 + month * 100 + day, 99991231);
    int failures = 0, firstFailure = 0;
    for (int J = cal::kFirstRoundTripDay; J <= cal::kLastRoundTripDay; ++J) {
        cal::dateOfDay(J, year, month, day);
        if (cal::dayNumber(year, month, day) != J && failures++ == 0) firstFailure = J;
    }
    EXPECT_EQ(failures, 0) << "first at day number " << firstFailure;
}

// --- The steps worked out in double or without a jump -----------------------------------------

// Doubles near x: x itself and the eight on either side.
std::vector<double> around(double x)
{
    std::vector<double> v{x};
    double up = x, down = x;
    for (int k = 0; k < 8; ++k) {
        up = std::nextafter(up, std::numeric_limits<double>::infinity());
        down = std::nextafter(down, -std::numeric_limits<double>::infinity());
        v.push_back(up);
        v.push_back(down);
    }
    return v;
}

// The time of day and the day it is taken from, as the extended arithmetic gives them: fractions at
// and next to every whole minute, the second carry, the half days and random ones, with Julian dates
// on either side of noon, near the powers of 2 where jd + 1 rounds, and below 1.
TEST(ExactSteps, TimeOfDayAsInExtendedPrecision)
{
    std::vector<double> fractions;
    for (int m = 0; m <= 1440; ++m) {
        for (const double f : around(m / 1440.0 - 0.5))
            fractions.push_back(f);
        fractions.push_back((m * 60 + 59.999999999) / 86400.0 - 0.5);
        fractions.push_back((m * 60 + 59.9999999995) / 86400.0 - 0.5);
    }
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    for (int i = 0; i < 20000; ++i)
        fractions.push_back(unit(random));
    for (const double f : {-1.5, -0.75, 0.75, 1.5, 1e-300, -1e-300, 0.0, -0.0})
        fractions.push_back(f);
    for (int k = -12; k <= 1; ++k) { // the powers of two where the integer path of the hours begins and ends
        for (const double f : around(std::ldexp(1.0, k))) {
            fractions.push_back(f);
            fractions.push_back(-f);
        }
    }
    std::vector<double> dates = {0.25, 0.5, 0.9999999999, 2451545.0, 2451545.5, 2451545.25};
    for (const double p : {2097152.0, 4194304.0, 8388608.0, 268435456.0}) {
        for (const double jd : around(p))
            dates.push_back(jd);
    }
    int differences = 0;
    std::string first;
    for (const double jd : dates) {
        for (const double f : fractions) {
            int h1, m1, h2, m2;
            double s1, s2;
            const int J1 = timelib::calendar::timeOfDay(jd, f, h1, m1, s1);
            const int J2 = reference::timeOfDay(jd, f, h2, m2, s2);
            if (J1 != J2 || h1 != h2 || m1 != m2 || !same(s1, s2)) {
                if (differences++ == 0) first = "jd " + hex(jd) + ", fraction " + hex(f);
            }
        }
    }
    EXPECT_EQ(differences, 0) << "first at " << first;
}

// The whole weeks and the rest of the days, as the extended product with the reciprocal of 7 and
// the extended difference give them: at and next to every multiple of 7 over the GPS weeks of the
// supported range and far beyond, on both sides of 0, and at random.
TEST(ExactSteps, WholeWeeksAsTheExtendedTruncation)
{
    std::vector<double> days = {0.0, -0.0, 1e-300, -1e-300, 0.5, -0.5, 6.999999999999999, -6.999999999999999};
    for (long long k = -3000; k <= 3000; ++k) {
        for (const double d : around(7.0 * k))
            days.push_back(d);
    }
    for (long long k = 1; k < 300000000; k = k * 3 + 1) {
        for (const double d : around(7.0 * k))
            days.push_back(d);
        for (const double d : around(-7.0 * k))
            days.push_back(d);
    }
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> near(-30000.0, 30000.0), far(-2e9, 2e9);
    for (int i = 0; i < 200000; ++i)
        days.push_back(i % 2 == 0 ? near(random) : far(random));
    int differences = 0;
    std::string first;
    for (const double d : days) {
        const int week = static_cast<int>(d * reference::kPerDay7);
        const double rest = reference::toDouble(d - static_cast<reference::Extended>(7) * week);
        double ourRest;
        const int ours = timelib::calendar::wholeWeeks(d, ourRest);
        if (ours != week || !same(ourRest, rest)) {
            if (differences++ == 0) first = hex(d);
        }
    }
    EXPECT_EQ(differences, 0) << "first at days " << first;
}

// The seconds of the rest of a week plus TT-UTC less TT-GPS, as the extended product and sum give
// them: rests at and next to the powers of two where the integer path begins and ends, next to
// every whole second of the first and last days, tiny, negative and random; whole shifts beyond
// 128 s either side, and the doubles next to them.
TEST(ExactSteps, SecondsOfTheRestAsTheExtendedSum)
{
    std::vector<double> rests = {0.0, -0.0, 1e-300, -1e-300, 6.999999999999999, -6.999999999999999};
    for (int k = -12; k <= 4; ++k) {
        for (const double r : around(std::ldexp(1.0, k))) {
            rests.push_back(r);
            rests.push_back(-r);
        }
    }
    for (int s = 0; s <= 86400; s += 7) {
        for (const double r : {s / 86400.0, 6.0 + s / 86400.0})
            rests.push_back(r);
    }
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> week(0.0, 7.0), small(0.0, 0.01);
    for (int i = 0; i < 20000; ++i)
        rests.push_back(i % 4 == 0 ? small(random) : week(random));
    std::vector<double> shifts = {std::nan(""), 0.0, -0.0, 0.5, -0.5, 18.0 + 0x1p-47};
    for (int k = -140; k <= 140; ++k) {
        shifts.push_back(k);
        if (k % 10 == 0 || std::abs(k) >= 127) {
            for (const double x : around(k))
                shifts.push_back(x);
        }
    }
    int differences = 0;
    std::string first;
    for (const double shift : shifts) {
        for (const double rest : rests) {
            const double expected = reference::toDouble(static_cast<reference::Extended>(rest) * reference::kSecondsPerDay +
                                                        static_cast<reference::Extended>(shift));
            if (!same(timelib::calendar::secondsOfDays(rest, shift), expected)) {
                if (differences++ == 0) first = "rest " + hex(rest) + ", shift " + hex(shift);
            }
        }
    }
    EXPECT_EQ(differences, 0) << "first at " << first;
}

// TT-UTC of a TAI-UTC as the extended sum rounded to double gives it: every whole second from beyond
// -2^15 to beyond 2^15, the doubles next to each, halves and small fractions, the largest offsets,
// signed zeros, infinities, NaN and random values near and far.
TEST(ExactSteps, TtMinusUtcAsTheExtendedSum)
{
    std::vector<double> offsets = {0.0, -0.0, 1e-300, -1e-300, 1e300, -1e300, 2147483648.0, -2147483649.0,
                                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                   std::nan(""), -32.184, 32.184, -32.184000000000005};
    for (int k = -33000; k <= 33000; ++k) {
        for (const double x : around(k))
            offsets.push_back(x);
        offsets.push_back(k + 0.5);
        offsets.push_back(k + 0x1p-47);
    }
    std::mt19937_64 random(13);
    std::uniform_real_distribution<double> near(-100.0, 100.0), far(-1e6, 1e6);
    for (int i = 0; i < 200000; ++i)
        offsets.push_back(i % 2 == 0 ? near(random) : far(random));
    int differences = 0;
    std::string first;
    for (const double x : offsets) {
        const double expected = reference::toDouble(reference::kTtMinusTai + static_cast<reference::Extended>(x));
        if (!same(timelib::ttMinusUtcFor(x), expected)) {
            if (differences++ == 0) first = hex(x);
        }
    }
    EXPECT_EQ(differences, 0) << "first at TAI-UTC " << first;
}

// The count of the dates not after a Julian date, packed, as one at a time: every length a table
// can have, dates in order or not, dates equal to the one sought, and NaN.
TEST(ExactSteps, CountOfTheDatesNotAfterAsOneAtATime)
{
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> date(2441000.0, 2462000.0);
    double dates[timelib::kLeapTableCapacity];
    for (int n = 0; n <= timelib::kLeapTableCapacity; ++n) {
        for (int i = 0; i < n; ++i)
            dates[i] = i % 5 == 4 ? dates[i - 1] : date(random);
        std::vector<double> sought = {std::nan(""), 0.0, 1e300, -1e300};
        for (int i = 0; i < n; ++i)
            sought.push_back(dates[i]);
        for (int i = 0; i < 50; ++i)
            sought.push_back(date(random));
        for (const double jd : sought) {
            int count = 0;
            for (int i = 0; i < n; ++i)
                count += jd >= dates[i] ? 1 : 0;
            ASSERT_EQ(timelib::countNotAfter(dates, n, jd), count) << n << " dates, at " << hex(jd);
        }
    }
}

} // namespace
