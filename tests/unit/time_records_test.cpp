// Calendar arithmetic, the three time records and their result lines.
#include <climits>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "timelib/time_converter.h"
#include "timelib/time_records.h"
#include "unit_support.h"

namespace {

using timelib::GpsTime;
using timelib::ShuttleTime;
using timelib::UtcTime;

// One row of a calendar table: fields handed to set as they stand, the Julian date they must give,
// and a label for the failure message. Two tests share it, one comparing jd exactly and one within
// a tolerance.
struct CalendarCase {
    int year, month, day, hour, minute;
    double second;
    double jd;
    const char* what;
};

// Julian dates that are exact doubles, compared exactly.
const CalendarCase kExactCalendar[] = {
    {1980, 1, 6, 0, 0, 0.0, 2444244.5, "GPS epoch"},
    {2000, 1, 1, 12, 0, 0.0, 2451545.0, "J2000 noon"},
    {2000, 1, 1, 0, 0, 0.0, 2451544.5, "midnight"},
    {2000, 1, 1, 6, 0, 0.0, 2451544.75, "6h"},
    {2000, 1, 1, 18, 0, 0.0, 2451545.25, "18h"},
    {1999, 12, 31, 23, 59, 59.5, 2451544.4999942128, "half a second before 2000"},
    {2000, 2, 29, 6, 30, 15.25, 2451603.7710098377, "leap day with fraction"},
    {2000, 3, 0, 0, 0, 0.0, 2451603.5, "day 0 is the last day of February"},
    {2000, 1, 32, 0, 0, 0.0, 2451575.5, "day 32 of January is 1 February"},
    {2000, 1, 1, 24, 0, 0.0, 2451545.5, "hour 24 is 0h of the next day"},
    {2000, 13, 1, 0, 0, 0.0, 2451910.5, "month 13 is January of the next year"},
    {2000, 0, 1, 0, 0, 0.0, 2451514.5, "month 0 lands on 2 December"},
    {2000, 1, 1, 0, 0, 86400.0, 2451545.5, "a day of seconds"},
    {2000, 1, 1, 0, 0, -86400.0, 2451543.5, "negative seconds"},
    {1999, 3, 7, 0, 0, 0.0, 2451244.5, "1999-03-07"},
    {1999, 1, 1, 0, 0, 0.0, 2451179.5, "1999-01-01"},
    {1582, 10, 15, 12, 0, 0.0, 2299161.0, "first day of the Gregorian reform"},
    {1582, 10, 4, 12, 0, 0.0, 2299150.0, "proleptic: the day before the reform"},
    {1600, 2, 29, 12, 0, 0.0, 2305507.0, "leap day of a century divisible by 400"},
    {1900, 3, 1, 12, 0, 0.0, 2415080.0, "1900 has no 29 February"},
    {0, 1, 1, 12, 0, 0.0, 1721060.0, "year 0"},
    // Truncating division: year -1 is one day off the proleptic calendar (which gives 1720695).
    {-1, 1, 1, 12, 0, 0.0, 1720694.0, "year -1 with truncating division"},
};

// Both entry points, UtcTime::set and TimeValue::calendarToJd, must give the same double, to the
// last bit. Reordering the floating-point steps of the formula can therefore fail here even when
// the date is right. For example, 2000/1/1 6:00 is midnight, 2451544.5, plus a quarter day:
// 2451544.75.
TEST(CalendarToJd, ExactJulianDates)
{
    for (const CalendarCase& c : kExactCalendar) {
        UtcTime u;
        u.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(u.jd, c.jd) << c.what;

        timelib::TimeValue v;
        v.calendarToJd(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(v.jd, c.jd) << c.what;
    }
}

// Out-of-range time fields carry linearly into the neighbouring minutes, hours and days.
TEST(CalendarToJd, TimeFieldsEnterLinearly)
{
    // The first row traced: 30 February 1999 is 2 March, hour 25 makes it 3 March 1:00 (midnight
    // is 2451240.5), 70 minutes make it 2:10 and 75 seconds 2:11:15. These sums are not exact in a
    // double, hence the tolerance below.
    const CalendarCase cases[] = {
        {1999, 2, 30, 25, 70, 75.0, 2451240.5 + (2 * 3600 + 11 * 60 + 15) / 86400.0, "1999-03-03 02:11:15"},
        {2000, 1, 1, -1, 0, 0.0, 2451544.5 - 1 / 24.0, "hour -1"},
        {2000, 1, 1, 0, -1, 0.0, 2451544.5 - 1 / 1440.0, "minute -1"},
        {2000, 1, 1, 0, 0, 60.0, 2451544.5 + 1 / 1440.0, "second 60 is the next minute"},
        {2000, 1, 1, 0, 0, 0.001, 2451544.5 + 0.001 / 86400.0, "one millisecond"},
    };
    for (const CalendarCase& c : cases) {
        UtcTime u;
        u.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // Near 2.45 million a double steps by about 4.7e-10 day, so 1e-9 day allows some two
        // steps, or 86 microseconds. The one-millisecond row adds 1.16e-8 day, more than ten times
        // that, so losing the millisecond would still fail.
        EXPECT_NEAR(u.jd, c.jd, 1e-9) << c.what;
    }
}

// Only jd is worked out from the fields; the fields themselves are not normalised. Month 13, day 0
// and minute 70 come back as given, which the result lines rely on, since they print the stored
// values.
TEST(UtcTime, SetStoresFieldsUnchangedAndGetCopiesThem)
{
    UtcTime u;
    u.set(1999, 13, 0, 25, 70, 75.5);
    int y, mo, d, h, mi;
    double s;
    u.get(y, mo, d, h, mi, s);
    EXPECT_EQ(y, 1999);
    EXPECT_EQ(mo, 13);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(h, 25);
    EXPECT_EQ(mi, 70);
    EXPECT_EQ(s, 75.5);

    u.set(2000, 1, 1, 12, 0, 0.0); // a second set replaces everything
    EXPECT_EQ(u.month, 1);
    EXPECT_EQ(u.jd, 2451545.0);
}

// Every day from 1600 to 2400: the day number advances by one a day, and jdToCalendar gives the date
// back with the time of day within the resolution of a double Julian date (about 20 microseconds).
TEST(CalendarToJd, DayByDayRoundTripThroughJdToCalendar)
{
    auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The day number that begins at noon of the date. It agrees with the exact table above:
    // 1600-02-29 is 59 days later, 2305507. It counts up by one per loop pass, independently of
    // the formula under test.
    long expectedJ = 2305448; // 1600-01-01
    int mismatches = 0;
    // The cap is looked at only between years, so a broken formula finishes the year it is in,
    // perhaps with hundreds of failures, and then stops instead of reporting eight centuries.
    for (int y = 1600; y <= 2400 && mismatches < 5; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int days = monthDays[m - 1] + (m == 2 && leap(y) ? 1 : 0);
            for (int d = 1; d <= days; ++d, ++expectedJ) {
                // The time of day is derived from the day number, so it varies from day to day yet
                // repeats in each run. Day 2305448 gives hour 8, minute 56 and second 44.25. The
                // quarter second keeps the time off whole minutes, where rounding could change the
                // minute.
                const int h = static_cast<int>(expectedJ % 24);
                const int mi = static_cast<int>((expectedJ * 7) % 60);
                const double s = static_cast<double>((expectedJ * 13) % 60) + 0.25;
                UtcTime u;
                u.set(y, m, d, h, mi, s);
                int ry, rmo, rd, rh, rmi;
                double rs;
                // The second argument is the offset from the nearest whole Julian date, which
                // falls at noon: negative in the morning, positive in the afternoon. At 6h it is
                // -0.25, at 18h 0.25.
                timelib::jdToCalendar(u.jd, u.jd - std::round(u.jd), ry, rmo, rd, rh, rmi, rs);
                const double back = rh * 3600.0 + rmi * 60.0 + rs;
                const double sent = h * 3600.0 + mi * 60.0 + s;
                // The civil day starts half a day before its noon, so adding 0.5 and taking the
                // floor gives the day number. Rounding to a double that steps by 40 microseconds
                // costs up to about 20, and 25 leaves a little room.
                const bool ok = std::floor(u.jd + 0.5) == expectedJ && ry == y && rmo == m && rd == d &&
                                std::fabs(back - sent) < 25e-6;
                if (!ok) {
                    ++mismatches;
                    ADD_FAILURE() << y << "-" << m << "-" << d << " " << h << ":" << mi << ":" << s << " jd " << u.jd
                                  << " (day " << expectedJ << ") came back as " << ry << "-" << rmo << "-" << rd << " "
                                  << rh << ":" << rmi << ":" << rs;
                }
            }
        }
    }
}

// Seven days a week and 86400 seconds a day are added to the epoch's 2444244.5, with no leap
// seconds. Week 1042 and 302400 s give 7294 + 3.5 days, so 2451542.0. Week and seconds must stay
// as given, even where the seconds fill a whole week.
TEST(GpsTimeSet, JulianDateOnTheGpsScale)
{
    struct Case {
        int week;
        double seconds;
        double jd;
    };
    const Case cases[] = {
        {0, 0.0, 2444244.5},
        {1042, 302400.0, 2451542.0},
        {-1, 0.0, 2444237.5},
        {0, -86400.0, 2444243.5},
        {1000, 604800.0, 2451251.5},
        {990, 432000.0, 2451179.5},
        // The week product must not overflow 32 bits.
        {INT_MAX, 0.0, 7.0 * INT_MAX + 2444244.5},
        {INT_MIN, 0.0, 7.0 * INT_MIN + 2444244.5},
    };
    for (const Case& c : cases) {
        GpsTime g;
        g.set(c.week, c.seconds);
        EXPECT_EQ(g.jd, c.jd) << c.week << "/" << c.seconds;
        EXPECT_EQ(g.week, c.week);
        EXPECT_EQ(g.seconds, c.seconds);
    }
}

// Second 0 is 0h of 31 December of the year before, so 86400 is 0h of 1 January. For 2000, 129600
// s is a day and a half after 2451543.5, which is noon of 1 January, 2451545.0. Seconds that are
// negative or run past the year are kept as given.
TEST(ShuttleTimeSet, JulianDateFromDayZero)
{
    struct Case {
        int year;
        double seconds;
        double jd;
    };
    const Case cases[] = {
        {2000, 0.0, 2451543.5},       {2000, 86400.0, 2451544.5},    {2000, 31622400.0, 2451909.5},
        {1980, 518400.0, 2444244.5},  {1999, 86400.0, 2451179.5},    {1999, 0.0, 2451178.5},
        {1999, -86400.0, 2451177.5},  {1999, 34560000.0, 2451578.5}, {2000, 129600.0, 2451545.0},
        {1999, 5702400.0, 2451244.5},
    };
    for (const Case& c : cases) {
        ShuttleTime s;
        s.set(c.year, c.seconds);
        EXPECT_EQ(s.jd, c.jd) << c.year << " " << c.seconds;
        int y;
        double sec;
        s.get(y, sec);
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(sec, c.seconds);
    }
}

// The fraction is passed beside jd because it can hold a much finer time of day than the full
// Julian date. The two must belong together: jd less fraction is the whole day number.
struct SplitCase {
    double jd, fraction;
    int year, month, day, hour, minute;
    double second;
    double tolerance; // 0: the second must be exactly this double
    const char* what;
};

// The outputs start at values no row expects together, so a field left unwritten shows up. A zero
// tolerance asks for the exact double; other rows allow for rounding in the fraction itself.
void expectSplit(const SplitCase& c)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = -1;
    timelib::jdToCalendar(c.jd, c.fraction, y, mo, d, h, mi, s);
    EXPECT_EQ(y, c.year) << c.what;
    EXPECT_EQ(mo, c.month) << c.what;
    EXPECT_EQ(d, c.day) << c.what;
    EXPECT_EQ(h, c.hour) << c.what;
    EXPECT_EQ(mi, c.minute) << c.what;
    if (c.tolerance == 0) {
        EXPECT_EQ(s, c.second) << c.what;
    } else {
        EXPECT_NEAR(s, c.second, c.tolerance) << c.what;
    }

