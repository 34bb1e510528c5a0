// Every notation of one instant in integers, to 10^-P s (exact_instant.h).
//
// The arithmetic runs in attoseconds from 0h of day number 0 in signed 128-bit integers; an offset
// of the drift era adds a fraction with the denominator 86400e9 (the rate is in nanoseconds a day),
// and its inverse one with 86400e9 + rate, so every value on the way is exact and the one rounding
// to 10^-P s sees the whole of it. Most inputs take a shorter way to the same result (fastTai and
// fastLabel): from 1972 on, away from the ends of days, in 64-bit integers once the input is split
// into whole seconds and attoseconds.
#include "timelib/exact_instant.h"

#include <climits>

#include "timelib/calendar_steps.h"
#include "timelib/leap_search.h"
#include "timelib/leap_table.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"
#include "timelib/time_records.h"

namespace timelib {

namespace {

using std::int64_t;
using std::uint64_t;

constexpr Int128 kSecond = 1000000000000000000; // attoseconds
constexpr Int128 kDay = 86400 * kSecond;
constexpr Int128 kWeek = 7 * kDay;
constexpr int64_t kGpsEpochDay = 2444245;  // 1980-01-06
constexpr int64_t kUnixEpochDay = 2440588; // 1970-01-01
constexpr int64_t kMjdEpochDay = 2400001;  // 1858-11-17, MJD 0
constexpr Int128 kTaiMinusGps = 19 * kSecond;
constexpr Int128 kBdsMinusGps = -14 * kSecond;
constexpr int64_t kBdsEpochGpsWeek = 1356; // 2006-01-01 0h BDT is GPS week 1356, 14 s
constexpr int64_t kGalileoWeekShift = 1024;
// Attoseconds in a day times nanoseconds, over attoseconds in a nanosecond: the denominator of an
// offset's drift, x * rate / kDriftDenominator attoseconds for x attoseconds after its base.
constexpr Int128 kDriftDenominator = kDay / 1000000000;
// Far beyond the range: inputs this large are refused before any sum could overflow.
constexpr Int128 kFar = kDay * 1000000000000;

int64_t floorDiv64(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if (a % b < 0) --q;
    return q;
}

Int128 floorDiv(Int128 a, Int128 b) // b > 0
{
    Int128 q = a / b;
    if (a % b < 0) --q;
    return q;
}

// floor(a / kDay). kDay is 2^25 * 2575369262695312500 (675 * 5^18): shifted first, the divisor fits
// 64 bits and the division takes the hardware's path, not the long division of a 128-bit divisor.
constexpr Int128 kDayOdd = kDay >> 25;
static_assert(kDayOdd << 25 == kDay && kDayOdd < (static_cast<Int128>(1) << 63), "kDay is 2^25 times a 64-bit odd part");
Int128 dayOf(Int128 a) { return floorDiv(a >> 25, kDayOdd); } // >> of a negative value is a floor

// A value whole + (num + e) / den attoseconds, 0 <= num < den, e an infinitesimal that is there
// when beyond is set (the digits of the input past attoseconds, which only break ties).
struct Exact {
    Int128 whole;
    Int128 num = 0;
    Int128 den = 1;
    bool beyond = false;
};

Exact exactOf(const Attoseconds& a) { return {a.count, 0, 1, a.beyond}; }

bool onGrid(const Exact& v, Int128 grid) { return v.num == 0 && !v.beyond && v.whole % grid == 0; }

// v rounded to a multiple of grid (an even power of ten), ties to even.
Int128 roundTo(const Exact& v, Int128 grid)
{
    const Int128 q = floorDiv(v.whole, grid);
    const Int128 twice = 2 * ((v.whole - q * grid) * v.den + v.num); // both sides even: e cannot cross
    const Int128 full = grid * v.den;
    const bool up = twice > full || (twice == full && (v.beyond || (q & 1) != 0));
    return (q + (up ? 1 : 0)) * grid;
}

// TAI-UTC coefficients in attoseconds: offset + (label - base) * rate / kDriftDenominator.
struct Offset {
    Int128 offset, base;
    Int128 rate; // nanoseconds a day; 0 for a constant offset
    double seconds; // the same as a double, for gps_minus_utc when constant
    int64_t day = 0;    // the day number it was looked up for
    bool wholeDay = false; // whether it holds for the whole of that day
    bool operator==(const Offset& o) const { return offset == o.offset && base == o.base && rate == o.rate; }
    bool operator!=(const Offset& o) const { return !(*this == o); }
};

Offset offsetOf(const ExactOffset& e, double seconds)
{
    return {static_cast<Int128>(e.offsetNs) * 1000000000, (static_cast<Int128>(e.baseMjd) + kMjdEpochDay) * kDay,
            e.rateNsPerDay, seconds};
}

// The Julian date of a label (day number, attoseconds into it) as a double, kept within its day.
double labelJd(int64_t day, Int128 ofDay)
{
    const double jd = (static_cast<double>(day) - 0.5) + static_cast<double>(ofDay / 1000000000000) / 86400000000.0;
    const double last = static_cast<double>(day) + 0.4999999;
    return ofDay >= kDay || jd > last ? last : jd;
}

// TAI-UTC in force at a UTC label (attoseconds from 0h of day 0).
Offset offsetAt(Int128 label)
{
    const int64_t day = static_cast<int64_t>(dayOf(label));
    // A loaded table whose entries all start at 0h: its entry of the day, looked up by the day number.
    LeapTable& table = leapTable();
    if (table.loadTried != 0) {
        const int entry = lastEntryOfDay(table, day);
        if (entry >= 0) {
            const double v = table.taiMinusUtc[entry];
            Offset o = offsetOf({nearestNanoseconds(v), 0, 0}, v);
            o.day = day;
            o.wholeDay = true;
            return o;
        }
    }
    const double jd = labelJd(day, label - day * kDay);
    const ExactOffset e = exactTaiMinusUtc(jd);
    Offset o = offsetOf(e, e.rateNsPerDay == 0 ? static_cast<double>(e.offsetNs) / 1e9 : taiMinusUtc(jd));
    o.day = day;
    return o;
}

// The offset at an exact label: TAI - UTC there.
Exact offsetValue(const Offset& o, Int128 label)
{
    if (o.rate == 0) return {o.offset};
    const Int128 drift = (label - o.base) * o.rate;
    const Int128 w = floorDiv(drift, kDriftDenominator);
    return {o.offset + w, drift - w * kDriftDenominator, kDriftDenominator};
}

Exact plus(const Exact& label, const Offset& o)
{
    Exact v = offsetValue(o, label.whole);
    v.whole += label.whole;
    v.beyond = label.beyond;
    return v;
}

// The label u with u + offset(u) = tai under o: u = base + y - y * rate / (kDriftDenominator +
// rate), y = tai - offset - base.
Exact minus(const Exact& tai, const Offset& o)
{
    if (o.rate == 0) return {tai.whole - o.offset, 0, 1, tai.beyond};
    const Int128 y = tai.whole - o.offset - o.base;
    const Int128 den = kDriftDenominator + o.rate;
    const Int128 q = y * o.rate;
    const Int128 w = floorDiv(q, den), r = q - w * den;
    if (r == 0) return {o.base + y - w, 0, 1, tai.beyond};
    return {o.base + y - w - 1, den - r, den, tai.beyond};
}

// TAI just before and from the midnight M (attoseconds, a whole day), and the offsets there.
struct Midnight {
    Int128 at;
    Offset before, after;
    Int128 taiBefore, taiAfter; // M + TAI-UTC before and after the step; whole attoseconds
};
Midnight midnightAt(Int128 m)
{
    Midnight n{m, offsetAt(m - 1), offsetAt(m), 0, 0};
    n.taiBefore = m + offsetValue(n.before, m).whole;
    n.taiAfter = m + offsetValue(n.after, m).whole;
    return n;
}

// A UTC label, before it is rounded: normally a count from 0h of day 0; inside an inserted interval
// the attoseconds into it (from 0) and the midnight that ends its day.
struct Label {
    Exact count;
    bool inserted = false;
    Midnight midnight{};
    Offset applied{};
};

// The label of TAI tai. The offset is taken at tai read as a label, then at the label it gives, and
// once more; where it settles, the label is found. Where it does not, a midnight with a step lies
// between the estimates: before it, in the inserted interval of a step up, or after it. Where TAI-UTC
// steps down, the last labels of the day before have no instant of their own: TAI there reads as a
// label after the midnight.
Label labelOfTai(const Exact& tai)
{
    const Offset o0 = offsetAt(tai.whole);
    Exact u = minus(tai, o0);
    // The offset of a day that a table entry gives whole holds for the label on the same day.
    int64_t day = static_cast<int64_t>(dayOf(u.whole));
    Offset o = o0.wholeDay && day == o0.day ? o0 : offsetAt(u.whole);
    if (o != o0) {
        const Exact u1 = u;
        u = minus(tai, o);
        const Offset o2 = offsetAt(u.whole);
        day = o2.day;
        if (o2 != o) {
            const Int128 lo = u1.whole < u.whole ? u1.whole : u.whole;
            const Midnight m = midnightAt((dayOf(lo) + 1) * kDay);
            if (tai.whole < m.taiBefore) return {minus(tai, m.before), false, {}, m.before};
            if (m.taiAfter > m.taiBefore && tai.whole < m.taiAfter)
                return {{tai.whole - m.taiBefore, 0, 1, tai.beyond}, true, m, m.before};
            return {minus(tai, m.after), false, {}, m.after};
        }
    }
    // Settled; a step down at the next midnight may give the label after it instead.
    const Int128 next = (static_cast<Int128>(day) + 1) * kDay;
    if (next - u.whole <= static_cast<Int128>(kMaxTableOffset) * kSecond) {
        const Midnight m = midnightAt(next);
        if (m.taiAfter < m.taiBefore && tai.whole >= m.taiAfter) return {minus(tai, m.after), false, {}, m.after};
    }
    return {u, false, {}, o};
}

// Gives the instant its label, rounded to grid; the label past an inserted interval's end (a time
// there rounded up to it) runs on into the next day.
void setLabel(const Label& l, Int128 grid, ExactInstant& out, bool onGridAlready = false)
{
    const Int128 scale = grid; // attoseconds a unit
    Int128 count;
    if (l.inserted) {
        const Int128 into = onGridAlready ? l.count.whole : roundTo(l.count, grid);
        if (into < l.midnight.taiAfter - l.midnight.taiBefore) {
            out.utcDay = static_cast<int64_t>(dayOf(l.midnight.at)) - 1;
            out.utcOfDay = static_cast<int64_t>((kDay + into) / scale);
            out.taiMinusUtc = l.applied.rate == 0 ? l.applied.seconds : taiMinusUtc(labelJd(out.utcDay, kDay));
            return;
        }
        Exact past = l.count;
        past.whole += l.midnight.at - (l.midnight.taiAfter - l.midnight.taiBefore);
        count = roundTo(past, grid);
    } else {
        count = onGridAlready ? l.count.whole : roundTo(l.count, grid);
        // A label rounded up to a midnight that starts with an inserted interval is its first label.
        if (count > l.count.whole && count % kDay == 0) {
            const Midnight m = midnightAt(count);
            if (m.taiAfter > m.taiBefore) {
                out.utcDay = static_cast<int64_t>(dayOf(count)) - 1;
                out.utcOfDay = static_cast<int64_t>(kDay / scale);
                out.taiMinusUtc = m.before.rate == 0 ? m.before.seconds : taiMinusUtc(labelJd(out.utcDay, kDay));
                return;
            }
        }
    }
    const Int128 day = dayOf(count);
    out.utcDay = static_cast<int64_t>(day);
    out.utcOfDay = static_cast<int64_t>((count - day * kDay) / scale);
    out.taiMinusUtc = l.applied.rate == 0 ? l.applied.seconds : taiMinusUtc(labelJd(out.utcDay, count - day * kDay));
}

Int128 gridOf(int precision) { return static_cast<Int128>(powerOfTen(18 - precision)); }

// TAI, attoseconds from 0h of day 0 on a multiple of grid, as a day and units into it.
void setTai(Int128 tai, Int128 grid, ExactInstant& out)
{
    const Int128 day = dayOf(tai);
    out.taiDay = static_cast<int64_t>(day);
    out.taiOfDay = static_cast<int64_t>((tai - day * kDay) / grid);
}

// Julian dates 4 to 536800000, of a count from 0h of day 0.
bool supported(Int128 count)
{
    return count >= 4 * kDay + kDay / 2 && count <= static_cast<Int128>(kMaxSupportedJd) * kDay + kDay / 2;
}

// The same, a day wider: a count on the input's scale (GPS, TAI) whose instant may yet be in the range.
bool nearSupported(Int128 count)
{
    return count >= 3 * kDay + kDay / 2 && count <= static_cast<Int128>(kMaxSupportedJd + 1) * kDay + kDay / 2;
}

bool precisionValid(int precision) { return precision >= 0 && precision <= kMaxPrecision; }

// The range is that of the instant, whatever the notation: its UTC labels counted as POSIX time
// counts them (the jd field's dates) within Julian dates 4 to 536800000.
bool instantSupported(const ExactInstant& out, Int128 grid)
{
    return supported(static_cast<Int128>(out.utcDay) * kDay + out.utcOfDay * grid);
}

// The common case in 64-bit integers, the same steps as fromTai and fromLabel take there with fewer
// 128-bit divisions: TAI-UTC that of a loaded table's entry holding for the whole day, a whole
// number of units, and a label away from the day's end. Each gives general, having set nothing,
// wherever the general steps are needed.
enum class Fast { converted, refused, general };

// 5^18: 10^18 is 2^18 times it, so that a floor division by 10^18 is a shift and a division by a
// 64-bit divisor (of a 64-bit value for anything below 2^82, as the second of a label is).
constexpr int64_t kFiveTo18 = 3814697265625;
static_assert((static_cast<Int128>(kFiveTo18) << 18) == kSecond, "10^18 is 2^18 * 5^18");

// TAI-UTC on day (a label's day number) from a table entry of that day: its double and nanoseconds.
bool wholeDayOffset(int64_t day, double& seconds, int64_t& ns)
{
    LeapTable& table = leapTable();
    if (table.loadTried == 0) return false;
    const int entry = lastEntryOfDay(table, day);
    if (entry < 0) return false;
    seconds = table.taiMinusUtc[entry];
    ns = nearestNanoseconds(seconds);
    return true;
}

// seconds (whole, from 0) + atto attoseconds (below 10^18, beyond: more past them) rounded to units of
// 10^-P s, ties to even: the units.
inline int64_t roundedUnits(int64_t seconds, int64_t atto, bool beyond, int64_t unit, int64_t grid)
{
    const int64_t q = atto / grid, r = atto - q * grid;
    const int64_t units = seconds * unit + q; // the parity of the whole count: seconds * unit is even from P = 1
    return units + ((2 * r > grid || (2 * r == grid && (beyond || (units & 1) != 0))) ? 1 : 0);
}

constexpr int64_t tenTo(int p) { return p == 0 ? 1 : 10 * tenTo(p - 1); }

// Each for a precision P, its divisions by powers of ten known to the compiler.
template <int P>
Fast fastTai(const Exact& tai, ExactInstant& out, bool checked, Int128 shift)
{
    if (tai.num != 0 || tai.whole < 0) return Fast::general;
    constexpr int64_t unit = tenTo(P), grid = tenTo(18 - P), dayUnits = 86400 * unit;
    // TAI rounded on its scale, as a day and units into it.
    const int64_t seconds = static_cast<int64_t>(static_cast<unsigned __int128>(tai.whole >> 18) / kFiveTo18);
    const int64_t atto = static_cast<int64_t>(tai.whole - static_cast<Int128>(seconds) * kSecond);
    int64_t taiDay = seconds / 86400;
    int64_t taiOfDay = roundedUnits(seconds - taiDay * 86400, atto, tai.beyond, unit, grid);
    if (taiOfDay == dayUnits) ++taiDay, taiOfDay = 0;
    if (checked && !nearSupported(static_cast<Int128>(taiDay) * kDay + static_cast<Int128>(taiOfDay) * grid - shift))
        return Fast::refused;
    // The label under the offset of TAI's day read as a label: on that day, more than the largest
    // offset before its end (where a step down at midnight could give the label after it).
    double offset;
    int64_t ns;
    constexpr int64_t nsPerUnit = tenTo(kMaxPrecision - P);
    if (!wholeDayOffset(taiDay, offset, ns) || ns % nsPerUnit != 0) return Fast::general;
    const int64_t utcOfDay = taiOfDay - ns / nsPerUnit;
    if (utcOfDay < 0 || dayUnits - utcOfDay <= static_cast<int64_t>(kMaxTableOffset) * unit) return Fast::general;
    out.precision = P;
    out.taiDay = taiDay;
    out.taiOfDay = taiOfDay;
    out.utcDay = taiDay;
    out.utcOfDay = utcOfDay;
    out.taiMinusUtc = offset;
    return supported(static_cast<Int128>(taiDay) * kDay + static_cast<Int128>(utcOfDay) * grid) ? Fast::converted
                                                                                                : Fast::refused;
}

// A label before the last minute of its day (minutes from its 0h, 0 to 1438) with a second from 0 to
// below 60 s: rounded, it stays in that minute or the next.
template <int P>
Fast fastLabel(Int128 day, Int128 minutes, const Attoseconds& second, ExactInstant& out)
{
    if (minutes >= 1439 || second.count < 0 || second.count >= 60 * kSecond || day < 0 || day > (INT64_C(1) << 40))
        return Fast::general;
    constexpr int64_t unit = tenTo(P), grid = tenTo(18 - P), dayUnits = 86400 * unit;
    const int64_t seconds = static_cast<int64_t>(static_cast<uint64_t>(second.count >> 18) / kFiveTo18);
    const int64_t atto = static_cast<int64_t>(second.count - static_cast<Int128>(seconds) * kSecond);
    const int64_t utcDay = static_cast<int64_t>(day);
    const int64_t utcOfDay = static_cast<int64_t>(minutes) * 60 * unit + roundedUnits(seconds, atto, second.beyond, unit, grid);
    if (!supported(static_cast<Int128>(utcDay) * kDay + static_cast<Int128>(utcOfDay) * grid)) return Fast::refused;
    double offset;
    int64_t ns;
    constexpr int64_t nsPerUnit = tenTo(kMaxPrecision - P);
    if (!wholeDayOffset(utcDay, offset, ns) || ns % nsPerUnit != 0) return Fast::general;
    const int64_t tai = utcOfDay + ns / nsPerUnit;
    const int64_t carry = floorDiv64(tai, dayUnits);
    out.precision = P;
    out.utcDay = utcDay;
    out.utcOfDay = utcOfDay;
    out.taiDay = utcDay + carry;
    out.taiOfDay = tai - carry * dayUnits;
    out.taiMinusUtc = offset;
    return Fast::converted;
}

Fast fastTai(const Exact& tai, int precision, ExactInstant& out, bool checked, Int128 shift)
{
    return atPrecision(precision, [&](auto p) { return fastTai<p()>(tai, out, checked, shift); });
}

Fast fastLabel(Int128 day, Int128 minutes, const Attoseconds& second, int precision, ExactInstant& out)
{
    return atPrecision(precision, [&](auto p) { return fastLabel<p()>(day, minutes, second, out); });
}

// From TAI, attoseconds from 0h of day 0: rounded on its scale; the label from the rounded TAI
// where every offset on the way is a whole number of units, else from the exact one, rounded once.
// checked: whether the range is tested, on the scale TAI - shift (GPS: 19 s).
bool fromTai(const Exact& tai, int precision, ExactInstant& out, bool checked = true, Int128 shift = 0)
{
    if (!precisionValid(precision) || tai.whole <= -kFar || tai.whole >= kFar) return false;
    const Fast fast = fastTai(tai, precision, out, checked, shift);
    if (fast != Fast::general) return fast == Fast::converted;
    const Int128 grid = gridOf(precision);
    const Int128 rounded = roundTo(tai, grid);
    if (checked && !nearSupported(rounded - shift)) return false;
    out.precision = precision;
    setTai(rounded, grid, out);
    const Label l = labelOfTai({rounded});
    if (onGrid(l.count, grid)) {
        setLabel(l, grid, out, true);
    } else {
        setLabel(labelOfTai(tai), grid, out);
    }
    return instantSupported(out, grid);
}

// From a UTC label: day number, minutes from its 0h (any value) and the second as read.
bool fromLabel(Int128 day, Int128 minutes, const Attoseconds& second, int precision, ExactInstant& out)
{
    if (!precisionValid(precision) || second.count <= -kFar || second.count >= kFar) return false;
    const Int128 grid = gridOf(precision);
    const Int128 carry = floorDiv(minutes, 1440);
    day += carry;
    minutes -= carry * 1440;
    const Fast fast = fastLabel(day, minutes, second, precision, out);
    if (fast != Fast::general) return fast == Fast::converted;
    const Int128 start = day * kDay + minutes * 60 * kSecond;
    if (!supported(roundTo({start + second.count, 0, 1, second.beyond}, grid))) return false;
    if (minutes == 1439 && roundTo(exactOf(second), grid) >= 60 * kSecond) {
        // 23:59:60 and on, on a day that ends with an inserted interval: TAI runs on with the day's
        // offset through it; past its end (a second rounded up to it), the next day.
        const Midnight m = midnightAt((day + 1) * kDay);
        if (m.taiAfter > m.taiBefore) {
            const Exact into{second.count - 60 * kSecond, 0, 1, second.beyond};
            const Exact tai{m.taiBefore + into.whole, 0, 1, into.beyond};
            if (roundTo(into, grid) >= m.taiAfter - m.taiBefore) return fromTai(tai, precision, out, false);
            out.precision = precision;
            setTai(roundTo(tai, grid), grid, out);
            setLabel({into, true, m, m.before}, grid, out);
            return instantSupported(out, grid);
        }
    }
    const Exact label{start + second.count, 0, 1, second.beyond};
    const Int128 rounded = roundTo(label, grid);
    const Offset o = offsetAt(rounded);
    out.precision = precision;
    const Exact sum = plus({rounded}, o);
    setTai(onGrid(sum, grid) ? sum.whole : roundTo(plus(label, o), grid), grid, out);
    setLabel({{rounded}, false, {}, o}, grid, out, true);
    return instantSupported(out, grid);
}

bool dateFits(int year, int month, int day) { return year != INT_MIN && dayNumberFits(year, month, day); }

} // namespace

std::int64_t powerOfTen(int p)
{
    static constexpr std::int64_t kPowers[19] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000,
                                                 10000000000000,
                                                 100000000000000,
                                                 1000000000000000,
                                                 10000000000000000,
                                                 100000000000000000,
                                                 1000000000000000000};
    return kPowers[p];
}

