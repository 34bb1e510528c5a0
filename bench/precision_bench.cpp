// One conversion at --precision 9 beside the default: an input read (GPS week and seconds, a UTC
// calendar time, gps: seconds), every notation worked out and all twenty fields written as CSV does,
// the exact path beside the millisecond one. The published table serves, as it does for the programs
// run without a table file. bench/precision.sh runs it beside batch runs of the programs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "notations/fields.h"
#include "notations/notation_input.h"
#include "timelib/leap_source.h"

namespace {

using namespace notations;

constexpr std::size_t kCount = 64;

// Instants from 1980 to 2030 in three notations, with nine decimals.
struct Inputs {
    std::array<std::array<char, 64>, kCount> text[3];
};

const Inputs& inputs()
{
    static const Inputs all = [] {
        timelib::usePublishedLeapTable();
        Inputs in{};
        for (std::size_t i = 0; i < kCount; ++i) {
            const unsigned ns = static_cast<unsigned>(i * 123456789u % 1000000000u);
            std::snprintf(in.text[0][i].data(), 64, "%zu/%zu.%09u", 100 + i * 37, i * 9421 % 604800, ns);
            std::snprintf(in.text[1][i].data(), 64, "%zu-%02zu-%02zuT%02zu:%02zu:%02zu.%09uZ", 1980 + i * 50 / kCount,
                          1 + i % 12, 1 + i * 7 % 28, i % 24, i * 13 % 60, i * 37 % 60, ns);
            std::snprintf(in.text[2][i].data(), 64, "gps:%zu.%09u", 300000000 + i * 19000033, ns);
        }
        return in;
    }();
    return all;
}

template <bool Exact>
void convert(benchmark::State& state, int notation)
{
    const Inputs& in = inputs();
    ReadOptions options;
    options.precision = 9;
    FieldFormatter formatter;
    char row[2048];
    std::size_t i = 0;
    for (auto _ : state) {
        const char* text = in.text[notation][i].data();
        const char* end = text + std::strlen(text);
        Refusal why;
        char* p = row;
        if constexpr (Exact) {
            timelib::ExactInstant instant;
            timelib::ExactNotations n;
            if (readInputExact(options, text, end, instant, why)) timelib::exactNotations(instant, n);
            const FieldFormatter::ExactWriter field = FieldFormatter::exactWriter(n.precision);
            for (std::size_t f = 1; f < kFieldCount; ++f) {
                p = field(p, static_cast<FieldId>(f), n, formatter);
                *p++ = ',';
            }
        } else {
            timelib::Notations n;
            readInput(options, text, end, n, why);
            for (std::size_t f = 1; f < kFieldCount; ++f) {
                p = formatter.format(p, static_cast<FieldId>(f), {}, n);
                *p++ = ',';
            }
        }
        benchmark::DoNotOptimize(row);
        benchmark::DoNotOptimize(p);
        i = (i + 1) % kCount;
    }
}

void BM_Default_Week(benchmark::State& s) { convert<false>(s, 0); }
void BM_Precision9_Week(benchmark::State& s) { convert<true>(s, 0); }
void BM_Default_Utc(benchmark::State& s) { convert<false>(s, 1); }
void BM_Precision9_Utc(benchmark::State& s) { convert<true>(s, 1); }
void BM_Default_Gps(benchmark::State& s) { convert<false>(s, 2); }
void BM_Precision9_Gps(benchmark::State& s) { convert<true>(s, 2); }
BENCHMARK(BM_Default_Week);
BENCHMARK(BM_Precision9_Week);
BENCHMARK(BM_Default_Utc);
BENCHMARK(BM_Precision9_Utc);
BENCHMARK(BM_Default_Gps);
BENCHMARK(BM_Precision9_Gps);

} // namespace

BENCHMARK_MAIN();
