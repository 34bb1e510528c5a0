// The look-up shared by applyLeapTable and ttMinusUtc (not installed).
#pragma once

#include "timelib/extended.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace timelib {

// TT-UTC where TAI-UTC is taiMinusUtc, rounded to double: what ttMinusUtc gives.
#if defined(TIMELIB_SOFT_EXTENDED)
// For a whole number of seconds from -2^15 to 2^15 (every table entry and whole-second row) the sum
// is exact in extended precision: 32.184 is a multiple of 2^-47 (its last place, at exponent 5),
// so is the sum, and below 2^16 such a multiple has at most 63 significant bits. Its one rounding to
// double is then that of the double sum, which the software type need not work out the long way.
inline double ttMinusUtcFor(double taiMinusUtc)
{
    if (taiMinusUtc >= -32768.0 && taiMinusUtc <= 32768.0 &&
        taiMinusUtc == static_cast<double>(static_cast<int>(taiMinusUtc)))
        return kTtMinusTai + taiMinusUtc;
    return toDouble(kTtMinusTai + static_cast<Extended>(taiMinusUtc));
}
#else
inline double ttMinusUtcFor(double taiMinusUtc) { return toDouble(kTtMinusTai + static_cast<Extended>(taiMinusUtc)); }
#endif

// GPS time less UTC in days where TAI-UTC is taiMinusUtc: that TT-UTC less TT-GPS, in days.
inline Extended gpsMinusUtcDays(double taiMinusUtc)
{
    return (static_cast<Extended>(ttMinusUtcFor(taiMinusUtc)) - kTtMinusGps) * kPerSecond;
}

// Whether TAI-UTC in seconds is a whole number of milliseconds, exactly; ms is that number.
inline bool wholeMilliseconds(double seconds, long long& ms)
{
    const double approx = seconds * 1000;
    if (!(approx > -1e15 && approx < 1e15)) return false;
    ms = static_cast<long long>(approx);
    return static_cast<Extended>(ms) == static_cast<Extended>(seconds) * 1000; // the product exact
}

// For a table in date order whose entries all start at 0h: bucketEntry over the days from the first
// entry's to the last one's, in spans of 2^bucketShift days, as few as make them fit the index.
// Span b starts on day first + (b << shift): entry i is the last one in force there from the first
// span that starts on or after its day up to the first that starts on or after the next entry's day
// (of several entries on one day, the last: its earlier ones get none). Each entry's spans are set at
// once, so that a table is indexed in a few microseconds whatever its span.
inline void indexBuckets(LeapTable& table)
{
    const long long first = table.entryDay[0], span = table.entryDay[table.entryCount - 1] - first + 1;
    int shift = 0;
    while (shift < 62 && (span >> shift) >= kLeapDayBuckets)
        ++shift;
    table.bucketShift = shift;
    table.bucketCount = static_cast<int>(((span - 1) >> shift) + 1);
    const long long round = (1LL << shift) - 1; // days below 1e15 from first: no sum overflows
    long long from = 0;
    for (int i = 0; i < table.entryCount; ++i) {
        const long long to =
            i + 1 < table.entryCount ? (table.entryDay[i + 1] - first + round) >> shift : table.bucketCount;
        std::memset(table.bucketEntry + from, i, static_cast<std::size_t>(to - from));
        from = to;
    }
    table.directDays = shift == 0 && table.entryCount >= 2 ? table.bucketCount : 0; // one entry serves no day
}

// Works out table.dayIndex, and what the conversions keep of each entry, once for the entries the
// table holds.
inline void indexDays(LeapTable& table)
{
    if (table.dayIndex != 0 && table.dayIndexCount == table.entryCount) return;
    table.dayIndexCount = table.entryCount;
    table.directDays = 0;
    for (int i = 0; i < table.entryCount; ++i) {
        table.gpsMinusUtcDays[i] = gpsMinusUtcDays(table.taiMinusUtc[i]);
        table.entryWholeMs[i] = wholeMilliseconds(table.taiMinusUtc[i], table.entryMs[i]) ? 1 : 0;
    }
    bool atMidnight = true;
    for (int i = 0; i < table.entryCount; ++i) {
        if (i > 0 && !(table.entryJd[i - 1] <= table.entryJd[i])) {
            table.dayIndex = 3;
            return;
        }
        // jd + 0.5 is exact for every jd of a table (|jd| far below 2^52).
        const double noon = table.entryJd[i] + 0.5;
        atMidnight = atMidnight && noon > -1e15 && noon < 1e15 && noon == static_cast<double>(static_cast<long long>(noon));
        if (atMidnight) table.entryDay[i] = static_cast<long long>(noon);
    }
    if (atMidnight && table.entryCount >= 1) indexBuckets(table);
    table.dayIndex = atMidnight ? 1 : 2;
}

