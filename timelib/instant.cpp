// Every notation of one instant, in integer milliseconds.
//
// An instant is held as two counts of milliseconds since 0h of day number 0 (Julian date -0.5): the
// UTC label as a day number and the milliseconds into that day (86400000 and more only inside an
// inserted second), and the TAI count. GPS is TAI - 19 s exactly. The input is rounded to the
// millisecond once, on its own scale; everything else follows by integer arithmetic, with TAI-UTC
// from taiMinusUtc. Only the offsets of the drift era before 1972, which are not whole milliseconds,
// bring a second rounding: the other scale is rounded once from the unrounded input plus the offset.
#include "timelib/instant.h"

#include <cmath>

#include "timelib/day_number.h"
#include "timelib/extended.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"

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
constexpr int64_t kBdsEpochGpsMs = 1356 * kMsPerWeek + 14000; // 2006-01-01 0h BDT in GPS milliseconds
constexpr int64_t kBdsMinusGpsMs = -14000;
constexpr int64_t kGalileoWeekShift = 1024;
constexpr int64_t kInsertedStartMs = kMsPerDay - 60000; // 23:59 of the day

// jdE8 = (count - 12 h) * 1e8 / 86400000 = (count - 12 h) * 125 / 108. The product fits 64 bits for
// every supported instant (a few days of margin for the offsets between the scales).
static_assert((static_cast<int64_t>(kMaxSupportedJd) + 4) * kMsPerDay < INT64_MAX / 125, "jdE8 overflows");

int64_t floorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    if (a % b < 0) --q;
    return q;
}

// base + r rounded to the nearest integer, ties to even; r is small, so its floor and fraction are exact.
int64_t roundAdd(int64_t base, Extended r)
{
    const Extended f = std::floor(r);
    const int64_t whole = static_cast<int64_t>(f);
    const Extended fraction = r - f;
    if (fraction > 0.5L) return base + whole + 1;
    if (fraction < 0.5L) return base + whole;
    return ((base + whole) & 1) == 0 ? base + whole : base + whole + 1;
}

// n / d rounded to nearest, ties to even; d > 0.
int64_t divRound(int64_t n, int64_t d)
{
    const int64_t q = floorDiv(n, d), r = n - q * d;
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) return q + 1;
    return q;
}

// A count plus the exact millisecond value of an offset: base + offsetMs, rounded once with the
// remainder rest of the unrounded input (in [-0.5, 0.5]). Whole-millisecond offsets are exact and
// leave the input as rounded. newRest: what the unrounded sum lies beyond the result.
int64_t addOffset(int64_t base, Extended offsetMs, Extended rest, Extended& newRest)
{
    const Extended whole = std::floor(offsetMs);
    if (whole == offsetMs) {
        newRest = rest;
        return base + static_cast<int64_t>(whole);
    }
    const Extended r = rest + (offsetMs - whole);
    const int64_t sum = roundAdd(base + static_cast<int64_t>(whole), r);
    newRest = r - static_cast<Extended>(sum - base - static_cast<int64_t>(whole));
    return sum;
}
int64_t addOffset(int64_t base, Extended offsetMs, Extended rest)
{
    Extended ignored;
    return addOffset(base, offsetMs, rest, ignored);
}

Extended msOf(double seconds) { return static_cast<Extended>(seconds) * 1000; } // exact

// Julian date of a UTC label that lies before the day's end (msOfDay in [0, 86400000)), kept
// below the next midnight: a time just short of midnight does not round up to it in a double.
double labelJd(int64_t day, Extended msOfDay)
{
    const double jd = toDouble((static_cast<Extended>(day) - 0.5L) + msOfDay / static_cast<Extended>(kMsPerDay));
    const double next = static_cast<double>(day) + 0.5;
    return jd < next ? jd : std::nextafter(next, 0.0);
}

// TAI-UTC in force at the UTC label count (not in an inserted second).
double offsetAt(Extended count)
{
    const Extended whole = std::floor(count);
    const int64_t w = static_cast<int64_t>(whole);
    const int64_t day = floorDiv(w, kMsPerDay);
    return taiMinusUtc(labelJd(day, static_cast<Extended>(w - day * kMsPerDay) + (count - whole)));
}

// TAI-UTC just before and from the midnight at the start of day number day.
struct Midnight {
    double before, after;
    // The step in milliseconds to the microsecond: the drift steps of 0.1 s are not exact in binary.
    Extended stepMs() const { return std::nearbyint((static_cast<Extended>(after) - before) * 1000000) / 1000; }
    // Whether the day before ends with an inserted interval 23:59:60.000 and on, the step long: a
    // step of TAI-UTC up by a millisecond or more (less is the rounding of the drift before 1972).
    bool inserts() const { return stepMs() >= 1; }
};
Midnight midnightOf(int64_t day)
{
    const double jd = static_cast<double>(day) - 0.5;
    return {taiMinusUtc(std::nextafter(jd, 0.0)), taiMinusUtc(jd)};
}

