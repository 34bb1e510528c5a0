// The command line's own readers and writers of numbers against the C and C++ libraries: the short
// decimal path of the seconds against std::from_chars, bit for bit, the exact decimal reading's
// short path against its digit-by-digit path, and the decimal writers against printf, digit for digit.
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "notations/decimal_text.h"
#include "notations/input_scan.h"

namespace {

const notations::Field kSeconds{"seconds", "seconds"};

// What Scan::seconds gives for text, or why it refused it.
bool scanSeconds(const std::string& text, double& value)
{
    notations::Refusal why;
    notations::Scan s(text.data(), text.data() + text.size(), why);
    return s.seconds(value, kSeconds) && s.atEnd();
}

std::uint64_t bitsOf(double d)
{
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

TEST(SecondsText, EveryPlainDecimalReadsAsFromChars)
{
    std::mt19937_64 rng(11);
    auto digitsOf = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + rng() % 10);
        return s;
    };
    int checked = 0;
    for (int i = 0; i < 400000; ++i) {
        // 0 to 20 digits before and after the point, both sides, with or without a sign: short ones
        // take the one-division path, longer ones the general one, and both must agree with from_chars.
        const int whole = static_cast<int>(rng() % 12), fraction = static_cast<int>(rng() % 12);
        std::string text = digitsOf(whole);
        if (fraction > 0 || rng() % 4 == 0) text += "." + digitsOf(fraction);
        if (whole + fraction == 0) continue;
        const char* sign = rng() % 3 == 0 ? "-" : rng() % 5 == 0 ? "+" : "";
        const std::string input = sign + text;
        double expected = 0, ours = 0;
        const char* body = input.c_str() + (input[0] == '+');
        const auto r = std::from_chars(body, input.c_str() + input.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << input;
        ASSERT_TRUE(scanSeconds(input, ours)) << input;
        ASSERT_EQ(bitsOf(ours), bitsOf(expected)) << input;
        ++checked;
    }
    // Ties and near-ties of the rounding to a double, at the edge of 15 digits.
    for (const char* input : {"0.1", "-0", "-0.000", "999999999999999", "9999999999999999", "0.000000000000001",
                              "604799.9995", "17.5", "123456789012345.", ".123456789012345", "9007199254740993",
                              "4503599627370497.5", "000000000000000000001.5"}) {
        double expected = 0, ours = 0;
        std::from_chars(input, input + std::strlen(input), expected);
        ASSERT_TRUE(scanSeconds(input, ours)) << input;
        EXPECT_EQ(bitsOf(ours), bitsOf(expected)) << input;
    }
    EXPECT_GT(checked, 300000);
}

// Integers: the quick path for up to 9 digits and the full scan agree with strtoll and the 32-bit
// range, whatever follows the digits.
TEST(IntegerText, AsStrtollWithinThirtyTwoBits)
{
    const notations::Field kWeek{"week", "a week"};
    std::mt19937_64 rng(13);
    const char* const after[] = {"", "/", ":", "x", "X", "e", ".", " "};
    for (int i = 0; i < 300000; ++i) {
        std::string digits;
        const int n = 1 + static_cast<int>(rng() % 13);
        for (int k = 0; k < n; ++k)
            digits += static_cast<char>('0' + (k == 0 && rng() % 3 == 0 ? 0 : rng() % 10));
        const char* sign = rng() % 3 == 0 ? "-" : rng() % 6 == 0 ? "+" : "";
        const std::string number = sign + digits;
        const std::string input = number + after[rng() % 8];
        notations::Refusal why;
        notations::Scan s(input.data(), input.data() + input.size(), why);
        int value = 0;
        const bool ok = s.integer(value, kWeek);
        const long long expected = std::strtoll(number.c_str(), nullptr, 10);
        const bool hex = digits == "0" && (input.size() > number.size() && (input[number.size()] == 'x' || input[number.size()] == 'X'));
        const bool fits = expected >= INT32_MIN && expected <= INT32_MAX; // 13 digits do not overflow strtoll
        if (hex) {
            ASSERT_FALSE(ok) << input;
            ASSERT_EQ(why.fault, notations::Fault::notDecimal) << input;
        } else if (!fits && digits.size() <= 18) {
            ASSERT_FALSE(ok) << input;
            ASSERT_EQ(why.fault, notations::Fault::beyond32) << input;
        } else if (fits) {
            ASSERT_TRUE(ok) << input;
            ASSERT_EQ(value, expected) << input;
            ASSERT_EQ(s.p, input.data() + number.size()) << input;
        }
    }
}

std::string printed(const char* format, long long v)
{
    char text[40];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

TEST(DecimalText, IntegersAndFixedPointAsPrintf)
{
    char buffer[64];
    auto check = [&](std::int64_t v) {
        std::string ours(buffer, notations::decimal::integer(buffer, v));
        ASSERT_EQ(ours, printed("%lld", v));
        ours.assign(buffer, notations::decimal::fixed3(buffer, v));
        char expected[48];
        std::snprintf(expected, sizeof expected, "%s%lld.%03lld", v < 0 ? "-" : "", std::llabs(v / 1000),
                      std::llabs(v % 1000));
        ASSERT_EQ(ours, expected) << v;
        ours.assign(buffer, notations::decimal::fixed8(buffer, v));
        std::snprintf(expected, sizeof expected, "%s%lld.%08lld", v < 0 ? "-" : "", std::llabs(v / 100000000),
                      std::llabs(v % 100000000));
        ASSERT_EQ(ours, expected) << v;
    };
    for (std::int64_t v = -100000; v <= 2000000; ++v)
        check(v);
    std::int64_t power = 1;
    for (int i = 0; i < 18; ++i, power *= 10) {
        for (std::int64_t d = -2; d <= 2; ++d) {
            check(power + d);
            check(-power + d);
            check(power * 9 + d);
        }
    }
    check(INT64_MAX);
    check(INT64_MIN + 1);
    std::mt19937_64 rng(5);
    for (int i = 0; i < 1000000; ++i) {
        const int shift = static_cast<int>(rng() % 63);
        check(static_cast<std::int64_t>(rng() >> (shift + 1)) * (rng() % 2 ? 1 : -1));
    }
}

// Scan::exact reads a decimal of up to 18 digits without an exponent by one division; any other by
// its digits one at a time. The two give the same count and rest: the same decimals with "e0"
// after them take the digit path.
TEST(ExactText, ShortDecimalsGiveWhatTheDigitPathGives)
{
    const notations::Field field{"seconds", "seconds"};
    auto read = [&](const std::string& text, unsigned multiplier, int shift, std::int64_t& ms, timelib::Extended& rest) {
        notations::Refusal why;
        notations::Scan s(text.data(), text.data() + text.size(), why);
        return s.exact(ms, rest, multiplier, shift, field) && s.atEnd();
    };
    std::mt19937_64 rng(29);
    for (int i = 0; i < 300000; ++i) {
        const int intDigits = static_cast<int>(rng() % 12), fracDigits = static_cast<int>(rng() % (19 - intDigits));
        std::string text = rng() % 4 == 0 ? "-" : "";
        for (int d = 0; d < intDigits; ++d)
            text += static_cast<char>('0' + rng() % 10);
        if (fracDigits != 0 || intDigits == 0) text += '.';
        for (int d = 0; d < fracDigits; ++d)
            text += static_cast<char>('0' + (rng() % 3 == 0 ? 5 : rng() % 10)); // many ties
        if (intDigits == 0 && fracDigits == 0) text += '5';
        const bool days = rng() % 2 == 0;
        const unsigned multiplier = days ? 864 : 1;
        const int shift = days ? 5 : 3;
        std::int64_t fastMs = 0, slowMs = 0;
        timelib::Extended fastRest = 0, slowRest = 0;
        const bool fast = read(text, multiplier, shift, fastMs, fastRest);
        const bool slow = read(text + "e0", multiplier, shift, slowMs, slowRest);
        ASSERT_EQ(fast, slow) << text;
        ASSERT_EQ(fastMs, slowMs) << text;
        ASSERT_TRUE(fastRest == slowRest) << text << ": " << static_cast<double>(fastRest) << " "
                                          << static_cast<double>(slowRest);
    }
}

} // namespace
