// The process-wide leap-second table read from "leapsec.dat".
#pragma once

#include "timelib/extended.h"

namespace timelib {

inline constexpr int kLeapTableCapacity = 100;
// How many spans of days the index of a table's days has (LeapTable::bucketEntry): enough for a span
// of a single day each over the 56 years of the published table, and 89 years in all.
inline constexpr int kLeapDayBuckets = 32768;

// Largest |TAI-UTC| a table entry may give, in seconds. Larger values are refused as malformed, so
// that no table can push an instant outside the range where the arithmetic is defined.
inline constexpr double kMaxTableOffset = 1000.0;

struct LeapTable {
    double entryJd[kLeapTableCapacity];     // UTC Julian date from which entry i applies
    double taiMinusUtc[kLeapTableCapacity]; // TAI-UTC in seconds of entry i
    int entryCount;                         // entries 0 .. entryCount-1 are valid
    int loadTried;                          // 1 once the run has tried to load the file
    // How the entries lie, for the look-ups (leap_search.h): 0 until worked out (and after every
    // load); 1 when they are in date order and all start at 0h (a Julian date ending in .5), with
    // entryDay the day number (the integral Julian date of the day's noon) of each; 2 when in date
    // order but not all at 0h; 3 when not in date order. Good for the dayIndexCount entries it was
    // worked out for: code that changes entries in place sets it back to 0.
    int dayIndex;
    int dayIndexCount;
    long long entryDay[kLeapTableCapacity];
    // GPS time less UTC in days under entry i, as gpsToUtc takes it off a GPS-scale Julian date;
    // worked out with dayIndex for every entry.
    Extended gpsMinusUtcDays[kLeapTableCapacity];
    // TAI-UTC of entry i in milliseconds, where it is a whole number of them (entryWholeMs[i] 1);
    // worked out with dayIndex for every entry.
    long long entryMs[kLeapTableCapacity];
    unsigned char entryWholeMs[kLeapTableCapacity];
    // With dayIndex 1, where lastEntryOfDay starts: bucketEntry[b] is the last entry in force on day
    // entryDay[0] + (b << bucketShift), for b below bucketCount (the days up to the last entry's).
    unsigned char bucketEntry[kLeapDayBuckets];
    int bucketShift;
    int bucketCount;
    // With dayIndex 1 and spans of one day (bucketShift 0), bucketCount; else 0: the entry of each of
    // those days is then bucketEntry's as it stands (entryOfDayAtOnce).
    int directDays;
};

// The one table of the run, all zero at start (static storage), read by every conversion.
extern LeapTable gLeapTable;
inline LeapTable& leapTable() { return gLeapTable; }

// TAI-UTC at jd after the table's entries are applied to the built-in value: with two or more
// entries, the last one in file order whose date is not after jd wins.
double applyLeapTable(const LeapTable& table, double jd, double builtIn);

} // namespace timelib