struct Civil {
    int64_t year;
    int month, day;
};

// Fliegel and Van Flandern, with truncating division as in jdToCalendar (exact for day numbers >= 0).
Civil civilOf(int64_t J)
{
    int64_t L = J + 68569;
    const int64_t N = (4 * L) / 146097;
    L = L - (146097 * N + 3) / 4;
    const int64_t I = (4000 * (L + 1)) / 1461001;
    L = L - (1461 * I) / 4 + 31;
    const int64_t K = (80 * L) / 2447;
    Civil c;
    c.day = static_cast<int>(L - (2447 * K) / 80);
    L = K / 11;
    c.month = static_cast<int>(K + 2 - 12 * L);
    c.year = 100 * (N - 49) + I + L;
    return c;
}

bool isLeapYear(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int dayOfYearOf(const Civil& c)
{
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kBefore[c.month - 1] + c.day + (c.month > 2 && isLeapYear(c.year) ? 1 : 0);
}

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
        const int ms = static_cast<int>(msOfDay);
        t.hour = ms / 3600000;
        t.minute = ms / 60000 % 60;
        t.secondMs = ms % 60000;
    }
    return t;
}

// Fills every field from the UTC label (day number, milliseconds into the day), the TAI count and
// the TAI-UTC applied between them.
void fill(int64_t utcDay, int64_t utcMsOfDay, int64_t taiMs, double offset, Notations& out)
{
    const int64_t gps = taiMs + kGpsMinusTaiMs - kGpsEpochMs;
    out.gpsWeek = floorDiv(gps, kMsPerWeek);
    out.gpsMs = gps - out.gpsWeek * kMsPerWeek;

    const Civil date = civilOf(utcDay);
    out.utc = calendarOf(date, utcMsOfDay);
    out.dayOfYear = dayOfYearOf(date);
    out.shuttleYear = date.year;
    out.shuttleMs = out.dayOfYear * kMsPerDay + utcMsOfDay;

    const int64_t posix = utcDay * kMsPerDay + utcMsOfDay; // an inserted second reads as the next day's first
    out.unixMs = posix - kUnixEpochMs;
    out.jdE8 = divRound((posix - kMsPerDay / 2) * 125, 108);

    const int64_t taiDay = floorDiv(taiMs, kMsPerDay);
    out.tai = calendarOf(civilOf(taiDay), taiMs - taiDay * kMsPerDay);
    out.gpsMinusUtc = toDouble(static_cast<Extended>(offset) - 19);

    out.dayOfWeek = static_cast<int>(out.gpsMs / kMsPerDay);
    out.week10bit = out.gpsWeek - floorDiv(out.gpsWeek, 1024) * 1024;
    out.rollovers = floorDiv(out.gpsWeek, 1024);
    out.galWeek = out.gpsWeek - kGalileoWeekShift;
    out.galMs = out.gpsMs;
    const int64_t bds = gps + kBdsMinusGpsMs - (kBdsEpochGpsMs + kBdsMinusGpsMs);
    out.bdsWeek = floorDiv(bds, kMsPerWeek);
    out.bdsMs = bds - out.bdsWeek * kMsPerWeek;
}

// The UTC label of the TAI count tai (rest: the unrounded input's remainder in milliseconds).
void fromTai(int64_t tai, Extended rest, Notations& out)
{
    // The label u solves u + offset(u) = tai. Try the offset at tai itself, then at the estimate, and
    // once more: where it settles, the label is found; where it does not, tai falls into a step.
    const Extended t = static_cast<Extended>(tai);
    const double o1 = offsetAt(t);
    const Extended u1 = t - msOf(o1);
    const double o2 = offsetAt(u1);
    double applied = o2;
    if (o2 != o1) {
        const Extended u2 = t - msOf(o2);
        const double o3 = offsetAt(u2);
        if (o3 != o2) {
            // Not settled: the offset drifts (before 1972; the third estimate is good to far below a
            // microsecond) or steps between the estimates. A midnight where TAI-UTC steps up, between
            // them or where the label rounds up to it, holds an inserted second.
            applied = o3;
            const Extended lo = u1 < u2 ? u1 : u2, hi = u1 < u2 ? u2 : u1;
            const int64_t day = floorDiv(static_cast<int64_t>(std::floor(lo)), kMsPerDay) + 1;
            if (static_cast<Extended>(day * kMsPerDay) <= hi + 1) { // 1: the input's rest and the rounding
                const Midnight m = midnightOf(day);
                if (m.inserts()) {
                    const int64_t into = addOffset(tai, -msOf(m.before), rest) - day * kMsPerDay;
                    if (into >= 0 && static_cast<Extended>(into) < m.stepMs()) {
                        fill(day - 1, kMsPerDay + into, tai, m.before, out);
                        return;
                    }
                    applied = into < 0 ? m.before : m.after;
                }
            }
        }
    }
    const int64_t label = addOffset(tai, -msOf(applied), rest);
    const int64_t labelDay = floorDiv(label, kMsPerDay);
    fill(labelDay, label - labelDay * kMsPerDay, tai, applied, out);
}

