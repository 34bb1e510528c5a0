# The converters' digits are those of x87 80-bit extended precision and of IEEE rounding at every
# step: refuse flags that would change them, and pick the extended type.
#
# The extended type is the processor's own long double where that is the x87 format (x86-64, the
# default), and otherwise timelib::SoftExtended, the same arithmetic in software (timelib/extended.h):
# on aarch64, in WebAssembly, with MSVC, or on x86-64 with -DTIMECONV_SOFT_EXTENDED=ON.
include(CheckCXXSourceCompiles)

option(TIMECONV_SOFT_EXTENDED "Use the software extended precision even where long double is the x87 format" OFF)
check_cxx_source_compiles([[
#include <cfloat>
#if !(LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__)))
#error "long double is not the x87 format"
#endif
int main() { return 0; }
]] TIMECONV_HAVE_X87_LONG_DOUBLE)
if(TIMECONV_SOFT_EXTENDED OR NOT TIMECONV_HAVE_X87_LONG_DOUBLE)
  set(TIMECONV_EXTENDED_ARITHMETIC software)
else()
  set(TIMECONV_EXTENDED_ARITHMETIC x87)
endif()
message(STATUS "Extended precision: ${TIMECONV_EXTENDED_ARITHMETIC}")

# The steps kept in double round each operation to double. A compiler that evaluates double
# operations in a wider format (32-bit x86 with the x87 doing double arithmetic: FLT_EVAL_METHOD 2)
# would carry them in extended precision and give other digits.
check_cxx_source_compiles([[
#include <cfloat>
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD > 0
#error "double operations are evaluated in a wider format"
#endif
int main() { return 0; }
]] TIMECONV_DOUBLE_EVALUATED_AS_DOUBLE)
if(NOT TIMECONV_DOUBLE_EVALUATED_AS_DOUBLE)
  message(FATAL_ERROR "This compiler evaluates double operations in a wider format (FLT_EVAL_METHOD > 0, "
                      "e.g. 32-bit x86 without SSE2), which changes the digits; build with -msse2 -mfpmath=sse.")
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
