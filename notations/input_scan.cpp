// The strict scanner of the inputs: integers, exact and double seconds, separators, and the refusal
// each fault gives.
#include "notations/input_scan.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib> // strtod

#include "timelib/c_locale.h"
#include <cstring>

namespace notations {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithWord(const char* p, const char* end, const char* word)
{
    for (; *word != '\0'; ++p, ++word) {
        if (p == end || lower(*p) != *word) return false;
    }
    return true;
}

const char* digitsEnd(const char* p, const char* end)
{
    while (p != end && isDigit(*p))
        ++p;
    return p;
}

} // namespace

bool startsNonDecimal(const char* p, const char* end)
{
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (startsWithWord(p, end, "nan") || startsWithWord(p, end, "inf")) return true;
    return end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
}

bool Scan::integer(int& out, const Field& field)
{
    if (p == end_) return refuse(Fault::missing, field);
    {
        // Up to 9 digits, not followed by another digit or the x of a hexadecimal number: in range
        // at once. Everything else takes the full scan below.
        const char* q = p;
        const bool negative = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        const char* const digits = q;
        unsigned value = 0;
        while (q != end_ && q - digits < 9 && isDigit(*q))
            value = value * 10 + static_cast<unsigned>(*q++ - '0');
        if (q != digits && (q == end_ || (!isDigit(*q) && *q != 'x' && *q != 'X'))) {
            out = negative ? -static_cast<int>(value) : static_cast<int>(value);
            p = q;
            return true;
        }
    }
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    const char* digits = q;
    if (q == end_ || !isDigit(*q)) return refuse(startsNonDecimal(p, end_) ? Fault::notDecimal : Fault::notNumber, field);
    // Accumulates up to 11 significant digits, enough to tell anything beyond 32 bits.
    std::uint64_t value = 0;
    bool huge = false;
    for (; q != end_ && isDigit(*q); ++q) {
        if (value < 100000000000ull)
            value = value * 10 + static_cast<unsigned>(*q - '0');
        else
            huge = true;
    }
    if (q - digits == 1 && *digits == '0' && q != end_ && (*q == 'x' || *q == 'X'))
        return refuse(Fault::notDecimal, field);
    if (huge || value > (negative ? 2147483648ull : 2147483647ull)) return refuse(Fault::beyond32, field);
    out = negative ? static_cast<int>(-static_cast<std::int64_t>(value)) : static_cast<int>(value);
    p = q;
    return true;
}

bool Scan::decimalParts(DecimalParts& d, const Field& field)
{
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    d.intBegin = q;
    d.intEnd = digitsEnd(q, end_);
    d.fracBegin = d.intEnd;
    d.fracEnd = d.intEnd;
    if (d.intEnd != end_ && *d.intEnd == '.') {
        d.fracBegin = d.intEnd + 1;
        d.fracEnd = digitsEnd(d.fracBegin, end_);
    }
    if (d.intEnd == d.intBegin && d.fracEnd == d.fracBegin)
        return refuse(startsNonDecimal(p, end_) ? Fault::notDecimal : Fault::notNumber, field);
    if (d.intEnd - d.intBegin == 1 && *d.intBegin == '0' && d.fracEnd == d.intEnd && d.intEnd != end_ &&
        (*d.intEnd == 'x' || *d.intEnd == 'X'))
        return refuse(Fault::notDecimal, field);
    q = d.fracEnd;
    // The exponent, when digits follow the e (a bare "e" is text after the number).
    d.exponent = 0;
    if (q != end_ && (*q == 'e' || *q == 'E')) {
        const char* e = q + 1;
        const bool negativeExponent = e != end_ && *e == '-';
        if (e != end_ && (*e == '+' || *e == '-')) ++e;
        if (e != end_ && isDigit(*e)) {
            for (; e != end_ && isDigit(*e); ++e) {
                if (d.exponent < 100000000) d.exponent = d.exponent * 10 + (*e - '0');
            }
            if (negativeExponent) d.exponent = -d.exponent;
            q = e;
        }
    }
    d.end = q;
    return true;
}

