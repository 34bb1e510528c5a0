// Every notation of one instant, in integer milliseconds.
//
// An instant is held as two counts of milliseconds from 0h of day number 0 (Julian date -0.5): the
// UTC label, as a day number and the milliseconds into that day (86400000 and more only inside an
// inserted second), and TAI. GPS is TAI - 19 s exactly. The input is rounded to the millisecond once,
// on its own scale; everything else follows by integer arithmetic, with TAI-UTC from taiMinusUtc.
// Only the offsets of the drift era before 1972, which are not whole milliseconds, need more: the
// other scale is then rounded once from the unrounded input plus the offset.
#include "timelib/instant.h"

#include <cmath>
#include <cstring>

#include "timelib/calendar_steps.h"
#include "timelib/extended.h"
#include "timelib/leap_search.h"
#include "timelib/leap_table.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"

// The steps of the most common conversions, each written where it is used (unless the build is
// for size, as the web page's is).
#if defined(__GNUC__) && !defined(__OPTIMIZE_SIZE__)
#define TIMELIB_HOT inline __attribute__((always_inline))
#else
#define TIMELIB_HOT inline
#endif
// The steps those leave out of line, so that the most common path saves no registers for them.
#if defined(__GNUC__) && !defined(__OPTIMIZE_SIZE__)
#define TIMELIB_COLD __attribute__((noinline))
#else
#define TIMELIB_COLD
#endif
// Whether the most common label takes a path of its own (commonLabel), and the steps around it their
// shortest ways: not in a build for size.
#if defined(__OPTIMIZE_SIZE__)
#define TIMELIB_SHORTCUTS 0
#else
#define TIMELIB_SHORTCUTS 1
#endif

namespace timelib {

namespace {

using std::int64_t;

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMsPerWeek = 7 * kMsPerDay;
constexpr int64_t kGpsEpochDay = 2444245;                     // 1980-01-06, day number (JD 2444244.5 at 0h)
constexpr int64_t kUnixEpochDay = 2440588;                    // 1970-01-01
constexpr int64_t kGpsEpochMs = kGpsEpochDay * kMsPerDay;     // on the TAI - 19 s scale
constexpr int64_t kUnixEpochMs = kUnixEpochDay * kMsPerDay;   // on the UTC label scale
constexpr int64_t kGpsMinusTaiMs = -19000;
constexpr int64_t kTtMinusTaiMs = 32184;
constexpr int64_t kBdsEpochGpsMs = 1356 * kMsPerWeek + 14000; // 2006-01-01 0h BDT in GPS milliseconds
constexpr int64_t kBdsMinusGpsMs = -14000;
constexpr int64_t kGalileoWeekShift = 1024;
constexpr int64_t kInsertedStartMs = kMsPerDay - 60000; // 23:59 of the day
constexpr Extended kPerMs = kPerMillisecond;           // for the Julian dates of look-ups only

// jdE8 = (count - 12 h) * 1e8 / 86400000 = (count - 12 h) * 125 / 108. The product fits 64 bits for
// every supported instant (a few days of margin for the offsets between the scales).
static_assert((static_cast<int64_t>(kMaxSupportedJd) + 4) * kMsPerDay < INT64_MAX / 125, "jdE8 overflows");

int64_t floorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if (a % b < 0) --q;
    return q;
}

// x rounded to an integer, ties to even, |x| < 2^62: nearbyint in the default rounding mode, so for
// an exact x (a double times 1000) the correctly rounded value. Adding 1.5 * 2^63 leaves no fraction
// bits in the 64-bit significand, which then holds the integer: no call into the maths library and no
// change of the x87 control word.
int64_t nearestOf(Extended x)
{
    return static_cast<int64_t>(significandOf(x + 0x1.8p63) - 0xC000000000000000u);
}

int64_t floorOf(Extended x)
{
    const int64_t n = nearestOf(x);
    return static_cast<Extended>(n) > x ? n - 1 : n;
}

// base + r rounded to the nearest integer, ties to even; r is small, so its floor and fraction are exact.
int64_t roundAdd(int64_t base, Extended r)
{
    const int64_t whole = floorOf(r);
    const Extended fraction = r - static_cast<Extended>(whole);
    if (fraction > 0.5) return base + whole + 1;
    if (fraction < 0.5) return base + whole;
    return ((base + whole) & 1) == 0 ? base + whole : base + whole + 1;
}

// n / d rounded to nearest, ties to even; d > 0.
int64_t divRound(int64_t n, int64_t d)
{
    const int64_t q = floorDiv(n, d), r = n - q * d;
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) return q + 1;
    return q;
}

Extended msOf(double seconds) { return static_cast<Extended>(seconds) * 1000; } // exact

