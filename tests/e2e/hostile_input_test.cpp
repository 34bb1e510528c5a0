// Input as an attacker would give it to the programs: a table whose fields hold a terminal's
// escapes, a source of bytes with no line end, blanks where a read cuts a line, UTC labels that never
// existed before 1972, the ends of the range in every notation of one scale, and the faults no other
// test would notice (another notation's prefix, a table too short to serve). Each gets one clear
// refusal or the right answer, and nothing else changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "scratch_dir.h"

namespace e2e {
namespace {

using testsupport::ScratchDir;

const char kUtcLine[] = "utc:             2026-12-23T07:30:00.000Z\n";

bool hasRawControlByte(const std::string& text)
{
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u == 0x7f) return true;
    }
    return false;
}

// A device that gives bytes without end, a binary file: one message after a bounded amount, then
// the next input, at once.
TEST(HostileInput, ASourceWithNoLineEndEnds)
{
    ScratchDir dir;
    dir.write("binary", std::string(20 << 20, '\0'));
    for (const char* source : {"/dev/zero", "binary"}) {
        SCOPED_TRACE(source);
        const RunResult r = runWith(kWeekconv, {"--fields", "utc", "--file", source, "2450/286218"}, "", &dir);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.out, kUtcLine);
        EXPECT_EQ(r.err, std::string("weekconv: ") + source + ": line 1: \"" + [] {
                             std::string zeros;
                             for (int i = 0; i < 64; ++i)
                                 zeros += "\\x00";
                             return zeros;
                         }() + "...\" has no line end in its first 16777216 bytes; the rest is not read\n");
        EXPECT_EQ(r.exitStatus, 2);
    }
}

// Blanks around an input are dropped however long they are and wherever a read of the 128 KiB
// buffer cuts the line: every line of a list converts, and a line with text past 256 characters is
// refused at its end, once.
TEST(HostileInput, BlanksAroundALineWhereverTheBufferCutsIt)
{
    const std::string line = std::string(300, ' ') + "2450/286218" + std::string(300, '\t') + "\n";
    std::string list;
    int count = 0;
    while (list.size() < (3u << 17)) {
        list += line;
        ++count;
    }
    list += "2450/286218" + std::string(250, ' ') + "x\n";
    ScratchDir dir;
    dir.write("list.txt", list);
    const RunResult r = runWith(kWeekconv, {"--format", "csv", "--fields", "utc", "--file", "list.txt"}, "", &dir);
    std::string expected = "utc\n";
    for (int i = 0; i < count; ++i)
        expected += "2026-12-23T07:30:00.000Z\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "weekconv: list.txt: line " + std::to_string(count + 1) + ": \"2450/286218" + std::string(53, ' ') +
                         "...\" is longer than 256 characters\n");
}

// The blanks around each of two arguments, and around --near's value, are dropped as around one.
TEST(HostileInput, BlanksAroundEachArgument)
{
    const RunResult r = runWith(kWeekconv, {"--fields", "utc", "2450", "286218 ", " 2450 ", "\t286218", "2450 286218 "});
    EXPECT_EQ(r.out, std::string(kUtcLine) + "\n" + kUtcLine + "\n" + kUtcLine);
    EXPECT_EQ(r.err, "");
    const RunResult near = runWith(kWeekconv, {"--fields", "gps_week", "--near", " 2026-12-01 ", "402/286218"});
    EXPECT_EQ(near.out, "gps_week:        2450\n");
    EXPECT_EQ(near.err, "");
    EXPECT_EQ(runWith(kWeekconv, {"--fields", "gps_week", "--near", "now ", "402/286218"}).exitStatus, 0);
}

