// The look-up shared by applyLeapTable and ttMinusUtc (not installed).
#pragma once

#include "timelib/leap_table.h"

namespace timelib {

// Works out table.dayIndex once for the entries the table holds.
inline void indexDays(LeapTable& table)
{
    if (table.dayIndex != 0 && table.dayIndexCount == table.entryCount) return;
    table.dayIndex = 1;
    table.dayIndexCount = table.entryCount;
    for (int i = 0; i < table.entryCount; ++i) {
        // jd + 0.5 is exact for every jd of a table (|jd| far below 2^52).
        const double noon = table.entryJd[i] + 0.5;
        const bool atMidnight = noon > -1e15 && noon < 1e15 && noon == static_cast<double>(static_cast<long long>(noon));
        if (!atMidnight || (i > 0 && !(table.entryJd[i - 1] <= table.entryJd[i]))) {
            table.dayIndex = 2;
            return;
        }
        table.entryDay[i] = static_cast<long long>(noon);
    }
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

// For a table in date order whose entries all start at 0h: the last entry whose day number is not
// after day, which is the entry lastEntryNotAfter finds for any Julian date within that day (from its
// 0h to just before the next); -1 when the table is not such a table or no entry is that early.
inline int lastEntryOfDay(LeapTable& table, long long day)
{
    indexDays(table);
    if (table.dayIndex != 1 || table.entryCount < 2) return -1;
    const int h = table.lastFound;
    if (h >= 0 && h < table.entryCount && table.entryDay[h] <= day &&
        (h + 1 == table.entryCount || day < table.entryDay[h + 1]))
        return h;
    const long long* const first = table.entryDay;
    const long long* base = first;
    for (int count = table.entryCount; count > 1;) {
        const int half = count / 2;
        base = base[half] <= day ? base + half : base;
        count -= half;
    }
    const int entry = static_cast<int>(base - first) + (*base <= day ? 0 : -1);
    if (entry >= 0) table.lastFound = entry;
    return entry;
}

} // namespace timelib