// How far an input lies beyond its milliseconds as rounded, in milliseconds (-0.5 to 0.5), worked
// out only when asked for (where an offset is not a whole number of milliseconds): given, or that of
// a second, exact from the second and its nearest milliseconds.
class Rest {
public:
    static Rest given(Extended rest)
    {
        Rest r;
        r.given_ = rest;
        return r;
    }
    static Rest ofSecond(double second, int64_t ms)
    {
        Rest r;
        r.ofSecond_ = true;
        r.second_ = second;
        r.ms_ = ms;
        return r;
    }
    // That of the second digits / 10^places (places 0 to 3), the quotient of the two doubles
    // worked out only when asked for.
    static Rest ofDecimal(std::uint64_t digits, int places, int64_t ms)
    {
        Rest r = ofSecond(0, ms);
        r.digits_ = digits;
        r.places_ = places;
        return r;
    }
    Extended operator()() const
    {
        if (!ofSecond_) return given_;
        static constexpr double kScale[] = {1, 10, 100, 1000};
        const double second = places_ >= 0 ? static_cast<double>(digits_) / kScale[places_] : second_;
        return msOf(second) - static_cast<Extended>(ms_);
    }

private:
    Extended given_; // unless ofSecond_
    bool ofSecond_ = false;
    double second_ = 0;
    int64_t ms_ = 0;
    std::uint64_t digits_ = 0; // the second as a decimal, when places_ >= 0
    int places_ = -1;
};

bool wholeMs(double seconds, int64_t& ms)
{
    long long whole = 0;
    const bool is = wholeMilliseconds(seconds, whole);
    ms = whole;
    return is;
}

// base + sign * offset, the offset in seconds, rounded once with the remainder rest of the unrounded
// input (in [-0.5, 0.5] ms). A whole-millisecond offset is exact and leaves the input as rounded.
// newRest: how far the unrounded sum lies beyond the result.
int64_t shift(int64_t base, int sign, double offset, Extended rest, Extended& newRest)
{
    int64_t ms;
    if (wholeMs(offset, ms)) {
        newRest = rest;
        return base + sign * ms;
    }
    const Extended offsetMs = sign * msOf(offset);
    const int64_t whole = floorOf(offsetMs);
    const Extended r = rest + (offsetMs - static_cast<Extended>(whole));
    const int64_t sum = roundAdd(base + whole, r);
    newRest = r - static_cast<Extended>(sum - base - whole);
    return sum;
}
int64_t shift(int64_t base, int sign, double offset, Extended rest)
{
    Extended ignored;
    return shift(base, sign, offset, rest, ignored);
}

