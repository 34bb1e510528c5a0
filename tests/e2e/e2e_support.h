// What the end-to-end tests share: the programs under test, the texts they print, small helpers.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_texts.h"
#include "run_program.h"
#include "scratch_dir.h"

namespace e2e {

using testsupport::kMissingTableNotice;
using testsupport::kTableMalformed;
using testsupport::kTableTooLong;
using testsupport::ProgramRun;
using testsupport::runProgram;
using testsupport::RunResult;

struct Program {
    const char* name;
    const char* path;
    const char* prompt;
    int exitStatus; // after a normal run
};

inline const Program kWeekconv{"weekconv", WEEKCONV_PATH, "Enter week/second ", 0};
inline const Program kDateconv{"dateconv", DATECONV_PATH, "YYYY/MM/DD HH:MM:SS.SSS\n", 1};
inline const Program kDoyconv{"doyconv", DOYCONV_PATH, "YYYY:DDD:HH:MM:SS.SSS\n", 1};
inline const Program kTimeconv{"timeconv", TIMECONV_PATH, "", 0}; // no dialogue

// Whether the programs under test are a Windows build's, run through wine (testsupport::programPath).
// A few cases cannot hold there, and their rows give what Windows says instead.
inline bool onWindows() { return testsupport::windowsPrograms(); }

// An absolute path of this machine as the Windows programs see it under wine: on drive Z:.
inline std::string windowsPath(const std::string& path)
{
    std::string shown = "Z:" + path;
    for (char& c : shown)
        if (c == '/') c = '\\';
    return shown;
}

// The program with args in an empty scratch directory, input on its standard input.
inline RunResult runInScratch(const Program& program, const std::vector<std::string>& args, const std::string& input = "")
{
    const testsupport::ScratchDir dir;
    std::vector<std::string> argv{program.path};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::runIn(dir.path(), argv, input);
}

// The lines, each ended by a line feed.
inline std::string lines(std::initializer_list<std::string> items)
{
    std::string text;
    for (const std::string& item : items)
        text += item + "\n";
    return text;
}

// The first line of text that starts with prefix, without its line feed; empty when there is none.
inline std::string lineStartingWith(const std::string& text, const std::string& prefix)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.compare(at, prefix.size(), prefix) == 0) return text.substr(at, end - at);
        at = end + 1;
    }
    return {};
}

// One entry in the layout of the published TAI-UTC table, drift term included.
inline std::string entry(const char* date, double jd, double taiMinusUtc)
{
    char line[160];
    std::snprintf(line, sizeof line, " %s =JD %9.1f  TAI-UTC= %5.1f       S + (MJD - 41317.) X 0.0      S\n", date, jd,
                  taiMinusUtc);
    return line;
}

// Every step up to TAI-UTC 37 from 2017-01-01.
inline std::string todaysTable()
{
    const struct {
        const char* date;
        double jd;
    } steps[] = {
        {"1972 JAN  1", 2441317.5}, {"1972 JUL  1", 2441499.5}, {"1973 JAN  1", 2441683.5}, {"1974 JAN  1", 2442048.5},
        {"1975 JAN  1", 2442413.5}, {"1976 JAN  1", 2442778.5}, {"1977 JAN  1", 2443144.5}, {"1978 JAN  1", 2443509.5},
        {"1979 JAN  1", 2443874.5}, {"1980 JAN  1", 2444239.5}, {"1981 JUL  1", 2444786.5}, {"1982 JUL  1", 2445151.5},
        {"1983 JUL  1", 2445516.5}, {"1985 JUL  1", 2446247.5}, {"1988 JAN  1", 2447161.5}, {"1990 JAN  1", 2447892.5},
        {"1991 JAN  1", 2448257.5}, {"1992 JUL  1", 2448804.5}, {"1993 JUL  1", 2449169.5}, {"1994 JUL  1", 2449534.5},
        {"1996 JAN  1", 2450083.5}, {"1997 JUL  1", 2450630.5}, {"1999 JAN  1", 2451179.5}, {"2006 JAN  1", 2453736.5},
        {"2009 JAN  1", 2454832.5}, {"2012 JUL  1", 2456109.5}, {"2015 JUL  1", 2457204.5}, {"2017 JAN  1", 2457754.5},
    };
    std::string text;
    double taiMinusUtc = 10;
    for (const auto& step : steps)
        text += entry(step.date, step.jd, taiMinusUtc++);
    return text;
}

// A run without "leapsec.dat": the input line, then the return typed after the notice.
inline RunResult runWithoutTable(const Program& program, const std::string& inputLine)
{
    return runProgram(program.path, inputLine + "\n\n");
}

// The whole standard output of a normal run without "leapsec.dat".
inline std::string outputWithoutTable(const Program& program, const std::string& results)
{
    return program.prompt + kMissingTableNotice + results;
}

// The program run with args (its name put first) in dir, or in a fresh empty directory.
inline RunResult runWith(const Program& program, std::vector<std::string> args, const std::string& input = "",
                         const testsupport::ScratchDir* dir = nullptr)
{
    args.insert(args.begin(), program.path);
    if (dir != nullptr) return testsupport::runIn(dir->path(), args, input);
    const testsupport::ScratchDir empty;
    return testsupport::runIn(empty.path(), args, input);
}

// A refused input: nothing after the prompt, one line on standard error, status 2.
inline void expectRefused(const RunResult& r, const Program& program)
{
    EXPECT_EQ(r.out, program.prompt);
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "standard error: " << r.err;
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_FALSE(r.timedOut);
}

} // namespace e2e
