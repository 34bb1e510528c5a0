// A conversion that works out only some groups of the notations (Notations::wanted) gives those
// groups the very bits it gives them when every group is worked out, whatever the entry point, the
// instant and the table: every subset of the groups over random instants of the whole range, the
// drift era and the seconds around every step of TAI-UTC. Each field's text, from the groups the
// notations layer says it reads, is then the same too. And the second of a UTC label is rounded to the
// millisecond as the exact product rounded to nearest, ties to even, says.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notations/field_text.h"
#include "notations/fields.h"
#include "timelib/instant.h"
#include "timelib/leap_source.h"
#include "timelib/leap_table.h"
#include "unit_support.h"

namespace {

using timelib::Notations;

template <class T>
bool sameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameCalendar(const timelib::CalendarMs& a, const timelib::CalendarMs& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.secondMs == b.secondMs;
}

// Which members of part differ from those of full among the ones its groups hold; empty when none.
std::string differences(const Notations& full, const Notations& part, unsigned groups)
{
    std::string d;
    const auto note = [&d](bool same, const char* what) {
        if (!same) d += std::string(" ") + what;
    };
    note(full.gpsWeek == part.gpsWeek && full.gpsMs == part.gpsMs && full.unixMs == part.unixMs, "gps/unix");
    if ((groups & timelib::kUtcGroup) != 0)
        note(sameCalendar(full.utc, part.utc) && full.dayOfYear == part.dayOfYear &&
                 full.shuttleYear == part.shuttleYear && full.shuttleMs == part.shuttleMs,
             "utc");
    if ((groups & timelib::kJulianGroup) != 0) note(full.jdE8 == part.jdE8, "jd");
    if ((groups & timelib::kTaiGroup) != 0) note(sameCalendar(full.tai, part.tai), "tai");
    if ((groups & timelib::kTtGroup) != 0) note(sameCalendar(full.tt, part.tt) && full.ttJdE8 == part.ttJdE8, "tt");
    if ((groups & timelib::kWeeksGroup) != 0)
        note(full.dayOfWeek == part.dayOfWeek && full.week10bit == part.week10bit && full.rollovers == part.rollovers &&
                 full.galWeek == part.galWeek && full.galMs == part.galMs && full.bdsWeek == part.bdsWeek &&
                 full.bdsMs == part.bdsMs,
             "weeks");
    if ((groups & timelib::kOffsetGroup) != 0) note(sameBits(full.gpsMinusUtc, part.gpsMinusUtc), "offset");
    return d;
}

// A record whose every member holds bytes no conversion gives, so that a member read but not worked
// out shows.
Notations poisoned(unsigned wanted)
{
    Notations n;
    std::memset(static_cast<void*>(&n), 0xA7, sizeof n);
    n.wanted = wanted;
    return n;
}

// A record that holds the notations of another instant (one of 1965, one of the year 50000), for
// the fields' texts, which need values that a formatter takes.
Notations otherInstant(int which, unsigned wanted)
{
    Notations n;
    if (which == 0) {
        timelib::notationsFromUtc(1965, 5, 17, 7, 31, 12.25, n);
    } else {
        timelib::notationsFromUtc(50000, 11, 3, 19, 2, 47.5, n);
    }
    n.wanted = wanted;
    return n;
}

using Conversion = std::function<bool(Notations&)>;

class Groups : public unit::EntriesInMemory {
protected:
    void usePublished()
    {
        int count = 0;
        const timelib::LeapEntry* entries = timelib::publishedLeapEntries(count);
        load(entries, count);
    }

    // Converts with every subset of the groups and with each field's own groups, against the
    // conversion of every group.
    void check(const Conversion& convert, const std::string& what)
    {
        Notations full;
        const bool ok = convert(full);
        ++checked_;
        for (unsigned groups = 0; groups <= timelib::kEveryGroup; ++groups) {
            Notations part = poisoned(groups);
            ASSERT_EQ(convert(part), ok) << what << " groups " << groups;
            if (!ok) return;
            ASSERT_EQ(part.wanted, groups) << what;
            const std::string d = differences(full, part, groups);
            ASSERT_TRUE(d.empty()) << what << " groups " << groups << ":" << d;
        }
        for (std::size_t i = 1; i < notations::kAllFieldCount; ++i) {
            const auto id = static_cast<notations::FieldId>(i);
            for (int which = 0; which < 2; ++which) {
                Notations part = otherInstant(which, notations::notationGroups(id));
                ASSERT_TRUE(convert(part)) << what;
                char a[notations::kMaxFieldText], b[notations::kMaxFieldText];
                const std::string fullText(a, formatter_.format(a, id, {}, full));
                const std::string partText(b, formatter_.format(b, id, {}, part));
                ASSERT_EQ(partText, fullText) << what << " field " << notations::kFields[i].name;
                notations::FieldNumber x, y;
                ASSERT_EQ(notations::fieldNumber(id, full, x), notations::fieldNumber(id, part, y));
                ASSERT_TRUE(x.count == y.count && x.places == y.places && sameBits(x.real, y.real))
                    << what << " field " << notations::kFields[i].name;
            }
        }
    }

