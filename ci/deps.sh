#!/usr/bin/env bash
# Makes sure a Debian machine has what the test suite needs, before the README's test command
# configures the build:
#   bash ci/deps.sh        the build tools and what the tests run: cmake, g++, make, libgtest-dev,
#                          dpkg-dev, file, groff-base, man-db, python3; for the Python package Debian's
#                          /usr/bin/python3 with python3-dev, pybind11-dev, python3-pybind11,
#                          python3-numpy, python3-pytest, python3-erfa (its reference),
#                          python3-setuptools, python3-wheel and python3-venv (its pip install
#                          test); when run as root also lintian, and emscripten, chromium and
#                          nodejs for the web page and its browser test (without them those tests
#                          are skipped), and locales with de_DE.UTF-8 generated for the test under
#                          a comma-decimal locale (skipped without);
#   bash ci/deps.sh --bench  also python3-pandas and python3-astropy, which bench/table.sh
#                          compares with (no test needs them);
#   bash ci/deps.sh --ci   also lintian, what ci/prove.sh uses: clang, libclang-rt-14-dev
#                          (libFuzzer), valgrind; for the aarch64 cross build of .ci/run
#                          g++-aarch64-linux-gnu and qemu-user; and for its Windows job
#                          (ci/windows.sh) g++-mingw-w64-x86-64-posix, wine64 and wine.
# As root it installs what is missing with apt-get; otherwise it stops with one line naming the
# Debian packages to install. It installs nothing when nothing is missing.
set -euo pipefail

ci=false
bench=false
case "${1:-}" in
  --ci) ci=true ;;
  --bench) bench=true ;;
  "") ;;
  *)
    echo "deps.sh: unknown option '$1' (usage: ci/deps.sh [--ci | --bench])" >&2
    exit 2
    ;;
esac

have() { command -v "$1" >/dev/null 2>&1; }
have_file() { compgen -G "$1" >/dev/null; }
have_gtest() {
  local dir
  for dir in /usr/lib/x86_64-linux-gnu /usr/lib /usr/lib64 /usr/local/lib /usr/local/lib64; do
    have_file "$dir/cmake/GTest/GTestConfig.cmake" && return 0
  done
  return 1
}

need=()     # required: the tests fail without them
optional=() # installed when root can, reported otherwise
have cmake || need+=(cmake)
have c++ || have g++ || need+=(g++)
have make || need+=(make)
have_gtest || need+=(libgtest-dev)
have dpkg-deb || need+=(dpkg)
have dpkg-shlibdeps || need+=(dpkg-dev)
# CPack's shared-library dependencies of the Debian packages ask file(1) what each binary is.
have file || need+=(file)
have groff || need+=(groff-base)
have man || need+=(man-db)
have python3 || need+=(python3)
# The Python package is built for Debian's interpreter, whatever python3 comes first on PATH.
have_module() { [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import $1" >/dev/null 2>&1; }
[ -x /usr/bin/python3 ] || need+=(python3)
have_file '/usr/include/python3*/Python.h' || need+=(python3-dev)
have_file /usr/lib/cmake/pybind11/pybind11Config.cmake || need+=(pybind11-dev)
have_module pybind11 || need+=(python3-pybind11)
have_module numpy || need+=(python3-numpy)
have_module pytest || need+=(python3-pytest)
have_module erfa || need+=(python3-erfa)
have_module setuptools || need+=(python3-setuptools)
have_module wheel || need+=(python3-wheel)
have_module ensurepip || need+=(python3-venv)
if $bench; then
  have_module pandas || need+=(python3-pandas)
  have_module astropy || need+=(python3-astropy)
fi
if $ci; then
  have lintian || need+=(lintian)
  have clang++ || need+=(clang)
  have_file '/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a' || need+=(libclang-rt-14-dev)
  have valgrind || need+=(valgrind)
  # The aarch64 cross build of .ci/run and its tests under qemu (GoogleTest from libgtest-dev's sources).
  have aarch64-linux-gnu-g++ || need+=(g++-aarch64-linux-gnu)
  have qemu-aarch64 || need+=(qemu-user)
  # The Windows cross build of ci/windows.sh and its tests under wine.
  have x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix)
  have_file /usr/lib/wine/wine64 || need+=(wine64)
  have wine || need+=(wine)
else
  have lintian || optional+=(lintian)
fi
# The web page is built with emscripten and tested in headless Chromium driven by node.
have emcmake || optional+=(emscripten)
have chromium || optional+=(chromium)
have node || optional+=(nodejs)
# The conversions under a locale whose decimal point is a comma: Debian's locales, de_DE.UTF-8 made.
have locale-gen || optional+=(locales)
has_german_locale() { locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; }
# As root, generates de_DE.UTF-8 when locales is there and it is missing; quiet unless it fails.
make_german_locale() {
  [ "$(id -u)" -eq 0 ] && have locale-gen && ! has_german_locale || return 0
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  fi
  locale-gen >/dev/null 2>&1 || echo "deps.sh: locale-gen could not make de_DE.UTF-8; its test will be skipped" >&2
}

if ((${#need[@]} == 0)) && { ((${#optional[@]} == 0)) || [ "$(id -u)" -ne 0 ]; }; then
  if ((${#optional[@]})); then
    echo "deps.sh: ${optional[*]} not installed, so the tests that need them will be skipped (apt-get install ${optional[*]})" >&2
  fi
  make_german_locale
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "deps.sh: missing Debian packages; as root run: apt-get install ${need[*]}${optional[*]:+ ${optional[*]}}" >&2
  exit 1
fi
if ! have apt-get; then
  echo "deps.sh: no apt-get on this machine; install the Debian packages ${need[*]} ${optional[*]:-}" >&2
  exit 1
fi

# apt-get's progress is kept in a log and shown only when it fails.
packages="${need[*]}${optional[*]:+ ${optional[*]}}"
echo "deps.sh: installing $packages" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" "${optional[@]}"; } \
  </dev/null >"$log" 2>&1; then
  cat "$log" >&2
  echo "deps.sh: apt-get could not install $packages (its output is above)" >&2
  exit 1
fi
make_german_locale