bool exactFromGps(const Attoseconds& gpsSeconds, int precision, ExactInstant& out)
{
    if (!precisionValid(precision) || gpsSeconds.count <= -kFar || gpsSeconds.count >= kFar) return false;
    // A first test on the GPS scale, GPS being TAI - 19 s, a whole number of units: rounded alike;
    // the instant's own test follows.
    Exact t = exactOf(gpsSeconds);
    t.whole += kGpsEpochDay * kDay + kTaiMinusGps;
    return fromTai(t, precision, out, true, kTaiMinusGps);
}

bool exactFromWeek(WeekSystem system, std::int64_t week, const Attoseconds& secondsOfWeek, int precision,
                   ExactInstant& out)
{
    if (week <= -(INT64_C(1) << 40) || week >= (INT64_C(1) << 40) || secondsOfWeek.count <= -kFar ||
        secondsOfWeek.count >= kFar)
        return false;
    Attoseconds gps = secondsOfWeek;
    gps.count += week * kWeek;
    if (system == WeekSystem::galileo) gps.count += kGalileoWeekShift * kWeek;
    if (system == WeekSystem::beidou) gps.count += kBdsEpochGpsWeek * kWeek - kBdsMinusGps;
    return exactFromGps(gps, precision, out);
}

bool exactFromUnix(const Attoseconds& unixSeconds, int precision, ExactInstant& out)
{
    if (unixSeconds.count <= -kFar || unixSeconds.count >= kFar) return false;
    Attoseconds ofDay = unixSeconds;
    ofDay.count += kUnixEpochDay * kDay;
    return fromLabel(0, 0, ofDay, precision, out);
}

