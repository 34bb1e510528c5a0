// The classic dialogue's shared lines: the prompt, the refusal of an input, the JD and GMT lines.
#include "cli/converter_cli.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "timelib/extended.h"
#include "timelib/leap_source.h"
#include "timelib/platform.h"

namespace cli {

void writePrompt(const char* prompt)
{
    std::fputs(prompt, stdout);
    std::fflush(stdout);
}

int finishOutput(const char* program, int status, int writeError)
{
    // Cleared first, so that a stream error left by an earlier write, with nothing failing in this
    // flush, gives the general text instead of an unrelated errno.
    errno = 0;
    // A flush can succeed after an earlier write failed; the stream's error flag still tells of
    // that loss.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = writeError != 0 ? writeError : errno;
    std::fprintf(stderr, "%s: standard output: %s\n", program,
                 error != 0 ? timelib::platform::writeErrorText(error) : "the results could not be written");
    return kWriteFailed;
}

void useDialogueLeapTable()
{
    // Static, because the options carry a pointer to this array beyond this function's return.
    static const char* files[2];
    files[0] = "leapsec.dat";
    files[1] = timelib::installedLeapTablePath();
    timelib::LeapOptions options;
    options.files = files;
    options.fileCount = files[1] != nullptr ? 2 : 1;
    timelib::setLeapOptions(options);
}

bool fitsInt(long long value) { return value >= INT_MIN && value <= INT_MAX; }

int refuseIncomplete(const char* program, const char* expected)
{
    // Pending prompts and results go out before the message, which keeps their order when both
    // streams share a terminal.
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

// The cast drops the time of day: noon on 1 January is 129600 s, or 1.5 days, and gives 1.
int dayOfYear(double shuttleSeconds) { return static_cast<int>(shuttleSeconds * timelib::kPerSecond); }

void printJd(double jd) { std::printf("JD: %f\n", jd); }

void printGmt(int year, int dayOfYear, int hour, int minute, double second)
{
    // The width of 6 counts the point and decimals, so 5.25 s prints as 05.250.
    std::printf("GMT: %04d/%03d:%02d:%02d:%06.3f\n", year, dayOfYear, hour, minute, second);
}

} // namespace cli