// Before 1972 a step of TAI-UTC inserted less than a second, or took time away: the labels past the
// inserted interval, or in the interval skipped, never existed, and are refused naming it unless
// --carry asks for the classic arithmetic; the labels that did exist are read.
TEST(HostileInput, UtcLabelsThatNeverExistedBefore1972)
{
    const struct {
        const Program* program;
        const char* input;
        const char* reason; // nullptr: read
    } cases[] = {
        {&kDateconv, "1971/12/31 23:59:60.5", "has second 60.5; 1971-12-31 had 0.107758 s inserted, 23:59:60 to 23:59:60.107758"},
        {&kDateconv, "1971-12-31T23:59:60.1077Z", nullptr},
        {&kDateconv, "1961/07/31 23:59:59.96", "has second 59.96; 1961-07-31 had 0.05 s skipped, 23:59:59.95 to 23:59:60"},
        {&kDateconv, "1961/07/31 23:59:59.949", nullptr},
        {&kDateconv, "1968/01/31 23:59:59.9", "has second 59.9; 1968-01-31 had 0.1 s skipped, 23:59:59.9 to 23:59:60"},
        {&kDateconv, "1963/10/31 23:59:60.1", "has second 60.1; 1963-10-31 had 0.1 s inserted, 23:59:60 to 23:59:60.1"},
        {&kDateconv, "1963/10/31 23:59:60.099", nullptr},
        {&kDoyconv, "1971:365:23:59:60.5", "has second 60.5; 1971-12-31 had 0.107758 s inserted, 23:59:60 to 23:59:60.107758"},
        {&kDoyconv, "1961:212:23:59:59.96", "has second 59.96; 1961-07-31 had 0.05 s skipped, 23:59:59.95 to 23:59:60"},
        {&kTimeconv, "1961-07-31T23:59:59.99Z", "has second 59.99; 1961-07-31 had 0.05 s skipped, 23:59:59.95 to 23:59:60"},
        {&kDateconv, "1971-12-31T20:59:60.5-03:00", "has second 60.5; 1971-12-31 had 0.107758 s inserted, 23:59:60 to 23:59:60.107758"},
        {&kDateconv, "1971-12-31T20:59:60.1-03:00", nullptr},
        {&kDateconv, "1961-08-01T01:59:59.96+02:00", "has second 59.96; 1961-07-31 had 0.05 s skipped, 23:59:59.95 to 23:59:60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult r = runWith(*c.program, {"--fields", "utc", "--", c.input});
        if (c.reason == nullptr) {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.exitStatus, 0);
        } else {
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, std::string(c.program->name) + ": argument 4: \"" + c.input + "\" " + c.reason + "\n");
            EXPECT_EQ(r.exitStatus, 2);
        }
    }
    // With --carry the classic arithmetic: 59.96 counts on with the day's offset.
    const RunResult carried = runWith(kDateconv, {"--carry", "--fields", "utc", "1961/07/31 23:59:59.96"});
    EXPECT_EQ(carried.out, "utc:             1961-07-31T23:59:59.960Z\n");
}

// The first and the last instant of the range, Julian dates 4 and 536800000 of GPS time, are the same
// whatever the notation: a millisecond beyond is refused, however the instant is written (UTC is 19 s
// after GPS time at the first, 18 s before it at the last; TAI is 19 s after it).
TEST(HostileInput, TheEndsOfTheRangeAreTheSameInstantInEveryNotation)
{
    const char* const in[] = {"76336536/302400", "gps:46168337275200", "76336536/302400.0004", "gal:76335512/302400",
                              "bds:76335180/302386", "1464996-05-18T11:59:42Z", "tai:1464996-05-18T12:00:19",
                              "unix:46168653239982", "--", "-349177/-129600", "gps:-211182379200",
                              "-4713-11-28T12:00:19Z", "tai:-4713-11-28T12:00:19", "unix:-210866414381"};
    const char* const out[] = {"76336536/302400.001", "gps:46168337275200.001", "76336536/302400.0025",
                               "gal:76335512/302400.001", "bds:76335180/302386.001", "1464996-05-18T11:59:42.001Z",
                               "tai:1464996-05-18T12:00:19.001", "unix:46168653239982.001", "jd:536800000",
                               "-349177/-129600.001", "gps:-211182379200.001", "-4713-11-28T12:00:18.999Z",
                               "tai:-4713-11-28T12:00:18.999", "unix:-210866414381.001", "jd:4"};
    std::vector<std::string> args = {"--format", "csv", "--fields", "gps_week,gps_seconds"};
    args.insert(args.end(), std::begin(in), std::end(in));
    args.insert(args.end(), std::begin(out), std::end(out));
    const RunResult r = runWith(kTimeconv, args);
    std::string rows = "gps_week,gps_seconds\n";
    for (int i = 0; i < 8; ++i)
        rows += "76336536,302400.000\n";
    for (int i = 0; i < 5; ++i)
        rows += "-349178,475200.000\n";
    EXPECT_EQ(r.out, rows);
    std::string refused;
    for (std::size_t i = 0; i < std::size(out); ++i)
        refused += "timeconv: argument " + std::to_string(5 + std::size(in) + i) + ": \"" + out[i] +
                   "\" is outside the supported range, Julian dates 4 to 536800000\n";
    EXPECT_EQ(r.err, refused);
}