bool exactFromJd(const Attoseconds& jdSeconds, int precision, ExactInstant& out)
{
    if (jdSeconds.count <= -kFar || jdSeconds.count >= kFar) return false;
    Attoseconds count = jdSeconds;
    count.count += kDay / 2;
    return fromLabel(0, 0, count, precision, out);
}

bool exactFromMjd(const Attoseconds& mjdSeconds, int precision, ExactInstant& out)
{
    if (mjdSeconds.count <= -kFar || mjdSeconds.count >= kFar) return false;
    Attoseconds count = mjdSeconds;
    count.count += kMjdEpochDay * kDay;
    return fromLabel(0, 0, count, precision, out);
}

bool exactFromUtc(int year, int month, int day, int hour, int minute, const Attoseconds& second, int precision,
                  ExactInstant& out)
{
    if (!dateFits(year, month, day)) return false;
    return fromLabel(calendar::dayNumber(year, month, day), static_cast<Int128>(hour) * 60 + minute, second, precision,
                     out);
}

bool exactFromDayOfYear(int year, int dayOfYear, int hour, int minute, const Attoseconds& second, int precision,
                        ExactInstant& out)
{
    if (!dateFits(year, 12, 31) || !dateFits(year - 1, 12, 31)) return false;
    return fromLabel(static_cast<Int128>(calendar::dayNumber(year - 1, 12, 31)) + dayOfYear,
                     static_cast<Int128>(hour) * 60 + minute, second, precision, out);
}

