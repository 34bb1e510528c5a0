// Cost of one conversion and of one TT-UTC lookup, with the built-in history (the table load is
// marked as tried, so no file is read and no notice printed). Each benchmark cycles through instants
// spread from 1955 to 2030, so that the row search and the calendar arithmetic vary as in real use.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "timelib/leap_table.h"
#include "timelib/time_converter.h"
#include "timelib/time_records.h"

using namespace timelib;

namespace {

// A power of two, so the wrap (i + 1) % kCount in the timed loops needs no division.
constexpr std::size_t kCount = 64;

// Index i means the same instant in all three arrays; gps and shuttle are computed from utc.
struct Instants {
    std::array<UtcTime, kCount> utc;
    std::array<GpsTime, kCount> gps;
    std::array<ShuttleTime, kCount> shuttle;
};

const Instants& instants()
{
    // Built once, on the first call. Each benchmark calls instants() before its loop, so this
    // setup stays out of the measured time.
    static const Instants all = [] {
        // Must come before the first conversion, because a conversion is what triggers the table
        // load.
        leapTable().loadTried = 1;
        Instants in;
        const TimeConverter converter;
        for (std::size_t i = 0; i < kCount; ++i) {
            // Multiplying before dividing spreads the years evenly: i = 0 gives 1955, i = 63 gives
            // 1955 + 4725 / 64 = 2028.
            const int year = 1955 + static_cast<int>(i * 75 / kCount);
            // The day is 1, 8, 15 or 22, so it exists in every month. For i = 5 the instant is
            // 1960-06-08 05:05:18.5.
            in.utc[i].set(year, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i * 7 % 28),
                          static_cast<int>(i % 24), static_cast<int>(i * 13 % 60), (i * 37 % 600) / 10.0);
            // Order matters: the shuttle record is converted from the GPS record filled here.
            converter.utcToGps(in.utc[i], in.gps[i]);
            converter.gpsToShuttle(in.gps[i], in.shuttle[i]);
        }
        return in;
    }();
    return all;
}

void BM_TtMinusUtc(benchmark::State& state)
{
    const Instants& in = instants();
    const TimeConverter converter;
    std::size_t i = 0;
    for (auto _ : state) {
        // The result is otherwise unused; without DoNotOptimize the compiler could drop the call
        // being measured.
        benchmark::DoNotOptimize(converter.ttMinusUtc(in.utc[i].jd));
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_TtMinusUtc);

void BM_CalendarToJd(benchmark::State& state)
{
    const Instants& in = instants();
    std::size_t i = 0;
    UtcTime u;
    for (auto _ : state) {
        const UtcTime& s = in.utc[i];
        // Setting the fields also computes the record's Julian date, which is the work timed here.
        u.set(s.year, s.month, s.day, s.hour, s.minute, s.second);
        benchmark::DoNotOptimize(u.jd);
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_CalendarToJd);

void BM_JdToCalendar(benchmark::State& state)
{
    const Instants& in = instants();
    const TimeConverter converter;
    std::size_t i = 0;
    int year, month, day, hour, minute;
    double second;
    for (auto _ : state) {
        const double jd = in.utc[i].jd;
        const int n = static_cast<int>(jd);
        // The second argument is the signed offset from the nearest whole Julian date, within -0.5
        // to 0.5: a fraction of 0.75 becomes -0.25, 0.25 stays, and exactly 0.5 stays positive.
        converter.jdToCalendar(jd, jd - n > 0.5 ? jd - n - 1 : jd - n, year, month, day, hour, minute, second);
        benchmark::DoNotOptimize(second);
        benchmark::DoNotOptimize(year);
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_JdToCalendar);

void BM_UtcToGps(benchmark::State& state)
{
    const Instants& in = instants();
    const TimeConverter converter;
    std::size_t i = 0;
    GpsTime g;
    for (auto _ : state) {
        converter.utcToGps(in.utc[i], g);
        benchmark::DoNotOptimize(g);
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_UtcToGps);

void BM_GpsToUtc(benchmark::State& state)
{
    const Instants& in = instants();
    const TimeConverter converter;
    std::size_t i = 0;
    UtcTime u;
    for (auto _ : state) {
        // The inputs are the GPS forms of the same 64 instants, so this time compares directly
        // with BM_UtcToGps.
        converter.gpsToUtc(in.gps[i], u);
        benchmark::DoNotOptimize(u);
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_GpsToUtc);

void BM_GpsToShuttle(benchmark::State& state)
{
    const Instants& in = instants();
    const TimeConverter converter;
    std::size_t i = 0;
    ShuttleTime s;
    for (auto _ : state) {
        converter.gpsToShuttle(in.gps[i], s);
        benchmark::DoNotOptimize(s);
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_GpsToShuttle);

void BM_ShuttleToGps(benchmark::State& state)
{
    const Instants& in = instants();
    const TimeConverter converter;
    std::size_t i = 0;
    GpsTime g;
    for (auto _ : state) {
        converter.shuttleToGps(in.shuttle[i], g);
        benchmark::DoNotOptimize(g);
        i = (i + 1) % kCount;
    }
}
BENCHMARK(BM_ShuttleToGps);

} // namespace

// Supplies main, which runs the benchmarks registered by the BENCHMARK lines.
BENCHMARK_MAIN();
