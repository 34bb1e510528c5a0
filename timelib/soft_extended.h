// Extended precision in software: the x87 80-bit format's arithmetic (64-bit significand, precision
// control extended, round to nearest even) on any processor, in standard C++.
//
// Every operation rounds once to 64 bits, as the x87 does: + - x / of two values, the conversion to
// double (one rounding, to a subnormal double too) and to an integer (truncation; out of range, or
// not a number, it gives the x87's "integer indefinite", the most negative value). Conversions from
// integers and doubles are exact. Zero keeps its sign as the x87 keeps it (an exact cancellation is
// +0); infinities and NaNs propagate as on the x87 (the default NaN of an invalid operation is
// negative). A result outside the x87's normal exponent range, which no conversion of the library
// comes near, is not emulated: it is reported on standard error and the program aborts.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__GNUC__) || defined(__clang__)
#define TIMELIB_SOFT_INLINE inline __attribute__((always_inline))
#else
#define TIMELIB_SOFT_INLINE inline
#endif

namespace timelib {

namespace soft {

using std::uint64_t;

// Reports a result beyond the emulated range and aborts (soft_extended.cpp).
[[noreturn]] void outOfRange(const char* operation);

constexpr int clz64(uint64_t x) // x != 0
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_clzll(x);
#else
    int n = 0;
    if ((x >> 32) == 0) n += 32, x <<= 32;
    if ((x >> 48) == 0) n += 16, x <<= 16;
    if ((x >> 56) == 0) n += 8, x <<= 8;
    if ((x >> 60) == 0) n += 4, x <<= 4;
    if ((x >> 62) == 0) n += 2, x <<= 2;
    if ((x >> 63) == 0) n += 1;
    return n;
#endif
}

// The 128-bit product of a and b, as hi and lo.
constexpr void mul64(uint64_t a, uint64_t b, uint64_t& hi, uint64_t& lo)
{
#if defined(__SIZEOF_INT128__) && !defined(TIMELIB_SOFT_EXTENDED_NO_INT128)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    hi = static_cast<uint64_t>(p >> 64);
    lo = static_cast<uint64_t>(p);
#else
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu); // < 3 * 2^32
    lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
#endif
}

// (hi, lo) / d with hi < d: the quotient, and the remainder in r.
inline uint64_t div128(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& r)
{
#if defined(__SIZEOF_INT128__) && !defined(TIMELIB_SOFT_EXTENDED_NO_INT128)
    const unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
    const uint64_t q = static_cast<uint64_t>(n / d);
    r = static_cast<uint64_t>(n - static_cast<unsigned __int128>(q) * d);
    return q;
#else
    uint64_t q = 0;
    for (int i = 0; i < 64; ++i) {
        const uint64_t carry = hi >> 63;
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        q <<= 1;
        if (carry != 0 || hi >= d) {
            hi -= d;
            q |= 1;
        }
    }
    r = hi;
    return q;
#endif
}

} // namespace soft

class SoftExtended {
public:
    // The x87's exponent bias; the biased exponent 0 is zero here (the x87's denormals are not
    // emulated) and kSpecial infinity or NaN, as in the x87 format.
    static constexpr int kBias = 16383;
    static constexpr std::uint32_t kSpecial = 0x7FFF;
    static constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

    SoftExtended() = default; // uninitialised; all-zero bits (static storage) are +0

    TIMELIB_SOFT_INLINE SoftExtended(double v) { *this = fromDouble(v); }
    SoftExtended(long double) = delete; // a long double literal or value here is not the x87's
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    constexpr SoftExtended(T v) : m_(0), be_(0), sign_(0)
    {
        std::uint64_t mag = 0;
        if constexpr (std::is_signed_v<T>) {
            sign_ = v < 0;
            mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        } else {
            mag = static_cast<std::uint64_t>(v);
        }
        if (mag != 0) {
            const int n = soft::clz64(mag);
            m_ = mag << n;
            be_ = static_cast<std::uint32_t>(kBias + 63 - n);
        }
    }

    // The value (-1)^negative * significand * 2^(exponent - 63), significand with its top bit set.
    static constexpr SoftExtended fromParts(bool negative, int exponent, std::uint64_t significand)
    {
        SoftExtended x{};
        x.m_ = significand;
        x.be_ = static_cast<std::uint32_t>(exponent + kBias);
        x.sign_ = negative;
        return x;
    }

    std::uint64_t significand() const { return m_; }
    int exponent() const { return static_cast<int>(be_) - kBias; } // unbiased, for normal values
    bool negative() const { return sign_ != 0; }
    bool isSpecial() const { return be_ == kSpecial; }

