// timeconv: an instant in any of the notations of the other programs and of the field (continuous GPS
// seconds, POSIX seconds, Julian dates, TAI, Galileo and BeiDou weeks) to all of them. No dialogue:
// with no input it converts the time of the system clock at a terminal, or reads standard input.
#include "cli/modern_cli.h"
#include "notations/notation_input.h"

namespace {
const cli::Notation kNotation{
    "timeconv", "INPUT        an instant, in one of these notations:",
    "    WEEK/SECONDS       GPS week and seconds, e.g. 2450/286218.5\n"
    "    DATE TIME          UTC, e.g. 2026/12/23 07:30:00 (one argument or two)\n"
    "                       or 2026-12-23T07:30:00.25Z, 2026-12-23T08:30+01:00\n"
    "    YEAR:DAY:HH:MM:SS  UTC day of year, e.g. 2026:357:07:30:00.25\n"
    "    gps:SECONDS        continuous GPS seconds since 1980-01-06 0h UTC,\n"
    "                       e.g. gps:1482132618.5\n"
    "    unix:SECONDS       POSIX seconds, e.g. unix:1798011000\n"
    "    @SECONDS           POSIX seconds too, e.g. @1798011000\n"
    "    jd:NUMBER          Julian date of the UTC instant, e.g. jd:2461397.8125\n"
    "    mjd:NUMBER         modified Julian date, e.g. mjd:61397.3125\n"
    "    tai:DATE TIME      TAI calendar time, e.g. tai:2026-12-23T07:30:37\n"
    "    gal:WEEK/SECONDS   Galileo week and seconds, e.g. gal:1426/286218\n"
    "    bds:WEEK/SECONDS   BeiDou week and seconds, e.g. bds:1094/286204\n"
    "    tt:DATE TIME       Terrestrial Time (TAI + 32.184 s), e.g.\n"
    "                       tt:2026-12-23T07:31:09.184\n"
    "    met:SECONDS        SI seconds after --epoch, e.g.\n"
    "                       --epoch 2016-12-31T23:59:59Z met:1\n"
    "    WEEK SECONDS       with --from gps-week, gal or bds: a week and seconds\n"
    "                       with blanks between, as receivers print them (one\n"
    "                       argument or two), e.g. --from gps-week 2450 286218.000\n"
    "               Seconds and dates after a prefix are read exactly from their\n"
    "               digits. A bare number needs --from: gps, unix, jd or mjd.\n",
    cli::InputNotation::any, cli::isDateAlone, true,
    "  --from NOTATION   read inputs without a prefix as NOTATION: gps-week, utc,\n"
    "                    doy, gps, unix, jd, mjd, tai, gal, bds, tt or met; a bare\n"
    "                    number such as 1482132618 needs it (--from gps or unix)\n"
    "  --near DATE       read each week modulo its broadcast width, 1024 for GPS,\n"
    "                    4096 for Galileo, 8192 for BeiDou, and take the full week\n"
    "                    nearest to DATE (YYYY-MM-DD, or now; of two as near, the\n"
    "                    later)\n"};
}

int main(int argc, char** argv) { return cli::runCommandLine(kNotation, argc, argv); }
