// The four conversions beside the same work done with ERFA, the astronomers' reference library
// (Debian's liberfa-dev), in one run on one core:
//
//   utcToGps      UTC calendar fields -> GPS week and seconds   eraDtf2d, eraDat, week arithmetic
//   gpsToUtc      GPS week and seconds -> UTC calendar fields   eraJd2cal, eraDat, eraJd2cal, eraD2tf
//   gpsToShuttle  GPS week and seconds -> shuttle year, seconds as gpsToUtc, then eraCal2jd of day 0
//   shuttleToGps  shuttle year, seconds -> GPS week and seconds eraCal2jd, eraJd2cal, eraDat, weeks
//
// Each side takes its input from the fields (the timelib side sets its input record, which computes
// the record's Julian date) and produces the fields of the other notation, for 1,000,000 random
// instants from 1980 to 2030. The timelib side uses the shipped table data/leapsec.dat, as ERFA
// uses its own leap-second list; then the comparison is repeated with timelib's built-in history
// only. Every pass is timed three times, alternating the two sides; the median is printed in
// nanoseconds per conversion with the ratio timelib / ERFA, and the number of instants on which the
// two sides differ by more than a millisecond: with the table, only utcToGps inputs on days that end
// in a leap second, over which ERFA's UTC Julian date spreads 86401 s.
//
//   cmake -S . -B build-bench -DTIMECONV_BUILD_BENCHMARKS=ON && cmake --build build-bench -j8
//   build-bench/bin/erfa_compare [DATA_DIR]      DATA_DIR holds leapsec.dat (default: the source's data/)
//
// Exits 1 when a ratio exceeds 1.0, 2 when the table cannot be loaded.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "timelib/extended.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"
#include "timelib/time_records.h"

#ifndef TIMECONV_NO_ERFA
extern "C" {
#include <erfa.h>
}
#endif

#ifdef TIMECONV_NO_ERFA

int main()
{
    std::fprintf(stderr, "erfa_compare: liberfa: not found when this program was built; comparison skipped\n");
    return 0;
}

#else

namespace {

using timelib::GpsTime;
using timelib::ShuttleTime;
using timelib::TimeConverter;
using timelib::UtcTime;

constexpr std::size_t kCount = 1000000;
constexpr int kRepetitions = 3;
constexpr double kGpsEpochJd = 2444244.5;
constexpr double kTaiMinusGps = 19.0;

struct Calendar {
    int year, month, day, hour, minute;
    double second;
};
struct Week {
    int week;
    double seconds;
};
struct Shuttle {
    int year;
    double seconds;
};

struct Inputs {
    std::vector<Calendar> utc;
    std::vector<Week> gps;
    std::vector<Shuttle> shuttle;
};

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

Inputs makeInputs()
{
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> year(1980, 2030), month(1, 12), hour(0, 23), minute(0, 59);
    std::uniform_real_distribution<double> second(0.0, 60.0), weekSeconds(0.0, 604800.0), unit(0.0, 1.0);
    // GPS weeks from the one holding 1980-01-06 to the one holding 2030-12-31.
    std::uniform_int_distribution<int> week(0, 2660);
    Inputs in;
    in.utc.resize(kCount);
    in.gps.resize(kCount);
    in.shuttle.resize(kCount);
    for (std::size_t i = 0; i < kCount; ++i) {
        Calendar& c = in.utc[i];
        c.year = year(random);
        c.month = month(random);
        c.day = std::uniform_int_distribution<int>(1, daysInMonth(c.year, c.month))(random);
        c.hour = hour(random);
        c.minute = minute(random);
        c.second = second(random);
        in.gps[i] = {week(random), weekSeconds(random)};
        const int y = year(random);
        in.shuttle[i] = {y, 86400.0 * (1.0 + (leapYear(y) ? 366 : 365) * unit(random))};
    }
    return in;
}

// Seconds of the pass, run once.
template <typename Pass>
double timed(Pass pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

// Outputs of every pass land here, so that no conversion can be left out.
struct Sinks {
    std::vector<Calendar> calendar = std::vector<Calendar>(kCount);
    std::vector<Week> week = std::vector<Week>(kCount);
    std::vector<Shuttle> shuttle = std::vector<Shuttle>(kCount);
};

// --- timelib ------------------------------------------------------------------------------------

void timelibUtcToGps(const Inputs& in, Sinks& out)
{
    const TimeConverter conv;
    UtcTime u;
    GpsTime g;
    for (std::size_t i = 0; i < kCount; ++i) {
        const Calendar& c = in.utc[i];
        u.set(c.year, c.month, c.day, c.hour, c.minute, c.second);
        conv.utcToGps(u, g);
        out.week[i] = {g.week, g.seconds};
    }
}

void timelibGpsToUtc(const Inputs& in, Sinks& out)
{
    const TimeConverter conv;
    GpsTime g;
    UtcTime u;
    for (std::size_t i = 0; i < kCount; ++i) {
        g.set(in.gps[i].week, in.gps[i].seconds);
        conv.gpsToUtc(g, u);
        Calendar& c = out.calendar[i];
        u.get(c.year, c.month, c.day, c.hour, c.minute, c.second);
    }
}

void timelibGpsToShuttle(const Inputs& in, Sinks& out)
{
    const TimeConverter conv;
    GpsTime g;
    ShuttleTime s;
    for (std::size_t i = 0; i < kCount; ++i) {
        g.set(in.gps[i].week, in.gps[i].seconds);
        conv.gpsToShuttle(g, s);
        s.get(out.shuttle[i].year, out.shuttle[i].seconds);
    }
}

void timelibShuttleToGps(const Inputs& in, Sinks& out)
{
    const TimeConverter conv;
    ShuttleTime s;
    GpsTime g;
    for (std::size_t i = 0; i < kCount; ++i) {
        s.set(in.shuttle[i].year, in.shuttle[i].seconds);
        conv.shuttleToGps(s, g);
        out.week[i] = {g.week, g.seconds};
    }
}

// --- ERFA ---------------------------------------------------------------------------------------

// GPS week and seconds of a UTC instant given as a two-part Julian date and its TAI-UTC.
Week erfaWeek(double utc1, double utc2, double taiMinusUtc)
{
    const double days = (utc1 - kGpsEpochJd) + utc2 + (taiMinusUtc - kTaiMinusGps) / 86400.0;
    const int week = static_cast<int>(std::floor(days / 7.0));
    return {week, (days - 7.0 * week) * 86400.0};
}

void erfaUtcToGps(const Inputs& in, Sinks& out)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        const Calendar& c = in.utc[i];
        double d1, d2, dat;
        eraDtf2d("UTC", c.year, c.month, c.day, c.hour, c.minute, c.second, &d1, &d2);
        eraDat(c.year, c.month, c.day, ((c.hour * 60 + c.minute) * 60 + c.second) / 86400.0, &dat);
        out.week[i] = erfaWeek(d1, d2, dat);
    }
}