    // The converter's operation is the same arithmetic.
    int y2, mo2, d2, h2, mi2;
    double s2;
    timelib::TimeConverter().jdToCalendar(c.jd, c.fraction, y2, mo2, d2, h2, mi2, s2);
    EXPECT_TRUE(y2 == y && mo2 == mo && d2 == d && h2 == h && mi2 == mi && s2 == s) << c.what;
}

// A second less than a nanosecond short of 60 becomes 0 of the next minute, and that may carry on
// into hour and day. The fraction 0.5 - 2^-47 is 0.61 ns short of midnight, so 1999/12/31 23:59
// turns into 2000/1/1 0:00. With 2^-46 the gap is 1.23 ns and the old day stays.
TEST(JdToCalendar, DatesTimesAndCarries)
{
    const double beforeMidnight = std::nextafter(2451545.5, 0.0); // 2451545.4999999995
    const double oneMinute = 2451544.5006944444;                  // the double nearest 2000-01-01 00:01:00
    const double nearlyMinute = 59.9999999995 / 86400;            // 0.5 ns short of a minute after noon
    const double shortMinute = 59.999999998 / 86400;              // 2 ns short: below the carry threshold
    const double aboveCarry = 59.99999999905 / 86400;             // 0.05 ns on either side of the threshold
    const double belowCarry = 59.99999999895 / 86400;
    // In the rows around the threshold jd cannot show the difference, as its steps are about 40
    // microseconds. The second must therefore come from the fraction. Midnight may be written from
    // either side: 2451544 + 0.5 and 2451545 - 0.5 must name the same date.
    const SplitCase cases[] = {
        {2451545.0, 0.0, 2000, 1, 1, 12, 0, 0.0, 0, "noon"},
        {2451545.25, 0.25, 2000, 1, 1, 18, 0, 0.0, 0, "18h"},
        {2451545.75, -0.25, 2000, 1, 2, 6, 0, 0.0, 0, "morning belongs to the next integer"},
        {2451544.5, 0.5, 2000, 1, 1, 0, 0, 0.0, 0, "midnight given as +0.5"},
        {2451544.5, -0.5, 2000, 1, 1, 0, 0, 0.0, 0, "midnight given as -0.5"},
        {2451544.5, 0.5 - std::ldexp(1.0, -47), 2000, 1, 1, 0, 0, 0.0, 0, "all three carries"},
        {2451544.5, 0.5 - std::ldexp(1.0, -46), 1999, 12, 31, 23, 59, 59.99999999877218, 0,
         "1.2 ns short of midnight: no carry"},
        {beforeMidnight, beforeMidnight - 2451545, 2000, 1, 1, 23, 59, 59.99995976686478, 0,
         "the double below midnight"},
        {oneMinute, oneMinute - 2451545, 2000, 1, 1, 0, 0, 59.99999642372131, 0, "a whole minute comes back short"},
        {2451603.7710098377, 2451603.7710098377 - 2451604, 2000, 2, 29, 6, 30, 15.249980986118317, 0,
         "back from 2000-02-29 06:30:15.25"},
        {2451545.0 + nearlyMinute, nearlyMinute, 2000, 1, 1, 12, 1, 0.0, 0, "second carry alone"},
        {2451545.0 + shortMinute, shortMinute, 2000, 1, 1, 12, 0, 59.999999998, 1e-10, "no carry 2 ns short"},
        {2451545.0 + aboveCarry, aboveCarry, 2000, 1, 1, 12, 1, 0.0, 0, "just above the threshold"},
        {2451545.0 + belowCarry, belowCarry, 2000, 1, 1, 12, 0, 59.99999999895, 1e-11, "just below the threshold"},
        // Fliegel-Van Flandern over its whole exact range.
        {2299161.0, 0.0, 1582, 10, 15, 12, 0, 0.0, 0, "J 2299161"},
        {2299150.0, 0.0, 1582, 10, 4, 12, 0, 0.0, 0, "J 2299150"},
        {0.0, 0.0, -4713, 11, 24, 12, 0, 0.0, 0, "J 0"},
        {-68569.0, 0.0, -4900, 3, 1, 12, 0, 0.0, 0, "J -68569"},
        {536802342.0, 0.0, 1465002, 10, 17, 12, 0, 0.0, 0, "J 536802342"},
        {2305507.0, 0.0, 1600, 2, 29, 12, 0, 0.0, 0, "1600-02-29"},
        {2415080.0, 0.0, 1900, 3, 1, 12, 0, 0.0, 0, "1900-03-01"},
    };
    for (const SplitCase& c : cases)
        expectSplit(c);
}

