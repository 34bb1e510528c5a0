// The millisecond notations of one instant (timelib/instant.h): every field against ERFA's
// conversions (instant_vectors.inc, written by make_instant_vectors.py), the round trip GPS -> UTC
// -> GPS, the labels around every leap second, the range and the leap table in use.
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "civil_days.h"
#include "timelib/instant.h"
#include "timelib/leap_source.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"
#include "timelib/time_records.h"
#include "unit_support.h"

namespace {

using timelib::CalendarMs;
using timelib::Notations;

struct InstantVector {
    char kind;      // 'G' GPS week and seconds, 'U' UTC calendar, 'D' day of year, 'P' POSIX seconds and ns
    int in[5];      // G: week; U: year, month, day, hour, minute; D: year, day of year, hour, minute
    double second;  // G: seconds of week; U, D: second
    long long posixSeconds;
    long posixNs;
    long long gps[2]; // week, ms of week
    long long utc[6]; // year, month, day, hour, minute, second in ms
    int dayOfYear;
    long long jdE8;
    long long shuttle[2]; // year, ms
    long long unixMs;
    long long tai[6];
    double gpsMinusUtc, gpsMinusUtcTolerance;
    int dayOfWeek;
    long long week10bit, rollovers;
    long long gal[2], bds[2];
    const char* what;
};

const InstantVector kVectors[] = {
#include "instant_vectors.inc"
};

bool convert(const InstantVector& v, Notations& n)
{
    switch (v.kind) {
    case 'G': return timelib::notationsFromGps(v.in[0], v.second, n);
    case 'U': return timelib::notationsFromUtc(v.in[0], v.in[1], v.in[2], v.in[3], v.in[4], v.second, n);
    case 'D': return timelib::notationsFromDayOfYear(v.in[0], v.in[1], v.in[2], v.in[3], v.second, n);
    case 'P': return timelib::notationsFromUnix(v.posixSeconds, v.posixNs, n);
    }
    return false;
}

std::string text(const CalendarMs& c)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "%lld-%02d-%02d %02d:%02d:%02d.%03d", static_cast<long long>(c.year), c.month,
                  c.day, c.hour, c.minute, c.secondMs / 1000, c.secondMs % 1000);
    return buf;
}
std::string text(const long long (&c)[6])
{
    char buf[80];
    std::snprintf(buf, sizeof buf, "%lld-%02lld-%02lld %02lld:%02lld:%02lld.%03lld", c[0], c[1], c[2], c[3], c[4],
                  c[5] / 1000, c[5] % 1000);
    return buf;
}

using unit::EntriesInMemory;
using unit::PublishedTable;

void expectVector(const InstantVector& v, const Notations& n)
{
    EXPECT_EQ(n.gpsWeek, v.gps[0]);
    EXPECT_EQ(n.gpsMs, v.gps[1]);
    EXPECT_EQ(text(n.utc), text(v.utc));
    EXPECT_EQ(n.dayOfYear, v.dayOfYear);
    EXPECT_EQ(n.jdE8, v.jdE8);
    EXPECT_EQ(n.shuttleYear, v.shuttle[0]);
    EXPECT_EQ(n.shuttleMs, v.shuttle[1]);
    EXPECT_EQ(n.unixMs, v.unixMs);
    EXPECT_EQ(text(n.tai), text(v.tai));
    if (v.gpsMinusUtcTolerance == 0)
        EXPECT_EQ(n.gpsMinusUtc, v.gpsMinusUtc);
    else
        EXPECT_NEAR(n.gpsMinusUtc, v.gpsMinusUtc, v.gpsMinusUtcTolerance);
    EXPECT_EQ(n.dayOfWeek, v.dayOfWeek);
    EXPECT_EQ(n.week10bit, v.week10bit);
    EXPECT_EQ(n.rollovers, v.rollovers);
    EXPECT_EQ(n.galWeek, v.gal[0]);
    EXPECT_EQ(n.galMs, v.gal[1]);
    EXPECT_EQ(n.bdsWeek, v.bds[0]);
    EXPECT_EQ(n.bdsMs, v.bds[1]);
}

