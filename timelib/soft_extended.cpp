#include "timelib/soft_extended.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace timelib::soft {

void outOfRange(const char* operation)
{
#if defined(__GLIBC__)
    const char* program = program_invocation_short_name;
#else
    const char* program = "timelib";
#endif
    std::fprintf(stderr, "%s: extended precision: the result of a %s is beyond the range of the x87 format\n",
                 program, operation);
    std::abort();
}

} // namespace timelib::soft
