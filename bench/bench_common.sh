# What the benchmark scripts share, sourced by them: the core their runs are pinned to, a scratch
# folder removed on exit, the wall clock and the median and ratio of timings.

# Sets CPU (the environment's, else the last core) and PIN, the command prefix that pins a run to
# it with taskset (empty, CPU "none", without taskset).
if command -v taskset >/dev/null; then
  CPU=${CPU:-$(($(nproc) - 1))}
  PIN=(taskset -c "$CPU")
else
  CPU=none
  PIN=()
fi

# bench_scratch NAME: a fresh folder in WORK, removed when the script exits.
bench_scratch() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/timeconv-$1.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
}

now() { if [ -n "${EPOCHREALTIME:-}" ]; then echo "$EPOCHREALTIME"; else date +%s.%N; fi; }
# The median of numbers given one a line or separated by blanks.
median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