bool Scan::seconds(double& out, const Field& field)
{
    if (p == end_) return refuse(Fault::missing, field);
    if (shortDecimal(out)) return true;
    DecimalParts d;
    if (!decimalParts(d, field)) return false;
    const char* number = *p == '+' ? p + 1 : p; // std::from_chars takes a minus sign, not a plus
    const char* const intBegin = d.intBegin;
    const char* const intEnd = d.intEnd;
    const char* const fracBegin = d.fracBegin;
    const char* const fracEnd = d.fracEnd;
    const std::int64_t exponent = d.exponent;
    const char* const q = d.end;
    // The grammar above is strtod's decimal one; strtod reads the nearest double, in the C locale
    // whatever the host program has set. It needs the number on its own.
    const std::size_t length = static_cast<std::size_t>(q - number);
    char copy[kMaxSecondsLength + 1];
    if (length > kMaxSecondsLength) return refuse(Fault::beyondDouble, field);
    std::memcpy(copy, number, length);
    copy[length] = '\0';
    errno = 0;
    char* parsedEnd = nullptr;
    double value;
    {
        const timelib::CLocaleScope c;
        value = std::strtod(copy, &parsedEnd);
    }
    const bool parsedAll = parsedEnd == copy + length;
    const bool outOfRange = errno == ERANGE && (value == 0 || std::isinf(value)); // subnormals are fine
    if (outOfRange) {
        // Beyond the range of a double, or below its smallest subnormal: tell by the decimal
        // magnitude of the first significant digit.
        std::int64_t magnitude = 0;
        const char* d = intBegin;
        while (d != intEnd && *d == '0')
            ++d;
        if (d != intEnd) {
            magnitude = intEnd - d;
        } else {
            for (d = fracBegin; d != fracEnd && *d == '0'; ++d)
                --magnitude;
        }
        if (magnitude + exponent > 0) return refuse(Fault::beyondDouble, field);
        value = *number == '-' ? -0.0 : 0.0;
    } else if (!parsedAll) {
        return refuse(Fault::notNumber, field); // not reached: the grammar above is strtod's own
    }
    out = value;
    p = q;
    return true;
}

std::size_t Scan::scaledDigits(const DecimalParts& parts, unsigned multiplier, int shift, unsigned char* d,
                               std::int64_t& point)
{
    const char* const intBegin = parts.intBegin;
    const char* const intEnd = parts.intEnd;
    const char* const fracBegin = parts.fracBegin;
    const char* const fracEnd = parts.fracEnd;
    const std::int64_t exponent = parts.exponent;
    // The significant digits, the most significant first, and the place of the decimal point: the
    // number is 0.d[0]d[1]... times 10^point, then times the multiplier and 10^shift.
    std::size_t n = 0;
    point = intEnd - intBegin;
    for (const char* c = intBegin; c != intEnd; ++c) {
        if (n == 0 && *c == '0') {
            --point;
            continue;
        }
        d[n++] = static_cast<unsigned char>(*c - '0');
    }
    for (const char* c = fracBegin; c != fracEnd; ++c) {
        if (n == 0 && *c == '0') {
            --point;
            continue;
        }
        d[n++] = static_cast<unsigned char>(*c - '0');
    }
    if (n == 0) point = 0;
    point += exponent + shift;
    // Times the multiplier, from the last digit up; the carry adds digits in front.
    unsigned carry = 0;
    for (std::size_t i = n; i-- > 0;) {
        const unsigned v = d[i] * multiplier + carry;
        d[i] = static_cast<unsigned char>(v % 10);
        carry = v / 10;
    }
    unsigned char lead[8];
    std::size_t leadCount = 0;
    for (; carry != 0; carry /= 10)
        lead[leadCount++] = static_cast<unsigned char>(carry % 10);
    if (leadCount != 0) {
        for (std::size_t i = n; i-- > 0;)
            d[i + leadCount] = d[i];
        for (std::size_t i = 0; i < leadCount; ++i)
            d[i] = lead[leadCount - 1 - i];
        n += leadCount;
        point += static_cast<std::int64_t>(leadCount);
    }
    if (n == 0) point = 0;
    return n;
}

