// The shipped leap-second table: every step of TAI-UTC from 1972 to 2017, seen through the real
// programs run in a directory holding a copy of data/leapsec.dat, and through ttMinusUtc.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civil_days.h"
#include "run_program.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"

namespace fs = std::filesystem;
using testsupport::civilFromDays;
using testsupport::daysFromCivil;
using testsupport::RunResult;

namespace {

// A scratch working directory holding a copy of the shipped table.
class TableDir {
public:
    TableDir() { fs::copy_file(SHIPPED_TABLE, fs::path(scratch_.path()) / "leapsec.dat"); }
    fs::path work() const { return scratch_.path(); }
    RunResult run(const char* program, const std::string& input) const
    {
        return testsupport::runIn(scratch_.path(), {program}, input);
    }

private:
    testsupport::ScratchDir scratch_;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

const long long kGpsEpochDay = daysFromCivil(1980, 1, 6);

// UTC seconds since the GPS epoch of 0h of a date (leap seconds not counted).
long long utcSecondsAt(int year, int month, int day)
{
    return (daysFromCivil(year, month, day) - kGpsEpochDay) * 86400;
}

struct Gps {
    long long week;
    long long seconds;
};

// A GPS count of seconds as week and seconds, the week truncated toward zero (so negative before
// the epoch).
Gps gpsOf(long long gpsSeconds) { return {gpsSeconds / 604800, gpsSeconds % 604800}; }

// As dateconv forms them: the week is that of the UTC instant, GPS-UTC is added to its seconds, so
// the last seconds of a UTC week can run past 604800.
Gps gpsOfUtc(long long utcSeconds, int taiMinusUtc)
{
    Gps g = gpsOf(utcSeconds);
    g.seconds += taiMinusUtc - 19;
    return g;
}

std::string gpsLine(Gps g)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "gps time: %4lld %6lld.000", g.week, g.seconds);
    return buf;
}

std::string utcLine(int y, int m, int d, int hour, int minute, int second)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "utc time: %d/%d/%d  %d:%02d:%02d.000", y, m, d, hour, minute, second);
    return buf;
}

struct Step {
    int year, month; // the step takes effect at 0h UTC of the first of this month
    int taiMinusUtc; // seconds, from then on
    double jd;       // Julian date of that instant
};

// The published history, with the Julian dates written out, so a wrong date in the file shows here.
constexpr Step kSteps[] = {
    {1972, 1, 10, 2441317.5}, {1972, 7, 11, 2441499.5}, {1973, 1, 12, 2441683.5}, {1974, 1, 13, 2442048.5},
    {1975, 1, 14, 2442413.5}, {1976, 1, 15, 2442778.5}, {1977, 1, 16, 2443144.5}, {1978, 1, 17, 2443509.5},
    {1979, 1, 18, 2443874.5}, {1980, 1, 19, 2444239.5}, {1981, 7, 20, 2444786.5}, {1982, 7, 21, 2445151.5},
    {1983, 7, 22, 2445516.5}, {1985, 7, 23, 2446247.5}, {1988, 1, 24, 2447161.5}, {1990, 1, 25, 2447892.5},
    {1991, 1, 26, 2448257.5}, {1992, 7, 27, 2448804.5}, {1993, 7, 28, 2449169.5}, {1994, 7, 29, 2449534.5},
    {1996, 1, 30, 2450083.5}, {1997, 7, 31, 2450630.5}, {1999, 1, 32, 2451179.5}, {2006, 1, 33, 2453736.5},
    {2009, 1, 34, 2454832.5}, {2012, 7, 35, 2456109.5}, {2015, 7, 36, 2457204.5}, {2017, 1, 37, 2457754.5},
};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));

TEST(ShippedTableData, JulianDatesAreThoseOfTheStepDates)
{
    for (const Step& s : kSteps) {
        // JD 2440587.5 is 1970-01-01 0h.
        EXPECT_EQ(s.jd, 2440587.5 + static_cast<double>(daysFromCivil(s.year, s.month, 1))) << s.year << "-" << s.month;
    }
}

class ShippedTableStep : public ::testing::TestWithParam<int> {
protected:
    const Step& step() const { return kSteps[GetParam()]; }
    TableDir dir;
};

