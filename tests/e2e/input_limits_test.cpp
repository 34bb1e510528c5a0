// The edges of what the command line reads and writes: each limit from its accepting side, years 0
// and before in every field that shows a year, tabs in the formats, line numbers after a line longer
// than one read, and a byte-order mark at the start of a list. Expected values are worked out by hand
// from the proleptic Gregorian day count (GPS-UTC is -19 s before 1961).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "scratch_dir.h"

namespace e2e {
namespace {

using testsupport::ScratchDir;

RunResult run(const Program& program, std::vector<std::string> args, const std::string& input = "",
              const ScratchDir* dir = nullptr)
{
    return runWith(program, std::move(args), input, dir);
}

// The first `count` comma-separated fields of each line.
std::string firstFields(const std::string& csv, int count)
{
    std::string out;
    int field = 0;
    bool keep = true;
    for (const char c : csv) {
        if (c == '\n') {
            out += c;
            field = 0;
            keep = true;
        } else if (c == ',' && ++field == count) {
            keep = false;
        } else if (keep) {
            out += c;
        }
    }
    return out;
}

const std::string kUtcHeader = "input,gps_week,gps_seconds,utc\n";

TEST(InputLimits, TheAcceptingSideOfEveryLimit)
{
    // 256 characters: 2450/286218 with its seconds padded by leading zeros.
    const std::string longest = "2450/" + std::string(256 - 11, '0') + "286218";
    const std::string tooLong = "2450/" + std::string(257 - 11, '0') + "286218";
    ASSERT_EQ(longest.size(), 256u);
    const std::string row = longest + ",2450,286218.000,2026-12-23T07:30:00.000Z\n";
    const std::string quotedTooLong = "\"2450/" + std::string(59, '0') + "...\" is longer than 256 characters\n";
    ScratchDir dir;
    dir.write("list.txt", longest + "\n" + tooLong + "\n");
    RunResult r = run(kWeekconv, {"--format=csv", longest, tooLong, "-", "--file", "list.txt"},
                      "\xEF\xBB\xBF" + longest + "\r\n" + tooLong + "\n", &dir);
    EXPECT_EQ(firstFields(r.out, 4), kUtcHeader + row + row + row);
    EXPECT_EQ(r.err, "weekconv: argument 3: " + quotedTooLong + "weekconv: line 2: " + quotedTooLong +
                         "weekconv: list.txt: line 2: " + quotedTooLong);
    EXPECT_EQ(r.exitStatus, 2);

    // The 32-bit integers: the largest and smallest are read (then found outside the supported
    // range, which the next ones never reach).
    r = run(kWeekconv, {"--format=csv", "2147483647/0", "2147483648/0", "-2147483648/0", "-2147483649/0"});
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out; // the header alone
    EXPECT_EQ(r.err, "weekconv: argument 2: \"2147483647/0\" is outside the supported range, Julian dates 4 to 536800000\n"
                     "weekconv: argument 3: \"2147483648/0\" has a week beyond the 32-bit range\n"
                     "weekconv: argument 4: \"-2147483648/0\" is outside the supported range, Julian dates 4 to "
                     "536800000\n"
                     "weekconv: argument 5: \"-2147483649/0\" has a week beyond the 32-bit range\n");

    // The first instant of the supported range, JD 4 on the GPS scale, and the millisecond before.
    r = run(kWeekconv, {"--format=csv", "--", "-349177/-129600", "-349177/-129600.001"});
    EXPECT_EQ(firstFields(r.out, 4), kUtcHeader + "-349177/-129600,-349178,475200.000,-4713-11-28T12:00:19.000Z\n");
    EXPECT_EQ(r.err, "weekconv: argument 4: \"-349177/-129600.001\" is outside the supported range, Julian dates 4 "
                     "to 536800000\n");
}

TEST(InputLimits, YearZeroAndTheYearsBeforeInEveryField)
{
    // input, gps_week, gps_seconds, utc, jd, mjd, gmt, shuttle_year, shuttle_seconds, unix, tai
    const std::string rows[] = {
        "-103304/302381,-103304,302381.000,0000-03-01T12:00:00.000Z,1721120.00000000,-678880.50000000,"
        "0000/061:12:00:00.000,0,5313600.000,-62161992000.000,0000-03-01T12:00:00.000\n",
        "-103313/518381,-103313,518381.000,0000-01-01T00:00:00.000Z,1721059.50000000,-678941.00000000,"
        "0000/001:00:00:00.000,0,86400.000,-62167219200.000,0000-01-01T00:00:00.000\n",
        "-103313/518380,-103313,518380.000,-0001-12-31T23:59:59.000Z,1721059.49998843,-678941.00001157,"
        "-0001/365:23:59:59.000,-1,31622399.000,-62167219201.000,-0001-12-31T23:59:59.000\n",
        "-311999/367181,-311999,367181.000,-4000-06-15T06:00:00.000Z,260255.75000000,-2139744.75000000,"
        "-4000/167:06:00:00.000,-4000,14450400.000,-188380663200.000,-4000-06-15T06:00:00.000\n",
    };
    std::vector<std::string> args{"--format=csv", "--"};
    std::string expected = "input,gps_week,gps_seconds,utc,jd,mjd,gmt,shuttle_year,shuttle_seconds,unix,tai\n";
    for (const std::string& row : rows) {
        args.push_back(row.substr(0, row.find(',')));
        expected += row;
    }
    RunResult r = run(kWeekconv, args);
    EXPECT_EQ(firstFields(r.out, 11), expected);
    EXPECT_EQ(r.err, "");

    // The same year in JSON and text, and read back from each notation of the year 0.
    r = run(kWeekconv, {"--format=json", "--", "-103304/302381"});
    EXPECT_NE(r.out.find(",\"utc\":\"0000-03-01T12:00:00.000Z\","), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"gmt\":\"0000/061:12:00:00.000\",\"shuttle_year\":0,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"tai\":\"0000-03-01T12:00:00.000\","), std::string::npos) << r.out;
    r = run(kWeekconv, {"--", "-103313/518380"});
    EXPECT_NE(r.out.find("\nutc:             -0001-12-31T23:59:59.000Z\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nshuttle_year:    -1\n"), std::string::npos) << r.out;
    const struct {
        const Program* program;
        std::vector<std::string> args;
    } yearZero[] = {
        {&kDateconv, {"0/03/01", "12:00:00"}},
        {&kDateconv, {"0000-03-01T12:00:00Z"}},
        {&kDoyconv, {"0:061:12:00:00"}},
    };
    for (const auto& c : yearZero) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> csv{"--format=csv"};
        csv.insert(csv.end(), c.args.begin(), c.args.end());
        r = run(*c.program, csv);
        // The fields after the input, of the one row.
        const std::string row = firstFields(r.out.substr(r.out.find('\n') + 1), 11);
        EXPECT_EQ(row.substr(row.find(',')), rows[0].substr(rows[0].find(',')));
        EXPECT_EQ(r.err, "");
    }
}