bool Scan::atto(timelib::Attoseconds& out, unsigned multiplier, const Field& field)
{
    if (p == end_) return refuse(Fault::missing, field);
    const bool negative = *p == '-';
    DecimalParts parts;
    if (!decimalParts(parts, field)) return false;
    if (static_cast<std::size_t>(parts.end - p) > kMaxSecondsLength) return refuse(Fault::outOfRange, field);
    // Up to 19 digits (below 10^19, within 64 bits), at most 15 of them before the point and 18 after
    // it, and no exponent, as most inputs are (GPS seconds to the nanosecond have 19): the digits as
    // one integer, times the multiplier and the power of ten that makes attoseconds.
    const std::int64_t fractionDigits = parts.fracEnd - parts.fracBegin;
    if (parts.end == parts.fracEnd && parts.intEnd - parts.intBegin <= 15 && fractionDigits <= 18 &&
        (parts.intEnd - parts.intBegin) + fractionDigits <= 19) {
        std::uint64_t m = 0;
        for (const char* c = parts.intBegin; c != parts.intEnd; ++c)
            m = m * 10 + static_cast<unsigned>(*c - '0');
        for (const char* c = parts.fracBegin; c != parts.fracEnd; ++c)
            m = m * 10 + static_cast<unsigned>(*c - '0');
        const timelib::Int128 v = static_cast<timelib::Int128>(m) * multiplier * timelib::powerOfTen(static_cast<int>(18 - fractionDigits));
        out.count = negative ? -v : v;
        out.beyond = false;
        p = parts.end;
        return true;
    }
    unsigned char d[kMaxSecondsLength + 8];
    std::int64_t point;
    const std::size_t n = scaledDigits(parts, multiplier, 18, d, point);
    // Below 10^33 attoseconds (10^15 s), as exact() takes below 10^18 ms; every sum of the
    // conversions stays well within 128 bits.
    if (point > 33) return refuse(Fault::outOfRange, field);
    timelib::Int128 whole = 0;
    for (std::int64_t i = 0; i < point; ++i)
        whole = whole * 10 + (i < static_cast<std::int64_t>(n) ? d[i] : 0);
    bool beyond = false;
    for (std::int64_t i = point < 0 ? 0 : point; i < static_cast<std::int64_t>(n); ++i)
        beyond |= d[i] != 0;
    // The floor of the value, and whether a fraction of an attosecond is left above it.
    out.count = negative ? -whole - (beyond ? 1 : 0) : whole;
    out.beyond = beyond;
    p = parts.end;
    return true;
}

// Up to 18 digits and no exponent, as most inputs are: the value as an integer count of units of
// the last digit, times the multiplier, divided once with its remainder.
bool Scan::exactFewDigits(const DecimalParts& parts, unsigned multiplier, int shift, bool negative, std::int64_t& out,
                          timelib::Extended& rest)
{
    const std::int64_t fractionDigits = parts.fracEnd - parts.fracBegin;
    if (parts.end != parts.fracEnd || (parts.intEnd - parts.intBegin) + fractionDigits > 18) return false;
    std::uint64_t m = 0;
    for (const char* c = parts.intBegin; c != parts.intEnd; ++c)
        m = m * 10 + static_cast<unsigned>(*c - '0');
    for (const char* c = parts.fracBegin; c != parts.fracEnd; ++c)
        m = m * 10 + static_cast<unsigned>(*c - '0');
    unsigned __int128 v = static_cast<unsigned __int128>(m) * multiplier;
    std::int64_t scale = shift - fractionDigits; // v times 10^scale
    for (; scale > 0; --scale)
        v *= 10;
    unsigned __int128 divisor = 1;
    for (; scale < 0; ++scale)
        divisor *= 10;
    unsigned __int128 whole = v / divisor;
    const unsigned __int128 remainder = v % divisor;
    if (whole >= static_cast<unsigned __int128>(1000000000000000000u)) return false;
    const bool up = 2 * remainder > divisor || (2 * remainder == divisor && (whole & 1) != 0);
    // remainder and divisor < 10^18: exact in the 64-bit significand.
    timelib::Extended r = static_cast<timelib::Extended>(static_cast<std::uint64_t>(remainder)) /
                          static_cast<timelib::Extended>(static_cast<std::uint64_t>(divisor));
    if (up) {
        ++whole;
        r = r - 1;
    }
    const std::int64_t w = static_cast<std::int64_t>(whole);
    out = negative ? -w : w;
    rest = negative ? -r : r;
    return true;
}