    TIMELIB_SOFT_INLINE friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return add(a, b, b.sign_); }
    TIMELIB_SOFT_INLINE friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return add(a, b, b.sign_ ^ 1); }
    friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    SoftExtended operator-() const
    {
        SoftExtended x = *this;
        x.sign_ ^= 1;
        return x;
    }
    SoftExtended operator+() const { return *this; }
    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

    TIMELIB_SOFT_INLINE friend bool operator<(SoftExtended a, SoftExtended b) { return less(a, b); }
    TIMELIB_SOFT_INLINE friend bool operator>(SoftExtended a, SoftExtended b) { return less(b, a); }
    friend bool operator<=(SoftExtended a, SoftExtended b) { return lessEqual(a, b); }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return lessEqual(b, a); }
    friend bool operator==(SoftExtended a, SoftExtended b) { return equal(a, b); }
    friend bool operator!=(SoftExtended a, SoftExtended b) { return !equal(a, b); }

    explicit operator double() const;
    explicit operator long long() const { return truncated(); }
    explicit operator long() const { return static_cast<long>(truncated()); }
    explicit operator int() const
    {
        const long long t = truncated(); // the x87 stores a 32-bit integer: out of its range, the most negative
        return t >= -2147483647 - 1 && t <= 2147483647 ? static_cast<int>(t) : -2147483647 - 1;
    }

    static SoftExtended fromDouble(double v);

private:
    std::uint64_t m_;    // significand, top bit set (0 for zero; for NaN the quiet bit 62 set too)
    std::uint32_t be_;   // biased exponent: 0 for zero, kSpecial for infinity and NaN
    std::uint32_t sign_; // 1 when negative

    static constexpr std::uint64_t kDefaultNaN = kTop | (kTop >> 1);

    static constexpr SoftExtended special(std::uint32_t sign, std::uint64_t m)
    {
        return fromParts(sign != 0, static_cast<int>(kSpecial) - kBias, m);
    }
    static constexpr SoftExtended invalid() { return special(1, kDefaultNaN); }
    constexpr bool isNaN() const { return be_ == kSpecial && m_ != kTop; }

    // The NaN an operation with a NaN operand gives: the operand's, quiet; of two, the one with the
    // larger significand (the positive one when they are equal).
    static constexpr SoftExtended propagate(SoftExtended a, SoftExtended b)
    {
        if (a.isNaN() && b.isNaN()) {
            const std::uint64_t am = a.m_ | (kTop >> 1), bm = b.m_ | (kTop >> 1);
            SoftExtended r = bm > am || (bm == am && b.sign_ == 0) ? b : a;
            r.m_ |= kTop >> 1;
            return r;
        }
        SoftExtended r = a.isNaN() ? a : b;
        r.m_ |= kTop >> 1;
        return r;
    }

    // (-1)^sign * (hi + lo / 2^64) * 2^(biasedExponent - kBias - 63) rounded to nearest even. The
    // hot paths here and below choose without jumps where the choice follows the data (which of two
    // operands is larger, a carry, a rounding up), since a mispredicted jump costs more than the
    // whole operation.
    TIMELIB_SOFT_INLINE static constexpr SoftExtended rounded(std::uint32_t sign, int biasedExponent, std::uint64_t hi, std::uint64_t lo,
                                const char* operation)
    {
        const std::uint64_t up = static_cast<std::uint64_t>(lo > kTop) | (static_cast<std::uint64_t>(lo == kTop) & hi);
        hi += up & 1;
        if (hi == 0) { // carried out of the top bit
            hi = kTop;
            ++biasedExponent;
        }
        if (static_cast<unsigned>(biasedExponent - 1) >= kSpecial - 1) soft::outOfRange(operation);
        SoftExtended r{};
        r.m_ = hi;
        r.be_ = static_cast<std::uint32_t>(biasedExponent);
        r.sign_ = sign;
        return r;
    }

    // Whether either operand is zero, infinity or NaN: biased exponent 0 or kSpecial.
    static constexpr bool eitherUnusual(SoftExtended a, SoftExtended b)
    {
        return ((a.be_ - 1) >= kSpecial - 1) | ((b.be_ - 1) >= kSpecial - 1);
    }

    TIMELIB_SOFT_INLINE static SoftExtended add(SoftExtended a, SoftExtended b, std::uint32_t bSign)
    {
        if (eitherUnusual(a, b)) return addUnusual(a, b, bSign);
        b.sign_ = bSign;
        // big is the operand of the larger magnitude, small the other. (Inlined, each use of the
        // operation has its own prediction of this jump, and mostly one order of the operands.)
        const bool exchange = (a.be_ < b.be_) | ((a.be_ == b.be_) & (a.m_ < b.m_));
        const SoftExtended big = exchange ? b : a, small = exchange ? a : b;
        // small's significand aligned below big's in a 128-bit window, the bits shifted out of it kept
        // as one sticky bit at the bottom (far below the rounding bit, before and after the
        // normalisation by at most one place that then follows when they are there).
        const std::uint32_t d = big.be_ - small.be_;
        std::uint64_t bHi, bLo;
        if (d < 64) {
            bHi = small.m_ >> d;
            bLo = d == 0 ? 0 : small.m_ << ((64 - d) & 63);
        } else if (d < 128) {
            const std::uint32_t k = d - 64;
            bHi = 0;
            bLo = (small.m_ >> k) | static_cast<std::uint64_t>(k != 0 && (small.m_ << ((64 - k) & 63)) != 0);
        } else {
            bHi = 0;
            bLo = 1;
        }
        int e = static_cast<int>(big.be_);
        std::uint64_t hi, lo;
        if (big.sign_ == small.sign_) {
            hi = big.m_ + bHi;
            lo = bLo;
            if (hi < big.m_) { // a carry: one place down, the bit shifted out kept as sticky
                lo = (lo >> 1) | (hi << 63) | (lo & 1);
                hi = (hi >> 1) | kTop;
                ++e;
            }
        } else {
            lo = 0 - bLo;
            hi = big.m_ - bHi - (bLo != 0);
            if (hi == 0) {
                if (lo == 0) return SoftExtended(0); // an exact cancellation is +0
                hi = lo; // 64 places or more lost: exact (operands at most one place apart)
                lo = 0;
                e -= 64;
            }
            const int n = soft::clz64(hi);
            hi = (hi << n) | (lo >> (63 - n) >> 1);
            lo <<= n;
            e -= n;
        }
        return rounded(big.sign_, e, hi, lo, "addition");
    }
    static SoftExtended addUnusual(SoftExtended a, SoftExtended b, std::uint32_t bSign);

    static constexpr SoftExtended multiply(SoftExtended a, SoftExtended b);
    static SoftExtended divide(SoftExtended a, SoftExtended b);

    // a < b and a <= b; false when either is NaN. +0 and -0 are equal.
    static bool less(SoftExtended a, SoftExtended b)
    {
        if ((a.isNaN() || b.isNaN())) return false;
        if (a.m_ == 0 && b.m_ == 0) return false;
        if (a.sign_ != b.sign_) return a.sign_ != 0;
        const bool magnitudeLess = a.be_ < b.be_ || (a.be_ == b.be_ && a.m_ < b.m_);
        const bool magnitudeGreater = a.be_ > b.be_ || (a.be_ == b.be_ && a.m_ > b.m_);
        return a.sign_ != 0 ? magnitudeGreater : magnitudeLess;
    }
    static bool lessEqual(SoftExtended a, SoftExtended b)
    {
        if ((a.isNaN() || b.isNaN())) return false;
        return !less(b, a);
    }
    static bool equal(SoftExtended a, SoftExtended b)
    {
        if ((a.isNaN() || b.isNaN())) return false;
        if (a.m_ == 0 && b.m_ == 0) return true;
        return a.m_ == b.m_ && a.be_ == b.be_ && a.sign_ == b.sign_;
    }

    long long truncated() const
    {
        constexpr long long kIndefinite = -9223372036854775807LL - 1;
        if (m_ == 0) return 0;
        if (be_ == kSpecial) return kIndefinite;
        const int e = exponent();
        if (e < 0) return 0;
        if (e >= 63) return kIndefinite; // -2^63 itself is that value too
        const std::uint64_t mag = m_ >> (63 - e);
        return sign_ != 0 ? -static_cast<long long>(mag) : static_cast<long long>(mag);
    }
};

