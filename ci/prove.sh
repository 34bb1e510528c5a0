#!/usr/bin/env bash
# Checks beyond the test suite, run after it:
#   1. libFuzzer targets (reader, the three programs' dialogues, the conversions, the command line's
#      input readers and its batch runs, the table reader and runs of --column, the software extended precision against the x87), each for
#      a bounded time;
#   2. the whole project under AddressSanitizer and UndefinedBehaviorSanitizer, with its tests;
#   3. -O0 against -O2 and against the normal build: identical output of the four programs over
#      several hundred inputs, and the tests at -O0; and the same output from -O0 and -O2 builds with
#      the software extended precision (-DTIMECONV_SOFT_EXTENDED=ON);
#   4. the programs of the normal build under valgrind memcheck.
#
# Settings (environment): PROVE_JOBS (build and test parallelism, default: all cores),
# PROVE_FUZZ_SECONDS (per fuzz target, default 20), PROVE_FUZZ_SOFT_SECONDS (per fuzz target built
# again with the software extended precision, default 10), PROVE_NORMAL_BUILD (the build whose programs
# step 3 compares and valgrind runs, default build; for valgrind the -O2 build stands in when it
# has no programs),
# PROVE_SKIP (space-separated steps to leave out: fuzz asan opt valgrind).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

JOBS=${PROVE_JOBS:-$(nproc)}
FUZZ_SECONDS=${PROVE_FUZZ_SECONDS:-20}
FUZZ_SOFT_SECONDS=${PROVE_FUZZ_SOFT_SECONDS:-10}
NORMAL_BUILD=${PROVE_NORMAL_BUILD:-build}
SKIP=" ${PROVE_SKIP:-} "
PROGRAMS=(weekconv dateconv doyconv timeconv)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/timeconv-prove.XXXXXX")
trap '[ -n "${PROVE_KEEP:-}" ] || rm -rf "$WORK"' EXIT

step() { printf '\n==== prove: %s\n' "$*"; }
die() {
  printf '\nprove: FAILED: %s\n' "$*" >&2
  exit 1
}
wanted() { [[ $SKIP != *" $1 "* ]]; }

# ---------------------------------------------------------------------------------------------
# Tools a fresh machine may lack: clang with its libFuzzer runtime, valgrind.

fuzzer_toolchain_ok() {
  command -v clang++ >/dev/null || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$WORK/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$WORK/probe.cpp" -o "$WORK/probe" >/dev/null 2>&1
}

