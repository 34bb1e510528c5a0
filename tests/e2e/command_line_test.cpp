// The programs started with arguments: inputs as arguments, from standard input or a file, the
// three formats, refused inputs and options, help and version, the leap table of the working
// directory, and agreement with the dialogue. Field values are worked out by hand here (GPS week
// 2450 starts on 2026-12-20, JD 2461394.5; GPS-UTC is 18 s; GPS week 1930 starts at the leap
// second of 2016-12-31); modern_fields_test.cpp checks every field against ERFA.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "scratch_dir.h"

namespace e2e {
namespace {

using testsupport::ScratchDir;

// The column order here is the order of the fields in both row builders below, and it has to match
// in all three places because whole outputs are compared as one string.
const std::string kHeader = "input,gps_week,gps_seconds,utc,jd,mjd,gmt,shuttle_year,shuttle_seconds,unix,tai,"
                            "gps_minus_utc,day_of_week,week_10bit,rollovers,gal_week,gal_seconds,bds_week,bds_seconds,gps_time\n";

// 2026-12-23 07:30:00 UTC, a Wednesday: 3 days and 27018 s into GPS week 2450.
std::string row2026(const std::string& input)
{
    // 286218 s is 3 days (259200 s) plus 27018 s, that is 07:30:18 GPS, and 18 s less in UTC. The
    // week counts follow from 2450: 2 * 1024 + 402 gives the rollovers and the 10-bit week, 2450 -
    // 1024 = 1426 the gal_week, 2450 - 1356 = 1094 the bds_week, whose seconds run 14 behind.
    // gps_time is 2450 * 604800 + 286218. shuttle_seconds counts from day 0, so day 357 at 07:30
    // is 357 * 86400 + 27000 = 30871800.
    return input + ",2450,286218.000,2026-12-23T07:30:00.000Z,2461397.81250000,61397.31250000,"
                   "2026/357:07:30:00.000,2026,30871800.000,1798011000.000,2026-12-23T07:30:37.000,18,3,402,2,"
                   "1426,286218.000,1094,286204.000,1482046218.000\n";
}

// Half a second into the leap second that ended 2016: GPS 1930/17.5, TAI-UTC still 36 s.
std::string rowLeap(const std::string& input)
{
    // Inside the inserted second the fields part company: utc and gmt show second 60.5 of December
    // 31, while jd, mjd and unix already read as half a second past midnight of January 1 (0.5 /
    // 86400 = 0.00000579 day). day_of_week is 0 because it follows the GPS week, which has begun,
    // and not the UTC date, still a Saturday.
    return input + ",1930,17.500,2016-12-31T23:59:60.500Z,2457754.50000579,57754.00000579,"
                   "2016/366:23:59:60.500,2016,31708800.500,1483228800.500,2017-01-01T00:00:36.500,17,0,906,1,"
                   "906,17.500,574,3.500,1167264017.500\n";
}

// One run of a program and its complete expected result. The tables fill this by position, so a
// new field belongs at the end or every row must change.
struct Case {
    const char* name;
    // Points at one of the program constants, which outlive the tables.
    const Program* program;
    // The arguments without the program's own path. The numbers in messages such as "argument 4"
    // count from 1 in this list, options and "--" included.
    std::vector<std::string> args;
    std::string input;    // standard input
    std::string listFile; // written as list.txt in the working directory when not empty
    // Compared whole, so it must hold the header when the CSV format is asked for, even if no
    // input converts.
    std::string out;
    std::string err;
    int status;
};

// The directory comes from the caller, so that a test can put a leapsec.dat there first, or run
// several programs against the same one.
RunResult runCase(const Program& program, const std::vector<std::string>& args, const std::string& input,
                  const ScratchDir& dir)
{
    // The path goes in as element 0, which keeps the first of args as argument 1.
    std::vector<std::string> argv{program.path};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::runIn(dir.path(), argv, input);
}

// The three checks are EXPECTs, so a wrong output still shows the error text and status that came
// with it, and the caller's loop goes on to the next row.
void expectCase(const Case& c)
{
    SCOPED_TRACE(c.name);
    // A new directory for each case holds no leapsec.dat, so the rows depend on the built-in leap
    // table and not on files left by an earlier case.
    ScratchDir dir;
    if (!c.listFile.empty()) dir.write("list.txt", c.listFile);
    const RunResult r = runCase(*c.program, c.args, c.input, dir);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exitStatus, c.status);
}

TEST(CommandLine, EachFormOfInputConvertsInOrder)
{
    // Several spellings of one instant share a row, and only the echoed input differs. Carrying:
    // 2449/891018 is 891018 - 604800 = 286218 s into week 2450, and 2451/-318582 is 604800 -
    // 318582, the same. With --carry, 31:29:60 on the 22nd is 07:30:00 on the 23rd. The echo is
    // the input without surrounding blanks, and a date and time given as two arguments are joined
    // by one space. In the batch case, blank and # lines give no row, and the last line converts
    // without a line feed.
    const Case cases[] = {
        {"one argument", &kWeekconv, {"--format", "csv", "2450/286218"}, "", "", kHeader + row2026("2450/286218"), "", 0},
        {"arguments in order, option with =", &kWeekconv, {"--format=csv", "1930/17.5", "2450/286218"}, "", "",
         kHeader + rowLeap("1930/17.5") + row2026("2450/286218"), "", 0},
        {"blanks around an argument", &kWeekconv, {"--format=csv", " 2450/286218\t"}, "", "",
         kHeader + row2026("2450/286218"), "", 0},
        {"seconds outside the week carry", &kWeekconv, {"--format=csv", "2449/891018", "2451/-318582"}, "", "",
         kHeader + row2026("2449/891018") + row2026("2451/-318582"), "", 0},
        {"a sign needs no --", &kWeekconv, {"--format=csv", "-1/604800", "--", "-1/0x"}, "", "",
         kHeader + "-1/604800,0,0.000,1980-01-06T00:00:00.000Z,2444244.50000000,44244.00000000,1980/006:00:00:00.000,"
                   "1980,518400.000,315964800.000,1980-01-06T00:00:19.000,0,0,0,0,-1024,0.000,-1357,604786.000,0.000\n",
         "weekconv: argument 4: \"-1/0x\" has seconds that are not a decimal number\n", 2},
        {"date and time as two arguments", &kDateconv, {"--format", "csv", "2026/12/23", "07:30:00"}, "", "",
         kHeader + row2026("2026/12/23 07:30:00"), "", 0},
        {"date and time in one argument", &kDateconv,
         {"--format", "csv", "2026/12/23 07:30:00", "2026/12/23T07:30:00", "2026-12-23T07:30:00Z",
          "2026-12-23 07:30:00.000", "--carry", "2026/12/22 31:29:60"},
         "", "",
         kHeader + row2026("2026/12/23 07:30:00") + row2026("2026/12/23T07:30:00") + row2026("2026-12-23T07:30:00Z") +
             row2026("2026-12-23 07:30:00.000") + row2026("2026/12/22 31:29:60"),
         "", 0},
        {"the inserted second", &kDateconv, {"--format=csv", "2016/12/31", "23:59:60.5"}, "", "",
         kHeader + rowLeap("2016/12/31 23:59:60.5"), "", 0},
        {"day of year", &kDoyconv, {"--format=csv", "2026:357:07:30:00", "--carry", "2026:356:31:30:00"}, "", "",
         kHeader + row2026("2026:357:07:30:00") + row2026("2026:356:31:30:00"), "", 0},
        {"lines from standard input", &kWeekconv, {"--format=csv", "-"},
         "# a comment\n\n2450/286218\r\n \t1930/17.5\t \n2450/286218", "",
         kHeader + row2026("2450/286218") + rowLeap("1930/17.5") + row2026("2450/286218"), "", 0},
        {"no inputs: standard input", &kDoyconv, {"--format=csv"}, "2026:357:07:30:00\n", "",
         kHeader + row2026("2026:357:07:30:00"), "", 0},
        {"a file and arguments in order", &kDateconv, {"--format=csv", "2016/12/31 23:59:60.5", "--file", "list.txt", "-"},
         "2016/12/31 23:59:60.5\n", "#\n2026-12-23T07:30:00Z\n",
         kHeader + rowLeap("2016/12/31 23:59:60.5") + row2026("2026-12-23T07:30:00Z") + rowLeap("2016/12/31 23:59:60.5"),
         "", 0},
    };
    for (const Case& c : cases)
        expectCase(c);
}

// Results and refusals are captured as two separate streams, so the order within each is checked
// but not how they interleave. One refused input is enough for status 2, however many others
// convert.
TEST(CommandLine, RefusedInputsAreNamedAndTheOthersStillConvert)
{
    // Longer than the 256 characters a line may have. The message quotes just the first 64 of them
    // followed by "...", so the expected text is built from the same digit.
    const std::string longLine(300, '7');
    const Case cases[] = {
        {"arguments", &kWeekconv,
         {"--format=csv", "2450/0,5", "2450/286218", "2450/0abc", "0x10/5", "2450/0x1p3", "2450/nan", "2450/-inf",
          "99999999999/0", "2450/1e400", "2450/1e-400x", "2450 /0", "2450/", "", "1/2/3", "99999999/0"},
         "", "", kHeader + row2026("2450/286218"),
         "weekconv: argument 2: \"2450/0,5\" has text after the seconds\n"
         "weekconv: argument 4: \"2450/0abc\" has text after the seconds\n"
         "weekconv: argument 5: \"0x10/5\" has a week that is not a decimal number\n"
         "weekconv: argument 6: \"2450/0x1p3\" has seconds that are not a decimal number\n"
         "weekconv: argument 7: \"2450/nan\" has seconds that are not a decimal number\n"
         "weekconv: argument 8: \"2450/-inf\" has seconds that are not a decimal number\n"
         "weekconv: argument 9: \"99999999999/0\" has a week beyond the 32-bit range\n"
         "weekconv: argument 10: \"2450/1e400\" has seconds beyond the range of a double\n"
         "weekconv: argument 11: \"2450/1e-400x\" has text after the seconds\n"
         "weekconv: argument 12: \"2450 /0\" needs \"/\" after the week\n"
         "weekconv: argument 13: \"2450/\" ends before the seconds\n"
         "weekconv: argument 14: \"\" ends before the week\n"
         "weekconv: argument 15: \"1/2/3\" has text after the seconds\n"
         "weekconv: argument 16: \"99999999/0\" is outside the supported range, Julian dates 4 to 536800000\n",
         2},
        {"lines, numbered as in the file", &kWeekconv, {"--format=csv", "-"},
         "2450/286218\n\nbad\n# 2450/x\n2450/x\n" + longLine + "\n2450/286218\n", "",
         kHeader + row2026("2450/286218") + row2026("2450/286218"),
         "weekconv: line 3: \"bad\" has no number where the week should be\n"
         "weekconv: line 5: \"2450/x\" has no number where the seconds should be\n"
         "weekconv: line 6: \"" + std::string(64, '7') + "...\" is longer than 256 characters\n",
         2},
        // Bytes as they come, on every system: Ctrl-Z (0x1A) is a character of its line, not the end
        // of the input, and a CR LF line end is a line end (Windows' text mode would stop at 0x1A).
        {"Ctrl-Z and CR LF in a batch", &kWeekconv, {"--format=csv", "-"}, "2450/286218\r\n\x1a\n2450/286218\r\n", "",
         kHeader + row2026("2450/286218") + row2026("2450/286218"),
         "weekconv: line 2: \"\\x1a\" has no number where the week should be\n", 2},
        {"a file names itself", &kDoyconv, {"--format=csv", "--file", "list.txt", "--file", "none.txt", "2026:357:07:30:00"},
         "", "2026:357:07:30\n2026:357:07:30:00\n\"\\\x01\n",
         kHeader + row2026("2026:357:07:30:00") + row2026("2026:357:07:30:00"),
         "doyconv: list.txt: line 1: \"2026:357:07:30\" ends before the seconds\n"
         "doyconv: list.txt: line 3: \"\\\"\\\\\\x01\" has no number where the year should be\n"
         "doyconv: none.txt: No such file or directory\n",
         2},
        {"calendar inputs", &kDateconv,
         {"--format=csv", "2026/12/23", "2026-12-23T07:30:", "2026-+12-23T07:30:00", "2026/12/23 07:30:00 Z",
          "2026/12/23X07:30:00", "2026-12-23T07:30:+0", "2026/12/23 07:30", "2026/12/23 08:30:00+01:00"},
         "", "", kHeader,
         "dateconv: argument 2: \"2026/12/23\" ends before the hour\n"
         "dateconv: argument 3: \"2026-12-23T07:30:\" ends before the second\n"
         "dateconv: argument 4: \"2026-+12-23T07:30:00\" has no number where the month should be\n"
         "dateconv: argument 5: \"2026/12/23 07:30:00 Z\" has text after the second\n"
         "dateconv: argument 6: \"2026/12/23X07:30:00\" needs a blank or T after the day\n"
         "dateconv: argument 7: \"2026-12-23T07:30:+0\" has no number where the second should be\n"
         "dateconv: argument 8: \"2026/12/23 07:30\" ends before the second\n"
         "dateconv: argument 9: \"2026/12/23 08:30:00+01:00\" has text after the second\n",
         2},
        {"UTC offsets", &kDateconv,
         {"--format=csv", "2026-12-23T08:30:00+25:00", "2026-12-23T08:30:00+01:60", "2026-12-23T08:30:00+1",
          "2026-12-23T08:30:00+01:0", "2026-12-23T08:30:00+01:00x", "2026-12-23T08:30:00+", "2016-12-31T23:59:60+01:00",
          "2016-12-31T22:59:60.5Z"},
         "", "", kHeader,
         "dateconv: argument 2: \"2026-12-23T08:30:00+25:00\" has UTC offset +25:00; an offset is -23:59 to +23:59\n"
         "dateconv: argument 3: \"2026-12-23T08:30:00+01:60\" has UTC offset +01:60; an offset is -23:59 to +23:59\n"
         "dateconv: argument 4: \"2026-12-23T08:30:00+1\" has no number where the UTC offset should be\n"
         "dateconv: argument 5: \"2026-12-23T08:30:00+01:0\" has no number where the UTC offset should be\n"
         "dateconv: argument 6: \"2026-12-23T08:30:00+01:00x\" has text after the UTC offset\n"
         "dateconv: argument 7: \"2026-12-23T08:30:00+\" has no number where the UTC offset should be\n"
         "dateconv: argument 8: \"2016-12-31T23:59:60+01:00\" has second 60; a second is 0 to below 60 (below 61 in an "
         "inserted second)\n"
         "dateconv: argument 9: \"2016-12-31T22:59:60.5Z\" has second 60.5; a second is 0 to below 60 (below 61 in an "
         "inserted second)\n",
         2},
        {"a file's name stays on one line", &kDateconv, {"--file", "no\nsuch", "--file=tab\there"}, "", "", "",
         // Windows refuses control characters in file names as an invalid argument (EINVAL).
         onWindows() ? "dateconv: no\\x0asuch: Invalid argument\ndateconv: tab\\x09here: Invalid argument\n"
                     : "dateconv: no\\x0asuch: No such file or directory\n"
                       "dateconv: tab\\x09here: No such file or directory\n",
         2},
        {"a date alone then a bad time", &kDateconv, {"--format=csv", "2026/12/23", "7.30"}, "", "", kHeader,
         "dateconv: arguments 2-3: \"2026/12/23 7.30\" needs \":\" after the hour\n", 2},
    };
    for (const Case& c : cases)
        expectCase(c);
}

TEST(CommandLine, BadOptionsConvertNothing)
{
    // The valid inputs stand beside the bad option, in the first and last rows ahead of it, and
    // the expected output is empty without even a header. This holds the programs to reading all
    // options before they convert or print anything.
    const Case cases[] = {
        {"unknown option", &kWeekconv, {"2450/286218", "--bogus"}, "", "", "",
         "weekconv: unknown option \"--bogus\" (see weekconv --help)\n", 2},
        {"unknown format", &kDateconv, {"--format=xml", "2026/12/23 07:30:00"}, "", "", "",
         "dateconv: --format \"xml\": not text, csv or json (see dateconv --help)\n", 2},
        {"missing value", &kDoyconv, {"2026:357:07:30:00", "--file"}, "", "", "",
         "doyconv: option --file needs a value (see doyconv --help)\n", 2},
    };
    for (const Case& c : cases)
        expectCase(c);
}

TEST(CommandLine, TextIsOneLabelledBlockAnInputAndJsonOneObjectALine)
{
    ScratchDir dir;
    // No --format is given, so this also fixes text as the default format.
    const RunResult text = runCase(kWeekconv, {"2450/286218", "1930/17.5"}, "", dir);
    // Values start at column 17, the width of the longest label, "shuttle_seconds:", and one
    // blank. The comparison with the dialogue further down cuts its fields at that same column.
    const std::string block2026 = "input:           2450/286218\n"
                                  "gps_week:        2450\n"
                                  "gps_seconds:     286218.000\n"
                                  "utc:             2026-12-23T07:30:00.000Z\n"
                                  "jd:              2461397.81250000\n"
                                  "mjd:             61397.31250000\n"
                                  "gmt:             2026/357:07:30:00.000\n"
                                  "shuttle_year:    2026\n"
                                  "shuttle_seconds: 30871800.000\n"
                                  "unix:            1798011000.000\n"
                                  "tai:             2026-12-23T07:30:37.000\n"
                                  "gps_minus_utc:   18\n"
                                  "day_of_week:     3\n"
                                  "week_10bit:      402\n"
                                  "rollovers:       2\n"
                                  "gal_week:        1426\n"
                                  "gal_seconds:     286218.000\n"
                                  "bds_week:        1094\n"
                                  "bds_seconds:     286204.000\n"
                                  "gps_time:        1482046218.000\n";
    const std::string blockLeap = "input:           1930/17.5\n"
                                  "gps_week:        1930\n"
                                  "gps_seconds:     17.500\n"
                                  "utc:             2016-12-31T23:59:60.500Z\n"
                                  "jd:              2457754.50000579\n"
                                  "mjd:             57754.00000579\n"
                                  "gmt:             2016/366:23:59:60.500\n"
                                  "shuttle_year:    2016\n"
                                  "shuttle_seconds: 31708800.500\n"
                                  "unix:            1483228800.500\n"
                                  "tai:             2017-01-01T00:00:36.500\n"
                                  "gps_minus_utc:   17\n"
                                  "day_of_week:     0\n"
                                  "week_10bit:      906\n"
                                  "rollovers:       1\n"
                                  "gal_week:        906\n"
                                  "gal_seconds:     17.500\n"
                                  "bds_week:        574\n"
                                  "bds_seconds:     3.500\n"
                                  "gps_time:        1167264017.500\n";
    // The empty line stands between the blocks and not after the last one.
    EXPECT_EQ(text.out, block2026 + "\n" + blockLeap);
    EXPECT_EQ(text.exitStatus, 0);

    const RunResult json = runCase(kDateconv, {"--format", "json", "2016/12/31 23:59:60.5"}, "", dir);
    // The input, utc, gmt and tai are quoted strings and the rest bare numbers, which keep their
    // fixed decimals (17.500, not 17.5). The line feed after the closing brace is part of the
    // output.
    EXPECT_EQ(json.out,
              "{\"input\":\"2016/12/31 23:59:60.5\",\"gps_week\":1930,\"gps_seconds\":17.500,"
              "\"utc\":\"2016-12-31T23:59:60.500Z\",\"jd\":2457754.50000579,\"mjd\":57754.00000579,"
              "\"gmt\":\"2016/366:23:59:60.500\",\"shuttle_year\":2016,\"shuttle_seconds\":31708800.500,"
              "\"unix\":1483228800.500,\"tai\":\"2017-01-01T00:00:36.500\",\"gps_minus_utc\":17,\"day_of_week\":0,"
              "\"week_10bit\":906,\"rollovers\":1,\"gal_week\":906,\"gal_seconds\":17.500,\"bds_week\":574,"
              "\"bds_seconds\":3.500,\"gps_time\":1167264017.500}\n");
}

TEST(CommandLine, HelpAndVersion)
{
    for (const Program* p : {&kWeekconv, &kDateconv, &kDoyconv}) {
        SCOPED_TRACE(p->name);
        ScratchDir dir;
        // The input comes before --help and is not in the form that dateconv or doyconv reads, yet
        // nothing may be converted or refused: help takes precedence and the status is 0.
        const RunResult help = runCase(*p, {"2450/0", "--help"}, "", dir);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // output begins with the usage line.
        EXPECT_EQ(help.out.rfind(std::string("Usage: ") + p->name + " [OPTION]... [INPUT]...\n", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("--format FORMAT"), std::string::npos);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.exitStatus, 0);

        // Shared by both runs below because todaysTable() describes the same steps as the built-in
        // table: 28 entries rising by one from 10 s, so the last is 10 + 27 = 37 s.
        const std::string tail = ", 28 entries, last step 2017-01-01: TAI-UTC 37 s\n";
        const std::string first = std::string(p->name) + " (timeconv) " TIMECONV_VERSION "\n"
                                  "extended precision: " TIMECONV_EXTENDED_ARITHMETIC "\n";
        // This run has to come before leapsec.dat is written, since the file's presence in the
        // directory is what changes the reported table.
        const RunResult builtIn = runCase(*p, {"--version"}, "", dir);
        EXPECT_EQ(builtIn.out, first + "leap second table: built-in" + tail);
        EXPECT_EQ(builtIn.exitStatus, 0);
        dir.write("leapsec.dat", todaysTable());
        const RunResult own = runCase(*p, {"--version"}, "", dir);
        EXPECT_EQ(own.out, first + "leap second table: leapsec.dat" + tail);
        // A table that agrees with the published steps gives no remark on standard error, unlike
        // the shortened one in a later test.
        EXPECT_EQ(own.err, "");
    }
}

// With its inputs as arguments a program reads nothing from standard input, and without a table it
// neither prints the notice nor waits: the results are all there while standard input is still open.
TEST(CommandLine, NeverWaitsOnStandardInput)
{
    for (const Program* p : {&kWeekconv, &kDateconv, &kDoyconv}) {
        SCOPED_TRACE(p->name);
        ScratchDir dir;
        // Each program gets the same instant in its own notation, so row2026 serves for all three.
        // Comparing addresses works because the program constants are inline variables, with one
        // address in the whole test binary.
        const char* input = p == &kWeekconv ? "2450/286218" : p == &kDateconv ? "2026-12-23T07:30:00Z" : "2026:357:07:30:00";
        ProgramRun run({p->path, "--format=csv", input}, dir.path());
        // The row must be seen before finish() is called. Checking the collected output alone
        // would also pass for a program that held its results until its input ended.
        EXPECT_TRUE(run.waitForOutput(row2026(input), 10000));
        const RunResult r = run.finish();
        EXPECT_EQ(r.out, kHeader + row2026(input));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exitStatus, 0);
    }
}