TIMELIB_SOFT_INLINE constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) { return SoftExtended::multiply(a, b); }
inline SoftExtended operator/(SoftExtended a, SoftExtended b) { return SoftExtended::divide(a, b); }

TIMELIB_SOFT_INLINE constexpr SoftExtended SoftExtended::multiply(SoftExtended a, SoftExtended b)
{
    const std::uint32_t sign = a.sign_ ^ b.sign_;
    if (eitherUnusual(a, b)) {
        if (a.be_ == kSpecial || b.be_ == kSpecial) {
            if (a.isNaN() || b.isNaN()) return propagate(a, b);
            if (a.m_ == 0 || b.m_ == 0) return invalid(); // infinity times zero
            return special(sign, kTop);
        }
        SoftExtended zero(0);
        zero.sign_ = sign;
        return zero;
    }
    std::uint64_t hi = 0, lo = 0;
    soft::mul64(a.m_, b.m_, hi, lo);
    // The product is in [2^126, 2^128): one place up unless its top bit is set.
    const unsigned up = static_cast<unsigned>(~hi >> 63);
    hi = (hi << up) | ((lo >> 63) & up);
    lo <<= up;
    const int e = static_cast<int>(a.be_) + static_cast<int>(b.be_) - kBias + 1 - static_cast<int>(up);
    return rounded(sign, e, hi, lo, "multiplication");
}

