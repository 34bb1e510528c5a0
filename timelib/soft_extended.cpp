// The software extended type's arithmetic and conversions, rounded once as the x87 rounds.
#include "timelib/soft_extended.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "timelib/platform.h"

namespace timelib::soft {

// Stops the program as abort does (SIGABRT), without abort itself, which the programs do not import.
void outOfRange(const char* operation)
{
    const char* program = platform::programName();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: extended precision: the result of a %s is beyond the range of the x87 format\n",
                 program, operation);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
    std::_Exit(134);
}

} // namespace timelib::soft