// The next double from x toward 0, as std::nextafter(x, 0.0), without the maths library.
double towardZero(double x)
{
    if (x == 0 || x != x) return x;
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    --bits; // the magnitude's next lower value, the sign kept
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Julian date of a UTC label that lies before the day's end (msOfDay in [0, 86400000)), kept
// below the next midnight: a time just short of midnight does not round up to it in a double.
double labelJd(int64_t day, Extended msOfDay)
{
    const double jd = toDouble((static_cast<Extended>(day) - 0.5) + msOfDay * kPerMs);
    const double next = static_cast<double>(day) + 0.5;
    return jd < next ? jd : towardZero(next);
}

// TAI-UTC in seconds, and whether it is a whole number of milliseconds (wholeMs), ms that number.
struct Offset {
    double seconds;
    bool whole;
    int64_t ms;
};

// TAI-UTC in force at a UTC label (not in an inserted second): its day number and the milliseconds
// into that day, 0 to 86399999.
TIMELIB_HOT Offset offsetOfEntry(const LeapTable& table, int entry)
{
    return {table.taiMinusUtc[entry], table.entryWholeMs[entry] != 0, table.entryMs[entry]};
}
TIMELIB_HOT Offset offsetOfDay(int64_t day, int64_t msOfDay)
{
    // A table whose entries all start at 0h gives the same entry for every Julian date of the label's
    // day (labelJd keeps them within it): looked up by the day number, without the date; at once
    // where the index holds every day (with two entries or more the look-up by date never loads a
    // table, so that it makes no difference whether one was loaded).
    LeapTable& table = leapTable();
#if TIMELIB_SHORTCUTS
    const int direct = entryOfDayAtOnce(table, day);
    if (direct >= 0) return offsetOfEntry(table, direct);
#endif
    if (table.loadTried != 0) {
        const int entry = lastEntryOfDay(table, day);
        if (entry >= 0) return offsetOfEntry(table, entry);
    }
    Offset o;
    o.seconds = taiMinusUtc(labelJd(day, static_cast<Extended>(msOfDay)));
    o.whole = wholeMs(o.seconds, o.ms);
    return o;
}

// The same at a UTC label count.
Offset offsetAt(int64_t count)
{
    const int64_t day = floorDiv(count, kMsPerDay);
    return offsetOfDay(day, count - day * kMsPerDay);
}
double offsetAt(Extended count)
{
    const int64_t w = floorOf(count);
    const int64_t day = floorDiv(w, kMsPerDay);
    return taiMinusUtc(labelJd(day, static_cast<Extended>(w - day * kMsPerDay) + (count - static_cast<Extended>(w))));
}

// TAI-UTC just before and from the midnight at the start of day number day.
struct Midnight {
    double before, after;
    // The step in milliseconds to the microsecond: the drift steps of 0.1 s are not exact in binary.
    Extended stepMs() const
    {
        return static_cast<Extended>(nearestOf((static_cast<Extended>(after) - before) * 1000000)) / 1000;
    }
    // Whether the day before ends with an inserted interval 23:59:60.000 and on, the step long: a
    // step of TAI-UTC up by a millisecond or more (less is the rounding of the drift before 1972).
    bool inserts() const { return stepMs() >= 1; }
};
Midnight midnightOf(int64_t day)
{
    const double jd = static_cast<double>(day) - 0.5;
    return {taiMinusUtc(towardZero(jd)), taiMinusUtc(jd)};
}

using calendar::dayNumber;

// The days from 1970-01-01 to a proleptic Gregorian date, month 1 to 12, any day (the count of
// Howard Hinnant's days_from_civil, in whole 400-year eras so that it is exact before year 0 too).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The day number of a date on the calendar the labels are printed in: proleptic Gregorian with
// astronomical years (year 0 is 1 BC, year -1 is 2 BC), as civilOf gives dates. From year 0 on it is
// calendar::dayNumber, the steps of calendarToJd, with their carry of fields out of range (the day the
// classic conversions give a date); before year 0, where those steps stray up to 3 days from the
// calendar, the exact count, a month out of range carried by whole years and a day by days. False
// when the day number is beyond 32 bits.
bool labelDayBeforeYear0(int year, int month, int day, int64_t& out)
{
    const int64_t carry = floorDiv(static_cast<int64_t>(month) - 1, 12);
    out = daysFromCivil(year + carry, month - 12 * carry, 1) + (static_cast<int64_t>(day) - 1) + kUnixEpochDay;
    return out >= INT32_MIN && out <= INT32_MAX;
}
TIMELIB_HOT bool labelDay(int year, int month, int day, int64_t& out)
{
    if (year < 0) return labelDayBeforeYear0(year, month, day, out);
    if (!dayNumberFits(year, month, day)) return false;
    out = dayNumber(year, month, day);
    return true;
}

// Seconds beyond this magnitude put any instant outside the supported range, whatever the other
// fields (every day number within 32 bits is nearer), and below it no sum of milliseconds overflows.
constexpr double kFarSeconds = 2e15;

using calendar::Civil;
using calendar::civilOf;
using calendar::dayOfYearOf;
using calendar::nextDay;

// Calendar fields of a day and the milliseconds into it (from 86400000 on: second 60 of 23:59).
CalendarMs calendarOf(const Civil& c, int64_t msOfDay)
{
    CalendarMs t;
    t.year = c.year;
    t.month = c.month;
    t.day = c.day;
    if (msOfDay >= kMsPerDay) {
        t.hour = 23;
        t.minute = 59;
        t.secondMs = static_cast<int>(msOfDay - kInsertedStartMs);
    } else {
        // From the minutes of the day, 0 to 1439: two divisions by constants.
        const unsigned ms = static_cast<unsigned>(msOfDay), minutes = ms / 60000;
        t.hour = static_cast<int>(minutes / 60);
        t.minute = static_cast<int>(minutes % 60);
        t.secondMs = static_cast<int>(ms - minutes * 60000);
    }
    return t;
}

// Milliseconds a in whole weeks, floorDiv(a, kMsPerWeek), for a from -kWeekBias weeks on: made
// positive by whole weeks and divided unsigned, which takes a multiplication and no correction of the
// sign. Every count that reaches fill lies within a few days of the supported range (GPS time from
// about -349200 weeks), so far within the bias; a count below it only ever belongs to an instant far
// outside the range, which the conversion refuses whatever its week.
TIMELIB_HOT int64_t weeksOf(int64_t a)
{
#if TIMELIB_SHORTCUTS
    constexpr int64_t kWeekBias = INT64_C(1) << 20;
    return static_cast<int64_t>(static_cast<std::uint64_t>(a + kWeekBias * kMsPerWeek) / kMsPerWeek) - kWeekBias;
#else
    return floorDiv(a, kMsPerWeek); // the same, in less code
#endif
}

// The counts every conversion works out, from the UTC label (day number, milliseconds into the day)
// and the TAI count: GPS week and milliseconds of week, POSIX time.
TIMELIB_HOT void fillCounts(int64_t utcDay, int64_t utcMsOfDay, int64_t taiMs, Notations& out)
{
    const int64_t gps = taiMs + kGpsMinusTaiMs - kGpsEpochMs;
    out.gpsWeek = weeksOf(gps);
    out.gpsMs = gps - out.gpsWeek * kMsPerWeek;
    const int64_t posix = utcDay * kMsPerDay + utcMsOfDay; // an inserted second reads as the next day's first
    out.unixMs = posix - kUnixEpochMs;
}

// The groups out.wanted names, from the same and the TAI-UTC applied between them. utcDate, where
// not null, is the date of utcDay (civilOf's), known to the caller.
TIMELIB_HOT void fillGroups(int64_t utcDay, int64_t utcMsOfDay, int64_t taiMs, double offset, Notations& out,
                            const Civil* utcDate = nullptr)
{
    const unsigned wanted = out.wanted;
    const int64_t posix = utcDay * kMsPerDay + utcMsOfDay;
    if ((wanted & kJulianGroup) != 0) out.jdE8 = divRound((posix - kMsPerDay / 2) * 125, 108);
    if ((wanted & kOffsetGroup) != 0) out.gpsMinusUtc = toDouble(static_cast<Extended>(offset) - 19);
    if ((wanted & kWeeksGroup) != 0) {
        const int64_t gps = taiMs + kGpsMinusTaiMs - kGpsEpochMs;
        out.dayOfWeek = static_cast<int>(out.gpsMs / kMsPerDay);
        out.rollovers = floorDiv(out.gpsWeek, 1024);
        out.week10bit = out.gpsWeek - out.rollovers * 1024;
        out.galWeek = out.gpsWeek - kGalileoWeekShift;
        out.galMs = out.gpsMs;
        const int64_t bds = gps + kBdsMinusGpsMs - (kBdsEpochGpsMs + kBdsMinusGpsMs);
        out.bdsWeek = weeksOf(bds);
        out.bdsMs = bds - out.bdsWeek * kMsPerWeek;
    }
    if ((wanted & (kUtcGroup | kTaiGroup | kTtGroup)) == 0) return;

    const bool utc = (wanted & kUtcGroup) != 0;
    Civil date{};
    if (utc) {
        date = utcDate != nullptr ? *utcDate : civilOf(utcDay);
        out.utc = calendarOf(date, utcMsOfDay);
        out.dayOfYear = dayOfYearOf(date);
        out.shuttleYear = date.year;
        out.shuttleMs = out.dayOfYear * kMsPerDay + utcMsOfDay;
    }
    if ((wanted & (kTaiGroup | kTtGroup)) == 0) return;

    // The TAI date from the UTC date where that is worked out and near: the same date civilOf gives.
    const int64_t taiDay = floorDiv(taiMs, kMsPerDay);
    const Civil taiDate = utc && taiDay == utcDay       ? date
                          : utc && taiDay == utcDay + 1 ? nextDay(date)
                                                        : civilOf(taiDay);
    if ((wanted & kTaiGroup) != 0) out.tai = calendarOf(taiDate, taiMs - taiDay * kMsPerDay);
    if ((wanted & kTtGroup) != 0) {
        const int64_t tt = taiMs + kTtMinusTaiMs;
        const int64_t ttDay = floorDiv(tt, kMsPerDay);
        out.tt = calendarOf(ttDay == taiDay ? taiDate : nextDay(taiDate), tt - ttDay * kMsPerDay);
        out.ttJdE8 = divRound((tt - kMsPerDay / 2) * 125, 108);
    }
}

// Fills the fields out.wanted names from the UTC label (day number, milliseconds into the day), the
// TAI count and the TAI-UTC applied between them.
TIMELIB_HOT void fill(int64_t utcDay, int64_t utcMsOfDay, int64_t taiMs, double offset, Notations& out)
{
    fillCounts(utcDay, utcMsOfDay, taiMs, out);
    fillGroups(utcDay, utcMsOfDay, taiMs, offset, out);
}

void fillLabel(int64_t label, int64_t tai, double offset, Notations& out)
{
    const int64_t day = floorDiv(label, kMsPerDay);
    fill(day, label - day * kMsPerDay, tai, offset, out);
}

// The UTC label of the TAI count tai (rest: the unrounded input's remainder in milliseconds).
//
// The label u solves u + offset(u) = tai. Take the offset at tai itself, then at the estimate, and
// once more: where it settles, the label is found. Where it does not, the offset drifts (before
// 1972; the third estimate is then good to far below a microsecond) or steps between the estimates;
// a midnight where TAI-UTC steps up, between them or where the label rounds up to it, holds an
// inserted second.
//
// restOf() gives the rest, worked out only where an offset is not a whole number of milliseconds.
void fromTai(int64_t tai, const Rest& restOf, Notations& out)
{
    // Whole-millisecond offsets (every one from 1972 on): integers throughout.
    const Offset first = offsetAt(tai);
    const double o1 = first.seconds;
    if (first.whole) {
        const int64_t u1 = tai - first.ms;
        const Offset second = offsetAt(u1);
        if (second.seconds == o1) return fillLabel(u1, tai, o1, out);
        if (second.whole) {
            const int64_t u2 = tai - second.ms;
            const double o3 = offsetAt(u2).seconds;
            if (o3 == second.seconds) return fillLabel(u2, tai, second.seconds, out);
        }
    }

    const Extended rest = restOf();
    const Extended t = static_cast<Extended>(tai);
    const Extended u1 = t - msOf(o1);
    const double o2 = offsetAt(u1);
    double applied = o2;
    if (o2 != o1) {
        const Extended u2 = t - msOf(o2);
        const double o3 = offsetAt(u2);
        if (o3 != o2) {
            applied = o3;
            const Extended lo = u1 < u2 ? u1 : u2, hi = u1 < u2 ? u2 : u1;
            const int64_t day = floorDiv(floorOf(lo), kMsPerDay) + 1;
            if (static_cast<Extended>(day * kMsPerDay) <= hi + 1) { // 1: the input's rest and the rounding
                const Midnight m = midnightOf(day);
                if (m.inserts()) {
                    const int64_t into = shift(tai, -1, m.before, rest) - day * kMsPerDay;
                    if (into >= 0 && static_cast<Extended>(into) < m.stepMs())
                        return fill(day - 1, kMsPerDay + into, tai, m.before, out);
                    applied = into < 0 ? m.before : m.after;
                }
            }
        }
    }
    fillLabel(shift(tai, -1, applied, rest), tai, applied, out);
}

// From a UTC label: day number, minutes from its 0h (hour * 60 + minute, any value) and the second
// in milliseconds as rounded, restOf() giving the unrounded second's remainder in milliseconds (worked
// out only where an offset is not a whole number of milliseconds).
void fromLabel(int64_t day, int64_t minutes, int64_t secondMs, const Rest& restOf, Notations& out)
{
    if (minutes < 0 || minutes >= 1440) { // carried into the days before or after
        const int64_t carry = floorDiv(minutes, 1440);
        day += carry;
        minutes -= carry * 1440;
    }
    if (minutes == 1439 && secondMs >= 60000) {
        // 23:59:60 and on, on a day that ends with an inserted second: the last minute is longer by
        // the step, and TAI runs on with the day's offset through it.
        const Midnight m = midnightOf(day + 1);
        if (m.inserts()) {
            const int64_t msOfDay = kInsertedStartMs + secondMs;
            Extended taiRest;
            const int64_t tai = shift(day * kMsPerDay + msOfDay, 1, m.before, restOf(), taiRest);
            if (static_cast<Extended>(secondMs - 60000) < m.stepMs()) return fill(day, msOfDay, tai, m.before, out);
            // Past the inserted second (23:59:60.9996 rounded): the next day.
            return fromTai(tai, Rest::given(taiRest), out);
        }
    }
    const int64_t label = day * kMsPerDay + minutes * 60000 + secondMs;
    const int64_t msOfDay = minutes * 60000 + secondMs;
    if (msOfDay >= 0 && msOfDay < kMsPerDay) {
        // Within its day, as most labels are: the day and the milliseconds into it as they stand.
        const Offset offset = offsetOfDay(day, msOfDay);
        // A whole-millisecond offset moves the label exactly, as shift does it.
        if (offset.whole) return fill(day, msOfDay, label + offset.ms, offset.seconds, out);
        return fill(day, msOfDay, shift(label, 1, offset.seconds, restOf()), offset.seconds, out);
    }
    const Offset offset = offsetAt(label);
    if (offset.whole) return fillLabel(label, label + offset.ms, offset.seconds, out);
    fillLabel(label, shift(label, 1, offset.seconds, restOf()), offset.seconds, out);
}

// Whether a count of milliseconds from 0h of day number 0 lies within the supported range, Julian
// dates 4 to 536800000: of UTC for the instant (instantSupported; the jd field's own dates), of the
// input's scale a day wider for a first test that keeps the arithmetic defined (nearSupported).
constexpr int64_t kMinCount = 4 * kMsPerDay + kMsPerDay / 2;
constexpr int64_t kMaxCount = static_cast<int64_t>(kMaxSupportedJd) * kMsPerDay + kMsPerDay / 2;
bool countSupported(int64_t count) { return count >= kMinCount && count <= kMaxCount; }
// The same, a day wider: a count on the UTC or TAI scale whose instant may yet be in the range.
bool nearSupported(int64_t count) { return count >= kMinCount - kMsPerDay && count <= kMaxCount + kMsPerDay; }
// Whether the instant of out, as the count of its UTC labels (the POSIX count, of which the jd field
// is the Julian date), lies within the range: the test of every notation, so that its ends are the
// same instants whatever the notation.
bool instantSupported(const Notations& out) { return countSupported(kUnixEpochMs + out.unixMs); }

// Far beyond the range in either direction, so that no sum below can overflow.
constexpr int64_t kFar = INT64_C(1) << 60;
bool plausible(int64_t ms) { return ms > -kFar && ms < kFar; }

// second * 1000 rounded to the nearest integer, ties to even, for |second| below kFarSeconds:
// nearestOf(msOf(second)), the product being exact, worked out in integers from the double's
// significand and exponent.
int64_t nearestMs(double second)
{
    std::uint64_t bits;
    std::memcpy(&bits, &second, sizeof bits);
    const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t significand = bits & ((UINT64_C(1) << 52) - 1);
    if (exponent != 0) significand |= UINT64_C(1) << 52;
    // |second| * 1000 = product * 2^-shift, the product below 2^63.
    const std::uint64_t product = significand * 1000;
    const int shift = 1075 - (exponent != 0 ? exponent : 1);
    std::uint64_t q;
    if (shift <= 0) {
        q = product << -shift; // below 2^61: |second| < kFarSeconds
    } else if (shift >= 64) {
        q = 0; // below one half
    } else {
        q = product >> shift;
        const std::uint64_t r = product & ((UINT64_C(1) << shift) - 1), half = UINT64_C(1) << (shift - 1);
        q += r > half || (r == half && (q & 1) != 0);
    }
    const int64_t magnitude = static_cast<int64_t>(q);
    return bits >> 63 != 0 ? -magnitude : magnitude;
}


// Continuous GPS milliseconds, within the supported range, read; restOf() gives the rest.
bool fromGpsInRange(int64_t gpsMs, const Rest& restOf, Notations& out)
{
    if (!plausible(gpsMs) || !nearSupported(kGpsEpochMs + gpsMs)) return false;
    fromTai(kGpsEpochMs + gpsMs - kGpsMinusTaiMs, restOf, out);
    return instantSupported(out);
}

} // namespace

