# The converters' digits depend on x87 80-bit long double evaluation and on IEEE rounding at every
# step: refuse platforms and flags that would change them.
include(CheckCXXSourceCompiles)

check_cxx_source_compiles([[
#include <cfloat>
static_assert(LDBL_MANT_DIG == 64, "long double must have a 64-bit significand");
int main() { return 0; }
]] TIMECONV_HAVE_X87_LONG_DOUBLE)
if(NOT TIMECONV_HAVE_X87_LONG_DOUBLE)
  message(FATAL_ERROR "This platform's long double has no 64-bit significand; the exact arithmetic "
                      "needs x87 extended precision (x86-64 with GCC or Clang).")
endif()

foreach(flags IN ITEMS CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE})
  string(TOUPPER "${flags}" flags)
  if("${${flags}}" MATCHES "-ffast-math|-Ofast|-march=native|-funsafe-math-optimizations|-ffp-contract=fast")
    message(FATAL_ERROR "${flags} holds a flag that changes floating-point results: ${${flags}}")
  endif()
endforeach()

# Applied to every target of the project: no fused multiply-add, warnings on.
add_library(timeconv_flags INTERFACE)
target_compile_options(timeconv_flags INTERFACE -ffp-contract=off -Wall -Wextra
                       $<$<BOOL:${TIMECONV_WERROR}>:-Werror>)