// UTC calendar date of a GPS week and seconds, and the UTC Julian date in two parts.
void erfaGpsCalendar(const Week& w, Calendar& c, double& utc1, double& utc2)
{
    utc1 = kGpsEpochJd + 7.0 * w.week;
    const double gps2 = w.seconds / 86400.0;
    int iy, im, id;
    double fd, dat;
    eraJd2cal(utc1, gps2, &iy, &im, &id, &fd);
    eraDat(iy, im, id, fd, &dat);
    utc2 = gps2 - (dat - kTaiMinusGps) / 86400.0;
    eraJd2cal(utc1, utc2, &c.year, &c.month, &c.day, &fd);
    char sign;
    int hmsf[4];
    eraD2tf(9, fd, &sign, hmsf);
    c.hour = hmsf[0];
    c.minute = hmsf[1];
    c.second = hmsf[2] + hmsf[3] * 1e-9;
}

void erfaGpsToUtc(const Inputs& in, Sinks& out)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        double utc1, utc2;
        erfaGpsCalendar(in.gps[i], out.calendar[i], utc1, utc2);
    }
}

void erfaGpsToShuttle(const Inputs& in, Sinks& out)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        Calendar c;
        double utc1, utc2, djm0, djm;
        erfaGpsCalendar(in.gps[i], c, utc1, utc2);
        eraCal2jd(c.year - 1, 12, 31, &djm0, &djm);
        out.shuttle[i] = {c.year, ((utc1 - djm0 - djm) + utc2) * 86400.0};
    }
}

void erfaShuttleToGps(const Inputs& in, Sinks& out)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        const Shuttle& s = in.shuttle[i];
        double djm0, djm, fd, dat;
        eraCal2jd(s.year - 1, 12, 31, &djm0, &djm);
        const double utc1 = djm0 + djm;
        const double utc2 = s.seconds / 86400.0;
        int iy, im, id;
        eraJd2cal(utc1, utc2, &iy, &im, &id, &fd);
        eraDat(iy, im, id, fd, &dat);
        out.week[i] = erfaWeek(utc1, utc2, dat);
    }
}

// --- the comparison -----------------------------------------------------------------------------

enum class Output { week, calendar, shuttle };

