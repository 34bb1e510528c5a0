#include "timelib/leap_table.h"

#include <cmath>
#include <cstdio>

#include "timelib/time_converter.h"

namespace timelib {

namespace {

LeapTable gTable; // static storage: all zero when the program starts

} // namespace

LeapTable& leapTable() { return gTable; }

double applyLeapTable(const LeapTable& table, double jd, double builtIn)
{
    double value = builtIn;
    if (table.entryCount >= 2) {
        for (int i = 0; i < table.entryCount; ++i) {
            if (jd >= table.entryJd[i]) value = table.taiMinusUtc[i];
        }
    }
    return value;
}

} // namespace timelib
