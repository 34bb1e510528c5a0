// TT-UTC from the built-in history and the conversions between UTC, GPS and shuttle time.
// The test environment leaves the leap table tried and empty, so only the built-in history applies.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "timelib/time_converter.h"
#include "timelib/time_records.h"

namespace {

using timelib::GpsTime;
using timelib::ShuttleTime;
using timelib::TimeConverter;
using timelib::UtcTime;

// Results near Julian date 2.45 million are good to the resolution of a double Julian date.
constexpr double kSecondsTolerance = 1e-4;
// Tighter than the seconds tolerance because ttMinusUtc returns an offset of some tens of seconds,
// not a difference of Julian dates, so the coarse spacing of doubles near 2.45 million barely
// reaches the result.
constexpr double kOffsetTolerance = 1e-9;

// The neighbouring double towards zero is the last instant before a step that a Julian date can
// hold. Between 2^21 and 2^22 doubles are 2^-31 day apart, so near 2.45 million this is about 40
// microseconds earlier.
double below(double jd) { return std::nextafter(jd, 0.0); }

// Pairs the first instant of a row with the double just below it, so a boundary that is off by one
// comparison (< for <=) fails on one of the two.
TEST(TtMinusUtc, StepsAndSpecialDates)
{
    struct Case {
        double jd;
        double ttMinusUtc;
        const char* what;
    };
    // Expected values are 32.184 plus TAI-UTC. For 1961-08-01, 212 days after MJD 37300, the new
    // row gives 1.372818 + 212 * 0.001296 = 1.64757, hence 33.83157. The row before it gives
    // 1.69757 at the same point, hence 33.88157. From the last row on, the value stays at 32.184 +
    // 32 = 64.184.
    const Case cases[] = {
        {2451179.5, 64.184, "1999-01-01"},
        {below(2451179.5), 63.184, "just before 1999-01-01"},
        {2450630.5, 63.184, "1997-07-01"},
        {below(2450630.5), 62.184, "just before 1997-07-01"},
        {2450083.5, 62.184, "1996-01-01, first open-ended row"},
        {below(2450083.5), 61.184, "just before 1996-01-01"},
        {2437300.5, 33.606818, "start of the history"},
        {below(2437300.5), 32.184, "before the history"},
        {0.0, 32.184, "Julian date 0"},
        {2437512.5, 33.83157, "1961-08-01"},
        {below(2437512.5), 33.88157, "just before 1961-08-01: the history steps down"},
        {2441317.5, 42.184, "1972-01-01"},
        {below(2441317.5), 42.076242, "end of the last linear row"},
        {2444244.5, 51.184, "GPS epoch"},
        {2451545.0, 64.184, "J2000"},
        {1e8, 64.184, "far future"},
        {536800000.0, 64.184, "end of the supported range"},
    };
    const TimeConverter conv;
    for (const Case& c : cases)
        EXPECT_NEAR(conv.ttMinusUtc(c.jd), c.ttMinusUtc, kOffsetTolerance) << c.what;
}

// Every row of the history at its start, in its middle and just before it, from the published
// values: a slip in one row's date, offset, base or rate shows here.
TEST(TtMinusUtc, EveryRowOfTheHistory)
{
    // TAI-UTC from fromJd until the next row's fromJd is offset + (MJD - baseMjd) * rate seconds,
    // with rate in seconds per day. A zero rate marks a constant row, whose baseMjd is not used.
    struct Row {
        double fromJd, offset, baseMjd, rate;
    };
    // Rows must stay in ascending order of fromJd without gaps: the loop takes the end of a row
    // from its successor and the value just before a row from its predecessor.
    const Row rows[] = {
        {2437300.5, 1.422818, 37300, 0.001296},
        {2437512.5, 1.372818, 37300, 0.001296},
        {2437665.5, 1.845858, 37665, 0.0011232},
        {2438334.5, 1.945858, 37665, 0.0011232},
        {2438395.5, 3.24013, 38761, 0.001296},
        {2438486.5, 3.34013, 38761, 0.001296},
        {2438639.5, 3.44013, 38761, 0.001296},
        {2438761.5, 3.54013, 38761, 0.001296},
        {2438820.5, 3.64013, 38761, 0.001296},
        {2438942.5, 3.74013, 38761, 0.001296},
        {2439004.5, 3.84013, 38761, 0.001296},
        {2439126.5, 4.31317, 39126, 0.002592},
        {2439887.5, 4.21317, 39126, 0.002592},
        {2441317.5, 10, 0, 0},
        {2441499.5, 11, 0, 0},
        {2441683.5, 12, 0, 0},
        {2442048.5, 13, 0, 0},
        {2442413.5, 14, 0, 0},
        {2442778.5, 15, 0, 0},
        {2443144.5, 16, 0, 0},
        {2443509.5, 17, 0, 0},
        {2443874.5, 18, 0, 0},
        {2444239.5, 19, 0, 0},
        {2444786.5, 20, 0, 0},
        {2445151.5, 21, 0, 0},
        {2445516.5, 22, 0, 0},
        {2446247.5, 23, 0, 0},
        {2447161.5, 24, 0, 0},
        {2447892.5, 25, 0, 0},
        {2448257.5, 26, 0, 0},
        {2448804.5, 27, 0, 0},
        {2449169.5, 28, 0, 0},
        {2449534.5, 29, 0, 0},
        {2450083.5, 30, 0, 0},
        {2450630.5, 31, 0, 0},
        {2451179.5, 32, 0, 0},
    };
    const int n = sizeof rows / sizeof rows[0];
    // Evaluates row i at whatever date it is given, without checking that the date lies in that
    // row; the loop relies on this to extend a row up to its successor's start. Subtracting
    // 2400000.5 turns the Julian date into the modified one that baseMjd is counted in.
    auto taiMinusUtc = [&](int i, double jd) {
        const Row& r = rows[i];
        return r.rate == 0 ? r.offset : r.offset + (jd - 2400000.5 - r.baseMjd) * r.rate;
    };
    const TimeConverter conv;
    for (int i = 0; i < n; ++i) {
        const double start = rows[i].fromJd;
        EXPECT_NEAR(conv.ttMinusUtc(start), 32.184 + taiMinusUtc(i, start), kOffsetTolerance) << "row " << i + 1;
        // Before the first row TAI-UTC counts as 0, which leaves 32.184 alone. Elsewhere the
        // previous row is evaluated at start, not at below(start); at 0.002592 s a day or less,
        // the 40 microseconds between them change the value by about 1e-12 s, far under the
        // tolerance.
        const double before = i == 0 ? 0.0 : taiMinusUtc(i - 1, start);
        EXPECT_NEAR(conv.ttMinusUtc(below(start)), 32.184 + before, kOffsetTolerance) << "before row " << i + 1;
        // The middle catches what the two boundary checks cannot. At 2437665.5 the old row reaches
        // 1.372818 + 365 * 0.001296 = 1.845858, exactly the new row's offset, so only the rate
        // changes there and either row passes at the boundary. The last row has no end, so a date
        // 10000 days on stands for its middle.
        const double middle = i + 1 < n ? (start + rows[i + 1].fromJd) / 2 : start + 10000;
        EXPECT_NEAR(conv.ttMinusUtc(middle), 32.184 + taiMinusUtc(i, middle), kOffsetTolerance)
            << "middle of row " << i + 1;
    }
}

// The calendar fields go to UtcTime::set as they are and may lie outside their usual ranges. The
// expected seconds may be negative or exceed 604800, because the week is not adjusted after
// GPS-UTC is added.
struct UtcToGpsCase {
    int year, month, day, hour, minute;
    double second;
    int week;
    double seconds;
};

TEST(UtcToGps, WeeksAndSeconds)
{
    // The week is the whole weeks from 1980-01-06 to the UTC date, cut towards zero, and the
    // seconds are the rest plus GPS-UTC. So 1999-01-02 23:59:50 is 6 * 86400 + 86390 + 13 = 604803
    // in week 990, and 1979-12-31, six days before the epoch, is week 0 with -518400 - 1. The odd
    // date 1999-02-30 25:70:75 means 3 March 02:11:15, three days into week 999: 259200 + 7875 +
    // 13 = 267088.
    const UtcToGpsCase cases[] = {
        {1999, 1, 1, 0, 0, 0.0, 990, 432013},
        {1999, 1, 2, 23, 59, 50.0, 990, 604803}, // beyond a full week, the week stays
        {1980, 1, 6, 0, 0, 0.0, 0, 0},
        {1980, 1, 1, 0, 0, 0.0, 0, -432000},
        {1979, 12, 31, 0, 0, 0.0, 0, -518401}, // GPS-UTC is -1 s
        {1979, 12, 30, 0, 0, 0.0, -1, -1},
        {1979, 1, 1, 0, 0, 0.0, -52, -518401},
        {1998, 12, 31, 23, 59, 59.0, 990, 432011},
        {1998, 12, 31, 23, 59, 60.0, 990, 432013}, // second 60 is 1999-01-01 0h
        {1999, 3, 7, 0, 0, 0.0, 1000, 13},
        {1999, 3, 7, 0, 1, 0.0, 1000, 73},
        {2000, 1, 1, 12, 0, 0.0, 1042, 561613},
        {1999, 7, 4, 12, 30, 15.25, 1017, 45028.25},
        {1999, 2, 30, 25, 70, 75.0, 999, 267088},
        {1999, 12, 31, 23, 59, 60.0, 1042, 518413},
        {1960, 1, 1, 0, 0, 0.0, -1044, -172819}, // before the history: GPS-UTC -19 s
    };
    const TimeConverter conv;
    for (const UtcToGpsCase& c : cases) {
        UtcTime u;
        u.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        GpsTime g;
        conv.utcToGps(u, g);
        EXPECT_EQ(g.week, c.week) << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
        EXPECT_NEAR(g.seconds, c.seconds, kSecondsTolerance)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
        // The record's jd is the one GpsTime::set gives for its fields.
        GpsTime again;
        again.set(g.week, g.seconds);
        // Compared exactly, so a jd carried over from an intermediate step of the conversion fails
        // here even if it differs by one bit from the one set computes.
        EXPECT_EQ(g.jd, again.jd);
    }
}

// In expectUtc the week and seconds serve just to label a failure; the calendar fields are what it
// compares.
struct GpsToUtcCase {
    int week;
    double seconds;
    int year, month, day, hour, minute;
    double second;
};

// The fields down to the minute must match exactly and just the second has a tolerance. A result a
// few microseconds short of a full minute therefore has to be expected as second 60 of the minute
// before, not as second 0 of the next. The last check requires jd to be exactly what set gives for
// the returned fields.
void expectUtc(const UtcTime& u, const GpsToUtcCase& c)
{
    const std::string at = std::to_string(c.week) + "/" + std::to_string(c.seconds);
    EXPECT_EQ(u.year, c.year) << at;
    EXPECT_EQ(u.month, c.month) << at;
    EXPECT_EQ(u.day, c.day) << at;
    EXPECT_EQ(u.hour, c.hour) << at;
    EXPECT_EQ(u.minute, c.minute) << at;
    EXPECT_NEAR(u.second, c.second, kSecondsTolerance) << at;
    UtcTime fromFields;
    fromFields.set(u.year, u.month, u.day, u.hour, u.minute, u.second);
    EXPECT_EQ(u.jd, fromFields.jd) << at;
}

TEST(GpsToUtc, CalendarOfGpsInstants)
{
    // GPS-UTC is 12 s before 1999 and 13 s after. 432011 - 12 = 431999 is still 23:59:59 on 31
    // December, and 432013 - 13 = 432000 is 0h. For 432012 neither offset is consistent: less 12
    // it reaches 0h, where 13 already applies, and less 13 it falls back to where 12 applies. It
    // is expected as 0h.
    const GpsToUtcCase cases[] = {
        {0, 0, 1980, 1, 6, 0, 0, 0},
        // The step of 1999-01-01: TT-UTC is taken at the UTC instant.
        {990, 431999, 1998, 12, 31, 23, 59, 47},
        {990, 432000, 1998, 12, 31, 23, 59, 48},
        {990, 432011, 1998, 12, 31, 23, 59, 59},
        {990, 432012, 1999, 1, 1, 0, 0, 0}, // the inserted second
        {990, 432013, 1999, 1, 1, 0, 0, 0},
        {990, 432014, 1999, 1, 1, 0, 0, 1},
        // The step of 1997-07-01 (GPS-UTC 11 s before it).
        {912, 172799, 1997, 6, 30, 23, 59, 48},
        {912, 172810, 1997, 6, 30, 23, 59, 59},
        {912, 172811, 1997, 7, 1, 0, 0, 0},
        {912, 172812, 1997, 7, 1, 0, 0, 0},
        // The step of 1981-07-01 (GPS-UTC 0 before it).
        {77, 259199, 1981, 6, 30, 23, 59, 59},
        {77, 259200, 1981, 7, 1, 0, 0, 0},
        {77, 259201, 1981, 7, 1, 0, 0, 0},
        // Before 1980 GPS is behind UTC.
        {-52, -518401, 1979, 1, 1, 0, 0, 0},
        {-52, -518402, 1978, 12, 31, 23, 59, 59},
        {1000, 0, 1999, 3, 6, 23, 59, 47},
        {1000, 13, 1999, 3, 7, 0, 0, 0},
        {1000, 73, 1999, 3, 7, 0, 0, 60}, // a whole minute comes back just short of it
        {1000, -1, 1999, 3, 6, 23, 59, 46},
        {1000, 604800, 1999, 3, 13, 23, 59, 47},
        {1042, 345678.25, 1999, 12, 30, 0, 1, 5.25},
        {1042, 518412.5, 1999, 12, 31, 23, 59, 59.5},
        {1042, 518413, 2000, 1, 1, 0, 0, 0},
        {1042, 561613, 2000, 1, 1, 12, 0, 0},
    };
    const TimeConverter conv;
    for (const GpsToUtcCase& c : cases) {
        GpsTime g;
        g.set(c.week, c.seconds);
        UtcTime u;
        conv.gpsToUtc(g, u);
        expectUtc(u, c);
    }
}

// Uses exact comparison where the other tests allow a tolerance: 0h is a Julian date ending in .5,
// which a double holds exactly, and an error of one bit would turn it into 23:59:59.99 of the day
// before.
TEST(GpsToUtc, MidnightResultsAreExact)
{
    struct Case {
        int week;
        double seconds, jd;
    };
    // For example 990 weeks and 432013 - 13 = 432000 s make 6930 + 5 days, and 2444244.5 + 6935 =
    // 2451179.5.
    const Case cases[] = {
        {0, 0, 2444244.5}, {990, 432013, 2451179.5}, {1000, 13, 2451244.5}, {1042, 518413, 2451544.5}};
    const TimeConverter conv;
    for (const Case& c : cases) {
        GpsTime g;
        g.set(c.week, c.seconds);
        UtcTime u;
        conv.gpsToUtc(g, u);
        EXPECT_EQ(u.jd, c.jd) << c.week << "/" << c.seconds;
        EXPECT_EQ(u.second, 0.0) << c.week << "/" << c.seconds;
    }
}

// Whole-second TAI-UTC steps of the built-in history: 0h UTC of the first day of each.
struct Step {
    int year, month;
};
// 1972-01-01 is left out because the step there is not a whole second: the linear row ends at
// 9.892242 and the next value is 10. The entries match the constant rows from 11 to 32 in
// EveryRowOfTheHistory, so a new step belongs in both tables.
const Step kWholeSecondSteps[] = {
    {1972, 7}, {1973, 1}, {1974, 1}, {1975, 1}, {1976, 1}, {1977, 1}, {1978, 1}, {1979, 1},
    {1980, 1}, {1981, 7}, {1982, 7}, {1983, 7}, {1985, 7}, {1988, 1}, {1990, 1}, {1991, 1},
    {1992, 7}, {1993, 7}, {1994, 7}, {1996, 1}, {1997, 7}, {1999, 1},
};

// Around every whole-second step a UTC time goes to GPS and back unchanged, and the GPS seconds
// advance by one a second except across the step, where the inserted second is skipped.
TEST(GpsToUtc, UtcSurvivesTheTripThroughGpsAroundEveryStep)
{
    const TimeConverter conv;
    for (const Step& s : kWholeSecondSteps) {
        double previousGps = 0;
        for (int k = -30; k <= 30; ++k) {
            UtcTime u;
            // k goes in as the seconds field, so a negative k relies on set accepting it and
            // reaching back into the day before: -1 is 23:59:59.
            u.set(s.year, s.month, 1, 0, 0, k);
            GpsTime g;
            conv.utcToGps(u, g);
            UtcTime back;
            conv.gpsToUtc(g, back);
            // Compares instants through jd, not fields, since a time may come back as second 60 of
            // one minute instead of second 0 of the next.
            EXPECT_NEAR((back.jd - u.jd) * 86400, 0.0, kSecondsTolerance)
                << s.year << "-" << s.month << "-01 0h " << (k < 0 ? "" : "+") << k << " s";
            // Week and seconds are joined into one running count, so the differences below hold
            // even if the week number changes between two values of k.
            const double gpsSeconds = g.week * 604800.0 + g.seconds;
            if (k > -30) {
                // From k = -1 to k = 0 the offset grows by one as well, giving 2: for 1999-01-01
                // the GPS seconds go from 432011 to 432013. The first k has no predecessor to
                // compare with.
                EXPECT_NEAR(gpsSeconds - previousGps, k == 0 ? 2.0 : 1.0, kSecondsTolerance)
                    << s.year << "-" << s.month << " at " << k << " s";
            }
            previousGps = gpsSeconds;
        }
    }
}

// Where GPS is ahead of UTC the GPS second that no UTC time maps to shows as 0h of the new day.
TEST(GpsToUtc, InsertedSecondShowsAsTheStartOfTheNewDay)
{
    const TimeConverter conv;
    for (const Step& s : kWholeSecondSteps) {
        if (s.year < 1981) continue; // from 1981-07 on GPS-UTC is not negative before the step
        UtcTime last;
        last.set(s.year, s.month, 1, 0, 0, -1.0);
        GpsTime g;
        conv.utcToGps(last, g);
        GpsTime inserted;
        // One second past the last UTC second before the step, for example 990/432012 after
        // 990/432011. The seconds are raised without touching the week, as set takes values beyond
        // a full week.
        inserted.set(g.week, g.seconds + 1);
        UtcTime u;
        conv.gpsToUtc(inserted, u);
        UtcTime start;
        start.set(s.year, s.month, 1, 0, 0, 0.0);
        EXPECT_NEAR((u.jd - start.jd) * 86400, 0.0, kSecondsTolerance) << s.year << "-" << s.month;
    }
}

// Within the drifting rows before 1972 the trip there and back loses nothing measurable either.
TEST(GpsToUtc, RoundTripInTheLinearRows)
{
    // The dates fall in five different drifting rows, the last on the final day before the
    // constant rows begin. The drift is 1.1 to 2.6 ms a day, so an offset taken a day off in just
    // one direction would exceed the tolerance.
    const int dates[][3] = {{1961, 3, 15}, {1962, 6, 1}, {1964, 2, 29}, {1966, 5, 5}, {1969, 7, 20}, {1971, 12, 31}};
    const TimeConverter conv;
    for (const auto& d : dates) {
        UtcTime u;
        u.set(d[0], d[1], d[2], 13, 27, 41.5);
        GpsTime g;
        conv.utcToGps(u, g);
        UtcTime back;
        conv.gpsToUtc(g, back);
        EXPECT_NEAR((back.jd - u.jd) * 86400, 0.0, kSecondsTolerance) << d[0] << "-" << d[1] << "-" << d[2];
    }
}

TEST(GpsToShuttle, YearAndSecondsSinceDayZero)
{
    struct Case {
        int week;
        double seconds;
        int year;
        double shuttleSeconds;
        bool exact; // the UTC instant is 0h, so the seconds are a whole number of days
    };
    // Shuttle seconds count from 0h of 31 December of the year before, so 1 January 0h is 86400,
    // not 0. 1980-01-06 gives 6 * 86400 = 518400, and the last second of 1998 gives 365 * 86400 +
    // 86399 = 31622399. Both 432012 and 432013 give 86400, since the inserted second shows as 0h.
    const Case cases[] = {
        {0, 0, 1980, 518400, true},
        {990, 432013, 1999, 86400, true},
        {990, 432012, 1999, 86400, true},
        {990, 432011, 1998, 31622399, false}, // day 365 at 23:59:59
        {1000, 0, 1999, 5702387, false},
        {1000, 13, 1999, 5702400, true},
        {1000, 73, 1999, 5702460, false},
        {1000, -1, 1999, 5702386, false},
        {1000, 604800, 1999, 6307187, false},
        {1042, 345678.25, 1999, 31449665.25, false},
        {1042, 518412.5, 1999, 31622399.5, false},
        {1042, 518413, 2000, 86400, true},
        {1042, 561613, 2000, 129600, false},
        {1095, 86412.5, 2000, 31708799.5, false}, // 2000-12-31 is day 366 of a leap year
        {1095, 86413, 2001, 86400, true},
    };
    const TimeConverter conv;
    for (const Case& c : cases) {
        GpsTime g;
        g.set(c.week, c.seconds);
        ShuttleTime s;
        conv.gpsToShuttle(g, s);
        EXPECT_EQ(s.year, c.year) << c.week << "/" << c.seconds;
        // A whole number of days must come out without rounding error; the other cases pass
        // through a fraction of a day in the Julian date and are held to the tolerance.
        if (c.exact) {
            EXPECT_EQ(s.seconds, c.shuttleSeconds) << c.week << "/" << c.seconds;
        } else {
            EXPECT_NEAR(s.seconds, c.shuttleSeconds, kSecondsTolerance) << c.week << "/" << c.seconds;
        }
        ShuttleTime fromFields;
        fromFields.set(s.year, s.seconds);
        EXPECT_EQ(s.jd, fromFields.jd);
    }
}

TEST(ShuttleConversions, ToUtcAndToGps)
{
    struct Case {
        int year;
        double seconds;
        int uy, um, ud, uh, umi;
        double us;
        int week;
        double gpsSeconds;
    };
    // The input seconds need not lie within the given year. Day 400 of 1999 is 2000-02-04, and a
    // negative day goes back past 31 December. GPS-UTC follows the resulting date, not the shuttle
    // year: 1999 with 0 s is 31 December 1998, so 4 * 86400 + 12 = 345612, while one day later the
    // offset is 13.
    const Case cases[] = {
        {1999, 86400, 1999, 1, 1, 0, 0, 0, 990, 432013},
        {1999, 0, 1998, 12, 31, 0, 0, 0, 990, 345612},
        {1999, -86400, 1998, 12, 30, 0, 0, 0, 990, 259212},
        {1999, 34560000, 2000, 2, 4, 0, 0, 0, 1047, 432013},
        {2000, 129600, 2000, 1, 1, 12, 0, 0, 1042, 561613},
        {1999, 16029015.25, 1999, 7, 4, 12, 30, 15.25, 1017, 45028.25},
        {1999, 5702400, 1999, 3, 7, 0, 0, 0, 1000, 13},
        {1999, 5702460, 1999, 3, 7, 0, 0, 60, 1000, 73}, // the whole minute comes back short
        {1999, 31622399.5, 1999, 12, 31, 23, 59, 59.5, 1042, 518412.5},
        {1980, 518400, 1980, 1, 6, 0, 0, 0, 0, 0},
    };
    const TimeConverter conv;
    for (const Case& c : cases) {
        ShuttleTime s;
        s.set(c.year, c.seconds);
        UtcTime u;
        conv.shuttleToUtc(s, u);
        // The two zeros fill the GPS week and seconds, which expectUtc puts in its message but
        // does not compare.
        expectUtc(u, {0, 0, c.uy, c.um, c.ud, c.uh, c.umi, c.us});
        GpsTime g;
        conv.shuttleToGps(s, g);
        EXPECT_EQ(g.week, c.week) << c.year << " " << c.seconds;
        EXPECT_NEAR(g.seconds, c.gpsSeconds, kSecondsTolerance) << c.year << " " << c.seconds;
    }
}

TEST(ShuttleConversions, MidnightIsExact)
{
    const TimeConverter conv;
    ShuttleTime s;
    // Day 1 of 1999 is the first instant after a step, so the slightest error downwards would pick
    // the offset of 12 s instead of 13 and move the GPS seconds by a whole second.
    s.set(1999, 86400);
    UtcTime u;
    conv.shuttleToUtc(s, u);
    EXPECT_EQ(u.jd, 2451179.5);
    EXPECT_EQ(u.second, 0.0);
    GpsTime g;
    conv.shuttleToGps(s, g);
    EXPECT_EQ(g.week, 990);
    EXPECT_EQ(g.seconds, 432013.0);
}

} // namespace
