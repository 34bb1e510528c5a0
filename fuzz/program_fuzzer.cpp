// One converter program's whole run on arbitrary standard input, with or without an arbitrary
// "leapsec.dat": the run either refuses the input (status 2, one line on standard error, nothing on
// standard output after the prompt) or prints the table notices and exactly its result lines.
//
// Input layout: the first byte's low bit says whether "leapsec.dat" exists. Without a table the
// rest is standard input; with one, standard input runs up to the first NUL and the table follows.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"

using fuzzsupport::fail;
using testsupport::kMissingTableNotice;
using testsupport::kTableMalformed;
using testsupport::kTableTooLong;

#if defined(FUZZ_WEEKCONV)
int weekconv_main(int argc, char** argv);
#define PROGRAM_MAIN weekconv_main
static const char kProgram[] = "weekconv";
static const char kPrompt[] = "Enter week/second ";
static const int kNormalStatus = 0;
static const std::vector<std::string> kLabels = {"gps time: ", "shuttle time: ", "utc time: ", "JD: ", "GMT: "};
static const bool kUtcConverted = true; // the utc line shows a converted instant, not the input
static const bool kHasDayOfYear = true;
#elif defined(FUZZ_DATECONV)
int dateconv_main(int argc, char** argv);
#define PROGRAM_MAIN dateconv_main
static const char kProgram[] = "dateconv";
static const char kPrompt[] = "YYYY/MM/DD HH:MM:SS.SSS\n";
static const int kNormalStatus = 1;
static const std::vector<std::string> kLabels = {"utc time: ", "JD: ", "shuttle time: ", "GMT: ", "gps time: "};
static const bool kUtcConverted = false;
static const bool kHasDayOfYear = true;
#elif defined(FUZZ_DOYCONV)
int doyconv_main(int argc, char** argv);
#define PROGRAM_MAIN doyconv_main
static const char kProgram[] = "doyconv";
static const char kPrompt[] = "YYYY:DDD:HH:MM:SS.SSS\n";
static const int kNormalStatus = 1;
static const std::vector<std::string> kLabels = {"JD: ", "gps time: ", "utc time: "};
static const bool kUtcConverted = true;
static const bool kHasDayOfYear = false;
#else
#error "define FUZZ_WEEKCONV, FUZZ_DATECONV or FUZZ_DOYCONV"
#endif

namespace {

bool startsWith(const std::string& s, size_t pos, const std::string& prefix)
{
    return s.compare(pos, prefix.size(), prefix) == 0;
}

bool validCalendar(int month, int day, int hour, int minute, double second, int year)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    // The printed second may round up to 60.000; it never reaches the next minute's digits.
    return day >= 1 && day <= last && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0.0 &&
           second <= 60.0;
}

void checkResultLine(const std::string& label, const std::string& line)
{
    if (kUtcConverted && label == "utc time: ") {
        int y, mo, d, h, mi;
        double s;
        if (std::sscanf(line.c_str(), "utc time: %d/%d/%d  %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) != 6 ||
            !validCalendar(mo, d, h, mi, s, y))
            fail("converted utc line not in normal form", line);
    }
    if (kHasDayOfYear && label == "GMT: ") {
        int y, doy;
        // Before year 1 the day-of-year count rests on the truncating day arithmetic, by design.
        if (std::sscanf(line.c_str(), "GMT: %d/%d:", &y, &doy) != 2 || (y >= 1 && (doy < 1 || doy > 366)))
            fail("GMT day of year out of 1..366", line);
    }
}

void checkNormalRun(const std::string& out, const std::string& err, bool haveTable)
{
    // Standard error holds only the table's reports, each one line naming the table file.
    const std::string lead = std::string(program_invocation_short_name) + ": leapsec.dat: ";
    for (size_t at = 0; at < err.size();) {
        const size_t end = err.find('\n', at);
        if (end == std::string::npos || !startsWith(err, at, lead))
            fail("standard error of a normal run holds more than the table's reports", err);
        at = end + 1;
    }
    if (!haveTable && !err.empty()) fail("a run without a table reported on standard error", err);
    size_t pos = std::strlen(kPrompt);
    if (!haveTable) {
        if (!startsWith(out, pos, kMissingTableNotice)) fail("missing-table notice absent", out);
        pos += kMissingTableNotice.size();
    } else {
        bool malformed = false;
        for (;;) {
            if (!malformed && startsWith(out, pos, kTableTooLong)) {
                pos += kTableTooLong.size();
            } else if (!malformed && startsWith(out, pos, kTableMalformed)) {
                pos += kTableMalformed.size();
                malformed = true;
            } else {
                break;
            }
        }
    }
    for (const std::string& label : kLabels) {
        if (!startsWith(out, pos, label)) fail("result line missing or out of order", label + " in\n" + out);
        const size_t end = out.find('\n', pos);
        if (end == std::string::npos) fail("result line without line end", out);
        checkResultLine(label, out.substr(pos, end + 1 - pos));
        pos = end + 1;
    }
    if (pos != out.size()) fail("output after the result lines", out);
}

void checkRefusedRun(const std::string& out, const std::string& err)
{
    if (out != kPrompt) fail("a refused run wrote more than the prompt", out);
    const std::string lead = std::string(kProgram) + ": ";
    if (!startsWith(err, 0, lead) || err.size() <= lead.size() || err.back() != '\n' ||
        err.find('\n') != err.size() - 1)
        fail("a refused run must say why in exactly one line on standard error", err);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::enterPrivateDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool haveTable = (data[0] & 1) != 0;
    const uint8_t* input = data + 1;
    size_t inputSize = size - 1;
    if (haveTable) {
        const void* nul = std::memchr(input, 0, inputSize);
        const size_t split = nul ? static_cast<const uint8_t*>(nul) - input : inputSize;
        const size_t tableStart = nul ? split + 1 : inputSize;
        fuzzsupport::writeFile("leapsec.dat", input + tableStart, inputSize - tableStart);
        inputSize = split;
    } else {
        fuzzsupport::removeFile("leapsec.dat");
    }
    fuzzsupport::resetLeapTable();

    std::string out, err;
    int status;
    {
        fuzzsupport::SwappedStreams streams(input, inputSize);
        // No arguments: the classic dialogue.
        char name[sizeof kProgram];
        std::memcpy(name, kProgram, sizeof kProgram);
        char* argv[] = {name, nullptr};
        status = PROGRAM_MAIN(1, argv);
        streams.finish(out, err);
    }

    if (!startsWith(out, 0, kPrompt)) fail("the prompt does not come first", out);
    if (status == kNormalStatus) {
        checkNormalRun(out, err, haveTable);
    } else if (status == 2) {
        checkRefusedRun(out, err);
    } else {
        fail("unexpected exit status", std::to_string(status));
    }
    return 0;
}
