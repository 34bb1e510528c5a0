// The software extended precision on cases whose results are worked out by hand: the places where
// such a type goes wrong (the sticky bit at 65 places, ties, exact cancellation, the remainder of a
// division, the conversions). Where the processor has the x87 format, every case is also checked
// against it; the operation-by-operation comparison over many operands is tests/arithmetic.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "timelib/extended.h"
#include "timelib/soft_extended.h"
#include "x87_fields.h"

namespace {

using timelib::SoftExtended;
using std::uint64_t;
using Parts = x87::Value;

constexpr uint64_t kTop = uint64_t{1} << 63;

SoftExtended soft(Parts p) { return x87::softOf(p); }

bool same(SoftExtended x, Parts p)
{
    if (p.significand == 0) return x.significand() == 0 && x.negative() == p.negative;
    return x.significand() == p.significand && x.exponent() == p.exponent && x.negative() == p.negative;
}

#if defined(X87_FIELDS_NATIVE)
long double native(Parts p) { return x87::nativeOf(p); }
Parts partsOf(long double x) { return x87::fieldsOf(x); }
#endif

struct Case {
    const char* what;
    char op;
    Parts a, b, expected;
};

const Case kCases[] = {
    // 1 - b, b 65 places down: a little over half the last place below 1 rounds down to 1 - 2^-64,
    // exactly half is a tie that goes to the even 1, and 66 places down it is 1 again.
    {"65 places, over half", '-', {false, 0, kTop}, {false, -65, kTop + 1}, {false, -1, ~uint64_t{0}}},
    {"65 places, the tie", '-', {false, 0, kTop}, {false, -65, kTop}, {false, 0, kTop}},
    {"65 places, the largest", '-', {false, 0, kTop}, {false, -65, ~uint64_t{0}}, {false, -1, ~uint64_t{0}}},
    {"66 places", '-', {false, 0, kTop}, {false, -66, ~uint64_t{0}}, {false, 0, kTop}},
    {"64 places, a sum's tie to even", '+', {false, 0, kTop + 1}, {false, -64, kTop}, {false, 0, kTop + 2}},
    {"64 places, a sum's tie, even already", '+', {false, 0, kTop}, {false, -64, kTop}, {false, 0, kTop}},
    {"far apart", '+', {true, 100, kTop}, {false, -100, kTop}, {true, 100, kTop}},
    {"a carry out of the top", '+', {false, 0, ~uint64_t{0}}, {false, 0, ~uint64_t{0}}, {false, 1, ~uint64_t{0}}},
    {"a carry by the rounding", '+', {false, 0, ~uint64_t{0}}, {false, -64, kTop + 1}, {false, 1, kTop}},
    {"exact cancellation", '-', {false, 5, kTop + 12345}, {false, 5, kTop + 12345}, {false, 0, 0}},
    {"exact cancellation, negative", '+', {true, 5, kTop + 12345}, {false, 5, kTop + 12345}, {false, 0, 0}},
    {"-0 + -0", '+', {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
    {"-0 - +0", '-', {true, 0, 0}, {false, 0, 0}, {true, 0, 0}},
    {"+0 + -0", '+', {false, 0, 0}, {true, 0, 0}, {false, 0, 0}},
    {"near cancellation", '-', {false, 0, kTop + 1}, {false, -1, ~uint64_t{0}}, {false, -63, kTop + kTop / 2}},
    {"-0 times a positive", '*', {true, 0, 0}, {false, 3, kTop}, {true, 0, 0}},
    {"a product's tie", '*', {false, 0, kTop + 1}, {false, 0, kTop + kTop / 2}, {false, 0, kTop + kTop / 2 + 2}},
    {"a product below half", '*', {false, 0, kTop + 1}, {false, 0, kTop + 1}, {false, 0, kTop + 2}},
    {"1 / 3", '/', {false, 0, kTop}, {false, 1, kTop + kTop / 2}, {false, -2, 0xAAAAAAAAAAAAAAABu}},
    {"1 / (1 + 2^-63)", '/', {false, 0, kTop}, {false, 0, kTop + 1}, {false, -1, ~uint64_t{0} - 1}},
    {"(2 - 2^-63) / (1 + 2^-63)", '/', {false, 0, ~uint64_t{0}}, {false, 0, kTop + 1}, {false, 0, ~uint64_t{0} - 2}},
    {"1 / 7", '/', {false, 0, kTop}, {false, 2, 0xE000000000000000u}, {false, -3, 0x9249249249249249u}},
    {"-1 / 86400", '/', {true, 0, kTop}, {false, 16, 0xA8C0000000000000u}, {true, -17, 0xc22e450672894ab7u}},
};

SoftExtended apply(char op, SoftExtended a, SoftExtended b)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}

#if defined(X87_FIELDS_NATIVE)
long double apply(char op, long double a, long double b)
{
    switch (op) {
    case '+': return a + b;
    case '-': return a - b;
    case '*': return a * b;
    default: return a / b;
    }
}
#endif

TEST(SoftExtended, OperationsRoundOnceToNearestEven)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const SoftExtended r = apply(c.op, soft(c.a), soft(c.b));
        EXPECT_TRUE(same(r, c.expected)) << std::hex << r.significand() << std::dec << " 2^" << r.exponent()
                                         << (r.negative() ? " negative" : "");
#if defined(X87_FIELDS_NATIVE)
        const Parts n = partsOf(apply(c.op, native(c.a), native(c.b)));
        EXPECT_EQ(n.significand, c.expected.significand) << "the x87 differs from the worked-out result";
        EXPECT_EQ(n.negative, c.expected.negative);
        if (c.expected.significand != 0) {
            EXPECT_EQ(n.exponent, c.expected.exponent);
        }
#endif
    }
}