need=()
if wanted fuzz && ! fuzzer_toolchain_ok; then need+=(clang libclang-rt-14-dev); fi
if wanted valgrind && ! command -v valgrind >/dev/null; then need+=(valgrind); fi
if ((${#need[@]})); then
  step "installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" </dev/null
  if wanted fuzz; then fuzzer_toolchain_ok || die "clang cannot build a libFuzzer target even after installing"; fi
fi

# configure_and_build DIR [cmake options...]
configure_and_build() {
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >"$WORK/cmake-$dir.log" 2>&1 ||
    { cat "$WORK/cmake-$dir.log"; die "configuring $dir"; }
  cmake --build "$ROOT/$dir" -j "$JOBS" >"$WORK/build-$dir.log" 2>&1 ||
    { tail -n 60 "$WORK/build-$dir.log"; die "building $dir"; }
}

run_ctest() {
  local dir=$1
  ctest --test-dir "$ROOT/$dir" -j "$JOBS" --output-on-failure --no-tests=error --timeout 120 ||
    die "test suite in $dir"
}

# ---------------------------------------------------------------------------------------------
# 1. Fuzzing. Each target starts from its committed seeds plus what earlier runs here found, and
# writes any finding to build-fuzz/findings/.

FUZZ_TARGETS=(leap_table conversions weekconv dateconv doyconv inputs batch extended table)

# fuzz BUILD_DIR SECONDS TARGET...: each target for SECONDS, from its seeds and earlier findings.
fuzz() {
  local dir=$1 seconds=$2 target corpus findings
  shift 2
  findings=$ROOT/$dir/findings
  mkdir -p "$findings"
  for target in "$@"; do
    corpus=$ROOT/$dir/corpus/$target
    mkdir -p "$corpus"
    cp -n "$ROOT/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
    # The targets work in private directories under TMPDIR; keep those inside this run's scratch.
    mkdir -p "$WORK/fuzz-tmp"
    printf -- '-- %s: ' "$target"
    if ! TMPDIR=$WORK/fuzz-tmp "$ROOT/$dir/bin/fuzz_$target" -max_total_time="$seconds" \
      -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$corpus" >"$WORK/fuzz-$target.log" 2>&1; then
      echo "finding"
      grep -v -E '^#[0-9]+|^INFO:|^MS:|^\s*"' "$WORK/fuzz-$target.log" | tail -n 60
      die "fuzz target $target found a fault; the input is in $findings (replay: $dir/bin/fuzz_$target <file>)"
    fi
    grep -E '^stat::number_of_executed_units' "$WORK/fuzz-$target.log" | awk '{print $2 " runs, no finding"}'
  done
}

if wanted fuzz; then
  step "fuzzing, ${FUZZ_SECONDS}s per target"
  configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
    -DTIMECONV_BUILD_FUZZERS=ON -DTIMECONV_BUILD_TESTS=OFF
  fuzz build-fuzz "$FUZZ_SECONDS" "${FUZZ_TARGETS[@]}"
  # The same targets on the library built with the software extended precision (fuzz_extended
  # compares that type with the x87 whatever the library uses: not again).
  step "fuzzing with the software extended precision, ${FUZZ_SOFT_SECONDS}s per target"
  configure_and_build build-fuzz-soft -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++ \
    -DTIMECONV_BUILD_FUZZERS=ON -DTIMECONV_BUILD_TESTS=OFF -DTIMECONV_SOFT_EXTENDED=ON
  soft_targets=()
  for target in "${FUZZ_TARGETS[@]}"; do [ "$target" = extended ] || soft_targets+=("$target"); done
  fuzz build-fuzz-soft "$FUZZ_SOFT_SECONDS" "${soft_targets[@]}"
fi

# ---------------------------------------------------------------------------------------------
# 2. Sanitizers over the whole project and its test suite.

if wanted asan; then
  step "AddressSanitizer and UndefinedBehaviorSanitizer build and test suite (build-asan)"
  san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  configure_and_build build-asan -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g $san" \
    -DCMAKE_EXE_LINKER_FLAGS="$san"
  # Tests that configure a project of their own against this build's library (the installed
  # package's consumer) take the same instrumentation from the environment.
  CXXFLAGS="$san" LDFLAGS="$san" \
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build-asan
fi

# ---------------------------------------------------------------------------------------------
# 3. -O0 against -O2.

# The inputs typed into each program: ordinary values, midnights, whole minutes, both sides of
# every change of TAI-UTC, the drift years, weeks before the epoch, fields out of range, the edges
# of the supported range, and lines that do not scan.
STEP_DATES=(1961-01-01 1961-08-01 1962-01-01 1963-11-01 1964-01-01 1964-04-01 1964-09-01 1965-01-01
  1965-03-01 1965-07-01 1965-09-01 1966-01-01 1968-02-01 1972-01-01 1972-07-01 1973-01-01 1974-01-01
  1975-01-01 1976-01-01 1977-01-01 1978-01-01 1979-01-01 1980-01-01 1981-07-01 1982-07-01 1983-07-01
  1985-07-01 1988-01-01 1990-01-01 1991-01-01 1992-07-01 1993-07-01 1994-07-01 1996-01-01 1997-07-01
  1999-01-01)

weekconv_inputs() {
  local w s d days week rest off
  for w in -3000 -52 -1 0 1 990 1000 1042 2238 100000 77000000; do
    for s in 0 0.5 13 59.9995 73 86399.9999 432011 432012 432013 518412.5 604800 -1 -518401 1e7; do
      echo "$w/$s"
    done
  done
  # GPS times around each change of offset, on the GPS scale.
  for d in "${STEP_DATES[@]}"; do
    days=$((($(date -u -d "$d" +%s) - 315964800) / 86400))
    week=$((days >= 0 ? days / 7 : -((-days + 6) / 7)))
    rest=$((days - 7 * week))
    for off in -20 -1 0 0.5 10 11 12 13 14; do
      echo "$week/$(awk -v r="$rest" -v o="$off" 'BEGIN { printf "%.1f", r * 86400 + o }')"
    done
  done
  printf '%s\n' "" "abc" "1042" "1042/" "1042 /5" "/5" "2147483648/0" "-2147483649/0" "1042/nan" \
    "1042/inf" "1042/-inf" "1042/1e400" "99999999999999999999/1" "-349177/-129600" "-349177/-129600.001" \
    "76336536/302400" "76336536/302400.01" "1042/0x1p10" "  1042/  7.5e2 trailing"
}

dateconv_inputs() {
  local y d prev t
  for y in 0 1 1582 1900 1961 1972 1979 1980 1999 2000 2024 9999 100000 1464995; do
    for t in "01/01 00:00:00" "02/29 12:00:00" "03/01 00:01:00" "07/01 23:59:00" "12/31 23:59:59.9995"; do
      echo "$y/$t"
    done
  done
  for d in "${STEP_DATES[@]}"; do
    prev=$(date -u -d "$d - 1 day" +%Y/%m/%d)
    for t in 23:59:47 23:59:48 23:59:59 23:59:59.5 23:59:60; do echo "$prev $t"; done
    for t in 00:00:00 00:00:00.5 00:00:01 00:00:13 00:01:00; do echo "${d//-//} $t"; done
  done
  for y in 1961 1963 1965 1967 1969 1971; do echo "$y/05/17 08:13:27.125"; done
  printf '%s\n' "1999/02/30 25:70:75" "2000/13/1 0:0:0" "2000/0/1 0:0:0" "2000/-1/1 0:0:0" \
    "2000/1/0 0:0:0" "2000/1/32 0:0:0" "2000/1/1 24:00:00" "2000/1/1 -1:-1:-1" "2000/1/1 0:0:75" \
    "-4713/11/25 12:00:00" "-4713/11/25 11:59:59" "-4713/11/24 12:00:00" "1464996/5/18 12:00:00" \
    "1464996/5/18 12:00:01" "5851455/1/1 0:0:0" "2147483647/12/31 23:59:59" "2147483648/1/1 0:0:0" \
    "2000/1/1 0:0:nan" "2000/1/1 0:0:inf" "2000/1/1 12:00" "2000 /1/1 0:0:0" "" "x" \
    "2000/1/1 0:0:1e400" "0002/003/004 005:006:007.5"
}

doyconv_inputs() {
  local y d t
  for y in 0 1961 1972 1980 1999 2000 2024 100000; do
    for d in -1 0 1 59 60 182 365 366 400; do
      for t in 00:00:00 00:01:00 12:00:00 23:59:59.5 23:59:60; do echo "$y:$d:$t"; done
    done
  done
  printf '%s\n' "1999:185:12:30:15.25" "1999:066:25:70:75" "1999:1:-1:-1:-1" "-4713:329:12:00:00" \
    "-4713:329:11:59:59" "1464996:139:12:00:00" "1464996:139:12:00:01" "2147483647:1:0:0:0" \
    "1999:99999999999:0:0:0" "1999:1:0:0:nan" "1999:1:0:0:inf" "1999:1:2:3" "1999 :1:0:0:0" "" "x" \
    "1999:1:0:0:1e400"
}

# timeconv has no dialogue: standard input is its list of inputs, every notation.
timeconv_inputs() {
  local d s
  for d in "${STEP_DATES[@]}"; do
    s=$(date -u -d "$d" +%s)
    for off in -1.5 -1 -0.0005 0 0.0625 1; do
      echo "@$(awk -v s="$s" -v o="$off" 'BEGIN { printf "%.4f", s + o }')"
      echo "gps:$(awk -v s="$s" -v o="$off" 'BEGIN { printf "%.4f", s - 315964800 + o }')"
      echo "jd:$(awk -v s="$s" -v o="$off" 'BEGIN { printf "%.10f", 2440587.5 + (s + o) / 86400 }')"
      echo "tai:${d}T00:00:$(awk -v o="$off" 'BEGIN { printf "%07.4f", 30 + o }')"
    done
  done
  printf '%s\n' "gps:1482132618.0625" "gps:1482132618.00050000000001" "unix:1798011000.25" "mjd:61397.3125" \
    "gal:1426/286218" "bds:1094/286204" "gal:-1024/0" "bds:-1356/-14" "2450/286218" "2026-12-23T07:30:00Z" \
    "2026:357:07:30:00" "1482132618" "2450 286218" "x" "gps:" "jd:3.99999999" "jd:536800000" "gps:1e400" \
    "tai:2026-12-23T07:30:37Z" "@-400000000.0005" "mjd:0.000000005787037037"
}

PUBLISHED_TABLE=' 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S
 1999 JAN  1 =JD 2451179.5  TAI-UTC=  32.0       S + (MJD - 41317.) X 0.0      S
 2006 JAN  1 =JD 2453736.5  TAI-UTC=  33.0       S + (MJD - 41317.) X 0.0      S
 2009 JAN  1 =JD 2454832.5  TAI-UTC=  34.0       S + (MJD - 41317.) X 0.0      S
 2012 JUL  1 =JD 2456109.5  TAI-UTC=  35.0       S + (MJD - 41317.) X 0.0      S
 2015 JUL  1 =JD 2457204.5  TAI-UTC=  36.0       S + (MJD - 41317.) X 0.0      S
 2017 JAN  1 =JD 2457754.5  TAI-UTC=  37.0       S + (MJD - 41317.) X 0.0      S'

# Working directories: none without a table, one with the published table, one with a bad entry.
mkdir -p "$WORK/dir-none" "$WORK/dir-table" "$WORK/dir-bad"
printf '%s\n' "$PUBLISHED_TABLE" >"$WORK/dir-table/leapsec.dat"
printf 'a b c d 2441317.5 e 10\na b c d 2451179.5 e 32\na b c d 2457754.5 e thirty-seven\n' \
  >"$WORK/dir-bad/leapsec.dat"

for p in "${PROGRAMS[@]}"; do "${p}_inputs" >"$WORK/inputs-$p"; done

# transcript BIN_DIR OUT: every program on every input in every directory, with the exit status.
# Each input line is followed by one empty line, the return the missing-table notice waits for.
transcript() {
  local bin=$1 out=$2 p line dir rc
  : >"$out"
  for p in "${PROGRAMS[@]}"; do
    while IFS= read -r line; do
      for dir in none table bad; do
        printf '### %s [%s] %s\n' "$p" "$dir" "$line" >>"$out"
        rc=0
        # Standard error joins the transcript: the programs flush standard output before using it.
        (cd "$WORK/dir-$dir" && "$bin/$p" <<<"$line"$'\n' >>"$out" 2>&1) || rc=$?
        printf '\n### status %d\n' "$rc" >>"$out"
      done
    done <"$WORK/inputs-$p"
  done
}

if wanted opt; then
  step "-O0 and -O2 builds (build-o0 with tests, build-o2)"
  configure_and_build build-o0 -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O0
  configure_and_build build-o2 -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O2 -DTIMECONV_BUILD_TESTS=OFF
  run_ctest build-o0

  step "-O0 against -O2 over $(cat "$WORK"/inputs-* | wc -l) inputs x 3 working directories"
  transcript "$ROOT/build-o0/bin" "$WORK/o0.txt"
  transcript "$ROOT/build-o2/bin" "$WORK/o2.txt"
  if ! cmp -s "$WORK/o0.txt" "$WORK/o2.txt"; then
    diff -u "$WORK/o0.txt" "$WORK/o2.txt" | head -n 60 || true
    die "the -O0 and -O2 programs print different output"
  fi
  # Every run must have ended with its program's normal status or the refusal status.
  bad=$(awk '/^### (weekconv|dateconv|doyconv|timeconv) /{p=$2} /^### status /{s=$3; if (!(s == 2 || ((p == "weekconv" || p == "timeconv") && s == 0) || (p != "weekconv" && p != "timeconv" && s == 1))) print p, s}' \
    "$WORK/o2.txt" | sort | uniq -c)
  [ -z "$bad" ] || die "unexpected exit statuses: $bad"
  echo "identical: $(grep -c '^### status' "$WORK/o2.txt") runs, $(wc -c <"$WORK/o2.txt") bytes of output"
  # The programs as built normally (the packaged build type, with its hardening flags) print the
  # same bytes too.
  if [ -x "$ROOT/$NORMAL_BUILD/bin/weekconv" ]; then
    step "-O0 against the programs of $NORMAL_BUILD"
    transcript "$ROOT/$NORMAL_BUILD/bin" "$WORK/normal.txt"
    if ! cmp -s "$WORK/o0.txt" "$WORK/normal.txt"; then
      diff -u "$WORK/o0.txt" "$WORK/normal.txt" | head -n 60 || true
      die "the -O0 programs and those of $NORMAL_BUILD print different output"
    fi
    echo "identical: $(grep -c '^### status' "$WORK/normal.txt") runs"
  fi
  # The software extended precision prints the x87's bytes, unoptimised and optimised.
  step "-O0 and -O2 builds with the software extended precision (build-o0-soft, build-o2-soft)"
  configure_and_build build-o0-soft -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O0 -DTIMECONV_BUILD_TESTS=OFF \
    -DTIMECONV_SOFT_EXTENDED=ON
  configure_and_build build-o2-soft -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O2 -DTIMECONV_BUILD_TESTS=OFF \
    -DTIMECONV_SOFT_EXTENDED=ON
  for dir in build-o0-soft build-o2-soft; do
    "$ROOT/$dir/bin/weekconv" --version | grep -qx 'extended precision: software' ||
      die "$dir does not use the software extended precision"
    transcript "$ROOT/$dir/bin" "$WORK/$dir.txt"
    if ! cmp -s "$WORK/o0.txt" "$WORK/$dir.txt"; then
      diff -u "$WORK/o0.txt" "$WORK/$dir.txt" | head -n 60 || true
      die "the programs of $dir print other output than the x87 build at -O0"
    fi
    echo "$dir: identical to the x87 build, $(grep -c '^### status' "$WORK/$dir.txt") runs"
  done
fi

# ---------------------------------------------------------------------------------------------
# 4. valgrind memcheck on the programs as built normally.

if wanted valgrind; then
  bin=$ROOT/$NORMAL_BUILD/bin
  if [ ! -x "$bin/weekconv" ]; then
    [ -x "$ROOT/build-o2/bin/weekconv" ] ||
      configure_and_build build-o2 -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS=-O2 -DTIMECONV_BUILD_TESTS=OFF
    bin=$ROOT/build-o2/bin
  fi
  step "valgrind memcheck on the programs in ${bin#"$ROOT"/}"
  declare -A VG_INPUTS=(
    [weekconv]="1042/302400|990/432012|-52/-518401|abc|2147483648/0"
    [dateconv]="2000/01/01 12:00:00|1999/02/30 25:70:75|1998/12/31 23:59:59|2000/1/1|5851455/1/1 0:0:0"
    [doyconv]="1999:185:12:30:15.25|1999:400:00:00:00|1999:-1:00:00:00|x|1464996:139:12:00:01"
    [timeconv]="gps:1482132618.0625|@1798011000|jd:2461397.00000000578703703703|tai:2026-12-23T07:30:37|1482132618"
  )
  runs=0
  for p in "${PROGRAMS[@]}"; do
    IFS='|' read -r -a inputs <<<"${VG_INPUTS[$p]}"
    for line in "${inputs[@]}"; do
      for dir in none table bad; do
        # The exit status of valgrind's own finding (97) is one no program uses.
        rc=0
        (cd "$WORK/dir-$dir" && valgrind -q --tool=memcheck --error-exitcode=97 --leak-check=full \
          --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes \
          "$bin/$p" <<<"$line"$'\n' >/dev/null 2>"$WORK/vg.log") || rc=$?
        expected=0
        (cd "$WORK/dir-$dir" && "$bin/$p" <<<"$line"$'\n' >/dev/null 2>&1) || expected=$?
        if [ "$rc" -ne "$expected" ]; then
          cat "$WORK/vg.log"
          die "valgrind: $p on '$line' with table '$dir' ended with $rc, natively $expected"
        fi
        runs=$((runs + 1))
      done
    done
  done
  echo "clean: $runs runs"
fi

step "all checks passed"