bool notationsFromGps(int week, double seconds, Notations& out)
{
    // The range is that of the count, as for GPS seconds: the same instant at the same end.
    if (!(seconds > -kFarSeconds && seconds < kFarSeconds)) return false;
    const int64_t ms = nearestMs(seconds);
    const int64_t gps = static_cast<int64_t>(week) * kMsPerWeek + ms;
    return fromGpsInRange(gps, Rest::ofSecond(seconds, ms), out);
}

namespace {

// A UTC label of a day number: within the supported range as the count of its milliseconds (the
// same test as for every other notation), then read.
// secondMs: the second rounded to the millisecond, nearestMs(second).
// The common label, hours and minutes of its day and a second before 60 under a whole-millisecond
// offset, read here as fromLabel reads it; any other by fromLabel.
TIMELIB_HOT bool fromLabelInRange(int64_t day, int64_t minutes, int64_t secondMs, const Rest& restOf, Notations& out)
{
    if (!nearSupported(day * kMsPerDay + minutes * 60000 + secondMs)) return false;
    if (minutes >= 0 && minutes < 1440 && secondMs >= 0 && secondMs < 60000) {
        const int64_t msOfDay = minutes * 60000 + secondMs;
        const Offset offset = offsetOfDay(day, msOfDay);
        if (offset.whole) {
            fill(day, msOfDay, day * kMsPerDay + msOfDay + offset.ms, offset.seconds, out);
            return instantSupported(out);
        }
    }
    fromLabel(day, minutes, secondMs, restOf, out);
    return instantSupported(out);
}

bool fromLabelInRange(int64_t day, int64_t minutes, double second, int64_t secondMs, Notations& out)
{
    return second > -kFarSeconds && second < kFarSeconds &&
           fromLabelInRange(day, minutes, secondMs, Rest::ofSecond(second, secondMs), out);
}

bool fromLabelInRange(int64_t day, int64_t minutes, double second, Notations& out)
{
    return second > -kFarSeconds && second < kFarSeconds && fromLabelInRange(day, minutes, second, nearestMs(second), out);
}

} // namespace