// Instants on which the two sides differ by more than a millisecond.
std::size_t disagreements(Output kind, const Sinks& a, const Sinks& b)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        double d = 0;
        switch (kind) {
        case Output::week:
            d = (a.week[i].week - b.week[i].week) * 604800.0 + (a.week[i].seconds - b.week[i].seconds);
            break;
        case Output::calendar: {
            const Calendar &x = a.calendar[i], &y = b.calendar[i];
            double m0, jx, jy;
            eraCal2jd(x.year, x.month, x.day, &m0, &jx);
            eraCal2jd(y.year, y.month, y.day, &m0, &jy);
            d = (jx - jy) * 86400.0 + ((x.hour - y.hour) * 60 + (x.minute - y.minute)) * 60.0 + (x.second - y.second);
            break;
        }
        case Output::shuttle:
            d = a.shuttle[i].year != b.shuttle[i].year ? 1e9 : a.shuttle[i].seconds - b.shuttle[i].seconds;
            break;
        }
        if (!(std::fabs(d) <= 1e-3)) ++n;
    }
    return n;
}

struct Comparison {
    const char* name;
    void (*ours)(const Inputs&, Sinks&);
    void (*erfa)(const Inputs&, Sinks&);
    Output output;
};

const Comparison kComparisons[] = {
    {"utcToGps", timelibUtcToGps, erfaUtcToGps, Output::week},
    {"gpsToUtc", timelibGpsToUtc, erfaGpsToUtc, Output::calendar},
    {"gpsToShuttle", timelibGpsToShuttle, erfaGpsToShuttle, Output::shuttle},
    {"shuttleToGps", timelibShuttleToGps, erfaShuttleToGps, Output::week},
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs on the processor it started on, and only there.
void stayOnOneCore()
{
    const int cpu = sched_getcpu();
    if (cpu < 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        std::fprintf(stderr, "erfa_compare: sched_setaffinity: not pinned to one core\n");
}

bool loadShippedTable(const char* dataDir)
{
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr || chdir(dataDir) != 0) return false;
    TimeConverter().ttMinusUtc(2451545.0); // the first call loads leapsec.dat from the working directory
    return chdir(here) == 0 && timelib::leapTable().entryCount >= 2;
}

// Times every comparison and prints its line; false when a ratio exceeds 1.0.
bool compare(const Inputs& in, Sinks& oursOut, Sinks& erfaOut)
{
    std::printf("%-14s %9s %9s %7s %12s\n", "conversion", "timelib", "ERFA", "ratio", "differ >1ms");
    bool within = true;
    for (const Comparison& c : kComparisons) {
        c.ours(in, oursOut); // warm caches and branch predictors for both sides
        c.erfa(in, erfaOut);
        std::vector<double> ours, erfa;
        for (int r = 0; r < kRepetitions; ++r) {
            ours.push_back(timed([&] { c.ours(in, oursOut); }));
            erfa.push_back(timed([&] { c.erfa(in, erfaOut); }));
        }
        const double oursNs = median(ours) * 1e9 / kCount, erfaNs = median(erfa) * 1e9 / kCount;
        const double ratio = oursNs / erfaNs;
        std::printf("%-14s %9.1f %9.1f %7.2f %12zu\n", c.name, oursNs, erfaNs, ratio,
                    disagreements(c.output, oursOut, erfaOut));
        if (ratio > 1.0) within = false;
    }
    return within;
}

} // namespace

int main(int argc, char** argv)
{
    const char* dataDir = argc > 1 ? argv[1] : TIMECONV_DATA_DIR;
    if (!loadShippedTable(dataDir)) {
        std::fprintf(stderr, "erfa_compare: %s/leapsec.dat: cannot load the leap-second table\n", dataDir);
        return 2;
    }
    stayOnOneCore();
    const Inputs in = makeInputs();
    Sinks oursOut, erfaOut;

    std::printf("%zu random instants 1980-2030, one core, median of %d runs, ns per conversion, extended precision: %s\n\n",
                kCount, kRepetitions, timelib::kExtendedArithmetic);
    std::printf("timelib with the shipped table (data/leapsec.dat):\n");
    bool within = compare(in, oursOut, erfaOut);

    // The table tried and empty: the built-in history, which ends with the step of 1999-01-01, so
    // the later leap seconds make the instants after 2005 differ.
    timelib::leapTable().entryCount = 0;
    std::printf("\ntimelib with its built-in history only (no table):\n");
    within = compare(in, oursOut, erfaOut) && within;
    std::fflush(stdout);
    return within ? 0 : 1;
}

#endif