    // Instants of every entry point: random over the range and over 1955 to 2030, and the seconds
    // around every midnight where TAI-UTC steps.
    void checkEveryEntryPoint(std::uint64_t seed)
    {
        std::mt19937_64 rng(seed);
        constexpr std::int64_t kDay = 86400000;
        constexpr std::int64_t kFirst = -(2440583 * kDay + kDay / 2); // Julian date 4, as POSIX ms
        constexpr std::int64_t kLast = (536800000LL - 2440588LL) * kDay + kDay / 2;
        constexpr std::int64_t k1955 = -5 * 365 * kDay - kDay, k2030 = 60 * 365 * kDay + 15 * kDay;
        const auto uniform = [&rng](std::int64_t lo, std::int64_t hi) {
            return lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
        };
        const auto rest = [&rng] { return static_cast<timelib::Extended>(static_cast<double>(rng() % 1001) / 1000 - 0.5); };
        std::vector<std::int64_t> counts;
        for (int i = 0; i < 300; ++i)
            counts.push_back(uniform(kFirst - kDay, kLast + kDay));
        for (int i = 0; i < 1500; ++i)
            counts.push_back(uniform(k1955, k2030));
        const timelib::LeapTable& table = timelib::leapTable();
        // The steps of the drift era, then those of the table.
        std::vector<std::int64_t> steps;
        const int driftSteps[][2] = {{1961, 8}, {1962, 1}, {1963, 11}, {1964, 1}, {1964, 4}, {1964, 9}, {1965, 1},
                                     {1965, 3}, {1965, 7}, {1965, 9}, {1966, 1}, {1968, 2}, {1972, 1}};
        for (const auto& ym : driftSteps) {
            std::int64_t day = 0;
            EXPECT_TRUE(timelib::unixDayOfDate(ym[0], ym[1], 1, day));
            steps.push_back(day * kDay);
        }
        for (int i = 0; i < table.entryCount; ++i)
            steps.push_back(static_cast<std::int64_t>(std::llround((table.entryJd[i] - 2440587.5) * 86400)) * 1000);
        for (const std::int64_t step : steps) {
            for (int i = 0; i < 24; ++i)
                counts.push_back(step + uniform(-2500, 2500));
        }
        for (const std::int64_t unixMs : counts) {
            const std::string at = " at POSIX ms " + std::to_string(unixMs);
            const timelib::Extended r = rest();
            check([&](Notations& n) { return timelib::notationsFromUnixMs(unixMs, r, n); }, "unix" + at);
            const std::int64_t gpsMs = unixMs - 315964800000 + 18000 - static_cast<std::int64_t>(rng() % 40000);
            check([&](Notations& n) { return timelib::notationsFromGpsMs(gpsMs, r, n); }, "gps ms" + at);
            const std::int64_t week = gpsMs / 604800000;
            const double seconds = static_cast<double>(gpsMs - week * 604800000) / 1000 + (rng() % 2 != 0 ? 0.0004 : 0);
            if (week > -2000000000 && week < 2000000000)
                check([&](Notations& n) { return timelib::notationsFromGps(static_cast<int>(week), seconds, n); },
                      "gps week" + at);
            check([&](Notations& n) { return timelib::notationsFromWeek(timelib::WeekSystem::beidou, week - 1356,
                                                                       gpsMs - week * 604800000 - 14000, r, n); },
                  "bds" + at);
            Notations label;
            if (!timelib::notationsFromUnixMs(unixMs, 0, label)) continue;
            const auto& u = label.utc;
            const int year = static_cast<int>(u.year);
            // The label as read, its second as a double with a fraction beyond the millisecond at times.
            const double second = u.secondMs / 1000.0 + (rng() % 4 == 0 ? 0.00049 : 0);
            check([&](Notations& n) { return timelib::notationsFromUtc(year, u.month, u.day, u.hour, u.minute, second, n); },
                  "utc" + at);
            // Fields out of range, carried.
            const int month = u.month + static_cast<int>(rng() % 30) - 15, hour = u.hour + static_cast<int>(rng() % 60) - 30;
            check([&](Notations& n) { return timelib::notationsFromUtc(year, month, u.day, hour, u.minute, second, n); },
                  "utc carried" + at);
            // The label's second as a decimal of 0 to 3 places, the form most text is in.
            static constexpr int kCut[] = {1000, 100, 10, 1};
            const int places = static_cast<int>(rng() % 4);
            const auto digits = static_cast<std::uint64_t>(u.secondMs / kCut[places]);
            check([&](Notations& n) {
                return timelib::notationsFromUtcDecimal(year, u.month, u.day, u.hour, u.minute, digits, places, n);
            }, "utc decimal" + at);
            check([&](Notations& n) { return timelib::notationsFromDayOfYear(year, label.dayOfYear, u.hour, u.minute, second, n); },
                  "doy" + at);
            check([&](Notations& n) { return timelib::notationsFromTai(year, u.month, u.day, u.hour, u.minute, u.secondMs, r, n); },
                  "tai" + at);
        }
    }

