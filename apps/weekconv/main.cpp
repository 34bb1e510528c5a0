// weekconv: GPS week and seconds of week to shuttle time, UTC, Julian date and GMT day of year.
#include <cstdio>

#include "cli/converter_cli.h"
#include "cli/modern_cli.h"
#include "notations/notation_input.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"

using namespace timelib;

namespace {
const cli::Notation kNotation{
    "weekconv", "WEEK/SECONDS or WEEK SECONDS",
    "               2450/286218.5, 2450 286218.500 (one argument or two)\n", cli::InputNotation::gpsWeek, nullptr,
    true,
    "  --near DATE       read each week modulo 1024, as a receiver broadcasts it,\n"
    "                    and take the full week nearest to DATE (YYYY-MM-DD, or\n"
    "                    now; of two as near, the later)\n"};
}

// Any argument sends the run to cli::runCommandLine; the dialogue below serves only a call without
// arguments. It converts one GPS time along two separate branches, to shuttle time and to UTC.
int main(int argc, char** argv)
{
    if (argc > 1) return cli::runCommandLine(kNotation, argc, argv);

    TimeConverter converter;
    GpsTime gps;
    ShuttleTime shuttle;
    UtcTime utc;

    cli::useDialogueLeapTable();
    cli::writePrompt("Enter week/second ");
    long long week;
    double seconds;
    // The slash is required here: "2450 286218" stops after the week and yields 1, which is
    // refused before the unset seconds are read.
    if (std::scanf("%lld/%lf", &week, &seconds) != 2) {
        return cli::refuseIncomplete("weekconv", "a GPS week and seconds of week as WEEK/SECONDS, e.g. 1042/345678.25");
    }
    // The order of the two tests matters: the cast to int is evaluated only for a week that has
    // passed fitsInt.
    if (!cli::fitsInt(week) || !gpsSupported(static_cast<int>(week), seconds)) {
        return cli::refuseOutOfRange("weekconv");
    }

    gps.set(static_cast<int>(week), seconds);
    converter.gpsToShuttle(gps, shuttle);
    converter.gpsToUtc(gps, utc);

    gps.print();
    shuttle.print();
    utc.print();

    int shuttleYear;
    double shuttleSeconds;
    shuttle.get(shuttleYear, shuttleSeconds);
    int year, month, day, hour, minute;
    double second;
    utc.get(year, month, day, hour, minute, second);

    cli::printJd(utc.jd);
    // The day of year is worked out from the shuttle seconds, while the year and time of day come
    // from the UTC result; both stem from the same gps.
    cli::printGmt(year, cli::dayOfYear(shuttleSeconds), hour, minute, second);
    return cli::finishOutput("weekconv", 0);
}
