// Runs with a "leapsec.dat" in the working directory: no notice and no wait, the table's offsets
// from their dates on, and the messages about a faulty or overlong table between input and results.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

const std::string kFrom1972 = entry("1972 JAN  1", 2441317.5, 10);
const std::string kFrom1999 = entry("1999 JAN  1", 2451179.5, 32);
const std::string kTwoEntries = kFrom1972 + kFrom1999;

// count entries of TAI-UTC 10 on consecutive days of 1972.
std::string fillers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += entry("1972 JAN  1", 2441317.5 + i, 10);
    return text;
}

std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// dateconv at 1998-07-01 12:00 UTC; the gps line depends on the TAI-UTC the table gives then.
const char kMid1998[] = "1998/07/01 12:00:00";
std::string mid1998Results(const std::string& gpsLine)
{
    return lines({"utc time: 1998/7/1  12:00:00.000", "JD: 2450996.000000", "shuttle time: 1998 15768000.000",
                  "GMT: 1998/182:12:00:00.000", gpsLine});
}
const char kBuiltIn[] = "gps time:  964 302412.000"; // TAI-UTC 31
const char kTen[] = "gps time:  964 302391.000";     // TAI-UTC 10

TEST(LeapTableFile, IsReadAndReportedBeforeTheResults)
{
    // Every problem is explained on standard error, naming the file and the line.
    const std::string at = "dateconv: leapsec.dat: ";
    const std::string differs50 = "warning: TAI-UTC 50 s from JD 2450000.5 differs from the published value, 29 s; "
                                  "the table's value is used\n";
    const struct {
        const char* what;
        std::string file;
        std::string messages;
        const char* gpsLine;
        std::string err;
    } cases[] = {
        {"two entries", kTwoEntries, "", kTen, ""},
        {"one entry is not used", entry("1972 JAN  1", 2441317.5, 99), "", kBuiltIn,
         at + "line 1: warning: TAI-UTC 99 s from JD 2441317.5 differs from the published value, 10 s; the table's "
              "value is used\n"},
        {"an empty file", "", "", kBuiltIn, ""},
        {"blank lines only", "\n \n\t\n\n", "", kBuiltIn, ""},
        {"CR LF line ends", crlf(kTwoEntries), "", kTen, ""},
        {"an entry over several lines, blank lines between entries",
         "1972 JAN 1\n=JD\n 2441317.5 TAI-UTC=\n10.0 S\n\n\n" + kFrom1999, "", kTen, ""},
        {"more than seven fields", "1972 JAN 1 =JD 2441317.5 TAI-UTC= 10.0 extra 2450000.5 99\n" + kFrom1999, "", kTen,
         ""},
        {"a text field of 200 characters", std::string(200, 'x') + " JAN 1 =JD 2441317.5 TAI-UTC= 10.0\n" + kFrom1999,
         "", kTen, ""},
        {"the last entry ends the file", kFrom1972 + "1999 JAN  1 =JD 2451179.5  TAI-UTC= 32.0", "", kTen, ""},
        // An entry cut short by the end of the file is malformed; the entries before it are used.
        {"the last entry is cut short", kFrom1972 + "1999 JAN  1 =JD 2451179.5  TAI-UTC=", kTableMalformed, kBuiltIn,
         at + "line 2: the entry is cut short by the end of the file; the entries before it are used\n"},
        {"the last entry is cut short at a line end", kTwoEntries + "\n2000 JAN  1 =JD 2451544.5\n", kTableMalformed,
         kTen, at + "line 4: the entry is cut short by the end of the file; the entries before it are used\n"},
        // A malformed entry stops the reading; the entries before it are used, those after it never read.
        {"a value that is a word", kTwoEntries + "1999 JAN 1 =JD 2451179.5 TAI-UTC= many\n" + entry("x", 2450000.5, 50),
         kTableMalformed, kTen, at + "line 3: TAI-UTC (seventh field) \"many\" is not a number; the table ends here\n"},
        {"a date that is a word", kTwoEntries + "1999 JAN 1 =JD soon TAI-UTC= 50\n", kTableMalformed, kTen,
         at + "line 3: the Julian date (fifth field) \"soon\" is not a number; the table ends here\n"},
        {"an infinite value", kTwoEntries + entry("1997 JAN  1", 2450000.5, HUGE_VAL), kTableMalformed, kTen,
         at + "line 3: TAI-UTC inf is not a finite number; the table ends here\n"},
        {"a value that is not a number", kTwoEntries + "1997 JAN 1 =JD 2450000.5 TAI-UTC= nan\n", kTableMalformed,
         kTen, at + "line 3: TAI-UTC nan is not a finite number; the table ends here\n"},
        {"a date that is not finite", kTwoEntries + "1997 JAN 1 =JD inf TAI-UTC= 50\n", kTableMalformed, kTen,
         at + "line 3: the Julian date inf is not a finite number; the table ends here\n"},
        {"an offset over 1000 s", kTwoEntries + "1997 JAN 1 =JD 2450000.5 TAI-UTC= 1000.5\n", kTableMalformed, kTen,
         at + "line 3: TAI-UTC 1000.5 s is not plausible (more than 1000 s either way); the table ends here\n"},
        {"an offset under -1000 s", kTwoEntries + "1997 JAN 1 =JD 2450000.5 TAI-UTC= -1000.5\n", kTableMalformed, kTen,
         at + "line 3: TAI-UTC -1000.5 s is not plausible (more than 1000 s either way); the table ends here\n"},
        {"an offset of 1000 s", kFrom1972 + "1997 JAN 1 =JD 2450900.5 TAI-UTC= 1000\n", "", "gps time:  964 303381.000",
         at + "line 2: warning: TAI-UTC 1000 s from JD 2450900.5 differs from the published value, 31 s; the table's "
              "value is used\n"},
        // Out of date order, or one date with two values: malformed.
        {"an entry before the previous one", kTwoEntries + entry("1998 MAR 26", 2450900.5, 31), kTableMalformed, kTen,
         at + "line 3: the entry from JD 2450900.5 is out of date order (the entry before it is from JD 2451179.5); "
              "the table ends here\n"},
        {"one date with two values", kTwoEntries + entry("1999 JAN  1", 2451179.5, 33), kTableMalformed, kTen,
         at + "line 3: JD 2451179.5 is given twice, with TAI-UTC 32 s and 33 s; the table ends here\n"},
        {"one date twice with its value", kTwoEntries + kFrom1999, "", kTen, ""},
        // The hundredth entry is stored and used; later ones are dropped, each one reported on standard
        // output and all of them in one line on standard error.
        {"100 entries", fillers(99) + entry("1995 OCT 10", 2450000.5, 50), "", "gps time:  964 302431.000",
         at + "line 100: " + differs50},
        {"101 entries", fillers(100) + entry("1995 OCT 10", 2450000.5, 50), kTableTooLong, kTen,
         at + "line 101: " + differs50 + at + "line 101: 1 entry beyond the first 100 is not used\n"},
        {"102 entries", fillers(100) + entry("1995 OCT 10", 2450000.5, 50) + entry("1995 OCT 11", 2450001.5, 29),
         std::string(kTableTooLong) + kTableTooLong, kTen,
         at + "line 101: " + differs50 + at + "line 101: 2 entries beyond the first 100 are not used\n"},
        {"a malformed entry after the hundredth", fillers(101) + "1995 OCT 11 =JD 2450001.5 TAI-UTC= x\n",
         std::string(kTableTooLong) + kTableMalformed, kTen,
         at + "line 102: TAI-UTC (seventh field) \"x\" is not a number; the table ends here\n" + at +
             "line 101: 1 entry beyond the first 100 is not used\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = runProgram(kDateconv.path, std::string(kMid1998) + "\n", c.file);
        EXPECT_EQ(r.out, kDateconv.prompt + c.messages + mid1998Results(c.gpsLine));
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exitStatus, 1);
    }
}

