#!/usr/bin/env bash
# --precision 9 beside the default, in one run: one conversion (bench/precision_bench.cpp: an input
# read, every notation worked out, every field written) and one batch line (`PROG --format csv -`
# over COUNT inputs of bench/batch_input.c with nine decimals, whole runs of the programs), with
# the ratios. Goals: at most 1.5 per conversion and 1.3 per batch line.
#
#   bench/precision.sh [BUILD_DIR]     default BUILD_DIR: build-bench, configured with
#                                      -DTIMECONV_BUILD_BENCHMARKS=ON (Release) and built when missing
#
# Environment: COUNT (default 1000000), RUNS (default 3: the median is shown), CPU (the core the
# runs are pinned to; default the last one).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${1:-$ROOT/build-bench}
COUNT=${COUNT:-1000000}
RUNS=${RUNS:-3}
PROGRAMS=(weekconv dateconv doyconv)
if [ ! -x "$BUILD/bin/precision_bench" ]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTIMECONV_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$BUILD" -j 8 --target precision_bench "${PROGRAMS[@]}" >/dev/null
fi
CPU=${CPU:-$(($(nproc) - 1))}
PIN=()
command -v taskset >/dev/null && PIN=(taskset -c "$CPU")

echo "one conversion (ns; median of $RUNS repetitions):"
"${PIN[@]}" "$BUILD/bin/precision_bench" --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ {
    name = $1; gsub(/"|_median/, "", name); split(name, p, "_"); t[p[2] "_" p[3]] = $3; which[p[3]] = 1 }
  END { for (w in which) printf "  %-5s default %6.0f  precision 9 %6.0f  ratio %.2f\n", w,
        t["Default_" w], t["Precision9_" w], t["Precision9_" w] / t["Default_" w] }'

WORK=$(mktemp -d "${TMPDIR:-/tmp}/timeconv-precision.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/batch_input" "$ROOT/bench/batch_input.c"
"$WORK/batch_input" "$WORK" "$COUNT" 1980
now() { if [ -n "${EPOCHREALTIME:-}" ]; then echo "$EPOCHREALTIME"; else date +%s.%N; fi; }
seconds() { # IN COMMAND...
  local in=$1 start end
  shift
  start=$(now)
  "${PIN[@]}" "$@" <"$in" >"$WORK/out"
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "one batch line ($COUNT lines with nine decimals; ns a line, median of $RUNS runs):"
for program in "${PROGRAMS[@]}"; do
  sed 's/$/123456/' "$WORK/$program.in" >"$WORK/$program.in9" # .sss to .sssssssss
  plain=() exact=()
  for _ in $(seq "$RUNS"); do
    plain+=("$(seconds "$WORK/$program.in9" "$BUILD/bin/$program" --format csv -)")
    exact+=("$(seconds "$WORK/$program.in9" "$BUILD/bin/$program" --precision 9 --format csv -)")
  done
  p=$(echo "${plain[*]}" | median)
  e=$(echo "${exact[*]}" | median)
  awk -v p="$p" -v e="$e" -v n="$COUNT" -v name="$program" \
    'BEGIN { printf "  %-9s default %6.0f  precision 9 %6.0f  ratio %.2f\n", name, p * 1e9 / n, e * 1e9 / n, e / p }'
done
