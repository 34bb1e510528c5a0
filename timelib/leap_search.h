// The look-up shared by applyLeapTable and ttMinusUtc (not installed).
#pragma once

#include "timelib/leap_table.h"

namespace timelib {

// Index of the last entry in file order whose date is not after jd, or -1 when there is none. Every
// entry is visited, in any order the entries come, and the index is kept without a branch on the
// comparison, which for dates spread over the years would be mispredicted at about every call.
inline int lastEntryNotAfter(const LeapTable& table, double jd)
{
    int last = -1;
    for (int i = 0; i < table.entryCount; ++i)
        last = jd >= table.entryJd[i] ? i : last;
    return last;
}

} // namespace timelib
