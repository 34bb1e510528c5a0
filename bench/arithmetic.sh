#!/usr/bin/env bash
# The software extended precision beside the x87 path, on this machine:
#   1. erfa_compare and erfa_compare_soft (the same conversions on the library built with the x87 and
#      with the software type, beside ERFA): ns per conversion and the ratios software / x87 and
#      software / ERFA, with the shipped table; the medians of RUNS alternating runs of the two;
#   2. batch runs, `PROG --format csv - < in > out`, of each program built with the x87 and with the
#      software type (TIMECONV_SOFT_EXTENDED=ON) on the same COUNT random instants (bench/batch_input.c):
#      ns per line and the ratio software / x87; both must write the same bytes.
#
#   bench/arithmetic.sh       builds build-bench (with the benchmarks) and build-bench-soft when missing
#
# Environment: COUNT (default 1000000), RUNS (default 3), CPU (the core every run is pinned to with
# taskset; default the last one). A benchmark, not a test: it reports and exits 0 unless a run fails
# or the two builds print different results.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
ROOT=$PWD
COUNT=${COUNT:-1000000}
RUNS=${RUNS:-3}
PROGRAMS=(weekconv dateconv doyconv)

X87=$ROOT/build-bench
SOFT=$ROOT/build-bench-soft
if [ ! -x "$X87/bin/erfa_compare_soft" ]; then
  cmake -S "$ROOT" -B "$X87" -DCMAKE_BUILD_TYPE=Release -DTIMECONV_BUILD_BENCHMARKS=ON >/dev/null
  cmake --build "$X87" -j 8 --target erfa_compare erfa_compare_soft "${PROGRAMS[@]}" >/dev/null
fi
if [ ! -x "$SOFT/bin/weekconv" ]; then
  cmake -S "$ROOT" -B "$SOFT" -DCMAKE_BUILD_TYPE=Release -DTIMECONV_SOFT_EXTENDED=ON -DTIMECONV_BUILD_TESTS=OFF >/dev/null
  cmake --build "$SOFT" -j 8 --target "${PROGRAMS[@]}" >/dev/null
fi
"$SOFT/bin/weekconv" --version | grep -qx 'extended precision: software' ||
  { echo "arithmetic.sh: $SOFT does not use the software extended precision" >&2; exit 2; }

. "$ROOT/bench/bench_common.sh"
bench_scratch arithmetic


echo "== erfa_compare: x87 and software, shipped table, core $CPU, median of $RUNS runs each"
# rows FILE: "conversion timelib_ns erfa_ns" of the first (shipped table) section.
rows() { awk '/^conversion/ { n++; next } n == 1 && NF == 5 { print $1, $2, $3 }' "$1"; }
for r in $(seq "$RUNS"); do
  "${PIN[@]}" "$X87/bin/erfa_compare" >"$WORK/x87.$r" || [ $? -eq 1 ]
  "${PIN[@]}" "$X87/bin/erfa_compare_soft" >"$WORK/soft.$r" || [ $? -eq 1 ]
done
printf '%-14s %9s %9s %9s %14s %15s\n' conversion x87 software ERFA software/x87 software/ERFA
for conversion in $(rows "$WORK/x87.1" | cut -d' ' -f1); do
  x87=$(for r in $(seq "$RUNS"); do rows "$WORK/x87.$r"; done | awk -v c="$conversion" '$1 == c { print $2 }' | median)
  soft=$(for r in $(seq "$RUNS"); do rows "$WORK/soft.$r"; done | awk -v c="$conversion" '$1 == c { print $2 }' | median)
  erfa=$(for r in $(seq "$RUNS"); do rows "$WORK/soft.$r"; rows "$WORK/x87.$r"; done |
    awk -v c="$conversion" '$1 == c { print $3 }' | median)
  awk -v c="$conversion" -v x="$x87" -v s="$soft" -v e="$erfa" \
    'BEGIN { printf "%-14s %9.1f %9.1f %9.1f %14.2f %15.2f\n", c, x, s, e, s / x, s / e }'
done

echo
echo "== batch runs: $COUNT instants, core $CPU, median of $RUNS alternating runs each"
cc -O2 -o "$WORK/batch_input" "$ROOT/bench/batch_input.c"
"$WORK/batch_input" "$WORK" "$COUNT" 1980
seconds() { # seconds IN OUT COMMAND...
  local in=$1 out=$2 start end
  shift 2
  start=$(now)
  "${PIN[@]}" "$@" --format csv - <"$in" >"$out" || { echo "arithmetic.sh: $* failed" >&2; exit 2; }
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
printf '%-9s %12s %12s %14s\n' program x87_ns/line soft_ns/line software/x87
status=0
for program in "${PROGRAMS[@]}"; do
  in=$WORK/$program.in
  x=() s=()
  for _ in $(seq "$RUNS"); do
    x+=("$(seconds "$in" "$WORK/x87.out" "$X87/bin/$program")")
    s+=("$(seconds "$in" "$WORK/soft.out" "$SOFT/bin/$program")")
  done
  if ! cmp -s "$WORK/x87.out" "$WORK/soft.out"; then
    echo "arithmetic.sh: $program: the software build writes other bytes than the x87 build" >&2
    status=1
  fi
  xs=$(printf '%s\n' "${x[@]}" | median)
  ss=$(printf '%s\n' "${s[@]}" | median)
  awk -v p="$program" -v x="$xs" -v s="$ss" -v n="$COUNT" \
    'BEGIN { printf "%-9s %12.0f %12.0f %14.2f\n", p, x * 1e9 / n, s * 1e9 / n, s / x }'
done
exit $status