// dateconv: the last second before the step still has the old offset, 0h of the step date the new one.
TEST_P(ShippedTableStep, DateconvGpsLineChangesAtTheStep)
{
    const Step& s = step();
    const long long at = utcSecondsAt(s.year, s.month, 1);
    std::int64_t py;
    int pm, pd;
    civilFromDays(daysFromCivil(s.year, s.month, 1) - 1, py, pm, pd);

    char input[64];
    std::snprintf(input, sizeof input, "%d/%02d/01 00:00:00\n", s.year, s.month);
    RunResult r = dir.run(DATECONV_PATH, input);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 6u) << r.out; // prompt and five result lines: no table notice
    EXPECT_EQ(out[1], utcLine(s.year, s.month, 1, 0, 0, 0));
    EXPECT_EQ(out[5], gpsLine(gpsOfUtc(at, s.taiMinusUtc)));

    std::snprintf(input, sizeof input, "%lld/%d/%d 23:59:59\n", static_cast<long long>(py), pm, pd);
    r = dir.run(DATECONV_PATH, input);
    EXPECT_EQ(r.exitStatus, 1);
    out = lines(r.out);
    ASSERT_EQ(out.size(), 6u) << r.out;
    if (GetParam() == 0) {
        // Before the table's first entry the built-in history, with its drift, still applies.
        EXPECT_EQ(out[5], "gps time: -418 -86410.108");
    } else {
        EXPECT_EQ(out[5], gpsLine(gpsOfUtc(at - 1, kSteps[GetParam() - 1].taiMinusUtc)));
    }
}

// weekconv: GPS times around a step come back as the right UTC seconds.
TEST_P(ShippedTableStep, WeekconvUtcLineAroundTheStep)
{
    const Step& s = step();
    const long long gpsAtStep = utcSecondsAt(s.year, s.month, 1) + s.taiMinusUtc - 19;
    std::int64_t py;
    int pm, pd;
    civilFromDays(daysFromCivil(s.year, s.month, 1) - 1, py, pm, pd);

    struct Case {
        long long gpsSeconds;
        std::string utc;
    };
    std::vector<Case> cases = {
        {gpsAtStep, utcLine(s.year, s.month, 1, 0, 0, 0)},
        {gpsAtStep + 1, utcLine(s.year, s.month, 1, 0, 0, 1)},
    };
    if (GetParam() > 0) { // before 1972 the built-in drift gives no whole seconds
        cases.push_back({gpsAtStep - 2, utcLine(static_cast<int>(py), pm, pd, 23, 59, 59)});
        // The inserted second has no calendar form of its own. From 1981 on, when the GPS scale is
        // ahead of UTC, it shows as 0h of the step date; before, it repeats 23:59:59.
        if (s.taiMinusUtc - 19 > 0) cases.push_back({gpsAtStep - 1, utcLine(s.year, s.month, 1, 0, 0, 0)});
    }
    for (const Case& c : cases) {
        const Gps g = gpsOf(c.gpsSeconds);
        char input[64];
        std::snprintf(input, sizeof input, "%lld/%lld\n", g.week, g.seconds);
        const RunResult r = dir.run(WEEKCONV_PATH, input);
        EXPECT_EQ(r.exitStatus, 0) << input;
        EXPECT_EQ(r.err, "") << input;
        const std::vector<std::string> out = lines(r.out);
        ASSERT_EQ(out.size(), 5u) << r.out;
        EXPECT_EQ(out[0], "Enter week/second " + gpsLine(g)) << input;
        EXPECT_EQ(out[2], c.utc) << input;
    }
}

INSTANTIATE_TEST_SUITE_P(AllSteps, ShippedTableStep, ::testing::Range(0, kStepCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const Step& s = kSteps[info.param];
                             return std::to_string(s.year) + (s.month == 1 ? "_01" : "_07");
                         });