// How many of the n dates are not after jd (none for NaN), in pairs of packed comparisons where the
// processor has them. No comparison waits for another.
inline int countNotAfter(const double* dates, int n, double jd)
{
    int count = 0, i = 0;
#if defined(__SSE2__)
    const __m128d x = _mm_set1_pd(jd);
    __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        // A true comparison is all ones: -1 in each 64-bit lane.
        even = _mm_sub_epi64(even, _mm_castpd_si128(_mm_cmple_pd(_mm_loadu_pd(dates + i), x)));
        odd = _mm_sub_epi64(odd, _mm_castpd_si128(_mm_cmple_pd(_mm_loadu_pd(dates + i + 2), x)));
    }
    const __m128i sum = _mm_add_epi64(even, odd);
    count = _mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum));
#endif
    for (; i < n; ++i)
        count += jd >= dates[i];
    return count;
}

// Index of the last entry in file order whose date is not after jd, or -1 when there is none. Every
// entry is visited, in any order the entries come, and the index is kept without a branch on the
// comparison, which for dates spread over the years would be mispredicted at about every call. (A
// search that halves a table in date order is slower: each step waits for the load of the one before.)
inline int lastEntryNotAfter(const LeapTable& table, double jd)
{
    int last = -1;
    for (int i = 0; i < table.entryCount; ++i)
        last = jd >= table.entryJd[i] ? i : last;
    return last;
}

// lastEntryNotAfter, sooner for a table in date order: there the entries not after jd come first,
// and the last of them is the one.
inline int lastEntryAt(LeapTable& table, double jd)
{
    indexDays(table);
    if (table.dayIndex == 3) return lastEntryNotAfter(table, jd);
    return countNotAfter(table.entryJd, table.entryCount, jd) - 1;
}

// For a table in date order whose entries all start at 0h: the last entry whose day number is not
// after day, which is the entry lastEntryNotAfter finds for any Julian date within that day (from its
// 0h to just before the next); -1 when the table is not such a table or no entry is that early.
// The span of days holding day gives the entry in force at its start, and the few entries within
// the span follow it: no search, and nothing written, so that conversions in several threads at once
// only read the table.
inline int lastEntryOfDay(LeapTable& table, long long day)
{
    indexDays(table);
    if (table.dayIndex != 1 || table.entryCount < 2) return -1;
    const long long from = day - table.entryDay[0];
    if (from < 0) return -1;
    const long long bucket = from >> table.bucketShift;
    int entry = bucket < table.bucketCount ? table.bucketEntry[bucket] : table.entryCount - 1;
    while (entry + 1 < table.entryCount && table.entryDay[entry + 1] <= day)
        ++entry;
    return entry;
}

// lastEntryOfDay at once, with no search and nothing written, where the index holds a span of one
// day for each day from the first entry's to the last one's (directDays, with two entries or more)
// and is good for the entries the table holds: the day's own span, and for every later day the last
// entry. -1 where that does not hold or the day comes before the first entry; lastEntryOfDay or the
// look-up by date serve those.
inline int entryOfDayAtOnce(const LeapTable& table, long long day)
{
    const long long from = day - table.entryDay[0];
    const long long days = table.directDays;
    // The day's span, or the last one: before the first, or with no spans (days - 1 is -1), outside them.
    const long long span = from < days ? from : days - 1;
    const bool good = ((table.dayIndex - 1) | (table.dayIndexCount - table.entryCount)) == 0;
    if (!good || static_cast<unsigned long long>(span) >= static_cast<unsigned long long>(days)) return -1;
    return table.bucketEntry[span];
}

} // namespace timelib