// Ties the literals of the split tests to their sources. Should set round 00:01:00 to another
// double, this fails and shows that the rows built on 2451544.5006944444 no longer stand for a
// real round trip.
TEST(JdToCalendar, OneMinuteDoubleIsTheOneCalendarToJdGives)
{
    UtcTime u;
    u.set(2000, 1, 1, 0, 1, 0.0);
    EXPECT_EQ(u.jd, 2451544.5006944444);
    EXPECT_EQ(std::nextafter(2451545.5, 0.0), 2451545.4999999995);
}

std::string gpsLine(int week, double seconds)
{
    GpsTime g;
    g.set(week, seconds);
    return unit::captureStdout([&] { g.print(); });
}

std::string shuttleLine(int year, double seconds)
{
    ShuttleTime s;
    s.set(year, seconds);
    return unit::captureStdout([&] { s.print(); });
}

std::string utcLineOf(int y, int mo, int d, int h, int mi, double s)
{
    UtcTime u;
    u.set(y, mo, d, h, mi, s);
    return unit::captureStdout([&] { u.print(); });
}

// The line shows the stored fields, with minute and second padded to two digits but not the hour.
// Rounding to three decimals does not carry: 59.9996 prints as 60.000, while 59.9994 prints as
// 59.999.
TEST(Print, UtcLine)
{
    struct Case {
        int y, mo, d, h, mi;
        double s;
        const char* line;
    };
    const Case cases[] = {
        {1980, 1, 6, 0, 0, 0.0, "utc time: 1980/1/6  0:00:00.000\n"},
        {1999, 12, 31, 23, 59, 59.5, "utc time: 1999/12/31  23:59:59.500\n"},
        {2000, 13, 1, 0, 0, 0.0, "utc time: 2000/13/1  0:00:00.000\n"},
        {1999, 7, 4, 9, 5, 5.25, "utc time: 1999/7/4  9:05:05.250\n"},
        {1999, 2, 30, 25, 70, 75.0, "utc time: 1999/2/30  25:70:75.000\n"},
        {1999, 12, 31, 23, 59, 59.9996, "utc time: 1999/12/31  23:59:60.000\n"},
        {1999, 12, 31, 23, 59, 59.9994, "utc time: 1999/12/31  23:59:59.999\n"},
        {-4713, 11, 24, 12, 0, 123.4567, "utc time: -4713/11/24  12:00:123.457\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utcLineOf(c.y, c.mo, c.d, c.h, c.mi, c.s), c.line);
}

// The split carries only within a nanosecond of the minute, but printing rounds at half a
// millisecond. Seconds between the two, such as 59.99996, therefore print as 60.000 with the
// minute unchanged.
TEST(Print, UtcLineOfSplitJulianDates)
{
    struct Case {
        double jd, fraction;
        const char* line;
    };
    const double beforeMidnight = std::nextafter(2451545.5, 0.0);
    const Case cases[] = {
        {2451544.5, 0.5 - std::ldexp(1.0, -46), "utc time: 1999/12/31  23:59:60.000\n"},
        {beforeMidnight, beforeMidnight - 2451545, "utc time: 2000/1/1  23:59:60.000\n"},
        {2451544.5006944444, 2451544.5006944444 - 2451545, "utc time: 2000/1/1  0:00:60.000\n"},
        {2451603.7710098377, 2451603.7710098377 - 2451604, "utc time: 2000/2/29  6:30:15.250\n"},
    };
    for (const Case& c : cases) {
        int y, mo, d, h, mi;
        double s;
        timelib::jdToCalendar(c.jd, c.fraction, y, mo, d, h, mi, s);
        EXPECT_EQ(utcLineOf(y, mo, d, h, mi, s), c.line);
    }
}

// The week is right-aligned in 4 columns and the seconds in 10, with three decimals. Wider values
// push the line out and are not cut: -518401.000 takes 11.
TEST(Print, GpsLine)
{
    EXPECT_EQ(gpsLine(0, 0.0), "gps time:    0      0.000\n");
    EXPECT_EQ(gpsLine(1042, 302400.0), "gps time: 1042 302400.000\n");
    EXPECT_EQ(gpsLine(1000, 13.0), "gps time: 1000     13.000\n");
    EXPECT_EQ(gpsLine(-52, -518401.0), "gps time:  -52 -518401.000\n");
    EXPECT_EQ(gpsLine(12345, 1234567.5), "gps time: 12345 1234567.500\n");
    EXPECT_EQ(gpsLine(1017, 45028.25), "gps time: 1017  45028.250\n");
}

TEST(Print, ShuttleLine)
{
    EXPECT_EQ(shuttleLine(2000, 86400.0), "shuttle time: 2000  86400.000\n");
    EXPECT_EQ(shuttleLine(2000, 31622400.0), "shuttle time: 2000 31622400.000\n");
    EXPECT_EQ(shuttleLine(1999, 5702460.0), "shuttle time: 1999 5702460.000\n");
    EXPECT_EQ(shuttleLine(980, 0.0), "shuttle time:  980      0.000\n");
}

// The edges follow from INT_MAX, 2147483647. 367 x 5851454 is 2147483618 and fits; one year more
// does not. Day 1 of January 2000 is 2451545, so day 2145032103 lands exactly on INT_MAX and the
// next one is past it.
TEST(DayNumberFits, EdgesOfTheThirtyTwoBitSteps)
{
    struct Case {
        int year, month, day;
        bool fits;
    };
    const Case cases[] = {
        {2000, 1, 1, true},           {5851454, 1, 1, true}, // 367 x year is the largest that fits
        {5851455, 1, 1, false},       {-5851454, 1, 1, true},
        {-5851455, 1, 1, false},      {2000, 7809031, 1, true}, // 275 x month
        {2000, 7809032, 1, false},    {2000, -7809031, 1, true},
        {2000, -7809032, 1, false},   {2000, 1, 2145032103, true}, // the day number reaches INT_MAX
        {2000, 1, 2145032104, false}, {2000, 1, INT_MIN, true},
        {5851454, 1, 8562900, true}, // every step fits, only the sum decides
        {5851454, 1, 8562901, false}, {INT_MAX, 1, 1, false},
        {INT_MIN, 1, 1, false},       {2000, INT_MAX, 1, false},
        {2000, INT_MIN, 1, false},    {2000, 1, INT_MAX, false},
        {-4900, 3, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelib::dayNumberFits(c.year, c.month, c.day), c.fits) << c.year << "/" << c.month << "/" << c.day;
    // The box of dates taken without the steps lies where every step fits: its corners do.
    for (const int year : {0, 1000000}) {
        // The step-by-step test is called directly, so the result does not depend on the shortcut
        // whose box is being checked. Anyone widening that box must widen these corners with it.
        for (const int month : {-1000000, 1000000}) {
            for (const int day : {-100000000, 100000000})
                EXPECT_TRUE(timelib::dayNumberFitsByEveryStep(year, month, day)) << year << "/" << month << "/" << day;
        }
    }
}

// Where dayNumberFits holds, the day number is the one of the (truncating) formula: the top of the
// range is exact, far beyond what a double Julian date resolves in days.
TEST(DayNumberFits, LargestDatesStillGiveExactDayNumbers)
{
    // Noon makes the Julian date equal to the day number, so it can be compared as a whole number:
    // 2451545 + 2145032102 is 2147483647.
    UtcTime u;
    u.set(2000, 1, 2145032103, 12, 0, 0.0);
    EXPECT_EQ(u.jd, 2147483647.0);
    u.set(5851454, 1, 1, 12, 0, 0.0);
    EXPECT_EQ(u.jd, 2138920748.0);
}

} // namespace
