#!/usr/bin/env bash
# Instructions executed by a whole run of each program (dynamic loading, start-up, prompt, scan,
# table load or notice, conversions, result lines, exit), counted by valgrind's callgrind, beside
# bench/minimal_stdio.c, which makes the same standard I/O calls and nothing else.
#
#   bench/callgrind.sh [BIN_DIR]     default BIN_DIR: build-bench/bin, built (Release) when missing
#
# Prints one line per program and working directory (with the shipped "leapsec.dat", and without
# one, where the program shows its notice and reads the return), and exits 1 if a run takes more
# than MAX_RATIO (default 1.15) times the instructions of the minimal program.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
MAX_RATIO=${MAX_RATIO:-1.15}

command -v valgrind >/dev/null || { echo "callgrind.sh: valgrind is not installed" >&2; exit 2; }

BIN=${1:-}
if [ -z "$BIN" ]; then
  BIN=$ROOT/build-bench/bin
  if [ ! -x "$BIN/weekconv" ]; then
    cmake -S "$ROOT" -B "$ROOT/build-bench" -DCMAKE_BUILD_TYPE=Release -DTIMECONV_BUILD_TESTS=OFF >/dev/null
    cmake --build "$ROOT/build-bench" -j "$(nproc)" --target weekconv dateconv doyconv >/dev/null
  fi
fi
BIN=$(cd "$BIN" && pwd)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/timeconv-callgrind.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/minimal_stdio" "$ROOT/bench/minimal_stdio.c"
mkdir -p "$WORK/with-table" "$WORK/without-table"
cp "$ROOT/data/leapsec.dat" "$WORK/with-table/leapsec.dat"

declare -A INPUT=([weekconv]="1042/302400" [dateconv]="2000/01/01 12:00:00" [doyconv]="1999:185:12:30:15.25")

# instructions DIR INPUT COMMAND...: total instructions of one run of COMMAND in DIR.
instructions() {
  local dir=$1 input=$2
  shift 2
  local count
  # The programs' own exit statuses (1 for two of them) are not failures here.
  count=$( (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <<<"$input"$'\n' \
    2>&1 >/dev/null || true) | awk '/Collected :/ { print $NF }')
  [ -n "$count" ] || { echo "callgrind.sh: no count for $*" >&2; exit 2; }
  echo "$count"
}

status=0
printf '%-9s %-14s %12s %12s %7s\n' program table instructions minimal ratio
for program in weekconv dateconv doyconv; do
  for dir in with-table without-table; do
    ours=$(instructions "$WORK/$dir" "${INPUT[$program]}" "$BIN/$program")
    floor=$(instructions "$WORK/$dir" "${INPUT[$program]}" "$WORK/minimal_stdio" "$program")
    ratio=$(awk -v a="$ours" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')
    printf '%-9s %-14s %12d %12d %7s\n' "$program" "$dir" "$ours" "$floor" "$ratio"
    if awk -v r="$ratio" -v m="$MAX_RATIO" 'BEGIN { exit !(r > m) }'; then status=1; fi
  done
done
[ "$status" -eq 0 ] || echo "callgrind.sh: a run exceeds $MAX_RATIO times the minimal program" >&2
exit "$status"
