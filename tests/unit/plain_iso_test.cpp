// The one-pass reading of the common ISO 8601 form "YYYY-MM-DDTHH:MM:SS[.fff][Z]" gives what the
// general scan gives: each text is read as it is (the one-pass form) and with a blank in place of the
// T (which only the general scan takes, with the same fields), and the two results compared, every
// notation and every part of a refusal: random texts with fields in and out of range, fractions of
// 0 to 15 digits, Z, z or none, and the last seconds of the days that end in an inserted second.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notations/notation_input.h"
#include "notations/plain_iso.h"

namespace {

struct Read {
    bool ok;
    timelib::Notations n;
    notations::Refusal why;
};

Read readText(const std::string& text, bool carry)
{
    Read r{};
    r.ok = notations::readCalendarInput(text.data(), text.data() + text.size(), r.n, r.why, carry);
    return r;
}

void expectSame(const std::string& text, bool carry)
{
    std::string general = text;
    general[10] = ' ';
    const Read a = readText(text, carry), b = readText(general, carry);
    ASSERT_EQ(a.ok, b.ok) << text;
    if (!a.ok) {
        EXPECT_EQ(a.why.fault, b.why.fault) << text;
        EXPECT_EQ(a.why.field, b.why.field) << text;
        EXPECT_EQ(a.why.value, b.why.value) << text;
        EXPECT_EQ(a.why.year, b.why.year) << text;
        EXPECT_EQ(a.why.month, b.why.month) << text;
        char ra[160], rb[160];
        EXPECT_STREQ(notations::describe(a.why, ra, sizeof ra), notations::describe(b.why, rb, sizeof rb)) << text;
        return;
    }
    const timelib::Notations& x = a.n;
    const timelib::Notations& y = b.n;
    EXPECT_TRUE(x.gpsWeek == y.gpsWeek && x.gpsMs == y.gpsMs && x.utc.year == y.utc.year && x.utc.month == y.utc.month &&
                x.utc.day == y.utc.day && x.utc.hour == y.utc.hour && x.utc.minute == y.utc.minute &&
                x.utc.secondMs == y.utc.secondMs && x.dayOfYear == y.dayOfYear && x.jdE8 == y.jdE8 &&
                x.shuttleYear == y.shuttleYear && x.shuttleMs == y.shuttleMs && x.unixMs == y.unixMs &&
                x.tai.year == y.tai.year && x.tai.secondMs == y.tai.secondMs && x.gpsMinusUtc == y.gpsMinusUtc &&
                x.bdsWeek == y.bdsWeek && x.bdsMs == y.bdsMs)
        << text;
}

std::string twoDigits(int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

TEST(PlainIso, ReadsAsTheGeneralScan)
{
    std::mt19937_64 rng(1972);
    const char* const zones[] = {"", "Z", "z"};
    for (int i = 0; i < 200000; ++i) {
        const bool inRange = rng() % 4 != 0;
        const int year = static_cast<int>(rng() % 10000);
        const int month = inRange ? 1 + static_cast<int>(rng() % 12) : static_cast<int>(rng() % 20);
        const int day = inRange ? 1 + static_cast<int>(rng() % 28) : static_cast<int>(rng() % 40);
        const int hour = inRange ? static_cast<int>(rng() % 24) : static_cast<int>(rng() % 30);
        const int minute = inRange ? static_cast<int>(rng() % 60) : static_cast<int>(rng() % 70);
        const int second = inRange ? static_cast<int>(rng() % 60) : static_cast<int>(rng() % 70);
        char year4[5];
        std::snprintf(year4, sizeof year4, "%04d", year);
        std::string text = std::string(year4) + "-" + twoDigits(month) + "-" + twoDigits(day) + "T" + twoDigits(hour) +
                           ":" + twoDigits(minute) + ":" + twoDigits(second);
        const int digits = static_cast<int>(rng() % 16);
        if (digits > 0 || rng() % 8 == 0) text += '.';
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + rng() % 10);
        text += zones[rng() % 3];
        expectSame(text, false);
        expectSame(text, true);
    }
}

TEST(PlainIso, ReadsTheInsertedSecondsAsTheGeneralScan)
{
    const char* const days[] = {"1972-06-30", "1972-12-31", "1981-06-30", "1998-12-31", "2015-06-30", "2016-12-31",
                                "2017-12-31", "2020-06-30", "1970-12-31"};
    const char* const seconds[] = {"59.999", "60", "60.0", "60.5", "60.999", "60.9995", "60.9994999999", "61",
                                   "59.99999999999", "00"};
    for (const char* day : days) {
        for (const char* second : seconds) {
            for (const char* zone : {"Z", ""}) {
                const std::string text = std::string(day) + "T23:59:" + second + zone;
                expectSame(text, false);
                expectSame(text, true);
            }
        }
    }
}

} // namespace

