// dateconv: UTC calendar date and time to Julian date, shuttle time, GMT day of year and GPS time.
#include <cstdio>

#include "cli/converter_cli.h"
#include "cli/modern_cli.h"
#include "notations/notation_input.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"

using namespace timelib;

namespace {
const cli::Notation kNotation{"dateconv", "YYYY/MM/DD HH:MM:SS.SSS, or ISO 8601 YYYY-MM-DDTHH:MM:SS.SSSZ", "               2026/12/23 07:30:00 (one argument or two), 2026/12/23T07:30:00,\n               2026-12-23T07:30:00Z, 2026-12-23T07:30:00.250,\n               2026-12-23T08:30+01:00 (a UTC offset)\n", cli::InputNotation::utc, cli::isDateAlone, false, ""};
}

// With arguments the whole run, exit status included, belongs to cli::runCommandLine. Without them
// main reads one instant from standard input, refuses it or converts it, and prints every result
// in a fixed order.
int main(int argc, char** argv)
{
    if (argc > 1) return cli::runCommandLine(kNotation, argc, argv);

    TimeConverter converter;
    UtcTime utc;
    GpsTime gps;
    ShuttleTime shuttle;

    cli::useDialogueLeapTable();
    cli::writePrompt("YYYY/MM/DD HH:MM:SS.SSS\n");
    long long f[5]; // year, month, day, hour, minute
    double second;
    // A count below 6 means that input ended or a field did not parse: "2026/12/23 07:30" yields
    // 5. The remaining variables are then unset, so the return must come before any use of them.
    if (std::scanf("%lld/%lld/%lld %lld:%lld:%lf", &f[0], &f[1], &f[2], &f[3], &f[4], &second) != 6) {
        return cli::refuseIncomplete("dateconv",
                                     "a UTC date and time as YYYY/MM/DD HH:MM:SS.SSS, e.g. 1999/07/04 12:30:15.25");
    }
    // The fields are read as long long so that a number too large for int is still seen whole
    // here; this test has to precede the narrowing casts below.
    for (long long v : f) {
        if (!cli::fitsInt(v)) return cli::refuseOutOfRange("dateconv");
    }
    const int year = static_cast<int>(f[0]), month = static_cast<int>(f[1]), day = static_cast<int>(f[2]);
    const int hour = static_cast<int>(f[3]), minute = static_cast<int>(f[4]);
    if (!calendarSupported(year, month, day, hour, minute, second)) return cli::refuseOutOfRange("dateconv");

    utc.set(year, month, day, hour, minute, second);
    // The steps form a chain: gpsToShuttle takes the gps that utcToGps has just filled, so they
    // cannot be swapped.
    converter.utcToGps(utc, gps);
    converter.gpsToShuttle(gps, shuttle);

    utc.print();
    cli::printJd(utc.jd);
    shuttle.print();
    int shuttleYear;
    double shuttleSeconds;
    shuttle.get(shuttleYear, shuttleSeconds);
    // Year and day come from the converted instant, the time of day is echoed as typed.
    cli::printGmt(shuttleYear, cli::dayOfYear(shuttleSeconds), hour, minute, second);
    gps.print();
    return cli::finishOutput("dateconv", 1);
}