TEST(InputLimits, TabsInTheInputStayValidCsvAndJson)
{
    // A tab between date and time is part of the input as given: raw in CSV and text, escaped in JSON
    // (as \u0009, which every JSON reader takes).
    const std::string input = "2026/12/23\t07:30:00";
    RunResult r = run(kDateconv, {"--format=csv", input});
    EXPECT_EQ(firstFields(r.out, 4), kUtcHeader + input + ",2450,286218.000,2026-12-23T07:30:00.000Z\n");
    r = run(kDateconv, {"--format=json", "-"}, "\t" + input + " \t\r\n");
    EXPECT_EQ(r.out.substr(0, 55), "{\"input\":\"2026/12/23\\u000907:30:00\",\"gps_week\":2450,\"gp");
    EXPECT_EQ(r.out.find('\t'), std::string::npos);
    r = run(kDateconv, {input});
    EXPECT_EQ(r.out.substr(0, 37), "input:           2026/12/23\t07:30:00\n");
    // Refused inputs are quoted with their control characters escaped, on one line.
    r = run(kDateconv, {"--format=json", "-"}, "2026/12/23\x01\x1f 07:30:00\n");
    EXPECT_EQ(r.err, "dateconv: line 1: \"2026/12/23\\x01\\x1f 07:30:00\" needs a blank or T after the day\n");
}

TEST(InputLimits, LinesAreNumberedOnAfterALineLongerThanARead)
{
    // Longer than the programs' buffer and than what one read of a pipe or a file gives.
    const std::string huge(300000, '7');
    const std::string list = "2450/286218\n" + huge + "\n" + "bad\n" + huge + "\n2450/286218\nalso bad\n" + huge;
    const std::string tooLong = "\"" + std::string(64, '7') + "...\" is longer than 256 characters\n";
    ScratchDir dir;
    dir.write("list.txt", list);
    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "a file" : "standard input");
        const std::string where = fromFile ? "weekconv: list.txt: " : "weekconv: ";
        const RunResult r = fromFile ? run(kWeekconv, {"--format=csv", "--file", "list.txt"}, "", &dir)
                                     : run(kWeekconv, {"--format=csv", "-"}, list, &dir);
        EXPECT_EQ(firstFields(r.out, 1), "input\n2450/286218\n2450/286218\n");
        EXPECT_EQ(r.err, where + "line 2: " + tooLong + where + "line 3: \"bad\" has no number where the week should be\n" +
                             where + "line 4: " + tooLong + where +
                             "line 6: \"also bad\" has no number where the week should be\n" + where + "line 7: " +
                             tooLong);
    }
}

TEST(InputLimits, AByteOrderMarkStartsNoLine)
{
    const std::string bom = "\xEF\xBB\xBF";
    ScratchDir dir;
    dir.write("list.txt", bom + "2450/286218\n");
    dir.write("commented.txt", bom + "# from an editor that marks its files\n2450/286218\n");
    dir.write("second.txt", "2450/286218\n" + bom + "2450/286218\n");
    const std::string row = "2450/286218,2450,286218.000,2026-12-23T07:30:00.000Z\n";
    RunResult r = run(kWeekconv, {"--format=csv", "-", "--file", "list.txt", "--file=commented.txt"}, bom + "2450/286218\n",
                      &dir);
    EXPECT_EQ(firstFields(r.out, 4), kUtcHeader + row + row + row);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
    // Only at the very start: elsewhere the bytes are part of the line, and an argument keeps them.
    r = run(kWeekconv, {"--format=csv", "--file", "second.txt", bom + "2450/286218"}, "", &dir);
    EXPECT_EQ(firstFields(r.out, 4), kUtcHeader + row);
    EXPECT_EQ(r.err, "weekconv: second.txt: line 2: \"\\xef\\xbb\\xbf2450/286218\" has no number where the week should be\n"
                     "weekconv: argument 4: \"\\xef\\xbb\\xbf2450/286218\" has no number where the week should be\n");
}

TEST(InputLimits, AnOptionWithAnEmptyValueIsRefused)
{
    for (const char* option : {"--file=", "--format=", "--fields="}) {
        SCOPED_TRACE(option);
        const RunResult r = run(kWeekconv, {"2450/286218", option});
        const std::string name = std::string(option).substr(0, std::string(option).size() - 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "weekconv: option " + name + " needs a value (see weekconv --help)\n");
        EXPECT_EQ(r.exitStatus, 2);
    }
}

} // namespace
} // namespace e2e
