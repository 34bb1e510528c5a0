# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the tests run under
# qemu-aarch64 (Debian's qemu-user) with the cross C library from /usr/aarch64-linux-gnu:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DTIMECONV_BUILD_TESTS=ON -DTIMECONV_BUILD_PYTHON=OFF
#   cmake --build build-aarch64 -j8 && ctest --test-dir build-aarch64
# long double there is IEEE binary128, so the library uses its software extended precision.
# GoogleTest is compiled for the target from the sources libgtest-dev ships (/usr/src/googletest).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TIMECONV_CROSS_SYSROOT /usr/aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${TIMECONV_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TIMECONV_QEMU_AARCH64 qemu-aarch64)
if(TIMECONV_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIMECONV_QEMU_AARCH64} -L ${TIMECONV_CROSS_SYSROOT})
endif()