// Whole runs at well-known instants, byte for byte.
TEST(ShippedTablePrograms, KnownInstantsByteExact)
{
    struct Case {
        const char* program;
        const char* input;
        int status;
        const char* out;
    };
    const Case cases[] = {
        // The second rollover of the 10-bit week number.
        {DATECONV_PATH, "2019/04/07 00:00:00\n", 1,
         "YYYY/MM/DD HH:MM:SS.SSS\n"
         "utc time: 2019/4/7  0:00:00.000\n"
         "JD: 2458580.500000\n"
         "shuttle time: 2019 8380800.000\n"
         "GMT: 2019/097:00:00:00.000\n"
         "gps time: 2048     18.000\n"},
        {DATECONV_PATH, "2017/01/01 00:00:00\n", 1,
         "YYYY/MM/DD HH:MM:SS.SSS\n"
         "utc time: 2017/1/1  0:00:00.000\n"
         "JD: 2457754.500000\n"
         "shuttle time: 2017  86400.000\n"
         "GMT: 2017/001:00:00:00.000\n"
         "gps time: 1930     18.000\n"},
        // The first rollover, between the steps of 1999 and 2006.
        {DATECONV_PATH, "1999/08/22 00:00:00\n", 1,
         "YYYY/MM/DD HH:MM:SS.SSS\n"
         "utc time: 1999/8/22  0:00:00.000\n"
         "JD: 2451412.500000\n"
         "shuttle time: 1999 20217600.000\n"
         "GMT: 1999/234:00:00:00.000\n"
         "gps time: 1024     13.000\n"},
        // 2026: GPS-UTC 18 s through each program.
        {DATECONV_PATH, "2026/12/22 13:45:30.25\n", 1,
         "YYYY/MM/DD HH:MM:SS.SSS\n"
         "utc time: 2026/12/22  13:45:30.250\n"
         "JD: 2461397.073267\n"
         "shuttle time: 2026 30807930.250\n"
         "GMT: 2026/356:13:45:30.250\n"
         "gps time: 2450 222348.250\n"},
        {WEEKCONV_PATH, "2450/222348.25\n", 0,
         "Enter week/second gps time: 2450 222348.250\n"
         "shuttle time: 2026 30807930.250\n"
         "utc time: 2026/12/22  13:45:30.250\n"
         "JD: 2461397.073267\n"
         "GMT: 2026/356:13:45:30.250\n"},
        {DOYCONV_PATH, "2026:356:13:45:30.25\n", 1,
         "YYYY:DDD:HH:MM:SS.SSS\n"
         "JD: 2461397.073267\n"
         "gps time: 2450 222348.250\n"
         "utc time: 2026/12/22  13:45:30.250\n"},
        // Long after the last step its value still holds.
        {DATECONV_PATH, "2100/01/01 00:00:00\n", 1,
         "YYYY/MM/DD HH:MM:SS.SSS\n"
         "utc time: 2100/1/1  0:00:00.000\n"
         "JD: 2488069.500000\n"
         "shuttle time: 2100  86400.000\n"
         "GMT: 2100/001:00:00:00.000\n"
         "gps time: 6260 432018.000\n"},
    };
    const TableDir dir;
    for (const Case& c : cases) {
        const RunResult r = dir.run(c.program, c.input);
        EXPECT_EQ(r.out, c.out) << c.input;
        EXPECT_EQ(r.err, "") << c.input;
        EXPECT_EQ(r.exitStatus, c.status) << c.input;
    }
}

// In process: the file loads whole, and each entry applies from its Julian date exactly.
TEST(ShippedTableLibrary, EveryEntryAppliesFromItsJulianDate)
{
    const TableDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.work());
    const timelib::TimeConverter conv;
    const double first = conv.ttMinusUtc(2451545.0); // loads the table
    fs::current_path(before);

    EXPECT_EQ(first, 32.0 + 32.184);
    ASSERT_EQ(timelib::leapTable().entryCount, kStepCount);
    for (int i = 0; i < kStepCount; ++i) {
        const Step& s = kSteps[i];
        EXPECT_EQ(timelib::leapTable().entryJd[i], s.jd);
        EXPECT_EQ(conv.ttMinusUtc(s.jd), s.taiMinusUtc + 32.184) << s.jd;
        const double justBefore = std::nextafter(s.jd, 0.0);
        const double previous = i == 0 ? timelib::builtInTaiMinusUtc(justBefore) : kSteps[i - 1].taiMinusUtc;
        EXPECT_EQ(conv.ttMinusUtc(justBefore), previous + 32.184) << s.jd;
    }
}

} // namespace
