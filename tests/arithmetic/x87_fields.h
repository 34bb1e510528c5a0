// The x87 format's fields, for comparing the software extended precision with the processor's
// (the comparison test, the unit tests and the fuzz target). The conversions from and to long
// double only where it is the x87 format (X87_FIELDS_NATIVE).
#pragma once

#include <cfloat>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "timelib/soft_extended.h"

namespace x87 {

using timelib::SoftExtended;
using std::uint64_t;

// An extended value by its fields: zero when significand is 0.
struct Value {
    bool negative;
    int exponent; // of the top bit of the significand
    uint64_t significand;
};

inline SoftExtended softOf(const Value& v)
{
    if (v.significand == 0) return v.negative ? -SoftExtended(0) : SoftExtended(0);
    return SoftExtended::fromParts(v.negative, v.exponent, v.significand);
}

inline std::string show(const Value& v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%c0x%016" PRIx64 "*2^%d", v.negative ? '-' : '+', v.significand, v.exponent - 63);
    return text;
}
inline std::string show(const SoftExtended& s)
{
    return show(Value{s.negative(), s.exponent(), s.significand()});
}

#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
#define X87_FIELDS_NATIVE 1

inline long double nativeOf(const Value& v)
{
    const std::uint16_t top =
        static_cast<std::uint16_t>((v.negative ? 0x8000 : 0) | (v.significand == 0 ? 0 : v.exponent + 16383));
    long double x = 0;
    std::memcpy(&x, &v.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &top, 2);
    return x;
}

inline Value fieldsOf(long double x)
{
    Value v;
    std::uint16_t top;
    std::memcpy(&v.significand, &x, 8);
    std::memcpy(&top, reinterpret_cast<const char*>(&x) + 8, 2);
    v.negative = (top & 0x8000) != 0;
    v.exponent = (top & 0x7FFF) - 16383;
    if ((top & 0x7FFF) == 0 && v.significand != 0) v.exponent = -99999; // a denormal: never expected
    return v;
}

inline bool sameValue(const SoftExtended& s, long double n)
{
    const Value v = fieldsOf(n);
    if (v.significand == 0) return s.significand() == 0 && s.negative() == v.negative;
    return s.significand() == v.significand && s.exponent() == v.exponent && s.negative() == v.negative;
}

#endif

} // namespace x87
