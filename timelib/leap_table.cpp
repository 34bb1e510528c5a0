// The process-wide leap-second table: parsing leapsec.dat's lines, the entries in force, and TAI-UTC
// at an instant.
#include "timelib/leap_table.h"

#include <cmath>
#include <cstdio>

#include "timelib/leap_search.h"
#include "timelib/time_converter.h"

namespace timelib {

LeapTable gLeapTable; // static storage: all zero when the program starts

double applyLeapTable(const LeapTable& table, double jd, double builtIn)
{
    if (table.entryCount < 2) return builtIn;
    const int entry = lastEntryNotAfter(table, jd);
    return entry >= 0 ? table.taiMinusUtc[entry] : builtIn;
}

} // namespace timelib