bool exactFromTai(int year, int month, int day, int hour, int minute, const Attoseconds& second, int precision,
                  ExactInstant& out)
{
    if (!dateFits(year, month, day) || second.count <= -kFar || second.count >= kFar) return false;
    const Int128 count = static_cast<Int128>(calendar::dayNumber(year, month, day)) * kDay +
                         (static_cast<Int128>(hour) * 60 + minute) * 60 * kSecond + second.count;
    return fromTai({count, 0, 1, second.beyond}, precision, out);
}

bool exactFromClock(std::int64_t seconds, long nanoseconds, int precision, ExactInstant& out)
{
    return exactFromUnix({static_cast<Int128>(seconds) * kSecond + static_cast<Int128>(nanoseconds) * 1000000000},
                         precision, out);
}

namespace {

// The units of 10^-P s a second: a constant for each P (0 to 9), so that every division by it below
// is a multiplication; at run time for P = -1 (the smaller code of the web page).
template <int P>
struct Units {
    int64_t perSecond;
    explicit Units(int precision) : perSecond(P >= 0 ? tenTo(P) : powerOfTen(precision)) {}
};

template <int P>
inline CalendarExact calendarOf(const calendar::Civil& c, int64_t ofDay, Units<P> u)
{
    const int64_t unitsPerSecond = u.perSecond;
    CalendarExact t{c.year, c.month, c.day, 23, 59, 0};
    const int64_t day = 86400 * unitsPerSecond;
    if (ofDay >= day) {
        t.second = ofDay - day + 60 * unitsPerSecond;
    } else {
        // ofDay from 0 on: unsigned divisions, the shorter code.
        const uint64_t seconds = static_cast<uint64_t>(ofDay) / static_cast<uint64_t>(unitsPerSecond);
        const uint64_t minutes = seconds / 60;
        t.hour = static_cast<int>(minutes / 60);
        t.minute = static_cast<int>(minutes % 60);
        t.second = ofDay - static_cast<int64_t>(minutes) * 60 * unitsPerSecond;
    }
    return t;
}

// n / d rounded to nearest, ties to even; d > 0.
inline int64_t divRound(int64_t n, int64_t d)
{
    const int64_t q = floorDiv64(n, d), r = n - q * d;
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) return q + 1;
    return q;
}

