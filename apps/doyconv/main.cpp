// doyconv: GMT year, day of year and time of day to Julian date, GPS time and UTC.
#include <cstdio>

#include "cli/converter_cli.h"
#include "cli/modern_cli.h"
#include "notations/notation_input.h"
#include "timelib/extended.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"

using namespace timelib;

namespace {
const cli::Notation kNotation{"doyconv", "YYYY:DDD:HH:MM:SS.SSS", "               2026:357:07:30:00.25\n", cli::InputNotation::doy, nullptr, false, ""};
}

int main(int argc, char** argv)
{
    if (argc > 1) return cli::runCommandLine(kNotation, argc, argv);

    TimeConverter converter;
    ShuttleTime shuttle;
    GpsTime gps;
    UtcTime utc;

    cli::useDialogueLeapTable();
    cli::writePrompt("YYYY:DDD:HH:MM:SS.SSS\n");
    long long f[4]; // year, day of year, hour, minute
    double seconds;
    if (std::scanf("%lld:%lld:%lld:%lld:%lf", &f[0], &f[1], &f[2], &f[3], &seconds) != 5) {
        return cli::refuseIncomplete("doyconv",
                                     "a GMT day of year and time as YYYY:DDD:HH:MM:SS.SSS, e.g. 1999:185:12:30:15.25");
    }
    for (long long v : f) {
        if (!cli::fitsInt(v)) return cli::refuseOutOfRange("doyconv");
    }
    const int year = static_cast<int>(f[0]), dayOfYear = static_cast<int>(f[1]);
    const int hour = static_cast<int>(f[2]), minute = static_cast<int>(f[3]);
    // Nothing is brought into range: day 0, negative days and days past the year carry over.
    const double secondsOfYear =
        toDouble(((static_cast<Extended>(minute) * 60 + seconds) + static_cast<Extended>(hour) * 3600) +
                 static_cast<Extended>(dayOfYear) * 86400);
    if (!shuttleSupported(year, secondsOfYear)) return cli::refuseOutOfRange("doyconv");

    shuttle.set(year, secondsOfYear);
    converter.shuttleToGps(shuttle, gps);
    converter.gpsToUtc(gps, utc);

    cli::printJd(utc.jd);
    gps.print();
    utc.print();
    return cli::finishOutput("doyconv", 1);
}
