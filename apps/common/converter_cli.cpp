/*
 * Holds the small pieces that the converter programs share: prompting, range checking, refusing
 * input and printing the JD and GMT lines.
 */
#include "converter_cli.h"

#include <climits>
#include <cstdio>

#include "timelib/extended.h"

namespace cli {

void writePrompt(const char* prompt)
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
}

bool fitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

int refuseIncomplete(const char* program, const char* expected)
{
    // Pending standard output goes first, so that on a terminal the error follows the prompt it
    // belongs to.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: expected %s\n", program, expected);
    return kRefused;
}

int refuseOutOfRange(const char* program)
{
    std::fflush(stdout);
    std::fprintf(stderr,
                 "%s: the instant is outside the supported range, Julian dates 4 to 536800000 "
                 "(the years -4713 to 1464996)\n",
                 program);
    return kRefused;
}

// The cast drops the fraction of a day, which is the time of day.
int dayOfYear(double shuttleSeconds) { return static_cast<int>(shuttleSeconds * timelib::kPerSecond); }

void printJd(double jd) { std::printf("JD: %f\n", jd); }

void printGmt(int year, int dayOfYear, int hour, int minute, double second)
{
    std::printf("GMT: %04d/%03d:%02d:%02d:%06.3f\n", year, dayOfYear, hour, minute, second);
}

} // namespace cli