// 32.184 s in units of 10^-P s, rounded (ties to even) where P < 3 makes it no whole number of units.
inline int64_t ttShift(int64_t unit) { return unit >= 1000 ? 32184 * (unit / 1000) : divRound(32184 * unit, 1000); }

// days * 86400 s + units (any value) as whole seconds and the units of the last one.
inline DecimalParts secondsOf(int64_t days, int64_t units, int64_t unit)
{
    const int64_t carry = floorDiv64(units, unit);
    return {days * 86400 + carry, units - carry * unit};
}

// days + fraction / one as a floor and a fraction in [0, one).
inline DecimalParts daysOf(int64_t days, int64_t fraction, int64_t one)
{
    const int64_t carry = floorDiv64(fraction, one);
    return {days + carry, fraction - carry * one};
}

template <int P>
void notationsOf(const ExactInstant& in, ExactNotations& out)
{
    const Units<P> units(in.precision);
    const int64_t unit = units.perSecond; // units a second
    const int64_t day = 86400 * unit;
    out.precision = in.precision;
    out.instant = in;

    // GPS: TAI - 19 s, from its epoch, in days and units into the day.
    int64_t gpsDays = in.taiDay - kGpsEpochDay, gpsOfDay = in.taiOfDay - 19 * unit;
    if (gpsOfDay < 0) --gpsDays, gpsOfDay += day;
    out.gpsTime = secondsOf(gpsDays, gpsOfDay, unit);
    out.gpsWeek = floorDiv64(gpsDays, 7);
    out.dayOfWeek = static_cast<int>(gpsDays - out.gpsWeek * 7);
    out.gpsSeconds = out.dayOfWeek * day + gpsOfDay;

    const calendar::Civil date = calendar::civilOf(in.utcDay);
    out.utc = calendarOf(date, in.utcOfDay, units);
    out.dayOfYear = calendar::dayOfYearOf(date);
    out.shuttleYear = date.year;
    out.shuttleSeconds = out.dayOfYear * day + in.utcOfDay;

    // An inserted second reads as the next day's first, as POSIX time has it.
    out.unixTime = secondsOf(in.utcDay - kUnixEpochDay, in.utcOfDay, unit);
    // Units of 10^-P s into the day to 10^-(P+5) day: times 10^5 / 86400 = 125 / 108. The Julian date
    // starts at noon, half a day before the day number: jd = day - 0.5 + that.
    const int64_t one = unit * 100000; // a day in units of 10^-(P+5)
    const int64_t fraction = divRound(in.utcOfDay * 125, 108);
    out.jd = daysOf(in.utcDay, fraction - one / 2, one);
    out.mjd = daysOf(in.utcDay - kMjdEpochDay, fraction, one);

    const calendar::Civil taiDate = in.taiDay == in.utcDay       ? date
                                    : in.taiDay == in.utcDay + 1 ? calendar::nextDay(date)
                                                                 : calendar::civilOf(in.taiDay);
    out.tai = calendarOf(taiDate, in.taiOfDay, units);
    out.gpsMinusUtc = toDouble(static_cast<Extended>(in.taiMinusUtc) - 19);
    // TT = TAI + 32.184 s: at most a day on.
    int64_t ttDay = in.taiDay, ttOfDay = in.taiOfDay + ttShift(unit);
    if (ttOfDay >= day) ++ttDay, ttOfDay -= day;
    out.tt = calendarOf(ttDay == in.taiDay ? taiDate : calendar::nextDay(taiDate), ttOfDay, units);
    out.ttJd = daysOf(ttDay, divRound(ttOfDay * 125, 108) - one / 2, one);

    out.rollovers = floorDiv64(out.gpsWeek, 1024);
    out.week10bit = out.gpsWeek - out.rollovers * 1024;
    out.galWeek = out.gpsWeek - kGalileoWeekShift;
    out.galSeconds = out.gpsSeconds;
    // BeiDou: GPS - 14 s, week 0 from GPS week 1356.
    int64_t bdsDays = gpsDays - kBdsEpochGpsWeek * 7, bdsOfDay = gpsOfDay - 14 * unit;
    if (bdsOfDay < 0) --bdsDays, bdsOfDay += day;
    out.bdsWeek = floorDiv64(bdsDays, 7);
    out.bdsSeconds = (bdsDays - out.bdsWeek * 7) * day + bdsOfDay;
}

} // namespace

