# Cross build for 64-bit Windows with Debian's g++-mingw-w64-x86-64-posix; the tests run under
# wine (Debian's wine64 and wine):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#         -DTIMECONV_BUILD_TESTS=ON
#   cmake --build build-win -j8 && ctest --test-dir build-win
# mingw-w64's long double is the x87 80-bit format, and its start-up code sets the x87 to 64-bit
# precision, so the programs take the x87 path as on Linux. The programs are linked statically
# (C++ runtime, libgcc and winpthreads): they import only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TIMECONV_CROSS_SYSROOT /usr/x86_64-w64-mingw32)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH ${TIMECONV_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# printf, scanf and strtod are mingw-w64's own, linked into the programs: they give glibc's digits
# (correct rounding of every digit asked for), where those of Windows' msvcrt.dll round otherwise
# and stop after 17 significant digits.
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")
set(CMAKE_C_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=1")

# Every program of the build, the tests' too, is self-contained: wine (and Windows) start none that
# needs a DLL of the compiler's beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(TIMECONV_WINE wine)
if(TIMECONV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIMECONV_WINE})
endif()