bool notationsFromUtc(int year, int month, int day, int hour, int minute, double second, Notations& out)
{
    int64_t n;
    return labelDay(year, month, day, n) && fromLabelInRange(n, static_cast<int64_t>(hour) * 60 + minute, second, out);
}

namespace {

// A second as a decimal of 0 to 3 places: digits * kToMs[places] is its milliseconds, and it is
// before 60 s while digits is below kSixty[places] (60000 / kToMs[places]).
constexpr int64_t kToMs[] = {1000, 100, 10, 1};
constexpr std::uint64_t kSixty[] = {60, 600, 6000, 60000};

// The second as a decimal, read as notationsFromUtcDecimal reads any.
TIMELIB_COLD bool fromDecimal(int year, int month, int day, int hour, int minute, std::uint64_t digits, int places,
                              Notations& out)
{
    int64_t n;
    if (places < 0 || places > 3 || digits >= kSixty[places]) {
        static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
        if (places < 0 || places > 13 || digits >= (UINT64_C(1) << 53)) return false;
        return notationsFromUtc(year, month, day, hour, minute, static_cast<double>(digits) / kScale[places], out);
    }
    // A second before 60 in whole milliseconds: far within any range; its double only for the rest.
    const int64_t secondMs = static_cast<int64_t>(digits) * kToMs[places];
    return labelDay(year, month, day, n) && fromLabelInRange(n, static_cast<int64_t>(hour) * 60 + minute, secondMs,
                                                             Rest::ofDecimal(digits, places, secondMs), out);
}

#if TIMELIB_SHORTCUTS

using calendar::dayNumberInRange;
constexpr int64_t kFirstYearDay = 1721060, kLastYearDay = 5373484; // 0000-01-01, 9999-12-31
static_assert(kFirstYearDay * kMsPerDay >= kMinCount && kLastYearDay * kMsPerDay + kMsPerDay - 1 <= kMaxCount,
              "a label of years 0 to 9999 lies outside the supported range");

// A label of a day number of years 0 to 9999 and msOfDay milliseconds into the day (0 to 86399999),
// its second before 60 read from at most three decimals, as fromDecimal reads it: its double, for the
// rest, is digits / 10^places correctly rounded, the same number as secondMs / 1000 correctly rounded.
TIMELIB_COLD bool fromDayMs(int64_t utcDay, int64_t msOfDay, Notations& out)
{
    const int64_t secondMs = msOfDay % 60000;
    return fromLabelInRange(utcDay, msOfDay / 60000, secondMs,
                            Rest::ofDecimal(static_cast<std::uint64_t>(secondMs), 3, secondMs), out);
}

// Whether a label is of the form commonLabel reads: a date of years 0 to 9999 with month 1 to 12 and
// day 1 to 31 (dayNumberInRange), minutes of its day and a second before 60 in at most three decimals.
TIMELIB_HOT bool commonForm(int year, int month, int day, int64_t minutes, std::uint64_t digits, int places)
{
    return static_cast<unsigned>(places) <= 3 && digits < kSixty[places] && static_cast<unsigned>(year) <= 9999 &&
           static_cast<unsigned>(month - 1) < 12 && static_cast<unsigned>(day - 1) < 31 &&
           static_cast<std::uint64_t>(minutes) < 1440;
}

// Whether a date of years 0 to 9999, month 1 to 12 and day 1 to 31 is a day of its month, so that it
// is the date civilOf gives for its day number (a 30 February is counted on into March).
TIMELIB_HOT bool dayOfItsMonth(int year, int month, int day)
{
    return day <= calendar::daysInMonth(year, month);
}

// A label of the common form, read as fromDecimal reads it with the same results; withGroups: whether
// out.wanted names any group (else the counts alone are worked out). On a day for which the index of
// the table gives its entry at once, with a whole-millisecond TAI-UTC (every date from 1972 on), it
// is offsetOfDay's offset and fill's fields, with the date as read where it is civilOf's, of an
// instant within the supported range; any other such label is read by fromDayMs.
TIMELIB_HOT bool commonLabel(int year, int month, int day, int64_t minutes, std::uint64_t digits, int places,
                             Notations& out, bool withGroups)
{
    const int64_t msOfDay = minutes * 60000 + static_cast<int64_t>(digits) * kToMs[places];
    const int64_t utcDay = dayNumberInRange(year, month, day);
    const LeapTable& table = leapTable();
    const int entry = entryOfDayAtOnce(table, utcDay);
    if (entry < 0 || table.entryWholeMs[entry] == 0) return fromDayMs(utcDay, msOfDay, out);
    const int64_t taiMs = utcDay * kMsPerDay + msOfDay + table.entryMs[entry];
    fillCounts(utcDay, msOfDay, taiMs, out);
    if (withGroups) {
        const Civil date{year, month, day};
        fillGroups(utcDay, msOfDay, taiMs, table.taiMinusUtc[entry], out,
                   dayOfItsMonth(year, month, day) ? &date : nullptr);
    }
    return true;
}

// commonLabel where out.wanted names groups, out of line: the counts alone need fewer registers.
TIMELIB_COLD bool commonLabelWithGroups(int year, int month, int day, int64_t minutes, std::uint64_t digits,
                                        int places, Notations& out)
{
    return commonLabel(year, month, day, minutes, digits, places, out, true);
}

#endif

} // namespace

