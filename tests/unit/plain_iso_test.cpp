// The one-pass reading of the common ISO 8601 form "YYYY-MM-DDTHH:MM:SS[.fff][Z]" gives what the
// general scan gives: each text is read as it is (the one-pass form) and with a blank in place of the
// T (which only the general scan takes, with the same fields), and the two results compared, every
// notation and every part of a refusal: random texts with fields in and out of range, fractions of
// 0 to 15 digits, Z, z or none, and the last seconds of the days that end in an inserted second.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "notations/notation_input.h"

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
