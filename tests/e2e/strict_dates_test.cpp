// Dates that must be dates, on the command line: every field of a date and time of day within its
// range, the field outside named with its range, both sides of every range, and --carry for the
// carrying arithmetic of the dialogue, which itself stays as it was. Values by hand: 2026 is a
// common year, 2024 and 2000 leap years, 1900 not; 2016-12-31 ends with an inserted second.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "scratch_dir.h"

namespace e2e {
namespace {

using testsupport::ScratchDir;

RunResult run(const Program& program, std::vector<std::string> args, const std::string& input = "")
{
    const ScratchDir dir;
    args.insert(args.begin(), program.path);
    return testsupport::runIn(dir.path(), args, input);
}

// The input and utc fields of each CSV row.
std::string inputAndUtc(const std::string& csv)
{
    std::string out;
    for (std::size_t at = csv.find('\n') + 1; at < csv.size();) {
        const std::size_t end = csv.find('\n', at);
        const std::string row = csv.substr(at, end - at);
        std::size_t comma = row.find(',');
        for (int i = 0; i < 2; ++i)
            comma = row.find(',', comma + 1);
        const std::size_t utcEnd = row.find(',', comma + 1);
        out += row.substr(0, row.find(',')) + " " + row.substr(comma + 1, utcEnd - comma - 1) + "\n";
        at = end + 1;
    }
    return out;
}

const std::string kSecondRange = "; a second is 0 to below 60 (below 61 in an inserted second)";

TEST(StrictDates, AFieldOutsideItsRangeIsNamedWithItsRange)
{
    const struct {
        const Program* program;
        const char* input;
        std::string reason;
    } cases[] = {
        {&kDateconv, "24/12/2026 10:00:00", "has day 2026; December has 31"},
        {&kDateconv, "2026/02/29 00:00:00", "has day 29; February 2026 has 28"},
        {&kDateconv, "1900-02-29T00:00:00", "has day 29; February 1900 has 28"},
        {&kDateconv, "2024/02/30 00:00:00", "has day 30; February 2024 has 29"},
        {&kDateconv, "2026/04/31 00:00:00", "has day 31; April has 30"},
        {&kDateconv, "2026/12/0 00:00:00", "has day 0; December has 31"},
        {&kDateconv, "2026/13/01 00:00:00", "has month 13; a month is 1 to 12"},
        {&kDateconv, "2026-00-01T00:00:00", "has month 0; a month is 1 to 12"},
        {&kDateconv, "2026/12/23 24:00:00", "has hour 24; an hour is 0 to 23"},
        {&kDateconv, "2026/12/23 -1:00:00", "has hour -1; an hour is 0 to 23"},
        {&kDateconv, "2026/12/23 07:60:00", "has minute 60; a minute is 0 to 59"},
        {&kDateconv, "2026/12/23 07:30:60", "has second 60" + kSecondRange},
        {&kDateconv, "2026/12/23 07:30:-0.5", "has second -0.5" + kSecondRange},
        // Second 60 only in an inserted second: not on a day without one, nor before the last minute.
        {&kDateconv, "2026/12/31 23:59:60.5", "has second 60.5" + kSecondRange},
        {&kDateconv, "2016/12/31 23:58:60", "has second 60" + kSecondRange},
        {&kDateconv, "2016/12/31 23:59:61", "has second 61" + kSecondRange},
        {&kDoyconv, "2026:366:00:00:00", "has day of year 366; 2026 has 365 days"},
        {&kDoyconv, "2024:367:00:00:00", "has day of year 367; 2024 has 366 days"},
        {&kDoyconv, "2027:0:12:00:00", "has day of year 0; 2027 has 365 days"},
        {&kDoyconv, "2026:357:07:30:75", "has seconds 75" + kSecondRange},
        {&kDoyconv, "2026:357:25:30:00", "has hour 25; an hour is 0 to 23"},
        {&kTimeconv, "2026-12-32T00:00:00Z", "has day 32; December has 31"},
        // TAI inserts no second, not even where UTC does.
        {&kTimeconv, "tai:2016-12-31T23:59:60", "has second 60; a TAI second is 0 to below 60 (TAI has no leap seconds)"},
        {&kTimeconv, "tai:2016-12-31T23:59:60.5", "has second 60.5; a TAI second is 0 to below 60 (TAI has no leap seconds)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult r = run(*c.program, {"--format=csv", "--", c.input});
        EXPECT_EQ(r.err, std::string(c.program->name) + ": argument 3: \"" + c.input + "\" " + c.reason + "\n");
        EXPECT_EQ(r.exitStatus, 2);
    }
}

TEST(StrictDates, EveryRangeAcceptsItsEnds)
{
    RunResult r = run(kDateconv, {"--format=csv", "2026/01/01 00:00:00", "2026/12/31 23:59:59.999", "2024/02/29 12:00:00",
                                  "2000-02-29T00:00:00Z", "2026/04/30 00:00:00", "2016/12/31 23:59:60",
                                  "2016/12/31 23:59:60.999", "0/02/29 00:00:00"});
    EXPECT_EQ(inputAndUtc(r.out), "2026/01/01 00:00:00 2026-01-01T00:00:00.000Z\n"
                                  "2026/12/31 23:59:59.999 2026-12-31T23:59:59.999Z\n"
                                  "2024/02/29 12:00:00 2024-02-29T12:00:00.000Z\n"
                                  "2000-02-29T00:00:00Z 2000-02-29T00:00:00.000Z\n"
                                  "2026/04/30 00:00:00 2026-04-30T00:00:00.000Z\n"
                                  "2016/12/31 23:59:60 2016-12-31T23:59:60.000Z\n"
                                  "2016/12/31 23:59:60.999 2016-12-31T23:59:60.999Z\n"
                                  "0/02/29 00:00:00 0000-02-29T00:00:00.000Z\n");
    EXPECT_EQ(r.err, "");
    r = run(kDoyconv, {"--format=csv", "2026:001:00:00:00", "2026:365:23:59:59.5", "2024:366:00:00:00",
                       "2016:366:23:59:60.5"});
    EXPECT_EQ(inputAndUtc(r.out), "2026:001:00:00:00 2026-01-01T00:00:00.000Z\n"
                                  "2026:365:23:59:59.5 2026-12-31T23:59:59.500Z\n"
                                  "2024:366:00:00:00 2024-12-31T00:00:00.000Z\n"
                                  "2016:366:23:59:60.5 2016-12-31T23:59:60.500Z\n");
    EXPECT_EQ(r.err, "");
    // A TAI second as written stays below 60, even where it rounds to the next minute's 0.000.
    r = run(kTimeconv, {"--format=csv", "tai:2026-12-31T23:59:59.999", "tai:2026-12-31T23:59:59.9996"});
    EXPECT_EQ(inputAndUtc(r.out), "tai:2026-12-31T23:59:59.999 2026-12-31T23:59:22.999Z\n"
                                  "tai:2026-12-31T23:59:59.9996 2026-12-31T23:59:23.000Z\n");
    EXPECT_EQ(r.err, "");
    // The seconds of a GPS week are no date field: beyond the week they carry, as documented.
    r = run(kWeekconv, {"--format=csv", "2449/891018", "2451/-318582"});
    EXPECT_EQ(inputAndUtc(r.out), "2449/891018 2026-12-23T07:30:00.000Z\n2451/-318582 2026-12-23T07:30:00.000Z\n");
}

TEST(StrictDates, CarryKeepsTheCarryingArithmetic)
{
    RunResult r = run(kDateconv, {"--carry", "--format=csv", "2026/02/30 25:70:75", "2026/12/31 23:59:60.5",
                                  "24/12/2026 10:00:00", "2026/13/01 00:00:00"});
    EXPECT_EQ(inputAndUtc(r.out), "2026/02/30 25:70:75 2026-03-03T02:11:15.000Z\n"
                                  "2026/12/31 23:59:60.5 2027-01-01T00:00:00.500Z\n"
                                  "24/12/2026 10:00:00 0030-06-18T10:00:00.000Z\n"
                                  "2026/13/01 00:00:00 2027-01-01T00:00:00.000Z\n");
    EXPECT_EQ(r.err, "");
    r = run(kDoyconv, {"--format=csv", "--carry", "2027:0:12:00:00", "2026:400:00:00:00"});
    EXPECT_EQ(inputAndUtc(r.out), "2027:0:12:00:00 2026-12-31T12:00:00.000Z\n2026:400:00:00:00 2027-02-04T00:00:00.000Z\n");
    // The 32-bit integers themselves are read with --carry: 2147483647 minutes are about 4083 years.
    r = run(kDoyconv, {"--format=csv", "--carry", "2026:1:0:2147483647:0", "2026:1:0:-2147483648:0"});
    EXPECT_EQ(inputAndUtc(r.out), "2026:1:0:2147483647:0 6109-01-24T02:07:00.000Z\n"
                                  "2026:1:0:-2147483648:0 -2058-12-09T21:52:00.000Z\n");
    EXPECT_EQ(r.err, "");
    // weekconv has no date to carry.
    r = run(kWeekconv, {"--carry", "2450/0"});
    EXPECT_EQ(r.err, "weekconv: unknown option \"--carry\" (see weekconv --help)\n");
    EXPECT_EQ(r.exitStatus, 2);
}

// The dialogue reads its fields as it always has: out of range, they carry.
TEST(StrictDates, TheDialogueStillCarries)
{
    ScratchDir dir;
    dir.write("leapsec.dat", todaysTable());
    RunResult r = testsupport::runIn(dir.path(), {DATECONV_PATH}, "2026/02/30 25:70:75\n");
    EXPECT_EQ(r.out, "YYYY/MM/DD HH:MM:SS.SSS\nutc time: 2026/2/30  25:70:75.000\nJD: 2461102.591146\n"
                     "shuttle time: 2026 5364675.000\nGMT: 2026/062:25:70:75.000\ngps time: 2408 180693.000\n");
    EXPECT_EQ(r.err, "");
    r = testsupport::runIn(dir.path(), {DOYCONV_PATH}, "2026:400:00:00:00\n");
    EXPECT_EQ(r.out, "YYYY:DDD:HH:MM:SS.SSS\nJD: 2461440.500000\ngps time: 2456 345618.000\nutc time: 2027/2/4  0:00:00.000\n");
}

} // namespace
} // namespace e2e