void exactNotations(const ExactInstant& in, ExactNotations& out)
{
#if defined(__EMSCRIPTEN__)
    notationsOf<-1>(in, out);
#else
    if (in.precision >= 0 && in.precision <= kMaxPrecision) {
        atPrecision(in.precision, [&](auto p) { notationsOf<p()>(in, out); });
    } else {
        notationsOf<-1>(in, out);
    }
#endif
}

namespace {

bool nanosecondsOf(int64_t days, int64_t ofDay, int precision, std::int64_t& out)
{
    const Int128 ns = (static_cast<Int128>(days) * 86400 * powerOfTen(precision) + ofDay) *
                      powerOfTen(kMaxPrecision - precision);
    if (ns < INT64_MIN || ns > INT64_MAX) return false;
    out = static_cast<std::int64_t>(ns);
    return true;
}

} // namespace

DecimalParts elapsedSeconds(const ExactInstant& epoch, const ExactInstant& in)
{
    return secondsOf(in.taiDay - epoch.taiDay, in.taiOfDay - epoch.taiOfDay, powerOfTen(in.precision));
}

Attoseconds gpsAttoseconds(const ExactInstant& in)
{
    const Int128 grid = gridOf(in.precision);
    return {(static_cast<Int128>(in.taiDay) - kGpsEpochDay) * kDay + in.taiOfDay * grid - kTaiMinusGps, false};
}

bool gpsNanoseconds(const ExactInstant& in, std::int64_t& out)
{
    return nanosecondsOf(in.taiDay - kGpsEpochDay, in.taiOfDay - 19 * powerOfTen(in.precision), in.precision, out);
}

bool unixNanoseconds(const ExactInstant& in, std::int64_t& out)
{
    return nanosecondsOf(in.utcDay - kUnixEpochDay, in.utcOfDay, in.precision, out);
}

} // namespace timelib