// The reciprocals are written as their bits; they are what the division gives, and what the x87 gives.
TEST(SoftExtended, ConstantsAreTheRoundedReciprocals)
{
    const SoftExtended one(1);
    const std::pair<SoftExtended, int> constants[] = {
        {timelib::SoftExtended::fromParts(false, -3, 0x9249249249249249u), 7},
        {timelib::SoftExtended::fromParts(false, -5, 0xaaaaaaaaaaaaaaabu), 24},
        {timelib::SoftExtended::fromParts(false, -11, 0xb60b60b60b60b60bu), 1440},
        {timelib::SoftExtended::fromParts(false, -17, 0xc22e450672894ab7u), 86400},
        {timelib::SoftExtended::fromParts(false, -27, 0xc6d750ebfa67b90du), 86400000},
    };
    for (const auto& [constant, n] : constants) {
        SCOPED_TRACE(n);
        const SoftExtended q = one / SoftExtended(n);
        EXPECT_EQ(q.significand(), constant.significand());
        EXPECT_EQ(q.exponent(), constant.exponent());
    }
    // The library's constants, whichever type it uses, have these bits.
    const timelib::Extended libraryConstants[] = {timelib::kPerDay7, timelib::kPerHour, timelib::kPerMinute,
                                                  timelib::kPerSecond, timelib::kPerMillisecond};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(constants[i].second);
#if defined(TIMELIB_SOFT_EXTENDED)
        EXPECT_EQ(libraryConstants[i].significand(), constants[i].first.significand());
        EXPECT_EQ(libraryConstants[i].exponent(), constants[i].first.exponent());
#else
        const Parts n = partsOf(libraryConstants[i]);
        EXPECT_EQ(n.significand, constants[i].first.significand());
        EXPECT_EQ(n.exponent, constants[i].first.exponent());
#endif
    }
}

TEST(SoftExtended, ConversionsToDoubleRoundOnce)
{
    const struct {
        Parts x;
        double expected;
    } cases[] = {
        {{false, 0, kTop + 0x400}, 1.0},                       // half the double's last place: to even
        {{false, 0, kTop + 0xC00}, 0x1.0000000000002p0},       // the tie from odd goes up
        {{false, 0, kTop + 0x401}, 0x1.0000000000001p0},       // over half
        {{true, 0, ~uint64_t{0}}, -2.0},                       // carries into the exponent
        {{false, 1023, ~uint64_t{0}}, HUGE_VAL},               // rounds beyond the largest double
        {{false, -1023, kTop}, 0x1p-1023},                     // a subnormal double, exact
        {{false, -1074, kTop}, 0x1p-1074},                     // the smallest
        {{false, -1075, kTop}, 0.0},                           // half of it: the tie to even 0
        {{false, -1075, kTop + 1}, 0x1p-1074},                 // over half
        {{false, -1023, kTop + kTop / 2 + 0x800}, 0x1.8p-1023}, // subnormal tie to even (down)
        {{false, -1023, kTop + kTop / 2 + 0x801}, 0x1.8000000000002p-1023},
        {{true, -1200, kTop}, -0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const double d = static_cast<double>(soft(c.x));
        EXPECT_EQ(std::memcmp(&d, &c.expected, sizeof d), 0) << d;
#if defined(X87_FIELDS_NATIVE)
        const double n = static_cast<double>(native(c.x));
        EXPECT_EQ(std::memcmp(&n, &c.expected, sizeof n), 0) << n;
#endif
    }
    // From double and back, exact, subnormals too.
    for (double v : {0.1, -1e300, 0x1p-1074, -0x1.23p-1040, 2444244.5, -0.0, 604799.999999}) {
        const double back = static_cast<double>(SoftExtended(v));
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    }
}

TEST(SoftExtended, ConversionsToIntegerTruncate)
{
    EXPECT_EQ(static_cast<long long>(SoftExtended(-2.5)), -2);
    EXPECT_EQ(static_cast<long long>(SoftExtended(-0.9)), 0);
    EXPECT_EQ(static_cast<int>(SoftExtended(2147483647.75)), 2147483647);
    EXPECT_EQ(static_cast<long long>(SoftExtended(static_cast<long long>(INT64_MIN))), INT64_MIN);
    EXPECT_EQ(static_cast<long long>(SoftExtended(INT64_MAX)), INT64_MAX); // exact in 64 bits
    // Out of range, the x87's integer indefinite.
    EXPECT_EQ(static_cast<int>(SoftExtended(2147483648.0)), INT32_MIN);
    EXPECT_EQ(static_cast<long long>(SoftExtended(0x1p63)), INT64_MIN);
    EXPECT_EQ(static_cast<long long>(SoftExtended(0.0) / SoftExtended(0.0)), INT64_MIN);
    // The rounding to an integer the conversions use: adding 1.5 * 2^63 puts it in the significand.
    EXPECT_EQ((SoftExtended(2.5) + 0x1.8p63).significand(), 0xC000000000000002u);
    EXPECT_EQ((SoftExtended(-3.5) + 0x1.8p63).significand(), 0xC000000000000000u - 4);
}

} // namespace