TEST_F(PublishedTable, EveryFieldAgreesWithErfa)
{
    int decimals = 0;
    for (const InstantVector& v : kVectors) {
        SCOPED_TRACE(v.what);
        Notations n;
        ASSERT_TRUE(convert(v, n));
        expectVector(v, n);
        // A UTC label whose second is a whole number of milliseconds, also as the decimal text gives it.
        const double ms = std::nearbyint(v.second * 1000);
        if (v.kind != 'U' || !(ms >= 0 && ms < 1e15) || ms / 1000 != v.second) continue;
        Notations d;
        ASSERT_TRUE(timelib::notationsFromUtcDecimal(v.in[0], v.in[1], v.in[2], v.in[3], v.in[4],
                                                     static_cast<std::uint64_t>(ms), 3, d));
        expectVector(v, d);
        ++decimals;
    }
    EXPECT_GT(decimals, 0);
}

constexpr std::int64_t kMsPerDay = 86400000, kMsPerWeek = 7 * kMsPerDay;

Notations fromGpsMs(std::int64_t gps)
{
    const std::int64_t week = gps >= 0 ? gps / kMsPerWeek : -((-gps + kMsPerWeek - 1) / kMsPerWeek);
    Notations n;
    EXPECT_TRUE(timelib::notationsFromGps(static_cast<int>(week), (gps - week * kMsPerWeek) / 1000.0, n));
    return n;
}

Notations fromLabel(const CalendarMs& c)
{
    Notations n;
    EXPECT_TRUE(timelib::notationsFromUtc(static_cast<int>(c.year), c.month, c.day, c.hour, c.minute,
                                          c.secondMs / 1000.0, n));
    return n;
}

std::int64_t gpsMsOf(const Notations& n) { return n.gpsWeek * kMsPerWeek + n.gpsMs; }

TEST_F(PublishedTable, GpsToUtcAndBackIsTheIdentity)
{
    std::mt19937_64 rng(9);
    // 1972-01-01 to 2100, and a stretch far ahead.
    std::uniform_int_distribution<std::int64_t> near(-418 * kMsPerWeek, 6500 * kMsPerWeek);
    std::uniform_int_distribution<std::int64_t> far(6500 * kMsPerWeek, 2000000 * kMsPerWeek);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t gps = i % 4 == 3 ? far(rng) : near(rng);
        const Notations n = fromGpsMs(gps);
        ASSERT_EQ(gpsMsOf(fromLabel(n.utc)), gps) << text(n.utc);
    }
}

// The labels of every millisecond from 3 s before to 3 s after each step of the published table
// follow one another: 23:59:59.999, then 23:59:60.000 to 23:59:60.999 where a second is inserted,
// then 00:00:00.000; each converts back to the GPS millisecond it came from.
TEST_F(PublishedTable, EveryLeapSecondConvertsBothWaysWithoutRepeatOrGap)
{
    int count = 0;
    const timelib::LeapEntry* entries = timelib::publishedLeapEntries(count);
    ASSERT_EQ(count, 28);
    for (int i = 1; i < count; ++i) {
        ASSERT_EQ(entries[i].taiMinusUtc - entries[i - 1].taiMinusUtc, 1.0);
        // The step's midnight in the UTC label count from Julian date 0; TAI there is midnight + value.
        const std::int64_t midnight = static_cast<std::int64_t>(entries[i].jd + 0.5) * kMsPerDay;
        const std::int64_t taiAtMidnight = midnight + static_cast<std::int64_t>(entries[i].taiMinusUtc) * 1000;
        const std::int64_t gpsEpochTai = 2444245 * kMsPerDay + 19000;
        const std::int64_t first = taiAtMidnight - 4000 - gpsEpochTai; // 23:59:57 UTC
        CalendarMs expected{};
        for (std::int64_t gps = first; gps < first + 7000; ++gps) {
            const Notations n = fromGpsMs(gps);
            if (gps == first) {
                ASSERT_EQ(n.utc.hour * 3600000 + n.utc.minute * 60000 + n.utc.secondMs, kMsPerDay - 3000);
                expected = n.utc;
            }
            ASSERT_EQ(text(n.utc), text(expected)) << "GPS ms " << gps;
            ASSERT_EQ(gpsMsOf(fromLabel(n.utc)), gps) << text(n.utc);
            ASSERT_EQ(n.gpsMinusUtc, (gps < first + 4000 ? entries[i - 1] : entries[i]).taiMinusUtc - 19);
            // The next label: 60 s in the last minute only up to 60.999.
            ++expected.secondMs;
            const bool lastMinute = expected.hour == 23 && expected.minute == 59;
            if (expected.secondMs == (lastMinute ? 61000 : 60000)) {
                expected.secondMs = 0;
                if (++expected.minute == 60) {
                    expected.minute = 0;
                    if (++expected.hour == 24) {
                        expected.hour = 0;
                        expected = fromGpsMs(gps + 1).utc; // the new day: its date is checked above
                        ASSERT_EQ(expected.hour * 60 + expected.minute + expected.secondMs, 0);
                    }
                }
            }
        }
    }
}