inline SoftExtended SoftExtended::divide(SoftExtended a, SoftExtended b)
{
    const std::uint32_t sign = a.sign_ ^ b.sign_;
    if (a.be_ == kSpecial || b.be_ == kSpecial) {
        if (a.isNaN() || b.isNaN()) return propagate(a, b);
        if (a.be_ == kSpecial && b.be_ == kSpecial) return invalid(); // infinity by infinity
        if (a.be_ == kSpecial) return special(sign, kTop);
        SoftExtended zero(0);
        zero.sign_ = sign;
        return zero;
    }
    if (b.m_ == 0) {
        if (a.m_ == 0) return invalid();
        return special(sign, kTop); // division by zero
    }
    if (a.m_ == 0) {
        SoftExtended zero(0);
        zero.sign_ = sign;
        return zero;
    }
    // The numerator's significand placed so that the quotient has exactly 64 bits; the remainder
    // against half the divisor decides the rounding.
    int e = static_cast<int>(a.be_) - static_cast<int>(b.be_) + kBias;
    std::uint64_t nHi, nLo;
    if (a.m_ >= b.m_) {
        nHi = a.m_ >> 1;
        nLo = a.m_ << 63;
    } else {
        nHi = a.m_;
        nLo = 0;
        --e;
    }
    std::uint64_t r;
    const std::uint64_t q = soft::div128(nHi, nLo, b.m_, r);
    const std::uint64_t rest = b.m_ - r; // r against b - r: 2r against b without overflow
    const std::uint64_t lo = r > rest ? kTop | 1 : r == rest ? kTop : r != 0 ? 1 : 0;
    return rounded(sign, e, q, lo, "division");
}

TIMELIB_SOFT_INLINE SoftExtended SoftExtended::addUnusual(SoftExtended a, SoftExtended b, std::uint32_t bSign)
{
    if (a.be_ != kSpecial && b.be_ != kSpecial) { // a zero
        if (b.m_ == 0) {
            if (a.m_ != 0) return a;
            a.sign_ &= bSign; // -0 only for -0 + -0
            return a;
        }
        b.sign_ = bSign;
        return b;
    }
    if (a.isNaN() || b.isNaN()) return propagate(a, b);
    if (a.be_ == kSpecial && b.be_ == kSpecial) return a.sign_ == bSign ? a : invalid(); // inf - inf
    if (a.be_ == kSpecial) return a;
    return special(bSign, kTop);
}

TIMELIB_SOFT_INLINE SoftExtended SoftExtended::fromDouble(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const std::uint32_t sign = static_cast<std::uint32_t>(bits >> 63);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) // infinity, or NaN made quiet as the x87 loads it
        return special(sign, kTop | (fraction << 11) | (fraction != 0 ? kTop >> 1 : 0));
    if (field == 0) {
        SoftExtended x(0);
        x.sign_ = sign;
        if (fraction == 0) return x;
        const int n = soft::clz64(fraction); // a subnormal double is a normal extended value
        return fromParts(sign != 0, -1011 - n, fraction << n);
    }
    return fromParts(sign != 0, field - 1023, kTop | (fraction << 11));
}

TIMELIB_SOFT_INLINE SoftExtended::operator double() const
{
    std::uint64_t bits = static_cast<std::uint64_t>(sign_) << 63;
    if (be_ == kSpecial) {
        bits |= (std::uint64_t{0x7FF} << 52) | ((m_ >> 11) & ((std::uint64_t{1} << 52) - 1));
    } else if (m_ != 0) {
        const int e = exponent();
        if (e >= -1022) {
            std::uint64_t keep = m_ >> 11;
            const std::uint64_t rest = m_ & 0x7FF;
            keep += static_cast<std::uint64_t>(rest > 0x400) | (static_cast<std::uint64_t>(rest == 0x400) & keep & 1);
            int field = e + 1023;
            if (keep >> 53 != 0) { // rounded up to the next power of two
                keep >>= 1;
                ++field;
            }
            if (field >= 0x7FF)
                bits |= std::uint64_t{0x7FF} << 52; // beyond the doubles: infinity, as the x87 stores it
            else
                bits |= (static_cast<std::uint64_t>(field) << 52) | (keep & ((std::uint64_t{1} << 52) - 1));
        } else {
            // A subnormal double: fewer places kept, still one rounding (a carry into the first
            // normal value gives its bits as they stand).
            const int shift = 11 + (-1022 - e);
            std::uint64_t keep = 0;
            if (shift == 64) {
                keep = m_ > kTop;
            } else if (shift < 64) {
                keep = m_ >> shift;
                const std::uint64_t rest = m_ & ((std::uint64_t{1} << shift) - 1), half = std::uint64_t{1} << (shift - 1);
                keep += rest > half || (rest == half && (keep & 1) != 0);
            }
            bits |= keep;
        }
    }
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace timelib
