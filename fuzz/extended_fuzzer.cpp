// The software extended precision against the x87 on arbitrary operands: each input is two values
// in the x87's 10-byte layout (significand, then sign and exponent; the exponent folded into the
// range where no product or quotient leaves the normal values, a zero exponent field read as zero)
// and a double; every operation and conversion must give the processor's bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "timelib/soft_extended.h"
#include "x87_fields.h"

namespace {

using timelib::SoftExtended;
using x87::Value;

Value valueAt(const std::uint8_t* p)
{
    Value v;
    std::uint16_t top;
    std::memcpy(&v.significand, p, 8);
    std::memcpy(&top, p + 8, 2);
    v.negative = (top & 0x8000) != 0;
    const int field = top & 0x7FFF;
    v.exponent = field % 16001 - 8000;
    if (field == 0) v.significand = 0;
    if (v.significand != 0) v.significand |= std::uint64_t{1} << 63;
    return v;
}

[[noreturn]] void differs(const char* what, const Value& a, const Value& b)
{
    std::fprintf(stderr, "extended_fuzzer: %s differs for %s and %s\n", what, x87::show(a).c_str(), x87::show(b).c_str());
    std::abort();
}

bool sameDouble(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 28) return 0;
    const Value a = valueAt(data), b = valueAt(data + 10);
    const long double na = x87::nativeOf(a), nb = x87::nativeOf(b);
    const SoftExtended sa = x87::softOf(a), sb = x87::softOf(b);
    if (!x87::sameValue(sa + sb, na + nb)) differs("+", a, b);
    if (!x87::sameValue(sa - sb, na - nb)) differs("-", a, b);
    if (!x87::sameValue(sa * sb, na * nb)) differs("*", a, b);
    if (b.significand != 0 && !x87::sameValue(sa / sb, na / nb)) differs("/", a, b);
    if ((sa < sb) != (na < nb) || (sa == sb) != (na == nb) || (sa <= sb) != (na <= nb)) differs("a comparison", a, b);
    if (!sameDouble(static_cast<double>(sa), static_cast<double>(na))) differs("the conversion to double", a, b);
    // The truncations where C defines them (out of range the x87's integer indefinite is compared by
    // tests/arithmetic, built without the sanitizer that refuses the native conversion).
    if (na > -0x1p63L && na < 0x1p63L && static_cast<long long>(sa) != static_cast<long long>(na))
        differs("the conversion to int64", a, b);
    if (na > -2147483649.0L && na < 2147483648.0L && static_cast<int>(sa) != static_cast<int>(na))
        differs("the conversion to int", a, b);

    double d;
    std::memcpy(&d, data + 20, sizeof d);
    if (d == d && d - d == 0) { // finite
        const SoftExtended sd(d);
        const long double nd = d;
        if (!x87::sameValue(sd, nd)) differs("the conversion from double", a, b);
        if (!x87::sameValue(sd + sa, nd + na)) differs("+ with a double", a, b);
        if (!x87::sameValue(sa * sd, na * nd)) differs("* with a double", a, b);
    }
    std::int64_t i;
    std::memcpy(&i, data + 20, sizeof i);
    if (!x87::sameValue(SoftExtended(i), static_cast<long double>(i))) differs("the conversion from int64", a, b);
    return 0;
}