TEST(LeapTableFile, AnEntryAppliesFromItsDateOn)
{
    const std::string from1999 = entry("1999 JAN  1", 2451179.5, 40);
    const std::string newYear = lines({"utc time: 1999/1/1  0:00:00.000", "JD: 2451179.500000",
                                       "shuttle time: 1999  86400.000", "GMT: 1999/001:00:00:00.000"});
    const struct {
        std::string table;
        std::string input;
        std::string results;
    } cases[] = {
        {kFrom1972 + from1999, "1998/12/31 23:59:59",
         lines({"utc time: 1998/12/31  23:59:59.000", "JD: 2451179.499988", "shuttle time: 1998 31622399.000",
                "GMT: 1998/365:23:59:59.000", "gps time:  990 431990.000"})},
        {kFrom1972 + from1999, "1999/01/01 00:00:00", newYear + lines({"gps time:  990 432021.000"})},
        // Out of date order the reading ends at the older entry: one entry is left, and not used.
        {from1999 + kFrom1972, "1999/01/01 00:00:00",
         kTableMalformed + newYear + lines({"gps time:  990 432013.000"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult r = runProgram(kDateconv.path, c.input + "\n", c.table);
        EXPECT_EQ(r.out, kDateconv.prompt + c.results);
        EXPECT_EQ(r.exitStatus, 1);
    }
}

TEST(LeapTableFile, LeavesTheBuiltInHistoryBeforeItsFirstEntry)
{
    // Drift years and the first whole-second years: the table only starts in 1999 here.
    const std::string table = kFrom1999 + entry("2006 JAN  1", 2453736.5, 33);
    for (const char* input :
         {"1961/03/04 05:06:07.125", "1968/02/01 00:01:00.5", "1975/05/05 05:05:05.5", "1998/12/31 23:59:59"}) {
        SCOPED_TRACE(input);
        const std::string head = kDateconv.prompt + kMissingTableNotice;
        const RunResult without = runWithoutTable(kDateconv, input);
        ASSERT_EQ(without.out.substr(0, head.size()), head);
        const RunResult with = runProgram(kDateconv.path, std::string(input) + "\n", table);
        EXPECT_EQ(with.out, kDateconv.prompt + without.out.substr(head.size()));
    }
}

// With today's table all three programs give GPS-UTC 18 s in 2026, and go on without waiting:
// standard input stays open until the run has printed everything.
TEST(LeapTableFile, TodaysStepsGiveTheCurrentOffset)
{
    const struct {
        const Program* program;
        std::string input;
        std::string results;
    } cases[] = {
        {&kDateconv, "2026/03/15 06:00:00",
         lines({"utc time: 2026/3/15  6:00:00.000", "JD: 2461114.750000", "shuttle time: 2026 6415200.000",
                "GMT: 2026/074:06:00:00.000", "gps time: 2410  21618.000"})},
        {&kWeekconv, "2410/21618",
         lines({"gps time: 2410  21618.000", "shuttle time: 2026 6415200.000", "utc time: 2026/3/15  6:00:00.000",
                "JD: 2461114.750000", "GMT: 2026/074:06:00:00.000"})},
        {&kDoyconv, "2026:074:06:00:00",
         lines({"JD: 2461114.750000", "gps time: 2410  21618.000", "utc time: 2026/3/15  6:00:00.000"})},
        // Either side of the last step: GPS-UTC 17 s, then 18 s.
        {&kDateconv, "2016/12/31 23:59:59.5",
         lines({"utc time: 2016/12/31  23:59:59.500", "JD: 2457754.499994", "shuttle time: 2016 31708799.500",
                "GMT: 2016/366:23:59:59.500", "gps time: 1929 604816.500"})},
        {&kDateconv, "2017/01/01 00:00:00.5",
         lines({"utc time: 2017/1/1  0:00:00.500", "JD: 2457754.500006", "shuttle time: 2017  86400.500",
                "GMT: 2017/001:00:00:00.500", "gps time: 1930     18.500"})},
        {&kDateconv, "2012/07/01 12:00:00",
         lines({"utc time: 2012/7/1  12:00:00.000", "JD: 2456110.000000", "shuttle time: 2012 15854400.000",
                "GMT: 2012/183:12:00:00.000", "gps time: 1695  43216.000"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " input: " + c.input);
        ProgramRun run(c.program->path, todaysTable());
        run.write(c.input + "\n");
        const std::string expected = c.program->prompt + c.results;
        EXPECT_TRUE(run.waitForOutput(expected, 10000)) << "waited for more input: " << run.outSoFar();
        const RunResult r = run.finish();
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, c.program->exitStatus);
    }
}

} // namespace
} // namespace e2e
