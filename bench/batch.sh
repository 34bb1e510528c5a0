#!/usr/bin/env bash
# Wall time of a batch run of each program, `PROG --format csv - < in > out`, over COUNT (default
# 1,000,000) random instants from 1980 to 2030, beside bench/batch_floor.c, which reads the same
# lines and writes as many bytes with no conversion (the floor: getline and fwrite a line, as a
# plain C program does it; the raw floor: large read(2) and write(2) blocks split by memchr, the
# least any program can do), and beside the same timestamps taken to GPS
# week and seconds with astropy (bench/astropy_gps.py; Debian's python3-astropy), whole runs from
# start to exit on both sides.
#
#   bench/batch.sh [BIN_DIR]     default BIN_DIR: build/bin, built (Release) when missing
#
# Environment: COUNT (instants), RUNS (default 3: the median is shown), SEED (of the instants),
# CPU (the core every run is pinned to with taskset; default the last one), PYTHON (an interpreter
# with astropy; default the first of python3 on PATH and /usr/bin/python3 that has it),
# MAX_RATIO (default 3).
#
# The runs of a program and of its floor, and those of astropy and of dateconv on astropy's input,
# alternate. The script checks that the GPS week and seconds columns of every program and of astropy
# agree, line by line. Exit status 1 when they do not, when a program takes more than MAX_RATIO
# times its (stdio) floor, or when it is not faster than astropy; 0 otherwise, and also, with a notice, when
# the programs have no batch mode or astropy is missing (that part is skipped).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
ROOT=$PWD
COUNT=${COUNT:-1000000}
RUNS=${RUNS:-3}
SEED=${SEED:-1980}
MAX_RATIO=${MAX_RATIO:-3}
PROGRAMS=(weekconv dateconv doyconv)

BIN=${1:-}
if [ -z "$BIN" ]; then
  BIN=$ROOT/build/bin
  if [ ! -x "$BIN/weekconv" ] || [ ! -x "$BIN/dateconv" ] || [ ! -x "$BIN/doyconv" ]; then
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$ROOT/build" -j 8 --target "${PROGRAMS[@]}" >/dev/null
  fi
fi
BIN=$(cd "$BIN" && pwd)

# The batch mode: one input on standard input, a csv header first.
declare -A PROBE=([weekconv]="1042/302400" [dateconv]="2000/01/01 12:00:00" [doyconv]="1999:185:12:30:15.25")
for program in "${PROGRAMS[@]}"; do
  probe=$(printf '%s\n' "${PROBE[$program]}" | timeout 10 "$BIN/$program" --format csv - 2>/dev/null | head -c 100 || true)
  case $probe in
    input,gps_week,*) ;;
    *) echo "batch.sh: $BIN/$program has no batch mode (--format csv -) yet: nothing measured"
       exit 0 ;;
  esac
done

. "$ROOT/bench/bench_common.sh"

bench_scratch batch
cc -O2 -o "$WORK/batch_floor" "$ROOT/bench/batch_floor.c"
cc -O2 -o "$WORK/batch_input" "$ROOT/bench/batch_input.c"
"$WORK/batch_input" "$WORK" "$COUNT" "$SEED"


