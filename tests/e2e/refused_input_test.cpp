// Input the programs refuse: an incomplete scan, and instants outside the supported range. Such a
// run prints nothing after its prompt (no table notice either), one line on standard error, status 2.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

// One run of one program. The pointer refers to a program constant such as kWeekconv, so the case
// owns only its input.
struct Case {
    const Program* program;
    std::string input;
};

// Covers input that ends early, a field that is no number, and a blank before a separator. "1000
// /5" is refused because the slash must follow the week at once, although blanks before a number
// are accepted elsewhere.
TEST(RefusedInput, IncompleteInputStopsAfterThePrompt)
{
    // Each input carries its own line ends, because where the input stops is part of the case: ""
    // ends before anything is typed, "1999/03/07\n" ends where the time is still due.
    const Case cases[] = {
        {&kWeekconv, "1000 /5\n\n"},
        {&kWeekconv, "abc\n\n"},
        {&kWeekconv, ""},
        {&kWeekconv, "1000/\n"},
        {&kWeekconv, "1000\n\n"},
        {&kWeekconv, "/5\n\n"},
        {&kWeekconv, "1000/abc\n\n"},
        {&kDateconv, "1999/03/07 00 :00:00\n\n"},
        {&kDateconv, "abc\n\n"},
        {&kDateconv, ""},
        {&kDateconv, "1999/03/07\n"},
        {&kDateconv, "1999/03/07 00:00\n\n"},
        {&kDateconv, "1999 /03/07 00:00:00\n\n"},
        {&kDateconv, "1999/03/07 00:00:xx\n\n"},
        {&kDoyconv, "1999:066:00:00\n\n"},
        {&kDoyconv, "abc\n\n"},
        {&kDoyconv, ""},
        {&kDoyconv, "1999 :066:00:00:00\n\n"},
        {&kDoyconv, "1999:066:00:00:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " input: " + c.input);
        expectRefused(runProgram(c.program->path, c.input), *c.program);
    }
}

TEST(RefusedInput, IncompleteInputLeavesTheTableUnread)
{
    // The third argument supplies table text that is not a table. The run must still be refused
    // exactly as without it, so the scan has to fail before the table's contents can matter.
    const RunResult r = runProgram(kDateconv.path, "1999/03/07\n", std::string("not a table\n"));
    expectRefused(r, kDateconv);
}

TEST(RefusedInput, InstantsOutsideTheSupportedRangeStopAfterThePrompt)
{
    // Most rows are far outside the range or not finite; the pairs one second past an edge have
    // their accepted counterparts in the next test.
    const Case cases[] = {
        // Integers beyond 32 bits are refused, not wrapped.
        {&kWeekconv, "99999999999/0"},
        {&kWeekconv, "-99999999999/0"},
        {&kWeekconv, "4294968296/0"}, // would wrap to week 1000
        {&kWeekconv, "2147483647/0"},
        {&kWeekconv, "-2147483648/0"},
        {&kWeekconv, "1000/nan"},
        {&kWeekconv, "1000/inf"},
        {&kWeekconv, "1000/-inf"},
        {&kWeekconv, "1000/1e300"},
        {&kWeekconv, "1000/-1e300"},
        // One second beyond Julian dates 4 and 536800000 on the GPS scale.
        {&kWeekconv, "-349177/-129601"},
        {&kWeekconv, "76336536/302401"},
        {&kDateconv, "1999/10000000/01 00:00:00"},
        {&kDateconv, "6000000/01/01 00:00:00"},
        {&kDateconv, "2000000/01/01 00:00:00"},
        {&kDateconv, "1999/4294967299/01 00:00:00"}, // would wrap to month 3
        {&kDateconv, "1999/01/01 99999999999:00:00"},
        {&kDateconv, "1999/01/01 00:-99999999999:00"},
        {&kDateconv, "1999/01/01 00:00:nan"},
        {&kDateconv, "1999/01/01 00:00:inf"},
        {&kDateconv, "1999/01/01 00:00:1e300"},
        // Before year 0 the calendar of the input is not the proleptic one: this is just below Julian date 4.
        {&kDateconv, "-4713/11/30 11:59:59"},
        {&kDateconv, "1464996/05/18 12:00:01"},
        {&kDoyconv, "-2147483648:001:00:00:00"},
        {&kDoyconv, "2147483647:001:00:00:00"},
        {&kDoyconv, "1999:2147483647:00:00:00"},
        {&kDoyconv, "1999:-2147483648:00:00:00"},
        {&kDoyconv, "1999:4294967297:00:00:00"}, // would wrap to day 1
        {&kDoyconv, "1999:001:00:00:nan"},
        {&kDoyconv, "1999:001:00:00:-inf"},
        {&kDoyconv, "1999:001:00:00:1e300"},
        {&kDoyconv, "-4713:335:11:59:59"},
        {&kDoyconv, "1464996:139:12:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " input: " + c.input);
        // The first newline ends the input line, the second is the return that a run going on
        // without its table waits for. A value let through would therefore show its results in the
        // output.
        const RunResult r = runProgram(c.program->path, c.input + "\n\n");
        expectRefused(r, *c.program);
        // expectRefused also passes for an incomplete scan, so the upper limit in the message is
        // what shows that the range was the reason.
        EXPECT_NE(r.err.find("536800000"), std::string::npos) << "does not name the range: " << r.err;
    }
}

TEST(RefusedInput, TheEdgesOfTheSupportedRangeAreAccepted)
{
    // The weekconv edges follow from week 0 starting at Julian date 2444244.5. Week -349177 starts
    // 2444239 days earlier, at 5.5, and -129600 seconds are 1.5 days less, giving 4. Week 76336536
    // starts at 536799996.5, and 302400 seconds add 3.5 days, giving 536800000.
    const struct {
        const Program* program;
        std::string input;
        std::vector<std::string> shown; // lines the results hold
    } cases[] = {
        {&kWeekconv, "-349177/-129600", {"gps time: -349177 -129600.000"}},
        {&kWeekconv, "76336536/302400", {"gps time: 76336536 302400.000"}},
        {&kDateconv, "-4713/11/30 12:00:00", {"utc time: -4713/11/30  12:00:00.000", "JD: 4.000000"}},
        {&kDoyconv, "-4713:335:12:00:00", {"gps time: -349177 -302419.000"}},
        {&kDateconv, "1464996/05/18 12:00:00", {"utc time: 1464996/5/18  12:00:00.000", "JD: 536800000.000000"}},
        {&kDoyconv, "1464996:139:12:00:00", {"JD: 536800000.000000", "utc time: 1464996/5/18  12:00:00.000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " input: " + c.input);
        const RunResult r = runWithoutTable(*c.program, c.input);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, c.program->exitStatus);
        // The notice after the prompt proves that the input was accepted, since a refused run
        // stops at the prompt. Output shorter than this head fails the comparison without
        // throwing.
        const std::string head = c.program->prompt + kMissingTableNotice;
        EXPECT_EQ(r.out.substr(0, head.size()), head);
        // The appended newline pins the end of the line, so "JD: 4.000000" cannot match a value
        // with further digits.
        for (const std::string& line : c.shown)
            EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
    }
}

} // namespace
} // namespace e2e
