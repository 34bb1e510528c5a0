#include "timelib/leap_table.h"

#include <cmath>
#include <cstdio>

#include "timelib/leap_search.h"
#include "timelib/time_converter.h"

namespace timelib {

namespace {

LeapTable gTable; // static storage: all zero when the program starts

// Passes over the rest of the current line of stream, line feed included; false at end of input.
bool skipLine(std::FILE* stream)
{
    int c;
    do {
        c = std::getc(stream);
    } while (c != '\n' && c != EOF);
    return c != EOF;
}

bool plausible(double date, double value)
{
    return std::isfinite(date) && std::isfinite(value) && std::fabs(value) <= kMaxTableOffset;
}

} // namespace

LeapTable& leapTable() { return gTable; }

double applyLeapTable(const LeapTable& table, double jd, double builtIn)
{
    if (table.entryCount < 2) return builtIn;
    const int entry = lastEntryNotAfter(table, jd);
    return entry >= 0 ? table.taiMinusUtc[entry] : builtIn;
}

int TimeConverter::loadLeapTable(double* entryJd, double* taiMinusUtc) const
{
    std::FILE* file = std::fopen("leapsec.dat", "r");
    if (file == nullptr) {
        std::printf("The leap seconds table was not found.\n");
        std::printf("The leap seconds table  is the file which contains the dates \n");
        std::printf("for UTC leap seconds needed for conversion of UTC to GPS time.\n");
        std::printf("The default table extend to 1999/01/01.\n");
        std::printf("Type return to continue.\n");
        std::fflush(stdout);
        // The input line's own line feed is still unread: pass over it, then wait for one more line.
        if (skipLine(stdin)) skipLine(stdin);
        return 0;
    }

    int n = 0;
    while (!std::feof(file)) {
        double date = 0.0, value = 0.0;
        // Text fields are matched without being stored, so a field of any length is one field.
        const int stored = std::fscanf(file, "%*s %*s %*s %*s %lf %*s %lf", &date, &value);
        const bool complete = stored == 2;
        // An entry cut short by the end of the file is dropped silently; a complete one is kept
        // even when its last field ends the file.
        if (!complete && std::feof(file)) break;
        if (!complete || !plausible(date, value)) {
            std::printf("Error in leap seconds table.\n");
            break;
        }
        skipLine(file);
        if (n < kLeapTableCapacity) {
            entryJd[n] = date;
            taiMinusUtc[n] = value;
            ++n;
        } else {
            std::printf("Table too long. Reduce table to %d entries.\n", kLeapTableCapacity);
        }
    }
    std::fclose(file);
    return n;
}

} // namespace timelib