// The text read with its first sixteen units at once (with vectors where the processor has them)
// gives what it gives read a unit at a time: every text
// that differs from a plain one in one or two units, each unit replaced by every byte or by 4-byte
// units of every kind (below and above 255, past the last code point, from 2^31 on, which a signed
// narrowing takes for negative), of every length from 19 units to 33, with Z, z or nothing.
namespace atonce {

using notations::plain::Head;

template <class Units>
void expectSameReading(Units units, std::size_t size, const std::string& shown)
{
    Head a{}, b{};
    const bool x = notations::plain::readPlainHead(units, a), y = notations::plain::readPlainHeadOneByOne(units, b);
    ASSERT_EQ(x, y) << shown;
    if (x) {
        EXPECT_TRUE(a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
                    a.minute == b.minute)
            << shown;
    }
    std::uint64_t da = 0, db = 0;
    int pa = 0, pb = 0;
    const bool whole = notations::plain::readPlainIso(units, size, a, da, pa);
    ASSERT_EQ(whole, notations::plain::readPlainIsoOneByOne(units, size, b, db, pb)) << shown;
    if (whole) {
        EXPECT_TRUE(a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
                    a.minute == b.minute && da == db && pa == pb)
            << shown;
    }
}

// Both ways of holding a text: 4-byte units, and bytes where every unit is below 256.
void expectSameReadings(const std::u32string& text, const std::string& shown)
{
    std::string wide(4 * text.size(), '\0');
    std::memcpy(&wide[0], text.data(), wide.size());
    expectSameReading(notations::plain::WideUnits{wide.data()}, text.size(), shown + " (4-byte units)");
    std::string bytes;
    for (const char32_t u : text) {
        if (u > 255) return;
        bytes += static_cast<char>(u);
    }
    expectSameReading(notations::plain::ByteUnits{bytes.data()}, bytes.size(), shown + " (bytes)");
}

TEST(PlainIso, ReadsAtOnceAsAUnitAtATime)
{
    const std::string base = "2009-11-09T20:28:44.953";
    std::vector<std::uint32_t> units;
    for (std::uint32_t u = 0; u < 0x180; ++u)
        units.push_back(u);
    for (const std::uint32_t u : {0x660u, 0x6F0u, 0xFF10u, 0xFF19u, 0x1D7CEu, 0x7FFFu, 0x8000u, 0xFFFFu, 0x10000u,
                                  0x10FFFFu, 0x110000u, 0x7FFFFFFFu, 0x80000000u, 0x8000002Du, 0xFFFFFF30u, 0xFFFFFFFFu,
                                  0x130u, 0x12Du, 0x13Au, 0x154u, 0x174u, 0x15Au, 0x17Au, 0x1000030u})
        units.push_back(u);
    std::mt19937_64 rng(2009);
    const char* const zones[] = {"", "Z", "z"};
    for (int trial = 0; trial < 100000; ++trial) {
        // A plain text of random digits, 0 to 14 of them after the point (or none, or the point alone).
        std::string plain = base.substr(0, 19);
        for (const int k : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
            plain[k] = static_cast<char>('0' + rng() % 10);
        const int fraction = trial % 4 == 0 ? static_cast<int>(rng() % 16) - 1 : 3;
        if (fraction >= 0) plain += '.';
        for (int d = 0; d < fraction; ++d)
            plain += static_cast<char>('0' + rng() % 10);
        plain += zones[rng() % 3];
        std::u32string text(plain.begin(), plain.end());
        // One or two units replaced, or none.
        for (int change = static_cast<int>(rng() % 3); change > 0; --change)
            text[rng() % text.size()] = units[rng() % units.size()];
        expectSameReadings(text, plain);
    }
    // Every unit of the base text, with and without a Z, replaced by each of the units above.
    for (const std::string& plain : {base, base + "Z"}) {
        for (std::size_t at = 0; at < plain.size(); ++at) {
            for (const std::uint32_t u : units) {
                std::u32string text(plain.begin(), plain.end());
                text[at] = u;
                expectSameReadings(text, plain + " unit " + std::to_string(at) + " = " + std::to_string(u));
            }
        }
    }
}

} // namespace atonce
