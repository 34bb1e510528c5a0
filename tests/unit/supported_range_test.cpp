// Which inputs the programs accept: Julian dates from kMinSupportedJd (never below 1) to 536800000,
// in the input's own scale.
#include <climits>
#include <cmath>
#include <limits>

#include <random>

#include <gtest/gtest.h>

#include "timelib/supported_range.h"
#include "timelib/time_records.h"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using timelib::kMaxSupportedJd;
using timelib::kMinSupportedJd;

// The first whole Julian date that is accepted.
const int kFirstDay = static_cast<int>(std::ceil(kMinSupportedJd));

TEST(SupportedRange, Bounds)
{
    EXPECT_GE(kMinSupportedJd, 1.0);
    EXPECT_LT(kMinSupportedJd, 10.0);
    EXPECT_EQ(kMaxSupportedJd, 536800000.0);
}

TEST(SupportedRange, JulianDateBounds)
{
    struct Case {
        double jd;
        bool supported;
    };
    const Case cases[] = {
        {kMinSupportedJd, true},
        {std::nextafter(kMinSupportedJd, 0.0), false},
        {2451545.0, true},
        {536800000.0, true},
        {std::nextafter(536800000.0, 1e9), false},
        {std::nextafter(1.0, 0.0), false},
        {0.0, false},
        {-1e9, false},
        {kNan, false},
        {kInf, false},
        {-kInf, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelib::jdSupported(c.jd), c.supported) << c.jd;
}

TEST(SupportedRange, Calendar)
{
    struct Case {
        int year, month, day, hour, minute;
        double second;
        bool supported;
    };
    const Case cases[] = {
        {2000, 1, 1, 0, 0, 0.0, true},
        {1999, 2, 30, 25, 70, 75.0, true}, // out-of-range fields are still instants
        {2000, 13, 0, -1, 0, -1.0, true},
        {2000, 1, kFirstDay - 2451544, 12, 0, 0.0, true}, // Julian date kFirstDay
        {2000, 1, kFirstDay - 2451545, 12, 0, 0.0, false},
        {2000, 1, -2451544, 12, 0, 0.0, false}, // Julian date 0
        {2000, 1, 534348456, 12, 0, 0.0, true}, // Julian date 536800000
        {2000, 1, 534348457, 12, 0, 0.0, false},
        {-4713, 11, 24, 12, 0, 0.0, false},
        {-10000, 1, 1, 0, 0, 0.0, false},
        {1460000, 1, 1, 0, 0, 0.0, true},
        {1470000, 1, 1, 0, 0, 0.0, false},
        {5851455, 1, 1, 0, 0, 0.0, false},  // the day number does not fit 32 bits
        {11761222, 1, 1, 0, 0, 0.0, false}, // wrapped to 32 bits it would look like late 2000
        {2000, 7809032, 1, 0, 0, 0.0, false},
        {2000, 1, INT_MAX, 0, 0, 0.0, false},
        {INT_MIN, 1, 1, 0, 0, 0.0, false},
        {2000, 1, 1, 0, 0, kNan, false},
        {2000, 1, 1, 0, 0, kInf, false},
        {2000, 1, 1, 0, 0, -kInf, false},
        {2000, 1, 1, 0, 0, 1e300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelib::calendarSupported(c.year, c.month, c.day, c.hour, c.minute, c.second), c.supported)
            << c.year << "/" << c.month << "/" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST(SupportedRange, Gps)
{
    struct Case {
        int week;
        double seconds;
        bool supported;
    };
    const Case cases[] = {
        {0, 0.0, true},         {990, 432012.0, true}, {-52, -518401.0, true}, {1000, 604800.0 * 10, true},
        {-349177, 0.0, true},  // Julian date 5.5
        {-349178, 0.0, false}, // Julian date -1.5
        {76336536, 0.0, true}, // Julian date 536799996.5
        {76336537, 0.0, false}, {INT_MAX, 0.0, false}, {INT_MIN, 0.0, false},  {0, kNan, false},
        {0, kInf, false},       {0, -kInf, false},     {0, 1e300, false},      {0, -1e300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelib::gpsSupported(c.week, c.seconds), c.supported) << c.week << "/" << c.seconds;
}

TEST(SupportedRange, Shuttle)
{
    struct Case {
        int year;
        double seconds;
        bool supported;
    };
    const Case cases[] = {
        {2000, 0.0, true},
        {1999, 34560000.0, true},
        {1999, -86400.0, true},
        {1, 0.0, true},
        {2000, 86400.0 * (kFirstDay - 2451543), true},  // Julian date kFirstDay + 0.5
        {2000, 86400.0 * (kFirstDay - 2451544), false}, // Julian date kFirstDay - 0.5
        {2000, -86400.0 * 2451543, false},              // Julian date 0.5
        {1464996, 0.0, true},                           // Julian date 536799860.5
        {1464997, 0.0, false},                          // Julian date 536800226.5
        {2000, 86400.0 * 600000000, false},
        {11761223, 0.0, false}, // the day number of 31 December of the year before does not fit
        {INT_MIN, 0.0, false},  // the year before cannot be formed
        {INT_MIN + 1, 0.0, false},
        {INT_MAX, 0.0, false},
        {2000, kNan, false},
        {2000, kInf, false},
        {2000, -kInf, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timelib::shuttleSupported(c.year, c.seconds), c.supported) << c.year << " " << c.seconds;
}

} // namespace

namespace {

// The full test: the record's Julian date within the bounds (what the quick acceptance stands for).
bool fullCalendar(int year, int month, int day, int hour, int minute, double second)
{
    if (!timelib::dayNumberFits(year, month, day)) return false;
    timelib::UtcTime u;
    u.set(year, month, day, hour, minute, second);
    return timelib::jdSupported(u.jd);
}

} // namespace

// The tests accept at once the fields far inside the range; at the corners of that box and at random
// inside it, the record's own Julian date agrees.
TEST(SupportedRange, QuickAcceptanceAgreesWithTheRecords)
{
    std::mt19937_64 rng(9);
    auto pick = [&](long long lo, long long hi) {
        return static_cast<int>(lo + static_cast<long long>(rng() % static_cast<unsigned long long>(hi - lo + 1)));
    };
    for (int i = 0; i < 200000; ++i) {
        const bool corner = i < 1000;
        const int year = corner ? (rng() % 2 ? -4000 : 100000) : pick(-4000, 100000);
        const int month = corner ? (rng() % 2 ? -1000 : 1000) : pick(-1000, 1000);
        const int day = corner ? (rng() % 2 ? -100000 : 100000) : pick(-100000, 100000);
        const int hour = corner ? (rng() % 2 ? -1000000 : 1000000) : pick(-1000000, 1000000);
        const int minute = corner ? (rng() % 2 ? -1000000 : 1000000) : pick(-1000000, 1000000);
        const double second = corner ? (rng() % 2 ? -1e9 : 1e9) : (static_cast<double>(rng() % 2000000001) - 1e9);
        ASSERT_TRUE(timelib::calendarSupported(year, month, day, hour, minute, second));
        ASSERT_TRUE(fullCalendar(year, month, day, hour, minute, second))
            << year << " " << month << " " << day << " " << hour << " " << minute << " " << second;

        const int week = corner ? (rng() % 2 ? -1000 : 100000) : pick(-1000, 100000);
        timelib::GpsTime g;
        g.set(week, second);
        ASSERT_TRUE(timelib::gpsSupported(week, second));
        ASSERT_TRUE(timelib::jdSupported(g.jd)) << week << " " << second;

        const double ofYear = second * 10;
        timelib::ShuttleTime s;
        s.set(year, ofYear);
        ASSERT_TRUE(timelib::shuttleSupported(year, ofYear));
        ASSERT_TRUE(timelib::dayNumberFits(year - 1, 12, 31) && timelib::jdSupported(s.jd)) << year << " " << ofYear;
    }
}
