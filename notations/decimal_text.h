// Decimal text of integers and of fixed-point counts, written into a buffer without the C library:
// the digits that printf("%lld") and printf("%.3f") of the exact value give. Each writes at p and
// returns the end of what it wrote; digits() and the fixed-point writers may store up to 8 bytes past
// that end, so the buffer needs that much room beyond the text.
#pragma once

#include <cstdint>
#include <cstring>

namespace notations::decimal {

// A row writes some twenty numbers: each written where it is used, as one row's code.
// TIMECONV_INLINE_LAMBDA, after a lambda's parameters, does the same for the lambda.
#if defined(__GNUC__)
#define TIMECONV_INLINE inline __attribute__((always_inline))
#define TIMECONV_INLINE_LAMBDA __attribute__((always_inline))
#else
#define TIMECONV_INLINE inline
#define TIMECONV_INLINE_LAMBDA
#endif

inline constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";

TIMECONV_INLINE char* two(char* p, unsigned v) // v < 100: both digits
{
    std::memcpy(p, kDigitPairs + 2 * v, 2);
    return p + 2;
}

TIMECONV_INLINE char* three(char* p, unsigned v) // v < 1000: all three digits
{
    *p = static_cast<char>('0' + v / 100);
    return two(p + 1, v % 100);
}

// The eight digits of u < 10^8 (leading zeros included) as byte values 0 to 9, the first digit in the
// lowest byte: both halves of four digits, then their pairs, then their digits, split at once in the
// lanes of one 64-bit word by multiplications that are exact for these ranges (x / 100 is
// x * 10486 >> 20 for x < 10000, y / 10 is y * 103 >> 10 for y < 100).
TIMECONV_INLINE std::uint64_t eightDigitValues(std::uint32_t u)
{
    const std::uint64_t halves = (u / 10000) | (static_cast<std::uint64_t>(u % 10000) << 32);
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Fu;
    const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
    return tens | ((pairs - tens * 10) << 8);
}

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030u;

// All eight digits of u < 10^8.
TIMECONV_INLINE char* eight(char* p, std::uint32_t u)
{
    const std::uint64_t text = eightDigitValues(u) | kAsciiZeros;
    std::memcpy(p, &text, 8);
    return p + 8;
}

// The digits of v < 10^8 without leading zeros.
TIMECONV_INLINE char* shortDigits(char* p, std::uint32_t v)
{
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    const std::uint64_t values = eightDigitValues(v);
    const int leadingZeros = __builtin_ctzll(values) / 8; // v >= 10: a digit is not zero
    const std::uint64_t text = (values | kAsciiZeros) >> (8 * leadingZeros);
    std::memcpy(p, &text, 8);
    return p + 8 - leadingZeros;
}

// The digits of v without leading zeros: up to three groups of eight.
TIMECONV_INLINE char* digits(char* p, std::uint64_t v)
{
    if (v < 100000000) return shortDigits(p, static_cast<std::uint32_t>(v));
    const std::uint64_t high = v / 100000000;
    if (high < 100000000) {
        p = shortDigits(p, static_cast<std::uint32_t>(high));
    } else {
        p = shortDigits(p, static_cast<std::uint32_t>(high / 100000000));
        p = eight(p, static_cast<std::uint32_t>(high % 100000000));
    }
    return eight(p, static_cast<std::uint32_t>(v % 100000000));
}

inline std::uint64_t magnitude(std::int64_t v)
{
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

TIMECONV_INLINE char* integer(char* p, std::int64_t v)
{
    if (v < 0) *p++ = '-';
    return digits(p, magnitude(v));
}

// A count of thousandths as a decimal with three places: -1500 is -1.500.
TIMECONV_INLINE char* fixed3(char* p, std::int64_t thousandths)
{
    if (thousandths < 0) *p++ = '-';
    const std::uint64_t m = magnitude(thousandths);
    p = digits(p, m / 1000);
    *p++ = '.';
    return three(p, static_cast<unsigned>(m % 1000));
}

// A count of units of 1e-8 as a decimal with eight places.
TIMECONV_INLINE char* fixed8(char* p, std::int64_t e8)
{
    if (e8 < 0) *p++ = '-';
    const std::uint64_t m = magnitude(e8);
    p = digits(p, m / 100000000);
    *p++ = '.';
    return eight(p, static_cast<std::uint32_t>(m % 100000000));
}

// Exactly n digits of v < 10^n (leading zeros included), n from 0 to 16.
TIMECONV_INLINE char* fixedDigits(char* p, std::uint64_t v, int n)
{
    static constexpr std::uint32_t kScale[9] = {100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1};
    if (n > 8) {
        const std::uint64_t high = v / 100000000;
        if (n == 9) {
            *p++ = static_cast<char>('0' + high); // one digit before the last eight: no lanes needed
        } else {
            p = eight(p, static_cast<std::uint32_t>(high * kScale[n - 8])) - 8 + (n - 8);
        }
        return eight(p, static_cast<std::uint32_t>(v % 100000000));
    }
    // The first n of the eight digits of v * 10^(8 - n).
    eight(p, static_cast<std::uint32_t>(v * kScale[n]));
    return p + n;
}

// A number whole + fraction / one, one = 10^places (whole the floor, fraction in [0, one); places
// 0 to 16), as a decimal with that many places, no point when places is 0: (-2, 5) with 1 place
// is -1.5.
TIMECONV_INLINE char* fixedParts(char* p, std::int64_t whole, std::uint64_t fraction, int places, std::uint64_t one)
{
    if (whole < 0) {
        *p++ = '-';
        if (fraction != 0) {
            ++whole;
            fraction = one - fraction;
        }
    }
    p = digits(p, magnitude(whole));
    if (places == 0) return p;
    *p++ = '.';
    return fixedDigits(p, fraction, places);
}

} // namespace notations::decimal