bool notationsFromUtcDecimal(int year, int month, int day, int hour, int minute, std::uint64_t digits, int places,
                             Notations& out)
{
#if TIMELIB_SHORTCUTS
    const int64_t minutes = static_cast<int64_t>(hour) * 60 + minute;
    if (commonForm(year, month, day, minutes, digits, places)) {
        if ((out.wanted & kEveryGroup) != 0) return commonLabelWithGroups(year, month, day, minutes, digits, places, out);
        return commonLabel(year, month, day, minutes, digits, places, out, false);
    }
#endif
    return fromDecimal(year, month, day, hour, minute, digits, places, out);
}

bool notationsFromDayOfYear(int year, int dayOfYear, int hour, int minute, double second, Notations& out)
{
    int64_t n;
    return year != INT32_MIN && labelDay(year - 1, 12, 31, n) &&
           fromLabelInRange(n + dayOfYear, static_cast<int64_t>(hour) * 60 + minute, second, out);
}

namespace {


constexpr int64_t kGalileoEpochGpsMs = kGalileoWeekShift * kMsPerWeek;

} // namespace

bool notationsFromGpsMs(std::int64_t gpsMs, Extended rest, Notations& out)
{
    return fromGpsInRange(gpsMs, Rest::given(rest), out);
}

bool notationsFromUnixMs(std::int64_t unixMs, Extended rest, Notations& out)
{
    if (!plausible(unixMs)) return false;
    const int64_t label = kUnixEpochMs + unixMs;
    if (!nearSupported(label)) return false;
    const int64_t day = floorDiv(label, kMsPerDay);
    fromLabel(day, 0, label - day * kMsPerDay, Rest::given(rest), out);
    return instantSupported(out);
}