TEST(CommandLine, TheWorkingDirectorysTableServesAndSpeaksOnStandardError)
{
    ScratchDir dir;
    // A table of the user's that ends in 1999 (TAI-UTC 32 s): GPS-UTC is 13 s in 2026.
    std::string table;
    // Both entries carry the published values for their dates (the 1999 one is the 23rd step, 10 +
    // 22 = 32 s). Of the 28 published dates 26 are therefore absent, which is the one named in the
    // message below and "25 more".
    for (const std::string& line : {entry("1972 JAN  1", 2441317.5, 10.0), entry("1999 JAN  1", 2451179.5, 32.0)})
        table += line;
    dir.write("leapsec.dat", table);
    RunResult r = runCase(kWeekconv, {"--format=csv", "2450/286218"}, "", dir);
    // 27018 s into the day is 07:30:18 GPS, and 32 - 19 = 13 s less is 07:30:05. The commas on
    // both sides make the match cover a whole field, here and in the next check.
    EXPECT_NE(r.out.find(",2026-12-23T07:30:05.000Z,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",13,3,402,"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "weekconv: leapsec.dat: has no step on 1972-07-01 (the published table's TAI-UTC 11 s; it "
                     "gives 10 s), and differs on 25 more dates; its values are used\n");

    // A faulty table: its reason on standard error, none of the dialogue's lines on standard output.
    dir.write("leapsec.dat", table + "a b c d 2453736.5 f x\n");
    r = runCase(kWeekconv, {"--format=csv", "2450/286218"}, "", dir);
    EXPECT_EQ(r.out.find("Error in leap seconds table."), std::string::npos);
    EXPECT_EQ(r.out.substr(0, kHeader.size()), kHeader);
    EXPECT_EQ(r.err.rfind("weekconv: leapsec.dat: line 3: ", 0), 0u) << r.err;
    EXPECT_EQ(r.exitStatus, 0);
}

// A table of one's own may step TAI-UTC by more than the published second: 490 s at 1999-01-01 makes
// the last minute of 1998 550 s long, and its seconds from 100 on print in full in every field.
TEST(CommandLine, ALongInsertedIntervalPrintsItsSecondsInFull)
{
    ScratchDir dir;
    // The step is 500 - 10 = 490 s, so the minute that ends 1998 has 60 + 490 = 550 s and 469 is a
    // valid second in it.
    dir.write("leapsec.dat", entry("1972 JAN  1", 2441317.5, 10.0) + entry("1999 JAN  1", 2451179.5, 500.0));
    // GPS week 990 starts on Sunday 1998-12-27; 432400 s is 1999-01-01 00:06:40 GPS, 00:06:59 TAI, and
    // with TAI-UTC still 10 s the 409th second after midnight: 23:59:(60 + 409).
    const std::string fields = ",990,432400.000,1998-12-31T23:59:469.000Z,2451179.50473380,51179.00473380,"
                               "1998/365:23:59:469.000,1998,31622809.000,915149209.000,1999-01-01T00:06:59.000,-9,5,"
                               "990,0,-34,432400.000,-366,432386.000,599184400.000\n";
    // The same fields are expected from the GPS week and, below, from the calendar reading, so the
    // long second has to be both printed and read back, without --carry. GPS-UTC is 10 - 19 = -9
    // s, and weeks before the start of the other two counts are negative: 990 - 1024 = -34 and 990
    // - 1356 = -366.
    const RunResult week = runCase(kWeekconv, {"--format=csv", "990/432400"}, "", dir);
    EXPECT_EQ(week.out, kHeader + "990/432400" + fields);
    EXPECT_EQ(week.exitStatus, 0);
    const RunResult date = runCase(kDateconv, {"--format=csv", "1998/12/31 23:59:469"}, "", dir);
    EXPECT_EQ(date.out, kHeader + "1998/12/31 23:59:469" + fields);
    EXPECT_EQ(date.exitStatus, 0);
}

TEST(CommandLine, AFailedWriteEndsWithStatus3)
{
    ScratchDir dir;
    // The shell is there for the redirection to /dev/full, where each write fails for lack of
    // space. With exec the program replaces the shell, so the status and standard error seen are
    // the program's own.
    const std::string command = "exec " + testsupport::programInShell(kWeekconv.path) + " --format=csv - >/dev/full";
    std::string many;
    // At over 200 bytes a row this asks for more than 400 kB, far beyond a usual output buffer, so
    // writes fail during the run and not just at the final flush. One message is still all that is
    // expected.
    for (int i = 0; i < 2000; ++i)
        many += "2450/286218\n";
    const RunResult r = testsupport::runIn(dir.path(), {"/bin/sh", "-c", command}, many);
    // Distinct from the 2 of refused inputs and options.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_EQ(r.err, "weekconv: standard output: No space left on device\n");
}

// The same instant through the dialogue and the command line: the dialogue's lines rebuilt from the
// command line's fields, for inputs whose dialogue output is sound (no second shown as 60).
TEST(CommandLine, AgreesWithTheDialogue)
{
    ScratchDir dir;
    // With a table present the dialogue prints no missing-table notice and needs no extra return,
    // so a single input line is enough below.
    dir.write("leapsec.dat", todaysTable());
    struct Pair {
        const Program* program;
        const char* input;
    } pairs[] = {
        {&kWeekconv, "2450/286218"}, {&kWeekconv, "1042/345678.25"}, {&kWeekconv, "0/0"},     {&kWeekconv, "1999/432000.5"},
        {&kDateconv, "2026/12/23 07:30:00"}, {&kDateconv, "1999/07/04 12:30:15.25"}, {&kDateconv, "2016/12/30 23:59:59.5"},
        {&kDoyconv, "2026:357:07:30:00"},    {&kDoyconv, "1999:185:12:30:15.25"},    {&kDoyconv, "2017:001:00:00:00.5"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.program->name) + " " + p.input);
        // Without arguments the program runs its dialogue and takes the input as a typed line.
        RunResult classic = testsupport::runIn(dir.path(), {p.program->path}, std::string(p.input) + "\n");
        // An ASSERT, because the erase below removes as many characters as the prompt has and
        // would cut into the results if it were not there.
        ASSERT_EQ(classic.out.rfind(p.program->prompt, 0), 0u);
        // weekconv's prompt ends without a line feed, so the first result would otherwise sit on
        // the prompt's line, where lineStartingWith could not find it.
        classic.out.erase(0, std::strlen(p.program->prompt));
        const RunResult modern = runCase(*p.program, {p.input}, "", dir);
        // The colon completes the label, so "jd" cannot match a longer name, and 17 is the column
        // where the values start. If the field is missing the line is empty and substr throws,
        // which fails the test.
        auto field = [&](const char* name) {
            const std::string line = lineStartingWith(modern.out, std::string(name) + ":");
            return line.substr(17);
        };
        const std::string utc = field("utc"), gmt = field("gmt");
        char gpsLine[64], utcLine[80], jdLine[40], gmtLine[40];
        // The widths are the dialogue's: for 0/0 the week is padded to 4 characters and the
        // seconds to 10.
        std::snprintf(gpsLine, sizeof gpsLine, "gps time: %4d %10.3f", std::stoi(field("gps_week")),
                      std::stod(field("gps_seconds")));
        // Cuts YYYY-MM-DDTHH:MM:SS.sssZ at fixed positions, so inputs added above need a
        // four-digit year and two-digit seconds. stoi drops leading zeros, as the dialogue does
        // for month, day and hour, while minutes and seconds are copied as text: 07:30:00.000
        // becomes 7:30:00.000.
        std::snprintf(utcLine, sizeof utcLine, "utc time: %d/%d/%d  %d:%s", std::stoi(utc.substr(0, 4)),
                      std::stoi(utc.substr(5, 2)), std::stoi(utc.substr(8, 2)), std::stoi(utc.substr(11, 2)),
                      utc.substr(14, 9).c_str());
        // The dialogue shows six decimals, so the eight of the jd field are rounded again before
        // comparing.
        std::snprintf(jdLine, sizeof jdLine, "JD: %.6f", std::stod(field("jd")));
        std::snprintf(gmtLine, sizeof gmtLine, "GMT: %s", gmt.c_str());
        EXPECT_EQ(lineStartingWith(classic.out, "gps time:"), gpsLine);
        EXPECT_EQ(lineStartingWith(classic.out, "utc time:"), utcLine);
        EXPECT_EQ(lineStartingWith(classic.out, "JD:"), jdLine);
        // The GMT line is compared for weekconv and dateconv, and the shuttle line below for
        // weekconv alone.
        if (p.program != &kDoyconv) {
            EXPECT_EQ(lineStartingWith(classic.out, "GMT:"), gmtLine);
        }
        if (p.program == &kWeekconv) {
            char shuttleLine[64];
            std::snprintf(shuttleLine, sizeof shuttleLine, "shuttle time: %4d %10.3f", std::stoi(field("shuttle_year")),
                          std::stod(field("shuttle_seconds")));
            EXPECT_EQ(lineStartingWith(classic.out, "shuttle time:"), shuttleLine);
        }
        // Started with arguments, all three end with 0, though dateconv and doyconv have 1 as the
        // status of a normal dialogue (Program::exitStatus).
        EXPECT_EQ(modern.exitStatus, 0);
    }
}

} // namespace
} // namespace e2e
