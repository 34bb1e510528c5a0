/* Inputs for bench/batch.sh: COUNT random instants, uniform in milliseconds from the GPS epoch
 * (1980-01-06 00:00:00 UTC) to 2030-01-01 00:00:00 UTC, the same instants written in four files of
 * DIR, one a line:
 *
 *   weekconv.in   WEEK/SECONDS.sss            GPS week and seconds of week
 *   dateconv.in   YYYY/MM/DD HH:MM:SS.sss     UTC
 *   doyconv.in    YYYY:DDD:HH:MM:SS.sss       UTC, day of year
 *   iso.in        YYYY-MM-DDTHH:MM:SS.sss     UTC, ISO 8601 (for the Python comparison and timeconv)
 *   gps.in        gps:SECONDS.sss             continuous GPS seconds (for timeconv)
 *   unix.in       unix:SECONDS.sss            POSIX seconds (for timeconv)
 *
 * and unix.expected, the GPS week and seconds (WEEK,SECONDS.sss) that each line of unix.in denotes:
 * the instant itself, but for one inside an inserted second, which POSIX time cannot name: its
 * count is that of the second after it.
 *
 *   batch_input DIR COUNT [SEED]
 *
 * The sequence depends on SEED only (splitmix64, integer arithmetic), so every machine writes the
 * same files. An instant inside an inserted second reads 23:59:60.sss. The leap seconds since 1980
 * are written out below; the programs and the Python side work them out on their own, and
 * bench/batch.sh checks that all of them agree. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* UTC dates (0h) from which GPS - UTC is one second more than before: 1 s from 1981-07-01 ...
 * 18 s from 2017-01-01. */
static const int steps[][3] = {
    {1981, 7, 1}, {1982, 7, 1}, {1983, 7, 1}, {1985, 7, 1}, {1988, 1, 1}, {1990, 1, 1},
    {1991, 1, 1}, {1992, 7, 1}, {1993, 7, 1}, {1994, 7, 1}, {1996, 1, 1}, {1997, 7, 1},
    {1999, 1, 1}, {2006, 1, 1}, {2009, 1, 1}, {2012, 7, 1}, {2015, 7, 1}, {2017, 1, 1},
};
enum { STEPS = sizeof steps / sizeof steps[0] };

/* Days from 1970-01-01 of a proleptic Gregorian date. */
static long long daysFromCivil(long long y, long long m, long long d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

static void civilFromDays(long long z, int* year, int* month, int* day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    *day = (int)(doy - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
    *year = (int)(yoe + era * 400 + (*month <= 2));
}

static unsigned long long splitmix64(unsigned long long* state)
{
    unsigned long long z = (*state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

static FILE* create(const char* dir, const char* name)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", dir, name);
    FILE* file = fopen(path, "w");
    if (file == NULL) {
        perror(path);
        exit(2);
    }
    return file;
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: batch_input DIR COUNT [SEED]\n");
        return 2;
    }
    const long long count = atoll(argv[2]);
    unsigned long long state = argc > 3 ? strtoull(argv[3], NULL, 10) : 1980;

    const long long epochDay = daysFromCivil(1980, 1, 6);
    /* GPS seconds from the epoch of each step's 0h UTC. */
    long long stepGps[STEPS];
    for (int k = 0; k < STEPS; ++k)
        stepGps[k] = (daysFromCivil(steps[k][0], steps[k][1], steps[k][2]) - epochDay) * 86400 + (k + 1);
    const long long spanMs = ((daysFromCivil(2030, 1, 1) - epochDay) * 86400 + STEPS) * 1000;

    FILE* week = create(argv[1], "weekconv.in");
    FILE* date = create(argv[1], "dateconv.in");
    FILE* doy = create(argv[1], "doyconv.in");
    FILE* iso = create(argv[1], "iso.in");
    FILE* gps = create(argv[1], "gps.in");
    FILE* posixFile = create(argv[1], "unix.in");
    FILE* unixExpected = create(argv[1], "unix.expected");
    const long long unixEpochDay = daysFromCivil(1970, 1, 1);

    for (long long i = 0; i < count; ++i) {
        const long long g = (long long)(splitmix64(&state) % (unsigned long long)spanMs);
        fprintf(week, "%lld/%lld.%03lld\n", g / 604800000, g % 604800000 / 1000, g % 1000);

        int k = 0; /* steps passed: GPS - UTC in seconds */
        while (k < STEPS && stepGps[k] * 1000 <= g) ++k;
        long long day, msOfDay;
        if (k < STEPS && g >= (stepGps[k] - 1) * 1000) {
            /* the inserted second before step k: 23:59:60 of the day before */
            day = (stepGps[k] - (k + 1)) / 86400 - 1;
            msOfDay = 86400000 + (g - (stepGps[k] - 1) * 1000);
        } else {
            const long long u = g - (long long)k * 1000;
            day = u / 86400000;
            msOfDay = u % 86400000;
        }
        int y, m, d;
        civilFromDays(epochDay + day, &y, &m, &d);
        const long long dayOfYear = epochDay + day - daysFromCivil(y, 1, 1) + 1;
        const long long hh = msOfDay >= 86400000 ? 23 : msOfDay / 3600000;
        const long long mm = msOfDay >= 86400000 ? 59 : msOfDay / 60000 % 60;
        const long long ss = msOfDay >= 86400000 ? 60 : msOfDay / 1000 % 60;
        const long long ms = msOfDay % 1000;
        fprintf(date, "%04d/%02d/%02d %02lld:%02lld:%02lld.%03lld\n", y, m, d, hh, mm, ss, ms);
        fprintf(doy, "%04d:%03lld:%02lld:%02lld:%02lld.%03lld\n", y, dayOfYear, hh, mm, ss, ms);
        fprintf(iso, "%04d-%02d-%02dT%02lld:%02lld:%02lld.%03lld\n", y, m, d, hh, mm, ss, ms);
        fprintf(gps, "gps:%lld.%03lld\n", g / 1000, g % 1000);
        const long long posix = (epochDay + day - unixEpochDay) * 86400000 + msOfDay;
        fprintf(posixFile, "unix:%lld.%03lld\n", posix / 1000, posix % 1000);
        const long long named = msOfDay >= 86400000 ? g + 1000 : g;
        fprintf(unixExpected, "%lld,%lld.%03lld\n", named / 604800000, named % 604800000 / 1000, named % 1000);
    }
    if (fclose(week) != 0 || fclose(date) != 0 || fclose(doy) != 0 || fclose(iso) != 0 || fclose(gps) != 0 ||
        fclose(posixFile) != 0 || fclose(unixExpected) != 0) {
        perror("batch_input");
        return 2;
    }
    return 0;
}