# seconds IN COMMAND...: wall time of one run of COMMAND from IN to $WORK/out, in seconds.
seconds() {
  local in=$1 start end
  shift
  rm -f "$WORK/out"
  start=$(now)
  "${PIN[@]}" "$@" <"$in" >"$WORK/out" || { echo "batch.sh: $* < $in failed (exit $?)" >&2; return 2; }
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

per_line() { awk -v s="$1" -v n="$COUNT" 'BEGIN { printf "%.0f", s * 1e9 / n }'; }

# columns23 FILE: the gps_week and gps_seconds columns of a csv output, without its header.
columns23() { tail -n +2 "$1" | cut -d, -f2,3; }

# difference NAME GOT IN: 0 when GOT (week,seconds lines) matches the instants; else says where not.
difference() {
  local line
  line=$(cmp "$2" "$WORK/expected" 2>/dev/null | sed -n 's/.* line \([0-9]*\).*/\1/p')
  if [ -z "$line" ] && cmp -s "$2" "$WORK/expected"; then return 0; fi
  [ -n "$line" ] || line=$(($(wc -l <"$2") + 1))
  echo "batch.sh: $1: line $line: \"$(sed -n "${line}p" "$3")\" gives week,seconds \"$(sed -n "${line}p" "$2")\"," \
       "expected \"$(sed -n "${line}p" "$WORK/expected")\"" >&2
  return 1
}

status=0
slow=()
echo "$COUNT instants, median of $RUNS runs, core $CPU, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //')"
printf '%-9s %12s %8s %11s %6s %9s %6s\n' program output_bytes ns/line stdio_floor ratio raw_floor ratio
tr / , <"$WORK/weekconv.in" >"$WORK/expected"
for program in "${PROGRAMS[@]}"; do
  in=$WORK/$program.in
  # One run first: the output's size for the floor, and its week and seconds for the check.
  "${PIN[@]}" "$BIN/$program" --format csv - <"$in" >"$WORK/out" ||
    { echo "batch.sh: $program --format csv - exited with $? on the instants" >&2; exit 2; }
  bytes=$(wc -c <"$WORK/out")
  header=$(head -n 1 "$WORK/out" | wc -c)
  rows=$(($(wc -l <"$WORK/out") - 1))
  if [ "$rows" -ne "$COUNT" ]; then
    echo "batch.sh: $program wrote $rows rows for $COUNT inputs" >&2
    exit 2
  fi
  columns23 "$WORK/out" >"$WORK/got"
  if ! difference "$program" "$WORK/got" "$WORK/$program.in"; then status=1; fi
  ours=() floor=() raw=()
  for _ in $(seq "$RUNS"); do
    t=$(seconds "$in" "$BIN/$program" --format csv -) || exit 2
    ours+=("$t")
    t=$(seconds "$in" "$WORK/batch_floor" --stdio "$((bytes - header))/$COUNT" "$header") || exit 2
    floor+=("$t")
    [ "$(wc -c <"$WORK/out")" -eq "$bytes" ] || { echo "batch.sh: the stdio floor wrote other than $bytes bytes" >&2; exit 2; }
    t=$(seconds "$in" "$WORK/batch_floor" "$((bytes - header))/$COUNT" "$header") || exit 2
    raw+=("$t")
    [ "$(wc -c <"$WORK/out")" -eq "$bytes" ] || { echo "batch.sh: the floor wrote other than $bytes bytes" >&2; exit 2; }
  done
  ours_s=$(echo "${ours[*]}" | median)
  floor_s=$(echo "${floor[*]}" | median)
  raw_s=$(echo "${raw[*]}" | median)
  r=$(ratio "$ours_s" "$floor_s")
  printf '%-9s %12d %8s %11s %6s %9s %6s\n' "$program" "$bytes" "$(per_line "$ours_s")" "$(per_line "$floor_s")" "$r" \
    "$(per_line "$raw_s")" "$(ratio "$ours_s" "$raw_s")"
  if awk -v r="$r" -v m="$MAX_RATIO" 'BEGIN { exit !(r > m) }'; then
    slow+=("$program")
    status=1
  fi
done
[ "${#slow[@]}" -eq 0 ] || echo "batch.sh: more than $MAX_RATIO times the floor: ${slow[*]}" >&2

# timeconv on the same instants in three notations, beside the program that reads the notation
# nearest to each (weekconv for GPS seconds and POSIX seconds, dateconv for ISO 8601); the goal is
# 1.1 times their cost per line or less.
declare -A BESIDE=([gps]=weekconv [unix]=weekconv [iso]=dateconv)
declare -A BESIDE_IN=([gps]=weekconv.in [unix]=weekconv.in [iso]=dateconv.in)
if [ -x "$BIN/timeconv" ]; then
  echo
  printf '%-24s %8s %-20s %8s %6s\n' "timeconv --format csv -" ns/line beside ns/line ratio
  for notation in gps unix iso; do
    in=$WORK/$notation.in
    "${PIN[@]}" "$BIN/timeconv" --format csv - <"$in" >"$WORK/out" ||
      { echo "batch.sh: timeconv --format csv - exited with $? on the $notation instants" >&2; exit 2; }
    columns23 "$WORK/out" >"$WORK/got"
    expected=$WORK/expected
    [ "$notation" = unix ] && expected=$WORK/unix.expected
    if ! cmp -s "$WORK/got" "$expected"; then
      echo "batch.sh: timeconv on $notation: the week and seconds differ from the instants" \
           "($(cmp "$WORK/got" "$expected" 2>&1 | head -n 1))" >&2
      status=1
    fi
    ours=() theirs=()
    for _ in $(seq "$RUNS"); do
      t=$(seconds "$in" "$BIN/timeconv" --format csv -) || exit 2
      ours+=("$t")
      t=$(seconds "$WORK/${BESIDE_IN[$notation]}" "$BIN/${BESIDE[$notation]}" --format csv -) || exit 2
      theirs+=("$t")
    done
    ours_s=$(echo "${ours[*]}" | median)
    theirs_s=$(echo "${theirs[*]}" | median)
    printf '%-24s %8s %-20s %8s %6s\n' "$notation" "$(per_line "$ours_s")" "${BESIDE[$notation]} (${BESIDE_IN[$notation]%.in})" \
      "$(per_line "$theirs_s")" "$(ratio "$ours_s" "$theirs_s")"
  done
fi

# astropy on the same timestamps in ISO 8601, beside dateconv on that very file.
PY=${PYTHON:-}
if [ -z "$PY" ]; then
  for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import astropy.time' 2>/dev/null; then
      PY=$candidate
      break
    fi
  done
fi
if [ -z "$PY" ]; then
  echo "batch.sh: astropy is not installed (Debian: python3-astropy): the comparison with it is skipped"
  exit "$status"
fi
in=$WORK/iso.in
"${PIN[@]}" "$PY" "$ROOT/bench/astropy_gps.py" "$in" >"$WORK/astropy.out" ||
  { echo "batch.sh: bench/astropy_gps.py exited with $?" >&2; exit 2; }
"${PIN[@]}" "$BIN/dateconv" --format csv - <"$in" >"$WORK/out" ||
  { echo "batch.sh: dateconv --format csv - exited with $? on the ISO timestamps" >&2; exit 2; }
columns23 "$WORK/out" >"$WORK/got"
agree=yes
difference astropy "$WORK/astropy.out" "$in" || agree=no
difference "dateconv (ISO input)" "$WORK/got" "$in" || agree=no
ours=() theirs=()
for _ in $(seq "$RUNS"); do
  t=$(seconds "$in" "$PY" "$ROOT/bench/astropy_gps.py") || exit 2
  theirs+=("$t")
  t=$(seconds "$in" "$BIN/dateconv" --format csv -) || exit 2
  ours+=("$t")
done
ours_s=$(echo "${ours[*]}" | median)
theirs_s=$(echo "${theirs[*]}" | median)
r=$(ratio "$ours_s" "$theirs_s")
astropy_version=$("$PY" -c 'import astropy; print(astropy.__version__)')
echo
echo "ISO 8601 UTC in, GPS week and seconds out, whole runs:"
printf '%-38s %7.3f s\n' "astropy $astropy_version (week,seconds)" "$theirs_s" "dateconv --format csv - (all fields)" "$ours_s"
echo "ratio dateconv/astropy: $r; astropy's and dateconv's week and seconds agree with the instants on every line: $agree"
[ "$agree" = yes ] || status=1
if awk -v r="$r" 'BEGIN { exit !(r >= 1) }'; then
  echo "batch.sh: dateconv is not faster than astropy" >&2
  status=1
fi
exit "$status"