bool notationsFromTai(int year, int month, int day, int hour, int minute, std::int64_t secondMs, Extended rest,
                      Notations& out)
{
    int64_t n;
    if (!labelDay(year, month, day, n) || !plausible(secondMs)) return false;
    const int64_t tai = n * kMsPerDay +
                        (static_cast<int64_t>(hour) * 60 + minute) * 60000 + secondMs;
    if (!nearSupported(tai)) return false;
    fromTai(tai, Rest::given(rest), out);
    return instantSupported(out);
}

bool notationsFromWeek(WeekSystem system, std::int64_t week, std::int64_t msOfWeek, Extended rest, Notations& out)
{
    if (!plausible(msOfWeek) || week <= -(INT64_C(1) << 40) || week >= (INT64_C(1) << 40)) return false;
    int64_t gps = week * kMsPerWeek + msOfWeek;
    if (system == WeekSystem::galileo) gps += kGalileoEpochGpsMs;
    if (system == WeekSystem::beidou) gps += kBdsEpochGpsMs;
    return notationsFromGpsMs(gps, rest, out);
}

std::int64_t broadcastWeeks(WeekSystem system)
{
    switch (system) {
    case WeekSystem::gps:
        return 1024;
    case WeekSystem::galileo:
        return 4096;
    case WeekSystem::beidou:
        break;
    }
    return 8192;
}