// Any number: its digits times the multiplier, the whole part and 19 digits of the fraction, and
// whether any digit beyond them is not zero, rounded once, ties to even.
bool Scan::exactAnyDigits(const DecimalParts& parts, unsigned multiplier, int shift, bool negative, std::int64_t& out,
                          timelib::Extended& rest)
{
    unsigned char d[kMaxSecondsLength + 8];
    std::int64_t point;
    const std::size_t n = scaledDigits(parts, multiplier, shift, d, point);
    if (point > 18) return false;
    // The digit at place i of the result, 0 the first after the point.
    const auto fractionDigit = [&](std::int64_t i) -> unsigned {
        const std::int64_t at = point + i;
        return at >= 0 && at < static_cast<std::int64_t>(n) ? d[at] : 0;
    };
    std::int64_t whole = 0;
    for (std::int64_t i = 0; i < point; ++i)
        whole = whole * 10 + (i < static_cast<std::int64_t>(n) ? d[i] : 0);
    std::uint64_t fraction = 0;
    for (std::int64_t i = 0; i < 19; ++i)
        fraction = fraction * 10 + fractionDigit(i);
    bool beyond = false;
    for (std::int64_t i = point + 19 < 0 ? 0 : point + 19; i < static_cast<std::int64_t>(n); ++i)
        beyond |= d[i] != 0;
    constexpr std::uint64_t kHalf = 5000000000000000000u; // 0.5 in 19 digits
    const bool up = fraction > kHalf || (fraction == kHalf && (beyond || (whole & 1) != 0));
    timelib::Extended r = static_cast<timelib::Extended>(fraction) / static_cast<timelib::Extended>(10000000000000000000u);
    if (up) {
        ++whole;
        r = r - 1;
    }
    out = negative ? -whole : whole;
    rest = negative ? -r : r;
    return true;
}

bool Scan::exact(std::int64_t& out, timelib::Extended& rest, unsigned multiplier, int shift, const Field& field)
{
    if (p == end_) return refuse(Fault::missing, field);
    const bool negative = *p == '-';
    DecimalParts parts;
    if (!decimalParts(parts, field)) return false;
    if (static_cast<std::size_t>(parts.end - p) > kMaxSecondsLength) return refuse(Fault::outOfRange, field);
    if (!exactFewDigits(parts, multiplier, shift, negative, out, rest) &&
        !exactAnyDigits(parts, multiplier, shift, negative, out, rest))
        return refuse(Fault::outOfRange, field);
    p = parts.end;
    return true;
}

bool Scan::shortDecimal(double& out)
{
    // Exact powers of ten in a double.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* q = p;
    const bool negative = *q == '-';
    if (*q == '+' || *q == '-') ++q;
    std::uint64_t m = 0;
    const char* const intBegin = q;
    while (q != end_ && isDigit(*q) && q - intBegin < 16)
        m = m * 10 + static_cast<unsigned>(*q++ - '0');
    long digits = q - intBegin, fraction = 0;
    if (q != end_ && *q == '.') {
        const char* const fracBegin = ++q;
        while (q != end_ && isDigit(*q) && digits + (q - fracBegin) < 16)
            m = m * 10 + static_cast<unsigned>(*q++ - '0');
        fraction = q - fracBegin;
        digits += fraction;
    }
    // At most 15 digits and nothing that continues the number (more digits, an exponent, the x of
    // a hexadecimal number): the general path takes every other case.
    if (digits == 0 || digits > 15) return false;
    if (q != end_ && (isDigit(*q) || *q == 'e' || *q == 'E' || *q == 'x' || *q == 'X')) return false;
    // m < 10^15 < 2^53 and the power of ten are exact, so the one division is the correctly
    // rounded value of the decimal, as std::from_chars gives it.
    const double value = static_cast<double>(m) / kPow10[fraction];
    out = negative ? -value : value;
    p = q;
    return true;
}

bool Scan::separator(char c, const Field& after, const Field& next, const char* expected)
{
    if (p == end_) return refuse(Fault::missing, next);
    if (*p != c) return refuse(Fault::separator, after, expected);
    ++p;
    return true;
}

bool Scan::finished(const Field& after)
{
    if (p == end_) return true;
    return refuse(Fault::trailing, after);
}

} // namespace notations