// From a UTC label: day number, minutes from its 0h (hour * 60 + minute, any value) and the second
// in milliseconds as rounded, rest being the unrounded second's remainder in milliseconds.
bool fromLabel(int64_t day, int64_t minutes, int64_t secondMs, Extended rest, Notations& out)
{
    const int64_t carry = floorDiv(minutes, 1440);
    day += carry;
    minutes -= carry * 1440;
    if (minutes == 1439 && secondMs >= 60000) {
        // 23:59:60 and on, on a day that ends with an inserted second: the last minute is longer by
        // the step, and TAI runs on with the day's offset through it.
        const Midnight m = midnightOf(day + 1);
        if (m.inserts()) {
            const int64_t msOfDay = kInsertedStartMs + secondMs;
            Extended taiRest;
            const int64_t tai = addOffset(day * kMsPerDay + msOfDay, msOf(m.before), rest, taiRest);
            if (static_cast<Extended>(secondMs - 60000) < m.stepMs()) {
                fill(day, msOfDay, tai, m.before, out);
            } else {
                fromTai(tai, taiRest, out); // past the inserted second (23:59:60.9996 rounded): the next day
            }
            return true;
        }
    }
    const int64_t label = day * kMsPerDay + minutes * 60000 + secondMs;
    const int64_t labelDay = floorDiv(label, kMsPerDay);
    const double offset = offsetAt(static_cast<Extended>(label));
    fill(labelDay, label - labelDay * kMsPerDay, addOffset(label, msOf(offset), rest), offset, out);
    return true;
}

// The second in milliseconds, rounded once, and the unrounded remainder.
int64_t roundSecond(double second, Extended& rest)
{
    const Extended x = msOf(second);
    const Extended r = std::nearbyint(x);
    rest = x - r;
    return static_cast<int64_t>(r);
}

} // namespace

bool notationsFromGps(int week, double seconds, Notations& out)
{
    if (!std::isfinite(seconds) || !gpsSupported(week, seconds)) return false;
    Extended rest;
    const int64_t gps = static_cast<int64_t>(week) * kMsPerWeek + roundSecond(seconds, rest);
    fromTai(kGpsEpochMs + gps - kGpsMinusTaiMs, rest, out);
    return true;
}

bool notationsFromUtc(int year, int month, int day, int hour, int minute, double second, Notations& out)
{
    if (!std::isfinite(second) || !calendarSupported(year, month, day, hour, minute, second)) return false;
    Extended rest;
    const int64_t secondMs = roundSecond(second, rest);
    return fromLabel(dayNumber<int>(year, month, day), static_cast<int64_t>(hour) * 60 + minute, secondMs, rest, out);
}

bool notationsFromDayOfYear(int year, int dayOfYear, int hour, int minute, double second, Notations& out)
{
    if (!std::isfinite(second)) return false;
    // The seconds of the year as the classic day-of-year conversion sums them, for the range test.
    const double secondsOfYear =
        toDouble(((static_cast<Extended>(minute) * 60 + second) + static_cast<Extended>(hour) * 3600) +
                 static_cast<Extended>(dayOfYear) * 86400);
    if (!std::isfinite(secondsOfYear) || !shuttleSupported(year, secondsOfYear)) return false;
    Extended rest;
    const int64_t secondMs = roundSecond(second, rest);
    const int64_t day = static_cast<int64_t>(dayNumber<int>(year - 1, 12, 31)) + dayOfYear;
    return fromLabel(day, static_cast<int64_t>(hour) * 60 + minute, secondMs, rest, out);
}

bool notationsFromUnix(std::int64_t seconds, long nanoseconds, Notations& out)
{
    const int64_t carry = floorDiv(nanoseconds, 1000000000);
    const int64_t ns = nanoseconds - carry * 1000000000;
    // Range test before any product can overflow: Julian dates 4 to 536800000.
    constexpr int64_t kMinSeconds = (4 - kUnixEpochDay) * 86400 + 43200;
    constexpr int64_t kMaxSeconds = (static_cast<int64_t>(kMaxSupportedJd) - kUnixEpochDay) * 86400 + 43200;
    if (seconds < kMinSeconds - carry || seconds > kMaxSeconds - carry) return false;
    const int64_t ms = divRound(ns, 1000000);
    const Extended rest = static_cast<Extended>(ns - ms * 1000000) / 1000000;
    const int64_t label = (seconds + carry) * 1000 + ms + kUnixEpochMs;
    if (label < 4 * kMsPerDay + kMsPerDay / 2 || label > static_cast<int64_t>(kMaxSupportedJd) * kMsPerDay + kMsPerDay / 2)
        return false;
    const int64_t day = floorDiv(label, kMsPerDay);
    return fromLabel(day, 0, label - day * kMsPerDay, rest, out);
}

} // namespace timelib