bool unixDayOfDate(int year, int month, int day, std::int64_t& unixDay)
{
    int64_t n;
    if (month < 1 || month > 12 || day < 1 || day > 31 || !labelDay(year, month, day, n)) return false;
    if (!countSupported(n * kMsPerDay)) return false;
    const Civil c = civilOf(n);
    if (c.year != year || c.month != month || c.day != day) return false;
    unixDay = n - kUnixEpochDay;
    return true;
}

std::int64_t nearestFullWeek(WeekSystem system, std::int64_t week, std::int64_t unixDay)
{
    // The system's week of the date: its day counted from the system's week 0, in whole weeks.
    int64_t epochDay = kGpsEpochDay - kUnixEpochDay;
    if (system == WeekSystem::galileo) epochDay += kGalileoWeekShift * 7;
    if (system == WeekSystem::beidou) epochDay += kBdsEpochGpsMs / kMsPerWeek * 7;
    const int64_t dateWeek = floorDiv(unixDay - epochDay, 7);
    const int64_t width = broadcastWeeks(system);
    const int64_t w = week - floorDiv(week, width) * width;
    // The candidate w + k * width in (dateWeek - width / 2, dateWeek + width / 2]: a tie goes to the later.
    return w + floorDiv(dateWeek - w + width / 2, width) * width;
}

bool notationsFromUnix(std::int64_t seconds, long nanoseconds, Notations& out)
{
    const int64_t carry = floorDiv(nanoseconds, 1000000000);
    const int64_t ns = nanoseconds - carry * 1000000000;
    // Julian dates 4 to 536800000, tested before any product can overflow.
    constexpr int64_t kMinSeconds = (4 - kUnixEpochDay) * 86400 + 43200;
    constexpr int64_t kMaxSeconds = (static_cast<int64_t>(kMaxSupportedJd) - kUnixEpochDay) * 86400 + 43200;
    if (seconds < kMinSeconds - carry || seconds > kMaxSeconds - carry) return false;
    const int64_t ms = divRound(ns, 1000000);
    const Extended rest = static_cast<Extended>(ns - ms * 1000000) / 1000000;
    const int64_t label = (seconds + carry) * 1000 + ms + kUnixEpochMs;
    if (label > (kMaxSeconds + kUnixEpochDay * 86400) * 1000) return false; // rounded up past the end
    const int64_t day = floorDiv(label, kMsPerDay);
    fromLabel(day, 0, label - day * kMsPerDay, Rest::given(rest), out);
    return instantSupported(out);
}

} // namespace timelib
