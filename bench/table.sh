#!/usr/bin/env bash
# Wall time of a table run, `timeconv --from gps --column gps_time table.csv`, over a CSV of COUNT
# (default 1,000,000) rows of 6 columns (a row number, GPS seconds with 3 decimals from 1980 to
# 2030, latitude, longitude, altitude, speed), beside
#   (a) the same instants through the batch, `timeconv --from gps --format csv - < instants`, and
#   (b) bench/pandas_table.py, the same job with pandas and astropy (Debian's python3-pandas and
#       python3-astropy),
# whole runs from start to exit. The script checks that the three give the same UTC on every line,
# and that the table run's output is pandas' byte for byte.
#
#   bench/table.sh [BIN_DIR]     default BIN_DIR: build/bin, built (Release) when missing
#
# Environment: COUNT (rows), RUNS (default 3: the median is shown), SEED, CPU (the core every run is
# pinned to with taskset; default the last one), PYTHON (an interpreter with pandas and astropy;
# default /usr/bin/python3). Exit status 1 when the outputs disagree or a goal is missed: the table
# run within 1.3 times the batch and at least 20 times faster than pandas and astropy.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
ROOT=$PWD
COUNT=${COUNT:-1000000}
RUNS=${RUNS:-3}
SEED=${SEED:-1980}
PY=${PYTHON:-/usr/bin/python3}

BIN=${1:-}
if [ -z "$BIN" ]; then
  BIN=$ROOT/build/bin
  if [ ! -x "$BIN/timeconv" ]; then
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$ROOT/build" -j 8 --target timeconv >/dev/null
  fi
fi
BIN=$(cd "$BIN" && pwd)

. "$ROOT/bench/bench_common.sh"

bench_scratch table

# The table and its GPS seconds alone, one a line.
awk -v n="$COUNT" -v seed="$SEED" 'BEGIN {
  srand(seed)
  print "id,gps_time,lat,lon,alt,speed" > "'"$WORK"'/table.csv"
  for (i = 0; i < n; i++) {
    t = sprintf("%d.%03d", int(rand() * 1577836800), int(rand() * 1000))
    printf "%d,%s,%.6f,%.6f,%.2f,%.3f\n", i, t, rand() * 180 - 90, rand() * 360 - 180, rand() * 5000, rand() * 50 > "'"$WORK"'/table.csv"
    print t > "'"$WORK"'/instants.txt"
  }
}'


# seconds OUT COMMAND...: wall time of one run of COMMAND (standard input from $IN) to OUT, in seconds.
seconds() {
  local out=$1 start end
  shift
  start=$(now)
  "${PIN[@]}" "$@" <"$IN" >"$out" || { echo "table.sh: $* failed (exit $?)" >&2; return 2; }
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
per_row() { awk -v s="$1" -v n="$COUNT" 'BEGIN { printf "%.0f", s * 1e9 / n }'; }

have_pandas=yes
"$PY" -c 'import pandas, astropy.time' 2>/dev/null || have_pandas=no

ours=() batch=() theirs=()
for _ in $(seq "$RUNS"); do
  IN=/dev/null
  ours+=("$(seconds "$WORK/ours.csv" "$BIN/timeconv" --from gps --column gps_time "$WORK/table.csv")") || exit 2
  IN=$WORK/instants.txt
  batch+=("$(seconds "$WORK/batch.csv" "$BIN/timeconv" --from gps --format csv -)") || exit 2
  if [ "$have_pandas" = yes ]; then
    IN=/dev/null
    theirs+=("$(seconds "$WORK/pandas.csv" "$PY" "$ROOT/bench/pandas_table.py" "$WORK/table.csv" gps_time)") || exit 2
  fi
done

status=0
# The UTC of every row: the table run's third column, the batch's fourth field.
cut -d, -f3 "$WORK/ours.csv" | tail -n +2 >"$WORK/ours.utc"
cut -d, -f4 "$WORK/batch.csv" | tail -n +2 >"$WORK/batch.utc"
if ! cmp -s "$WORK/ours.utc" "$WORK/batch.utc"; then
  echo "table.sh: the table run and the batch give other UTC ($(cmp "$WORK/ours.utc" "$WORK/batch.utc" 2>&1 | head -n 1))" >&2
  status=1
fi
# The table run with its utc column taken out again is the input.
if ! cut -d, -f1,2,4- "$WORK/ours.csv" | cmp -s - "$WORK/table.csv"; then
  echo "table.sh: the table run's output without its utc column is not the input" >&2
  status=1
fi

ours_s=$(echo "${ours[*]}" | median)
batch_s=$(echo "${batch[*]}" | median)
echo "$COUNT rows of 6 columns, median of $RUNS runs, core $CPU, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //')"
printf '%-58s %8s %8s\n' run seconds ns/row
printf '%-58s %8.3f %8s\n' "timeconv --from gps --column gps_time table.csv" "$ours_s" "$(per_row "$ours_s")"
printf '%-58s %8.3f %8s\n' "(a) timeconv --from gps --format csv - < instants" "$batch_s" "$(per_row "$batch_s")"
r=$(ratio "$ours_s" "$batch_s")
echo "table run / batch: $r (goal: 1.3 or less)"
awk -v r="$r" 'BEGIN { exit !(r > 1.3) }' && status=1
if [ "$have_pandas" = yes ]; then
  theirs_s=$(echo "${theirs[*]}" | median)
  versions=$("$PY" -c 'import pandas, astropy; print("pandas %s, astropy %s" % (pandas.__version__, astropy.__version__))')
  printf '%-58s %8.3f %8s\n' "(b) pandas_table.py ($versions)" "$theirs_s" "$(per_row "$theirs_s")"
  if ! cmp -s "$WORK/ours.csv" "$WORK/pandas.csv"; then
    echo "table.sh: pandas and astropy wrote another table ($(cmp "$WORK/ours.csv" "$WORK/pandas.csv" 2>&1 | head -n 1))" >&2
    status=1
  else
    echo "pandas and astropy wrote the same table, byte for byte"
  fi
  r=$(ratio "$theirs_s" "$ours_s")
  echo "pandas and astropy / table run: $r (goal: 20 or more)"
  awk -v r="$r" 'BEGIN { exit !(r < 20) }' && status=1
else
  echo "table.sh: $PY lacks pandas or astropy (Debian: python3-pandas, python3-astropy): (b) is skipped"
fi
exit "$status"
