// Bit-exact results of the library's arithmetic for arbitrary inputs. The expected doubles were
// worked out independently with exact rational arithmetic, rounding each intermediate to a 64-bit
// significand and each stored value to a double, nearest-even, as the library's numeric rules say.
// A change of grouping, of precision or of a constant's rounding shows here even where it moves a
// result by a single unit in the last place, which the tolerance-based tests let pass.
#include <gtest/gtest.h>

#include "timelib/time_converter.h"
#include "timelib/time_records.h"

namespace {

using timelib::GpsTime;
using timelib::ShuttleTime;
using timelib::TimeConverter;
using timelib::UtcTime;

// Runs fixed inputs through the records' set functions and the converter, and compares the results
// exactly; hexadecimal literals keep decimal rounding out of the tables. The set tests go from
// fields to a Julian date. The conversion tests write only the jd of the input record and check
// the fields and the jd of the output. Their inputs are largely the Julian dates that the set
// tests expect, so a changed value may have to be changed in both places. The offsets are those of
// the built-in history, with no table entries in force.
TEST(ReferenceVectors, CalendarToJd)
{
    struct Case {
        int year, month, day, hour, minute;
        double second, jd;
    };
    // Day 0 of September 2005 is a valid input and means 31 August: the expected date is about
    // 2453614.37, and 31 August begins at 2453613.5.
    const Case cases[] = {
        {1967, 9, 4, 6, 12, 0x1.151415ace082cp+5, 0x1.29d1ce11e33c6p+21},
        {2005, 9, 0, 20, 54, 0x1.04e732b372478p+4, 0x1.2b8372f7da6aap+21},
        {1951, 6, 13, 11, 0, 0x1.29aecda1bc3ecp+5, 0x1.291897ab8c76fp+21},
        {1952, 6, 6, 3, 34, 0x1.2af4e35b9d260p+2, 0x1.2923cd30775e2p+21},
        {1975, 11, 21, 17, 4, 0x1.807f38e32a285p+5, 0x1.2a2f91b17eab9p+21}, // left-to-right sums matter
        {1988, 6, 4, 3, 54, 0x1.af272a1d6d4cep+5, 0x1.2abea54e13d66p+21},
    };
    for (const Case& c : cases) {
        UtcTime u;
        u.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(u.jd, c.jd) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(ReferenceVectors, RecordSets)
{
    struct Gps {
        int week;
        double seconds, jd;
    };
    // Seconds may exceed the 604800 of a week: the second and fourth rows have about 656217 and
    // 678602, and the excess simply runs on into the next week.
    const Gps gps[] = {
        {1568, 0x1.8dd616e978d50p+17, 0x1.2bb5b6dc4251ap+21},
        {1321, 0x1.406b11ce61d6ep+19, 0x1.2b7fd8c2c3482p+21},
        {930, 0x1.4e43ea4dd2f1bp+18, 0x1.2b2a33b17c3c8p+21},
        {1855, 0x1.4b5939c7c1e5ap+19, 0x1.2bf4aad5604a5p+21},
    };
    for (const Gps& c : gps) {
        GpsTime g;
        g.set(c.week, c.seconds);
        EXPECT_EQ(g.jd, c.jd) << c.week;
    }
    struct Shuttle {
        int year;
        double seconds, jd;
    };
    // The seconds count from 0h on 31 December of the year before, so 1 January begins at 86400.
    const Shuttle shuttle[] = {
        {2017, 0x1.69e2070e96357p+19, 0x1.2c05109fac625p+21},
        {1958, 0x1.0834c2bfc208bp+19, 0x1.29638e19ef135p+21},
        {1983, 0x1.7e7028e2ea5a6p+24, 0x1.2a89c4b0f2096p+21},
        {2009, 0x1.fc4ea96f17704p+23, 0x1.2baf823dee5a9p+21},
    };
    for (const Shuttle& c : shuttle) {
        ShuttleTime s;
        s.set(c.year, c.seconds);
        EXPECT_EQ(s.jd, c.jd) << c.year;
    }
}

TEST(ReferenceVectors, TtMinusUtc)
{
    struct Case {
        double jd, ttMinusUtc;
    };
    // Rows between 1961 and 1972 include a drift. At 2437512.5, 212 days after the origin of that
    // row, TAI-UTC is 1.372818 + 212 x 0.001296 = 1.64757, and adding 32.184 gives 33.83157. Half
    // a day before the history starts, TAI-UTC counts as 0 and 32.184 is left.
    const Case cases[] = {
        {0x1.2afee1eeecdcfp+21, 0x1.e178d4fdf3b64p+5},
        {0x1.2aa1c5e7c4d6ap+21, 0x1.b978d4fdf3b64p+5},
        {0x1.2b391f4a4f9c8p+21, 0x1.00bc6a7ef9db2p+6},
        {0x1.2b2417b002e4ep+21, 0x1.f178d4fdf3b64p+5},
        {0x1.29b0ce347aa29p+21, 0x1.1c2a9cf85ef5bp+5},
        {0x1.29ec61f085bc3p+21, 0x1.417cf0ede66f2p+5},
        // The decimals of the documented steps are the nearest doubles.
        {2451179.5, 64.184},
        {2444244.5, 51.184},
        {2441317.5, 42.184},
        {2437512.5, 33.83157},
        {2437300.5, 33.606818},
        {2437300.0, 32.184},
    };
    const TimeConverter conv;
    for (const Case& c : cases)
        EXPECT_EQ(conv.ttMinusUtc(c.jd), c.ttMinusUtc) << c.jd;
}

TEST(ReferenceVectors, UtcToGps)
{
    struct Case {
        double jd;
        int week;
        double seconds;
    };
    // Before the GPS epoch the week is cut towards zero and the seconds turn negative. The first
    // row lies about 4506.74 days before it: week -643, and a rest of -5.74 days. That is about
    // -496045.4 s, to which GPS-UTC of that date adds about -13.1 s.
    const Case cases[] = {
        {0x1.29d1ce11e33c6p+21, -643, -0x1.e46e9dedbae03p+18},
        {0x1.2b8372f7da6aap+21, 1338, 0x1.46a1539c8f800p+18},
        {0x1.291897ab8c76fp+21, -1490, -0x1.2acf728994c00p+18},
        {0x1.2923cd30775e2p+21, -1439, -0x1.38732a168d000p+17},
    };
    const TimeConverter conv;
    for (const Case& c : cases) {
        UtcTime u;
        u.jd = c.jd; // a conversion reads only the jd of its input
        GpsTime g;
        conv.utcToGps(u, g);
        EXPECT_EQ(g.week, c.week) << c.jd;
        EXPECT_EQ(g.seconds, c.seconds) << c.jd;
    }
}

struct CalendarResult {
    double jd; // of the input record
    int year, month, day, hour, minute;
    double second, utcJd;
};

void expectResult(const UtcTime& u, const CalendarResult& c)
{
    // Each check names the input's Julian date, which tells the failing row apart, since the
    // helper serves two tests.
    EXPECT_EQ(u.year, c.year) << c.jd;
    EXPECT_EQ(u.month, c.month) << c.jd;
    EXPECT_EQ(u.day, c.day) << c.jd;
    EXPECT_EQ(u.hour, c.hour) << c.jd;
    EXPECT_EQ(u.minute, c.minute) << c.jd;
    EXPECT_EQ(u.second, c.second) << c.jd;
    // The jd set along with the fields: for GPS input it is earlier or later than the input by
    // GPS-UTC, for shuttle input it comes back unchanged.
    EXPECT_EQ(u.jd, c.utcJd) << c.jd;
}

TEST(ReferenceVectors, GpsToUtcAndShuttle)
{
    struct Case {
        CalendarResult utc;
        double shuttleSeconds;
    };
    const Case cases[] = {
        {{0x1.2bb5b6dc4251ap+21, 2010, 1, 26, 8, 34, 0x1.396e973800000p+5, 0x1.2bb5b6dbf36edp+21},
         0x1.15fcf96e97380p+21},
        {{0x1.2b7fd8c2c3482p+21, 2005, 5, 8, 14, 16, 0x1.5c7390f800000p+5, 0x1.2b7fd8c274655p+21},
         0x1.5311971ce43e0p+23},
        {{0x1.2b2a33b17c3c8p+21, 1997, 11, 5, 23, 4, 0x1.1d49bab000000p+5, 0x1.2b2a33b1336b2p+21},
         0x1.98a403a937560p+24},
        {{0x1.2bf4aad5604a5p+21, 2015, 8, 2, 20, 29, 0x1.8671f34000000p+5, 0x1.2bf4aad511678p+21},
         0x1.1b413cce3e680p+24},
        // In the drifting rows: the offset's division by 86400 is a multiplication by its reciprocal.
        {{0x1.29f4c7326336dp+21, 1970, 9, 27, 9, 35, 0x1.20368cd000000p+5, 0x1.29f4c732a1b9ep+21},
         0x1.647be806d19a0p+24},
    };
    // The 2015 row shows which offset applies: week 1855 and about 678601.8 s is 20:30:01.8 on the
    // GPS scale, and the expected UTC is 20:29:48.8. The 13 s between them are the built-in 32 s
    // less 19 s.
    const TimeConverter conv;
    for (const Case& c : cases) {
        GpsTime g;
        g.jd = c.utc.jd;
        UtcTime u;
        conv.gpsToUtc(g, u);
        expectResult(u, c.utc);
        ShuttleTime s;
        conv.gpsToShuttle(g, s);
        // The shuttle record must carry the year of the UTC date, not one taken from the GPS
        // scale.
        EXPECT_EQ(s.year, c.utc.year) << c.utc.jd;
        EXPECT_EQ(s.seconds, c.shuttleSeconds) << c.utc.jd;
    }
}

TEST(ReferenceVectors, ShuttleToUtc)
{
    // The first row undoes the 2017 record above: 741136.2 s are 8 days and 49936.2 s, and 8 days
    // after 31 December is 8 January, at 13:52:16.2.
    const CalendarResult cases[] = {
        {0x1.2c05109fac625p+21, 2017, 1, 8, 13, 52, 0x1.038738f000000p+4, 0x1.2c05109fac625p+21},
        {0x1.29638e19ef135p+21, 1958, 1, 6, 6, 18, 0x1.c2bfd7e000000p+3, 0x1.29638e19ef135p+21},
        {0x1.2a89c4b0f2096p+21, 1983, 10, 17, 2, 4, 0x1.8e2eb82000000p+4, 0x1.2a89c4b0f2096p+21},
        {0x1.2baf823dee5a9p+21, 2009, 7, 11, 18, 43, 0x1.05bc64d800000p+5, 0x1.2baf823dee5a9p+21},
    };
    const TimeConverter conv;
    for (const CalendarResult& c : cases) {
        ShuttleTime s;
        s.jd = c.jd;
        UtcTime u;
        conv.shuttleToUtc(s, u);
        expectResult(u, c);
    }
}

} // namespace