TEST_F(PublishedTable, TheLeapTableDecidesWhichDaysHaveAnInsertedSecond)
{
    Notations n;
    ASSERT_TRUE(timelib::notationsFromUtc(2016, 12, 31, 23, 59, 60.5, n));
    EXPECT_EQ(text(n.utc), "2016-12-31 23:59:60.500");
    EXPECT_EQ(n.gpsMinusUtc, 17);

    // The built-in history alone ends in 1999: no second is inserted in 2016, and 60.5 carries.
    timelib::leapTable().entryCount = 0;
    ASSERT_TRUE(timelib::notationsFromUtc(2016, 12, 31, 23, 59, 60.5, n));
    EXPECT_EQ(text(n.utc), "2017-01-01 00:00:00.500");
    EXPECT_EQ(n.gpsMinusUtc, 13);
    EXPECT_EQ(n.gpsWeek, 1930);
    EXPECT_EQ(n.gpsMs, 13500);
    ASSERT_TRUE(timelib::notationsFromGps(1930, 13.5, n));
    EXPECT_EQ(text(n.utc), "2017-01-01 00:00:00.500");
}

// A UTC label read from its decimal second follows the table as it changes after the first
// conversions: fewer entries, an entry changed in place (dayIndex set back to 0, as the table asks of
// such code), another table loaded.
TEST_F(PublishedTable, DecimalLabelsFollowTheTableAsItChanges)
{
    const auto gpsMinusUtcAt = [](int year, unsigned wanted) {
        Notations n, every;
        n.wanted = wanted;
        EXPECT_TRUE(timelib::notationsFromUtcDecimal(year, 6, 1, 12, 0, 0, 0, n));
        EXPECT_TRUE(timelib::notationsFromUtcDecimal(year, 6, 1, 12, 0, 0, 0, every));
        EXPECT_EQ(n.gpsWeek * 604800000 + n.gpsMs, every.gpsWeek * 604800000 + every.gpsMs);
        // GPS - UTC from the counts: the GPS milliseconds less those of the label since 1980-01-06.
        return static_cast<double>(n.gpsWeek * 604800000 + n.gpsMs - (n.unixMs - 315964800000)) / 1000;
    };
    const timelib::LeapEntry raised[] = {{2441317.5, 10}, {2457754.5, 40}};
    struct Case {
        const char* what;
        std::function<void()> change;
        double in2016, in2020;
    };
    const Case cases[] = {
        {"published", [] {}, 17, 18},
        {"the built-in history alone", [] { timelib::leapTable().entryCount = 0; }, 13, 13},
        {"the last entry dropped", [] { --timelib::leapTable().entryCount; }, 17, 17},
        {"the last entry changed in place", [] {
             timelib::LeapTable& table = timelib::leapTable();
             table.taiMinusUtc[table.entryCount - 1] = 40;
             table.dayIndex = 0;
         }, 17, 21},
        {"another table loaded", [&raised, this] { load(raised, 2); }, -9, 21},
    };
    int count = 0;
    const timelib::LeapEntry* published = timelib::publishedLeapEntries(count);
    for (const Case& c : cases) {
        for (const unsigned wanted : {0u, static_cast<unsigned>(timelib::kEveryGroup)}) {
            load(published, count); // the published table, looked up once before the change
            EXPECT_EQ(gpsMinusUtcAt(2018, wanted), 18);
            c.change();
            EXPECT_EQ(gpsMinusUtcAt(2016, wanted), c.in2016) << c.what;
            EXPECT_EQ(gpsMinusUtcAt(2020, wanted), c.in2020) << c.what;
        }
    }
}

