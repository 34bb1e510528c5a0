// Each program run as a user runs it, without "leapsec.dat": prompt, notice, return, results.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

struct Case {
    std::string input;
    std::string results;
};

void expectRuns(const Program& program, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(program.name) + " input: " + c.input);
        const RunResult r = runWithoutTable(program, c.input);
        EXPECT_EQ(r.out, outputWithoutTable(program, c.results));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, program.exitStatus);
    }
}

TEST(Weekconv, PrintsEveryNotationOfTheWeekAndSeconds)
{
    expectRuns(
        kWeekconv,
        {
            {"1000/0", lines({"gps time: 1000      0.000", "shuttle time: 1999 5702387.000",
                              "utc time: 1999/3/6  23:59:47.000", "JD: 2451244.499850", "GMT: 1999/065:23:59:47.000"})},
            {"0/0", lines({"gps time:    0      0.000", "shuttle time: 1980 518400.000",
                           "utc time: 1980/1/6  0:00:00.000", "JD: 2444244.500000", "GMT: 1980/006:00:00:00.000"})},
            {"1000/13", lines({"gps time: 1000     13.000", "shuttle time: 1999 5702400.000",
                               "utc time: 1999/3/7  0:00:00.000", "JD: 2451244.500000", "GMT: 1999/066:00:00:00.000"})},
            // A whole minute comes out a hair short and is not carried.
            {"1000/73", lines({"gps time: 1000     73.000", "shuttle time: 1999 5702460.000",
                               "utc time: 1999/3/7  0:00:60.000", "JD: 2451244.500694", "GMT: 1999/066:00:00:60.000"})},
            // Seconds outside the week are echoed and denote the instant they count to.
            {"1000/-1",
             lines({"gps time: 1000     -1.000", "shuttle time: 1999 5702386.000", "utc time: 1999/3/6  23:59:46.000",
                    "JD: 2451244.499838", "GMT: 1999/065:23:59:46.000"})},
            {"1000/604800",
             lines({"gps time: 1000 604800.000", "shuttle time: 1999 6307187.000", "utc time: 1999/3/13  23:59:47.000",
                    "JD: 2451251.499850", "GMT: 1999/072:23:59:47.000"})},
            {"1042/345678.25",
             lines({"gps time: 1042 345678.250", "shuttle time: 1999 31449665.250", "utc time: 1999/12/30  0:01:05.250",
                    "JD: 2451542.500755", "GMT: 1999/364:00:01:05.250"})},
            {"1042/518412.5",
             lines({"gps time: 1042 518412.500", "shuttle time: 1999 31622399.500",
                    "utc time: 1999/12/31  23:59:59.500", "JD: 2451544.499994", "GMT: 1999/365:23:59:59.500"})},
            {"1042/518413",
             lines({"gps time: 1042 518413.000", "shuttle time: 2000  86400.000", "utc time: 2000/1/1  0:00:00.000",
                    "JD: 2451544.500000", "GMT: 2000/001:00:00:00.000"})},
            // A negative week is accepted: the Sunday a week before the epoch, TAI-UTC 18.
            {"-1/0", lines({"gps time:   -1      0.000", "shuttle time: 1979 31449601.000",
                            "utc time: 1979/12/30  0:00:01.000", "JD: 2444237.500012", "GMT: 1979/364:00:00:01.000"})},
        });
}

TEST(Dateconv, PrintsEveryNotationOfTheCalendarDate)
{
    expectRuns(kDateconv,
               {
                   {"1999/03/07 00:00:00",
                    lines({"utc time: 1999/3/7  0:00:00.000", "JD: 2451244.500000", "shuttle time: 1999 5702400.000",
                           "GMT: 1999/066:00:00:00.000", "gps time: 1000     13.000"})},
                   // The time of day is echoed as typed, so a whole minute stays whole here.
                   {"1999/03/07 00:01:00",
                    lines({"utc time: 1999/3/7  0:01:00.000", "JD: 2451244.500694", "shuttle time: 1999 5702460.000",
                           "GMT: 1999/066:00:01:00.000", "gps time: 1000     73.000"})},
                   {"2000/01/01 12:00:00",
                    lines({"utc time: 2000/1/1  12:00:00.000", "JD: 2451545.000000", "shuttle time: 2000 129600.000",
                           "GMT: 2000/001:12:00:00.000", "gps time: 1042 561613.000"})},
                   {"1999/07/04 12:30:15.25",
                    lines({"utc time: 1999/7/4  12:30:15.250", "JD: 2451364.021010", "shuttle time: 1999 16029015.250",
                           "GMT: 1999/185:12:30:15.250", "gps time: 1017  45028.250"})},
                   {"1980/01/06 00:00:00",
                    lines({"utc time: 1980/1/6  0:00:00.000", "JD: 2444244.500000", "shuttle time: 1980 518400.000",
                           "GMT: 1980/006:00:00:00.000", "gps time:    0      0.000"})},
                   // Out-of-range fields are echoed; the other lines show 1999-03-03 02:11:15.
                   {"1999/02/30 25:70:75",
                    lines({"utc time: 1999/2/30  25:70:75.000", "JD: 2451240.591146", "shuttle time: 1999 5364675.000",
                           "GMT: 1999/062:25:70:75.000", "gps time:  999 267088.000"})},
                   // Year and day of the GMT line come from the converted instant, the time as typed.
                   {"1999/12/31 23:59:60",
                    lines({"utc time: 1999/12/31  23:59:60.000", "JD: 2451544.500000", "shuttle time: 2000  86400.000",
                           "GMT: 2000/001:23:59:60.000", "gps time: 1042 518413.000"})},
                   // Month 13 is January of the next year, day 0 the last day of the month before.
                   {"1998/13/01 00:00:00",
                    lines({"utc time: 1998/13/1  0:00:00.000", "JD: 2451179.500000", "shuttle time: 1999  86400.000",
                           "GMT: 1999/001:00:00:00.000", "gps time:  990 432013.000"})},
                   {"1999/03/00 00:00:00",
                    lines({"utc time: 1999/3/0  0:00:00.000", "JD: 2451237.500000", "shuttle time: 1999 5097600.000",
                           "GMT: 1999/059:00:00:00.000", "gps time:  999     13.000"})},
               });
}

