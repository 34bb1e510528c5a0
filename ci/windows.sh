#!/usr/bin/env bash
# The Windows job of .ci/run: the cross build with mingw-w64 (build-win), its unit and arithmetic
# suites under wine, the zip, and the native build's end-to-end suite (build/, from the README's test
# command) pointed at the .exe files through wine. Wine runs in a fresh prefix of its own, with one
# wineserver kept for the whole job: each program then starts in a fraction of a second, and no
# wineserver started by a program under test holds its pipes open.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -x build/bin/e2e_tests ]; then
  echo "windows.sh: build/ has no end-to-end suite; run the README's test command first" >&2
  exit 1
fi
jobs=$(nproc)
start=$SECONDS
WINEPREFIX=$(mktemp -d /tmp/timeconv-wine-XXXXXX)
export WINEPREFIX WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wineserver -p # before wineboot, which would otherwise start one that stops a few seconds after the last program
wineboot -i >/dev/null 2>&1
echo "== windows: a fresh wine prefix in $((SECONDS - start)) s"

echo "== windows: the cross build (build-win)"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
  -DTIMECONV_BUILD_TESTS=ON -DTIMECONV_BUILD_PYTHON=OFF -DTIMECONV_BUILD_WEB=OFF >build-win.log
grep -q "Extended precision: x87" build-win.log || { cat build-win.log; echo "windows.sh: the Windows build is not on the x87 path" >&2; exit 1; }
rm -f build-win.log
cmake --build build-win -j"$jobs"

echo "== windows: the unit and arithmetic suites under wine"
t=$SECONDS
# A test under wine is run once more when it fails: now and then, on a loaded machine, a wine
# process ends at its start with no output at all (seen in 2 of some 20 runs, each time on a
# different test that passed on every rerun). A fault of the programs fails both runs.
ctest --test-dir build-win --output-on-failure -j"$jobs" --repeat until-pass:2
echo "== windows: unit and arithmetic suites in $((SECONDS - t)) s"

echo "== windows: the zip"
(cd build-win && rm -f timeconv-*-win64.zip && cpack -G ZIP >/dev/null)
version=$(sed -n 's/^project(timeconv VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build-win/timeconv-$version-win64.zip
listed=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(n for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/"))))' "$zip")
expected=$(printf "timeconv-$version-win64/%s\n" LICENSE README.txt bin/dateconv.exe bin/doyconv.exe \
  bin/timeconv.exe bin/weekconv.exe share/timeconv/leapsec.dat | sort)
if [ "$listed" != "$expected" ]; then
  printf 'windows.sh: %s holds\n%s\nnot\n%s\n' "$zip" "$listed" "$expected" >&2
  exit 1
fi

echo "== windows: the programs' bytes against Linux's"
# Whether PROGRAM.exe ARGS... prints under wine what build/bin/PROGRAM printed into linux.out.
same_as_linux() {
  local program=$1
  shift
  wine "build-win/bin/$program.exe" "$@" >"$WINEPREFIX/windows.out" 2>&1 || true
  cmp -s "$WINEPREFIX/windows.out" "$WINEPREFIX/linux.out"
}
for args in "weekconv 2450/286218" "dateconv --format=json 2026/12/23 07:30:00" "doyconv --format=csv 2026:357:07:30:00" \
  "timeconv gps:1482132618.5"; do
  set -- $args
  program=$1
  shift
  # Run once more when they differ, for wine's process that now and then ends at its start with no
  # output (as the suites under wine above); a difference of the programs differs both times.
  "build/bin/$program" "$@" >"$WINEPREFIX/linux.out" 2>&1 || true
  if ! same_as_linux "$program" "$@" && ! same_as_linux "$program" "$@"; then
    echo "windows.sh: $program.exe $* does not print what $program prints on Linux" >&2
    diff "$WINEPREFIX/windows.out" "$WINEPREFIX/linux.out" >&2 || true
    exit 1
  fi
done

echo "== windows: the end-to-end suite of build/ through wine"
t=$SECONDS
TIMECONV_TEST_WINDOWS_PROGRAMS=$PWD/build-win/bin ctest --test-dir build -L e2e --output-on-failure -j"$jobs" \
  --repeat until-pass:2
echo "== windows: end-to-end suite under wine in $((SECONDS - t)) s; the whole Windows job in $((SECONDS - start)) s"
