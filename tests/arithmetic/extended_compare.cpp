// The software extended precision against the processor's x87, operation by operation: every
// operation the library uses, on operands drawn where such a type goes wrong (ties and near-ties of
// every rounding, exact and near cancellation, carries, operands 63 to 66 and more binary places
// apart, the remainder of a division close to half the divisor, powers of two, the magnitudes of
// Julian dates and seconds of the week, double subnormals and overflow in the conversion to double,
// integers and near-integers in the conversion to integer), and on plain random ones.
//
//   extended_compare [--count N] [--threads T] [--seed S]
//
// N operand sets per operation (default 1000000), split over T threads (default: the processor's).
// Prints what it compared; on a difference, the first ones and exit status 1. Built only where long
// double is the x87 format; built a second time without unsigned __int128 (the portable products and
// quotients of 32-bit limbs) as extended_compare_portable.
#include <atomic>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "timelib/soft_extended.h"
#include "x87_fields.h"

static_assert(LDBL_MANT_DIG == 64, "the comparison needs the x87 format as long double");

namespace {

using timelib::SoftExtended;
using x87::fieldsOf;
using x87::nativeOf;
using x87::sameValue;
using x87::show;
using x87::softOf;
using x87::Value;
using std::int64_t;
using std::uint64_t;

constexpr uint64_t kTop = uint64_t{1} << 63;

struct Rng {
    uint64_t state;
    uint64_t next() // splitmix64
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool coin() { return (next() & 1) != 0; }
};

// ---- operands

// Significands where the low bits matter: the ends of the range, sparse bits, long runs at the end.
uint64_t patternedSignificand(Rng& r)
{
    switch (r.below(9)) {
    case 0: return kTop;
    case 1: return kTop + static_cast<uint64_t>(r.between(1, 3));
    case 2: return ~uint64_t{0} - static_cast<uint64_t>(r.below(3));
    case 3: return kTop | (uint64_t{1} << r.below(63));                                       // two bits
    case 4: return kTop | (uint64_t{1} << r.below(63)) | (uint64_t{1} << r.below(63));        // three
    case 5: return (r.next() | kTop) | ((uint64_t{1} << r.below(64)) - 1);                    // ones at the end
    case 6: return (r.next() | kTop) & ~((uint64_t{1} << r.below(64)) - 1);                   // zeros at the end
    case 7: return kTop | (kTop >> 1) | (r.next() & ((uint64_t{1} << r.below(8)) - 1));
    default: return r.next() | kTop;
    }
}

Value randomValue(Rng& r, int lo, int hi)
{
    return {r.coin(), r.between(lo, hi), r.coin() ? r.next() | kTop : patternedSignificand(r)};
}

// A double of the library's domain, as an extended value: Julian dates, seconds of the week and of
// the day, fractions of a day, milliseconds, the factors and offsets it uses; some of them negative.
Value domainValue(Rng& r)
{
    double d;
    const double u = static_cast<double>(r.next() >> 11) * 0x1p-53;
    switch (r.below(10)) {
    case 0: d = 2400000.5 + u * 200000; break;                       // Julian dates of the era
    case 1: d = u * 536800000; break;                                 // every supported Julian date
    case 2: d = u * 604800; break;                                    // seconds of the week
    case 3: d = static_cast<double>(r.below(604800)) + (r.coin() ? 0.5 : u); break;
    case 4: d = u; break;                                             // fractions
    case 5: d = u * 86400000; break;                                  // milliseconds of a day
    case 6: {
        static const double factors[] = {86400, 1000, 1e6, 24, 60, 3600, 7, 0.5, 19, 32.184, 51.184, 2444244.5,
                                         2400000.5, 0x1.8p63, 37, 1e-3, 0.1, 1e8, 125, 108};
        d = factors[r.below(static_cast<int>(sizeof factors / sizeof factors[0]))];
        break;
    }
    case 7: d = static_cast<double>(static_cast<int64_t>(r.next() >> r.between(1, 63))); break; // integers
    case 8: d = std::ldexp(1.0, r.between(-70, 70)); break;          // powers of two
    default: d = std::ldexp(1.0, r.between(-70, 70)) * (1 + (r.coin() ? 0x1p-52 : -0x1p-53)); break;
    }
    if (r.below(4) == 0) d = -d;
    const long double n = d;
    return fieldsOf(n);
}

// The library's extended values are mostly sums and products of such doubles and constants: the
// domain value with its significand's last places filled in.
Value domainExtended(Rng& r)
{
    Value v = domainValue(r);
    if (v.significand != 0 && r.coin()) v.significand |= r.next() >> r.between(11, 63);
    return v;
}

struct Pair {
    Value a, b;
};

// Pairs for + and -: one kind chosen at random each time.
Pair additionPair(Rng& r, bool subtract)
{
    Pair p;
    const int kind = r.below(8);
    if (kind == 0) { // plain random, exponents close
        p.a = randomValue(r, -70, 70);
        p.b = randomValue(r, -70, 70);
        return p;
    }
    if (kind == 1 || kind == 2) { // a set distance apart, the larger either side
        static const int distances[] = {0, 1, 2, 3, 31, 32, 33, 61, 62, 63, 64, 65, 66, 67, 68, 126, 127, 128, 129, 200};
        p.a = randomValue(r, -40, 40);
        const int d = kind == 1 ? distances[r.below(20)] : r.between(60, 68);
        p.b = {r.coin(), p.a.exponent - d, kind == 2 && r.coin() ? kTop : patternedSignificand(r)};
        if (r.coin()) std::swap(p.a, p.b);
        return p;
    }
    if (kind == 3) { // ties: the bits of b below a's last place exactly half of it, or one off
        p.a = randomValue(r, -40, 40);
        const int d = r.between(1, 70);
        uint64_t m = r.next() | kTop;
        if (d <= 64) {
            const uint64_t low = d == 64 ? ~uint64_t{0} : (uint64_t{1} << d) - 1;
            m = (m & ~low) | (uint64_t{1} << (d - 1));
        } else {
            m = kTop;
        }
        const int off = r.between(-1, 1);
        m += static_cast<uint64_t>(static_cast<int64_t>(off));
        if ((m & kTop) == 0) m = kTop;
        p.b = {r.coin(), p.a.exponent - d, m};
        return p;
    }
    if (kind == 4) { // cancellation: b within a few places of a, so that a - b loses most bits or all
        p.a = randomValue(r, -40, 40);
        p.b = p.a;
        const int how = r.below(3);
        if (how == 0) {
            p.b.significand += static_cast<uint64_t>(static_cast<int64_t>(r.between(-3, 3)));
            if ((p.b.significand & kTop) == 0) p.b.significand = kTop;
        } else if (how == 1) {
            p.a.significand = kTop + static_cast<uint64_t>(r.below(4));
            p.b = {p.a.negative, p.a.exponent - 1, ~uint64_t{0} - static_cast<uint64_t>(r.below(4))};
        } else {
            p.b.significand ^= r.next() >> r.between(1, 63);
            p.b.significand |= kTop;
        }
        // The signs that make the operation a difference.
        p.b.negative = subtract ? p.a.negative : !p.a.negative;
        return p;
    }
    if (kind == 5) { // carries: both significands near the top of their range
        p.a = {r.coin(), r.between(-40, 40), ~uint64_t{0} - (r.next() >> r.between(1, 63))};
        p.b = {p.a.negative, p.a.exponent - r.between(0, 66), ~uint64_t{0} - (r.next() >> r.between(1, 63))};
        p.b.negative = subtract ? !p.a.negative : p.a.negative;
        if (r.coin()) std::swap(p.a, p.b);
        return p;
    }
    if (kind == 6) { // powers of two against values 60 to 68 places below and above them
        p.a = {r.coin(), r.between(-70, 70), kTop};
        p.b = {r.coin(), p.a.exponent - r.between(60, 68), r.coin() ? kTop : patternedSignificand(r)};
        if (r.coin()) std::swap(p.a, p.b);
        return p;
    }
    p.a = domainExtended(r); // the library's magnitudes
    p.b = domainExtended(r);
    if (r.below(8) == 0) p.b.significand = 0; // zeros of either sign
    if (r.below(8) == 0) p.a.significand = 0;
    return p;
}

// Pairs for *: sparse significands give exact products and ties.
Pair productPair(Rng& r)
{
    Pair p;
    switch (r.below(4)) {
    case 0:
        p.a = randomValue(r, -300, 300);
        p.b = randomValue(r, -300, 300);
        break;
    case 1:
        p.a = {r.coin(), r.between(-70, 70), patternedSignificand(r)};
        p.b = {r.coin(), r.between(-70, 70), patternedSignificand(r)};
        break;
    case 2: { // a tie: the product's bits below the 64th exactly half, from an odd b times 2^k
        p.a = {r.coin(), r.between(-70, 70), kTop | (uint64_t{1} << r.below(63)) | 1};
        p.b = {r.coin(), r.between(-70, 70), kTop | (r.coin() ? (uint64_t{1} << r.below(63)) : r.next() >> 1)};
        break;
    }
    default:
        p.a = domainExtended(r);
        p.b = domainExtended(r);
        if (r.below(16) == 0) p.b.significand = 0;
        break;
    }
    return p;
}

// Pairs for /: near-ties, where the remainder is close to half the divisor.
Pair quotientPair(Rng& r)
{
    Pair p;
    switch (r.below(4)) {
    case 0:
        p.a = randomValue(r, -300, 300);
        p.b = randomValue(r, -300, 300);
        break;
    case 1: { // a = b * (q + 1/2) / 2^63, rounded and nudged: a / b lies next to a tie
        const uint64_t b = r.next() | kTop;
        const uint64_t q = (r.next() >> 1) | (kTop >> 1); // [2^62, 2^63)
        const unsigned __int128 prod = static_cast<unsigned __int128>(b) * (2 * q + 1);
        uint64_t a = static_cast<uint64_t>(prod >> 64);
        a += static_cast<uint64_t>(static_cast<int64_t>(r.between(-2, 2)));
        int shift = 0;
        while ((a & kTop) == 0 && shift < 3) {
            a <<= 1;
            ++shift;
        }
        if ((a & kTop) == 0) a |= kTop;
        const int e = r.between(-70, 70);
        p.a = {r.coin(), e - shift, a};
        p.b = {r.coin(), r.between(-70, 70), b};
        break;
    }
    case 2:
        p.a = {r.coin(), r.between(-70, 70), patternedSignificand(r)};
        p.b = {r.coin(), r.between(-70, 70), patternedSignificand(r)};
        break;
    default:
        p.a = domainExtended(r);
        p.b = domainExtended(r);
        if (p.b.significand == 0) p.b = {p.b.negative, 0, kTop};
        if (r.below(16) == 0) p.a.significand = 0;
        break;
    }
    return p;
}

// Values for the conversion to double: the 11 bits it drops at and about half, and exponents where
// the double is subnormal or overflows.
Value toDoubleValue(Rng& r)
{
    static const uint64_t lows[] = {0x400, 0x3FF, 0x401, 0, 0x7FF, 0x001};
    Value v = randomValue(r, -80, 80);
    const int zone = r.below(4);
    if (zone == 1) v.exponent = r.between(-1090, -1015);
    if (zone == 2) v.exponent = r.between(1015, 1030);
    if (zone == 3) v = domainExtended(r);
    if (r.coin() && v.significand != 0) {
        const int extra = v.exponent < -1022 ? -1022 - v.exponent : 0; // subnormal: more places dropped
        if (extra < 52) {
            const int dropped = 11 + extra;
            const uint64_t mask = (uint64_t{1} << dropped) - 1, half = uint64_t{1} << (dropped - 1);
            const uint64_t low = r.below(3) == 0 ? lows[r.below(6)] << extra : half + static_cast<uint64_t>(r.between(-1, 1));
            v.significand = (v.significand & ~mask) | (low & mask) | kTop;
        }
    }
    return v;
}

// Values for the truncation to integers: whole numbers and values about them, of every size up to
// beyond the integer's range.
Value toIntegerValue(Rng& r, int bits)
{
    Value v{r.coin(), r.between(-2, bits + 2), r.next() | kTop};
    if (r.coin() && v.exponent >= 0 && v.exponent < 63) {
        const uint64_t fraction = (~uint64_t{0}) >> (v.exponent + 1); // the bits after the point
        switch (r.below(4)) {
        case 0: v.significand &= ~fraction; break;                                    // whole
        case 1: v.significand = (v.significand & ~fraction) | ((fraction >> 1) + 1); break; // .5
        case 2: v.significand |= fraction; break;                                       // just below the next
        default: v.significand = (v.significand & ~fraction) | (fraction != 0 ? 1 : 0); break;
        }
    }
    if (r.below(8) == 0) v = domainExtended(r);
    return v;
}

// ---- the comparison

struct Failures {
    std::atomic<uint64_t> count{0};
    std::mutex lock;
    std::vector<std::string> shown;
    void add(const std::string& text)
    {
        if (count.fetch_add(1) < 12) {
            std::lock_guard<std::mutex> guard(lock);
            shown.push_back(text);
        }
    }
};

enum Operation { kAdd, kSubtract, kMultiply, kDivide, kToDouble, kToInt, kToInt64, kFromDouble, kFromInt64, kCompare, kOperations };
const char* const kNames[kOperations] = {"+", "-", "*", "/", "to double", "to int", "to int64", "from double", "from int64", "compare"};

bool sameDouble(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

// Keeps the compiler from working the native operations out at compile time or moving them.
template <typename T> T opaque(T x)
{
    volatile T kept = x;
    return kept;
}

void compareOne(Operation op, Rng& r, Failures& failures)
{
    char text[256];
    switch (op) {
    case kAdd:
    case kSubtract:
    case kMultiply:
    case kDivide: {
        const Pair p = op == kMultiply ? productPair(r) : op == kDivide ? quotientPair(r) : additionPair(r, op == kSubtract);
        const long double na = opaque(nativeOf(p.a)), nb = opaque(nativeOf(p.b));
        const SoftExtended sa = softOf(p.a), sb = softOf(p.b);
        long double n;
        SoftExtended s;
        switch (op) {
        case kAdd: n = na + nb, s = sa + sb; break;
        case kSubtract: n = na - nb, s = sa - sb; break;
        case kMultiply: n = na * nb, s = sa * sb; break;
        default: n = na / nb, s = sa / sb; break;
        }
        if (!sameValue(s, opaque(n))) {
            std::snprintf(text, sizeof text, "%s %s %s: x87 %s, software %s", show(p.a).c_str(), kNames[op],
                          show(p.b).c_str(), show(fieldsOf(n)).c_str(), show(s).c_str());
            failures.add(text);
        }
        break;
    }
    case kToDouble: {
        const Value v = toDoubleValue(r);
        const double n = static_cast<double>(opaque(nativeOf(v))), s = static_cast<double>(softOf(v));
        if (!sameDouble(n, s)) {
            std::snprintf(text, sizeof text, "double(%s): x87 %a, software %a", show(v).c_str(), n, s);
            failures.add(text);
        }
        break;
    }
    case kToInt:
    case kToInt64: {
        const Value v = toIntegerValue(r, op == kToInt ? 31 : 63);
        const long double n = opaque(nativeOf(v));
        const SoftExtended s = softOf(v);
        const long long a = op == kToInt ? static_cast<int>(n) : static_cast<long long>(n);
        const long long b = op == kToInt ? static_cast<int>(s) : static_cast<long long>(s);
        if (a != b) {
            std::snprintf(text, sizeof text, "%s(%s): x87 %lld, software %lld", kNames[op], show(v).c_str(), a, b);
            failures.add(text);
        }
        break;
    }
    case kFromDouble: {
        uint64_t bits = r.next();
        if (((bits >> 52) & 0x7FF) == 0x7FF) bits ^= uint64_t{1} << 62; // finite
        if (r.below(4) == 0) bits &= ~(uint64_t{0x7FF} << 52) | (uint64_t{r.coin()} << 52); // subnormal, or the smallest normals
        double d;
        std::memcpy(&d, &bits, sizeof d);
        d = opaque(d);
        const long double n = d;
        const SoftExtended s(d);
        if (!sameValue(s, n)) {
            std::snprintf(text, sizeof text, "from double %a: x87 %s, software %s", d, show(fieldsOf(n)).c_str(), show(s).c_str());
            failures.add(text);
        }
        break;
    }
    case kFromInt64: {
        const int64_t i = opaque(static_cast<int64_t>(r.next() >> r.below(64)) * (r.coin() ? 1 : -1));
        const long double n = static_cast<long double>(i);
        const SoftExtended s(i);
        if (!sameValue(s, n)) {
            std::snprintf(text, sizeof text, "from int64 %" PRId64 ": x87 %s, software %s", i, show(fieldsOf(n)).c_str(),
                          show(s).c_str());
            failures.add(text);
        }
        break;
    }
    default: {
        Pair p = additionPair(r, r.coin());
        if (r.below(4) == 0) p.b = p.a; // equal
        if (r.below(8) == 0) { // +0 and -0
            p.b = {!p.a.negative, p.a.exponent, 0};
            p.a.significand = 0;
        }
        const long double na = opaque(nativeOf(p.a)), nb = opaque(nativeOf(p.b));
        const SoftExtended sa = softOf(p.a), sb = softOf(p.b);
        const int n = (na < nb) | (na <= nb) << 1 | (na == nb) << 2 | (na > nb) << 3 | (na >= nb) << 4 | (na != nb) << 5;
        const int s = (sa < sb) | (sa <= sb) << 1 | (sa == sb) << 2 | (sa > sb) << 3 | (sa >= sb) << 4 | (sa != sb) << 5;
        if (n != s) {
            std::snprintf(text, sizeof text, "compare %s, %s: x87 %#x, software %#x", show(p.a).c_str(), show(p.b).c_str(), n, s);
            failures.add(text);
        }
        break;
    }
    }
}

// Infinities, NaNs and zeros, each against each other and against ordinary values.
void compareSpecials(Failures& failures)
{
    const long double inf = __builtin_infl(), nan = __builtin_nanl(""), ordinary[] = {1.5L, -3.0L, 0x1p-70L};
    const long double payload = __builtin_nan("0x12345"), other = __builtin_nan("0x54321"); // as doubles
    std::vector<long double> values = {0.0L, -0.0L, inf, -inf, nan, -nan, payload, -payload, other};
    for (long double x : ordinary) values.push_back(x);
    auto softOfNative = [](long double x) { return SoftExtended(static_cast<double>(x)); }; // each one a double
    char text[256];
    for (long double a : values) {
        for (long double b : values) {
            const SoftExtended sa = softOfNative(a), sb = softOfNative(b);
            const long double n[4] = {a + b, a - b, a * b, a / b};
            const SoftExtended s[4] = {sa + sb, sa - sb, sa * sb, sa / sb};
            for (int i = 0; i < 4; ++i) {
                const double nd = static_cast<double>(n[i]), sd = static_cast<double>(s[i]);
                if (!sameDouble(nd, sd)) {
                    std::snprintf(text, sizeof text, "%La %s %La: x87 %a, software %a", a, kNames[i], b, nd, sd);
                    failures.add(text);
                }
            }
            const bool nc = a < b, sc = sa < sb, ne = a == b, se = sa == sb;
            if (nc != sc || ne != se) {
                std::snprintf(text, sizeof text, "compare %La, %La: x87 %d%d, software %d%d", a, b, nc, ne, sc, se);
                failures.add(text);
            }
        }
        const SoftExtended s = softOfNative(a);
        if (static_cast<long long>(a) != static_cast<long long>(s) || static_cast<int>(a) != static_cast<int>(s)) {
            std::snprintf(text, sizeof text, "to integer %La: x87 %lld, software %lld", a, static_cast<long long>(a),
                          static_cast<long long>(s));
            failures.add(text);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    uint64_t count = 1000000, seed = 20261224;
    unsigned threads = std::thread::hardware_concurrency();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const uint64_t value = std::strtoull(argv[i + 1], nullptr, 10);
        if (option == "--count") {
            count = value;
        } else if (option == "--threads") {
            threads = static_cast<unsigned>(value);
        } else if (option == "--seed") {
            seed = value;
        } else {
            std::fprintf(stderr, "extended_compare: %s: not an option (--count, --threads, --seed)\n", argv[i]);
            return 2;
        }
    }
    if (threads == 0) threads = 1;

    Failures failures;
    compareSpecials(failures);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int op = 0; op < kOperations; ++op) {
                Rng r{seed * 0x100000001B3u + t * 7919u + static_cast<uint64_t>(op) * 104729u};
                const uint64_t share = count / threads + (t < count % threads ? 1 : 0);
                for (uint64_t i = 0; i < share; ++i)
                    compareOne(static_cast<Operation>(op), r, failures);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();

    std::printf("extended_compare: %" PRIu64 " operand sets for each of", count);
    for (int op = 0; op < kOperations; ++op)
        std::printf("%s %s", op == 0 ? "" : ",", kNames[op]);
    std::printf(" (seed %" PRIu64 ", %u threads, %s products and quotients)\n", seed, threads,
#if defined(__SIZEOF_INT128__) && !defined(TIMELIB_SOFT_EXTENDED_NO_INT128)
                "128-bit"
#else
                "portable"
#endif
    );
    if (failures.count.load() == 0) {
        std::printf("extended_compare: the software type gives the x87's bits in every case\n");
        return 0;
    }
    for (const std::string& line : failures.shown)
        std::printf("  %s\n", line.c_str());
    std::printf("extended_compare: %" PRIu64 " differences\n", failures.count.load());
    return 1;
}