// The classic programs read their one notation: another's prefix is refused, whatever it names.
TEST(HostileInput, TheClassicProgramsTakeNoOtherPrefix)
{
    const struct {
        const Program* program;
        const char* input;
    } cases[] = {{&kWeekconv, "@1798011000"}, {&kWeekconv, "gps:1482046218"}, {&kWeekconv, "gal:1426/286218"},
                 {&kDateconv, "unix:1798011000"}, {&kDateconv, "tai:2026-12-23T07:30:37"}, {&kDoyconv, "jd:2461397.8125"},
                 {&kDoyconv, "bds:1094/286204"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.input);
        const RunResult r = runWith(*c.program, {c.input});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string(c.program->name) + ": argument 1: \"" + c.input + "\" ", 0), 0u) << r.err;
        EXPECT_EQ(r.exitStatus, 2);
    }
}

// A table of one entry cannot serve: --leap-table FILE refuses it before converting anything,
// rather than converting with the single step it gives; one of two entries serves, and --version
// sums it up.
TEST(HostileInput, ATableOfOneEntryServesNotAndOneOfTwoIsSummed)
{
    ScratchDir dir;
    dir.write("one.dat", entry("1972 JAN  1", 2441317.5, 10));
    dir.write("two.dat", entry("1972 JAN  1", 2441317.5, 10) + entry("1972 JUL  1", 2441499.5, 11));
    RunResult r = runWith(kWeekconv, {"--leap-table", "one.dat", "2450/286218"}, "", &dir);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "weekconv: one.dat: gives one entry, and a table needs two; nothing is converted\n");
    EXPECT_EQ(r.exitStatus, 2);
    r = runWith(kWeekconv, {"--leap-table", "two.dat", "--version"}, "", &dir);
    EXPECT_EQ(lineStartingWith(r.out, "leap second table"),
              "leap second table: two.dat, 2 entries, last step 1972-07-01: TAI-UTC 11 s");
}

// A table's last line as an attacker writes it: a field of a terminal's escapes is quoted escaped,
// and a step at a Julian date beyond every instant is named by that date (no calendar arithmetic on
// it); the conversions go on either way.
TEST(HostileInput, ATablesLastLine)
{
    const struct {
        const char* line;
        const char* err;
        const char* summary;
    } cases[] = {
        {" 2018 JAN  1 =JD \033]0;owned\007\033[2J  TAI-UTC=  38.0  S\n",
         "weekconv: leapsec.dat: line 29: the Julian date (fifth field) \"\\x1b]0;owned\\x07\\x1b[2J\" is not a number; "
         "the table ends here\n",
         "leap second table: leapsec.dat, 28 entries, last step 2017-01-01: TAI-UTC 37 s"},
        {" 2999 JAN  1 =JD 1e300  TAI-UTC=  38.0  S\n",
         "weekconv: leapsec.dat: has a step on JD 1e+300 (TAI-UTC 38 s) that the published table does not have; its "
         "values are used\n",
         "leap second table: leapsec.dat, 29 entries, last step JD 1e+300: TAI-UTC 38 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScratchDir dir;
        dir.write("leapsec.dat", todaysTable() + c.line);
        const RunResult r = runWith(kWeekconv, {"--fields", "utc", "2450/286218"}, "", &dir);
        EXPECT_EQ(r.out, kUtcLine);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(hasRawControlByte(r.err));
        EXPECT_EQ(r.exitStatus, 0);
        EXPECT_EQ(lineStartingWith(runWith(kWeekconv, {"--version"}, "", &dir).out, "leap second table"), c.summary);
    }
}

} // namespace
} // namespace e2e