// Fields are not brought into range: they carry into the neighbouring minute, day, month or year as
// the classic calendar arithmetic does, and give the instant of the carried fields.
TEST_F(PublishedTable, FieldsOutOfRangeCarry)
{
    struct Case {
        int y, mo, d, h, mi;
        double s;
        int ey, emo, ed, eh, emi;
        double es;
    };
    const Case cases[] = {
        {2016, 13, 1, 0, 0, 0, 2017, 1, 1, 0, 0, 0},           {2017, 1, 0, 12, 0, 0, 2016, 12, 31, 12, 0, 0},
        {2017, 3, 0, 0, 0, 0, 2017, 2, 28, 0, 0, 0},           {2026, 12, 23, 24, 0, 0, 2026, 12, 24, 0, 0, 0},
        {2026, 12, 23, 7, -1, 0, 2026, 12, 23, 6, 59, 0},      {2026, 12, 23, 7, 30, -0.5, 2026, 12, 23, 7, 29, 59.5},
        {2026, 12, 23, 7, 30, 3600, 2026, 12, 23, 8, 30, 0},   {2026, 12, 31, 23, 59, 60.5, 2027, 1, 1, 0, 0, 0.5},
        {2016, 12, 31, 23, 58, 120.5, 2017, 1, 1, 0, 0, 0.5},
        {2016, 12, 31, 0, 1439, 60.5, 2016, 12, 31, 23, 59, 60.5},
        {2026, 1, 1, 2147483647, -2147483647, -2147483647.0 * 3540, 2026, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Notations n, e;
        ASSERT_TRUE(timelib::notationsFromUtc(c.y, c.mo, c.d, c.h, c.mi, c.s, n));
        ASSERT_TRUE(timelib::notationsFromUtc(c.ey, c.emo, c.ed, c.eh, c.emi, c.es, e));
        EXPECT_EQ(text(n.utc), text(e.utc));
        EXPECT_EQ(gpsMsOf(n), gpsMsOf(e)) << text(e.utc);
    }
}

// Before 1972: across each step of TAI-UTC at a midnight (the start of the history at 1961-01-01,
// 1.422818 s up from 0; the 0.1 s steps up and down; 0.107758 s up at 1972-01-01) consecutive GPS
// milliseconds have labels that only grow (23:59:60.xxx for the steps up), and come back as they went.
TEST_F(PublishedTable, DriftEraStepsConvertBothWays)
{
    const double steps[] = {2437300.5, 2437512.5, 2438334.5, 2438486.5, 2438639.5, 2438761.5,
                            2438820.5, 2438942.5, 2439004.5, 2439887.5, 2441317.5};
    for (const double jd : steps) {
        const std::int64_t midnight = static_cast<std::int64_t>(jd + 0.5) * kMsPerDay;
        const std::int64_t gpsEpochTai = 2444245 * kMsPerDay + 19000;
        const std::int64_t first = midnight - 2000 - gpsEpochTai; // TAI-UTC is under 10 s
        std::int64_t previousKey = INT64_MIN;
        int inserted = 0;
        for (std::int64_t gps = first; gps < first + 14000; ++gps) {
            const Notations n = fromGpsMs(gps);
            const std::int64_t key = (n.utc.year * 10000 + n.utc.month * 100 + n.utc.day) * 100000000LL +
                                     n.utc.hour * 3600000 + n.utc.minute * 60000 + n.utc.secondMs;
            ASSERT_GT(key, previousKey) << text(n.utc);
            previousKey = key;
            inserted += n.utc.secondMs >= 60000;
            ASSERT_EQ(gpsMsOf(fromLabel(n.utc)), gps) << text(n.utc);
        }
        const double before = timelib::taiMinusUtc(std::nextafter(jd, 0.0)), after = timelib::taiMinusUtc(jd);
        EXPECT_EQ(inserted, after > before ? static_cast<int>(std::ceil((after - before) * 1000 - 1e-6)) : 0) << jd;
    }
}

// Where TAI-UTC stepped down (1961-08-01, 1968-02-01) the last 50 or 100 ms of the day before have
// no instant of their own: such a label counts on with that day's offset, and a GPS time there
// reads as the label after midnight.
TEST_F(PublishedTable, LabelsSkippedByANegativeStepCountOn)
{
    Notations a, b, g;
    ASSERT_TRUE(timelib::notationsFromUtc(1961, 7, 31, 23, 59, 59.90, a));
    ASSERT_TRUE(timelib::notationsFromUtc(1961, 7, 31, 23, 59, 59.97, b));
    EXPECT_EQ(gpsMsOf(b) - gpsMsOf(a), 70);
    EXPECT_EQ(text(b.utc), "1961-07-31 23:59:59.970");
    g = fromGpsMs(gpsMsOf(b));
    EXPECT_EQ(text(g.utc), "1961-08-01 00:00:00.020");
}

TEST_F(PublishedTable, InputsOutsideTheSupportedRangeAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Notations n;
    EXPECT_FALSE(timelib::notationsFromGps(1930, nan, n));
    EXPECT_FALSE(timelib::notationsFromGps(1930, inf, n));
    EXPECT_FALSE(timelib::notationsFromGps(1930, -inf, n));
    EXPECT_FALSE(timelib::notationsFromUtc(2026, 1, 1, 0, 0, nan, n));
    EXPECT_FALSE(timelib::notationsFromUtc(2026, 1, 1, 0, 0, inf, n));
    EXPECT_FALSE(timelib::notationsFromDayOfYear(2026, 1, 0, 0, nan, n));
    EXPECT_FALSE(timelib::notationsFromDayOfYear(2026, 1, 0, 0, -inf, n));

    // Julian date 4 of UTC is GPS time 19 s before 1.5 days before week -349177; 536800000 is GPS
    // time 18 s after 3.5 days into week 76336536.
    EXPECT_TRUE(timelib::notationsFromGps(-349177, -129619 + 0.001, n));
    EXPECT_TRUE(timelib::notationsFromGps(-349177, -129619, n));
    EXPECT_FALSE(timelib::notationsFromGps(-349177, -129619 - 0.001, n));
    EXPECT_FALSE(timelib::notationsFromGps(-349178, 0, n));
    EXPECT_TRUE(timelib::notationsFromGps(76336536, 302418, n));
    EXPECT_FALSE(timelib::notationsFromGps(76336536, 302418.001, n));
    EXPECT_FALSE(timelib::notationsFromGps(2147483647, 0, n));
    EXPECT_FALSE(timelib::notationsFromGps(-2147483647 - 1, 0, n));

    EXPECT_FALSE(timelib::notationsFromUtc(-4713, 1, 1, 12, 0, 0, n));
    EXPECT_FALSE(timelib::notationsFromUtc(2147483647, 1, 1, 0, 0, 0, n));
    EXPECT_FALSE(timelib::notationsFromUtc(2026, 1, 1, 0, 0, 1e300, n));
    EXPECT_FALSE(timelib::notationsFromUtc(2026, 1, 1, 0, 0, 5e13, n));
    EXPECT_FALSE(timelib::notationsFromDayOfYear(2147483647, 1, 0, 0, 0, n));
    EXPECT_FALSE(timelib::notationsFromDayOfYear(-2147483647 - 1, 1, 0, 0, 0, n));
    EXPECT_FALSE(timelib::notationsFromDayOfYear(2026, 2147483647, 2147483647, 0, 0, n));

    EXPECT_TRUE(timelib::notationsFromUnix(0, 0, n));
    EXPECT_FALSE(timelib::notationsFromUnix(INT64_MAX, 0, n));
    EXPECT_FALSE(timelib::notationsFromUnix(INT64_MIN, 0, n));
    EXPECT_TRUE(timelib::notationsFromUnix(0, LONG_MAX, n)); // 292 years of nanoseconds
    // The range is that of the instant, Julian dates 4 to 536800000 of UTC, the jd field's dates.
    EXPECT_TRUE(timelib::notationsFromUnix(46168653240000, 0, n));              // JD 536800000
    EXPECT_FALSE(timelib::notationsFromUnix(46168653240000, 1000000, n));       // and 1 ms
    EXPECT_FALSE(timelib::notationsFromUnix(INT64_MAX, LONG_MAX, n));
    EXPECT_FALSE(timelib::notationsFromUnix(-210866457600, 0, n));              // JD 3.5
    EXPECT_FALSE(timelib::notationsFromUnix(-210866414401, 999000000, n));      // a millisecond before JD 4
    EXPECT_TRUE(timelib::notationsFromUnix(-210866414400, 0, n));
}

// A date from year 0 on gives the day number the classic records give it, fields out of range
// included; before year 0, the proleptic Gregorian day (the reference count) that the labels are
// printed in, a month out of range carried by years; a day number gives the date the classic
// jdToCalendar gives it, on both scales (a table of 100 s makes TAI run into the next day from
// 23:58:20 UTC).
class ClassicCalendar : public EntriesInMemory {
protected:
    void SetUp() override
    {
        EntriesInMemory::SetUp();
        static const timelib::LeapEntry kHundredSeconds[] = {{0.0, 100.0}, {1.0, 100.0}};
        load(kHundredSeconds, 2);
    }
};

TEST_F(ClassicCalendar, DatesAndDayNumbersAgreeWithTheRecords)
{
    std::mt19937_64 rng(9);
    std::uniform_int_distribution<int> year(-4700, 20000), month(-30, 40), day(-400, 400);
    for (int i = 0; i < 200000; ++i) {
        const int y = year(rng), m = month(rng), d = day(rng);
        timelib::UtcTime u;
        u.set(y, m, d, 12, 0, 0.0); // noon: the Julian date is the day number
        Notations n;
        ASSERT_TRUE(timelib::notationsFromUtc(y, m, d, 12, 0, 0.0, n)) << y << "/" << m << "/" << d;
        const std::int64_t carry = m >= 1 ? (m - 1) / 12 : -((12 - m) / 12);
        const std::int64_t day = y >= 0 ? static_cast<std::int64_t>(u.jd)
                                        : testsupport::daysFromCivil(y + carry, static_cast<int>(m - 12 * carry), 1) +
                                              (d - 1) + 2440588;
        ASSERT_EQ(n.jdE8, day * 100000000) << y << "/" << m << "/" << d;
    }

    auto check = [](std::int64_t J) {
        Notations n;
        const std::int64_t posix = (J - 2440588) * 86400 + 86300; // 23:58:20 UTC
        ASSERT_TRUE(timelib::notationsFromUnix(posix, 0, n)) << J;
        int y, mo, d, h, mi, ty, tmo, td;
        double s;
        timelib::jdToCalendar(static_cast<double>(J), 0.0, y, mo, d, h, mi, s);
        timelib::jdToCalendar(static_cast<double>(J + 1), 0.0, ty, tmo, td, h, mi, s);
        const CalendarMs& u = n.utc;
        const CalendarMs& t = n.tai;
        if (u.year != y || u.month != mo || u.day != d || u.hour * 60 + u.minute != 1438 || u.secondMs != 20000 ||
            t.year != ty || t.month != tmo || t.day != td || t.hour + t.minute + t.secondMs != 0 || n.gpsMinusUtc != 81)
            FAIL() << "day " << J << ": utc " << text(u) << ", tai " << text(t) << "; classic " << y << "/" << mo << "/"
                   << d << " and " << ty << "/" << tmo << "/" << td;
    };
    for (std::int64_t J = 4; J < 2900000; ++J) // every day to the year 3227
        check(J);
    for (std::int64_t J = 6000000; J < 536799990; J += 997)
        check(J);
    check(536799999);
}

// The entry points of whole milliseconds (the exactly read notations) against those of a double: for
// instants whose seconds are exact in binary (whole half seconds) and no rest, both give every field
// alike, in the drift era before 1972 too, where the other scale is rounded from the input plus an
// offset that is not whole; and a rest moves that rounding as a double's own would.

// Every label printed reads back as the instant that printed it, in every year of the range (before
// year 0 too): the UTC date and the day of year, at whole seconds and between them, on either side
// of 1 January, 1 March and the range's ends.
TEST(LabelsReadBack, InEveryYearOfTheRange)
{
    std::mt19937_64 rng(17);
    constexpr std::int64_t kFirst = -210866414400000; // JD 4 of UTC, POSIX milliseconds
    constexpr std::int64_t kLast = 46168653240000000; // JD 536800000 of UTC
    std::uniform_int_distribution<std::int64_t> ms(kFirst, kLast);
    std::vector<std::int64_t> instants = {kFirst, kFirst + 1, kLast, kLast - 1, -62135596800000 /* 0001-01-01 */,
                                          -62135596800001, -62162035200000 /* 0000-03-01 */, -62167219200000};
    for (int i = 0; i < 20000; ++i)
        instants.push_back(ms(rng));
    for (const std::int64_t unixMs : instants) {
        Notations n;
        ASSERT_TRUE(timelib::notationsFromUnixMs(unixMs, 0, n)) << unixMs;
        const timelib::CalendarMs& u = n.utc;
        const double second = u.secondMs / 1000.0;
        Notations back;
        ASSERT_TRUE(timelib::notationsFromUtc(static_cast<int>(u.year), u.month, u.day, u.hour, u.minute, second, back))
            << unixMs;
        EXPECT_EQ(back.unixMs, unixMs) << u.year << "-" << u.month << "-" << u.day;
        ASSERT_TRUE(timelib::notationsFromDayOfYear(static_cast<int>(u.year), n.dayOfYear, u.hour, u.minute, second, back))
            << unixMs;
        EXPECT_EQ(back.unixMs, unixMs) << u.year << ":" << n.dayOfYear;
        std::int64_t day;
        if (unixMs < kFirst + 43200000) continue; // the first day's 0h is before the range, as --near's dates
        ASSERT_TRUE(timelib::unixDayOfDate(static_cast<int>(u.year), u.month, u.day, day)) << unixMs;
        EXPECT_EQ(day, unixMs >= 0 ? unixMs / 86400000 : -((-unixMs + 86399999) / 86400000)) << unixMs;
    }
}

TEST_F(PublishedTable, MillisecondEntryPointsGiveWhatTheClassicOnesGive)
{
    auto same = [](const Notations& a, const Notations& b) {
        return a.gpsWeek == b.gpsWeek && a.gpsMs == b.gpsMs && text(a.utc) == text(b.utc) && a.jdE8 == b.jdE8 &&
               a.unixMs == b.unixMs && text(a.tai) == text(b.tai) && a.gpsMinusUtc == b.gpsMinusUtc &&
               a.bdsWeek == b.bdsWeek && a.bdsMs == b.bdsMs && a.shuttleMs == b.shuttleMs;
    };
    std::mt19937_64 rng(41);
    // GPS milliseconds from 1958 to 2030, in half seconds.
    std::uniform_int_distribution<std::int64_t> halfSeconds(-2 * 700000000LL, 2 * 1580000000LL);
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t gps = halfSeconds(rng) * 500;
        const Notations classic = fromGpsMs(gps);
        Notations exact, tai, gal, bds;
        ASSERT_TRUE(timelib::notationsFromGpsMs(gps, 0, exact));
        ASSERT_TRUE(same(exact, classic)) << gps << ": " << text(exact.utc) << " / " << text(classic.utc);
        // The same instant as TAI, and as Galileo and BeiDou weeks with their seconds beyond the week.
        const std::int64_t taiMs = gps + 2444245 * kMsPerDay + 19000; // from 0h of day number 0
        const std::int64_t taiDay = taiMs >= 0 ? taiMs / kMsPerDay : -((-taiMs + kMsPerDay - 1) / kMsPerDay);
        ASSERT_TRUE(timelib::notationsFromTai(1970, 1, 1 + static_cast<int>(taiDay - 2440588), 0, 0,
                                              taiMs - taiDay * kMsPerDay, 0, tai));
        ASSERT_TRUE(same(tai, classic)) << gps;
        ASSERT_TRUE(timelib::notationsFromWeek(timelib::WeekSystem::galileo, -1024, gps, 0, gal));
        ASSERT_TRUE(same(gal, classic)) << gps;
        ASSERT_TRUE(timelib::notationsFromWeek(timelib::WeekSystem::beidou, -1356, gps - 14000, 0, bds));
        ASSERT_TRUE(same(bds, classic)) << gps;
        // POSIX milliseconds against the clock's entry point, on the UTC scale.
        const std::int64_t unixMs = classic.unixMs;
        Notations posix, clock;
        ASSERT_TRUE(timelib::notationsFromUnixMs(unixMs, 0, posix));
        const std::int64_t sec = unixMs >= 0 ? unixMs / 1000 : -((-unixMs + 999) / 1000);
        ASSERT_TRUE(timelib::notationsFromUnix(sec, static_cast<long>((unixMs - sec * 1000) * 1000000), clock));
        ASSERT_TRUE(same(posix, clock)) << unixMs;
    }
    // A rest of a quarter millisecond: the double 0.00025 s past a half second gives the same as the
    // count and its rest, drift era included.
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t gps = halfSeconds(rng) * 500;
        const std::int64_t week = gps >= 0 ? gps / kMsPerWeek : -((-gps + kMsPerWeek - 1) / kMsPerWeek);
        Notations classic, exact;
        ASSERT_TRUE(timelib::notationsFromGps(static_cast<int>(week), (gps - week * kMsPerWeek) / 1000.0 + 0.00025,
                                              classic));
        ASSERT_TRUE(timelib::notationsFromGpsMs(gps, timelib::Extended(0.25), exact));
        ASSERT_TRUE(same(exact, classic)) << gps << ": " << text(exact.utc) << " / " << text(classic.utc);
    }
    // A UTC label's second as its decimal against the double of it, drift era and inserted seconds
    // included: 0 to 3 decimals taken as milliseconds, more and seconds of 60 on through the double.
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
    std::uniform_int_distribution<int> year(1958, 2030), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59);
    std::uniform_int_distribution<int> places(0, 13);
    std::uniform_int_distribution<std::uint64_t> fraction(0, 9999999999999);
    for (int i = 0; i < 100000; ++i) {
        int y = year(rng), mo = month(rng), d = day(rng), h = hour(rng), mi = minute(rng);
        if (i % 97 == 0) { // the last second of June or December, inserted on some
            mo = i / 97 % 2 == 0 ? 6 : 12;
            d = mo == 6 ? 30 : 31;
            h = 23;
            mi = 59;
        }
        const int p = i % 2 == 0 ? i / 2 % 4 : places(rng);
        const std::uint64_t whole = i % 97 == 0 ? 60 : i % 13 == 0 ? 59 : static_cast<std::uint64_t>(i % 59);
        const std::uint64_t digits = whole * static_cast<std::uint64_t>(kScale[p]) +
                                     fraction(rng) % static_cast<std::uint64_t>(kScale[p]);
        Notations decimal, classic;
        const bool read = timelib::notationsFromUtcDecimal(y, mo, d, h, mi, digits, p, decimal);
        ASSERT_EQ(read, timelib::notationsFromUtc(y, mo, d, h, mi, static_cast<double>(digits) / kScale[p], classic));
        if (read) {
            ASSERT_TRUE(same(decimal, classic)) << y << "-" << mo << "-" << d << " " << digits << "/10^" << p;
        }
    }
}

} // namespace
