// The process-wide leap-second table read from "leapsec.dat".
#pragma once

namespace timelib {

inline constexpr int kLeapTableCapacity = 100;

// Largest |TAI-UTC| a table entry may give, in seconds. Larger values are refused as malformed, so
// that no table can push an instant outside the range where the arithmetic is defined.
inline constexpr double kMaxTableOffset = 1000.0;

struct LeapTable {
    double entryJd[kLeapTableCapacity];     // UTC Julian date from which entry i applies
    double taiMinusUtc[kLeapTableCapacity]; // TAI-UTC in seconds of entry i
    int entryCount;                         // entries 0 .. entryCount-1 are valid
    int loadTried;                          // 1 once the run has tried to load the file
    // Whether the entries are in date order: 0 until looked at (and after every load); 1 in date
    // order, 2 not. Good for the orderCount entries it was found for.
    int order;
    int orderCount;
    int lastFound; // entry that lastEntryOfDay found last, where its next search starts
    // With order 1: whether every entry starts at 0h (a Julian date ending in .5), and then the day
    // number (the integral Julian date of the day's noon) of each.
    int allMidnight;
    long long entryDay[kLeapTableCapacity];
};

// The one table of the run, all zero at start.
LeapTable& leapTable();

// TAI-UTC at jd after the table's entries are applied to the built-in value: with two or more
// entries, the last one in file order whose date is not after jd wins.
double applyLeapTable(const LeapTable& table, double jd, double builtIn);

} // namespace timelib