TEST(Dateconv, ReadsTheInputInAnyLayoutTheScanAccepts)
{
    const std::string quarterPast =
        lines({"utc time: 1999/3/7  0:00:15.000", "JD: 2451244.500174", "shuttle time: 1999 5702415.000",
               "GMT: 1999/066:00:00:15.000", "gps time: 1000     28.000"});
    expectRuns(kDateconv, {
                              {"1999/3/7 0:0:15", quarterPast},
                              {"0001999/0003/007 000:000:015.000", quarterPast}, // leading zeros are decimal
                              {"1999/03/07 00:00:1.5e1", quarterPast},
                              {"1999/03/07\n00:00:15", quarterPast}, // date and time on two lines
                              {"  1999/03/07 \t 00:00:+15", quarterPast},
                          });
}

TEST(Doyconv, PrintsEveryNotationOfTheDayOfYear)
{
    expectRuns(kDoyconv,
               {
                   {"1999:066:00:00:00",
                    lines({"JD: 2451244.500000", "gps time: 1000     13.000", "utc time: 1999/3/7  0:00:00.000"})},
                   // After the trip through GPS time a whole minute comes back a hair short.
                   {"1999:066:00:01:00",
                    lines({"JD: 2451244.500694", "gps time: 1000     73.000", "utc time: 1999/3/7  0:00:60.000"})},
                   {"2000:001:12:00:00",
                    lines({"JD: 2451545.000000", "gps time: 1042 561613.000", "utc time: 2000/1/1  12:00:00.000"})},
                   {"1999:185:12:30:15.25",
                    lines({"JD: 2451364.021010", "gps time: 1017  45028.250", "utc time: 1999/7/4  12:30:15.250"})},
                   {"1999:365:23:59:59.5",
                    lines({"JD: 2451544.499994", "gps time: 1042 518412.500", "utc time: 1999/12/31  23:59:59.500"})},
                   // The day count is not brought into range.
                   {"1999:000:00:00:00",
                    lines({"JD: 2451178.500000", "gps time:  990 345612.000", "utc time: 1998/12/31  0:00:00.000"})},
                   {"1999:-1:00:00:00",
                    lines({"JD: 2451177.500000", "gps time:  990 259212.000", "utc time: 1998/12/30  0:00:00.000"})},
                   {"1999:400:00:00:00",
                    lines({"JD: 2451578.500000", "gps time: 1047 432013.000", "utc time: 2000/2/4  0:00:00.000"})},
                   // Time of day and day of year only enter through their sum.
                   {"1999:184:36:30:15.25",
                    lines({"JD: 2451364.021010", "gps time: 1017  45028.250", "utc time: 1999/7/4  12:30:15.250"})},
               });
}

// One input line per program, with the results it gives when the run goes on.
struct WaitCase {
    const Program* program;
    std::string input;
    std::string results;
};

std::vector<WaitCase> waitCases()
{
    return {
        {&kWeekconv, "1000/13",
         lines({"gps time: 1000     13.000", "shuttle time: 1999 5702400.000", "utc time: 1999/3/7  0:00:00.000",
                "JD: 2451244.500000", "GMT: 1999/066:00:00:00.000"})},
        {&kDateconv, "1999/03/07 00:00:00",
         lines({"utc time: 1999/3/7  0:00:00.000", "JD: 2451244.500000", "shuttle time: 1999 5702400.000",
                "GMT: 1999/066:00:00:00.000", "gps time: 1000     13.000"})},
        {&kDoyconv, "1999:066:00:00:00",
         lines({"JD: 2451244.500000", "gps time: 1000     13.000", "utc time: 1999/3/7  0:00:00.000"})},
    };
}

// The notice waits for the next line typed, also when the input line carried more text after the
// values. A program that went on without it would print its results at once.
TEST(MissingTableWait, LastsUntilTheNextLineIsTyped)
{
    for (const WaitCase& c : waitCases()) {
        for (const std::string& rest : {std::string(), std::string(" and then some more text")}) {
            SCOPED_TRACE(std::string(c.program->name) + " input: " + c.input + rest);
            ProgramRun run(c.program->path, std::nullopt);
            run.write(c.input + rest + "\n");
            ASSERT_TRUE(run.waitForOutput(kMissingTableNotice, 10000)) << run.outSoFar();
            EXPECT_TRUE(run.staysQuiet(300)) << "went on without a return: " << run.outSoFar();
            run.write("\n");
            const RunResult r = run.finish();
            EXPECT_EQ(r.out, outputWithoutTable(*c.program, c.results));
            EXPECT_EQ(r.exitStatus, c.program->exitStatus);
        }
    }
}

TEST(MissingTableWait, EndsAtTheEndOfInput)
{
    for (const WaitCase& c : waitCases()) {
        // The end of input during the wait for the next line, and before the input line's end.
        for (const std::string& input : {c.input + "\n", c.input + " trailing", c.input}) {
            SCOPED_TRACE(std::string(c.program->name) + " input: " + input);
            const RunResult r = runProgram(c.program->path, input);
            EXPECT_EQ(r.out, outputWithoutTable(*c.program, c.results));
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.exitStatus, c.program->exitStatus);
            EXPECT_FALSE(r.timedOut);
        }
    }
}

} // namespace
} // namespace e2e