    // UTC labels of the years 0 to 9999, half of them from 1955 to 2035, any day up to 31 (those past
    // the month's end carried), with the second as a decimal of 0 to 3 places before 60, against the
    // double of the second read with every group: each set of groups the same bits.
    void checkDecimalAsDouble(std::uint64_t seed)
    {
        static constexpr double kScale[] = {1, 10, 100, 1000};
        static constexpr unsigned kSets[] = {0, timelib::kEveryGroup, timelib::kUtcGroup,
                                             timelib::kTaiGroup | timelib::kTtGroup,
                                             timelib::kJulianGroup | timelib::kWeeksGroup | timelib::kOffsetGroup};
        std::mt19937_64 rng(seed);
        for (int i = 0; i < 40000; ++i) {
            const int year = static_cast<int>(i % 2 == 0 ? rng() % 10000 : 1955 + rng() % 81);
            const int month = static_cast<int>(1 + rng() % 12), day = static_cast<int>(1 + rng() % 31);
            const int hour = static_cast<int>(rng() % 24), minute = static_cast<int>(rng() % 60);
            const int places = static_cast<int>(rng() % 4);
            const std::uint64_t digits = rng() % static_cast<std::uint64_t>(60 * kScale[places]);
            Notations full;
            const bool ok = timelib::notationsFromUtc(year, month, day, hour, minute, digits / kScale[places], full);
            const std::string what = std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
                                     " " + std::to_string(hour * 60 + minute) + " min " + std::to_string(digits) +
                                     "/10^" + std::to_string(places);
            for (const unsigned groups : kSets) {
                Notations part = poisoned(groups);
                ASSERT_EQ(timelib::notationsFromUtcDecimal(year, month, day, hour, minute, digits, places, part), ok)
                    << what;
                if (!ok) continue;
                const std::string d = differences(full, part, groups);
                ASSERT_TRUE(d.empty()) << what << " groups " << groups << ":" << d;
            }
        }
    }

    std::size_t checked_ = 0;
    notations::FieldFormatter formatter_;
};

TEST_F(Groups, DecimalSecondsAsTheirDoubleWithEitherTable)
{
    usePublished();
    checkDecimalAsDouble(29);
    unit::useBuiltInHistory();
    checkDecimalAsDouble(30);
}

TEST_F(Groups, EachGroupAloneHasTheBitsOfEveryGroupPublishedTable)
{
    usePublished();
    checkEveryEntryPoint(27);
    EXPECT_GT(checked_, 10000u);
}

TEST_F(Groups, EachGroupAloneHasTheBitsOfEveryGroupBuiltInHistory)
{
    unit::useBuiltInHistory();
    checkEveryEntryPoint(28);
    EXPECT_GT(checked_, 10000u);
}

// Every field reads groups that a field list gathers: the list's groups are those of its fields.
TEST(FieldGroups, AListAsksForTheGroupsOfItsFields)
{
    EXPECT_EQ(notations::FieldList::all().groups() | timelib::kTtGroup, static_cast<unsigned>(timelib::kEveryGroup));
    EXPECT_EQ(notations::FieldList::every().groups(), static_cast<unsigned>(timelib::kEveryGroup));
    notations::FieldList gps;
    std::string_view bad;
    ASSERT_EQ(notations::parseFieldList("gps_week,gps_seconds,gps_time,unix", gps, bad), notations::FieldListFault::none);
    EXPECT_EQ(gps.groups(), 0u);
}

// The second of a label in milliseconds: the exact product second * 1000 rounded to nearest, ties to
// even, here by the C library's nearbyintl of the exact product in long double, over ties (odd
// sixteenths of a second), negative seconds that carry, seconds of years and random doubles.
TEST_F(Groups, SecondsRoundToTheNearestMillisecondTiesToEven)
{
    usePublished();
    Notations base;
    ASSERT_TRUE(timelib::notationsFromUtc(2000, 1, 1, 0, 0, 0.0, base));
    std::mt19937_64 rng(5);
    std::vector<double> seconds = {0.0, -0.0, 1e-300, 4.9406564584124654e-324, 0.0004999999999999999, 0.0005,
                                   59.9995, 59.99949999999999, 1e9 + 0.0625, -1e9 - 0.1875};
    for (int k = -1919; k <= 1919; k += 2)
        seconds.push_back(k / 16.0);
    for (int i = 0; i < 20000; ++i) {
        double s;
        do {
            const std::uint64_t bits = rng();
            std::memcpy(&s, &bits, sizeof s);
        } while (!(std::fabs(s) < 1e9));
        seconds.push_back(s);
        seconds.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 120000000000ULL) - 60000000000) / 1e3 / 1.5);
    }
    for (const double s : seconds) {
        Notations n;
        ASSERT_TRUE(timelib::notationsFromUtc(2000, 1, 1, 0, 0, s, n)) << s;
        const long double expected = std::nearbyintl(static_cast<long double>(s) * 1000);
        EXPECT_EQ(static_cast<long double>(n.unixMs - base.unixMs), expected) << std::hexfloat << s;
    }
}

} // namespace
