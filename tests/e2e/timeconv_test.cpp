// timeconv and the options every notation brought: inputs refused for their form, for fitting no
// notation or more than one, or for their range; --from, --near and --fields refused; a week and its
// seconds as two arguments; standard input when it is not a terminal; --fields in the three
// formats; and the help, whose every example converts. The values themselves are checked against
// ERFA in modern_fields_test.cpp.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "scratch_dir.h"

namespace e2e {
namespace {

using testsupport::ScratchDir;

RunResult run(const Program& program, const std::vector<std::string>& args, const std::string& input = "")
{
    const ScratchDir dir;
    std::vector<std::string> argv{program.path};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::runIn(dir.path(), argv, input);
}

struct Refused {
    const char* input;
    const char* reason; // what follows the quoted input in the message
};

TEST(Timeconv, RefusesEachInputWithItsReasonAndConvertsTheOthers)
{
    const Refused cases[] = {
        {"1482132618", "is a bare number: say --from gps or unix"},
        {"1482132618.5", "is a bare number: say --from gps or unix"},
        {"-.5", "is a bare number: say --from gps or unix"},
        {"2450 286218", "is a week and seconds without \"/\": say --from gps-week, gal or bds"},
        {"hello", "fits no notation of the inputs"},
        {"2450x", "fits no notation of the inputs"},
        {"GPS:1482132618", "fits no notation of the inputs"},
        {"gps:", "ends before the seconds"},
        {"gps:12abc", "has text after the seconds"},
        {"gps:0x10", "has seconds that are not a decimal number"},
        {"@nan", "has seconds that are not a decimal number"},
        {"unix:-inf", "has seconds that are not a decimal number"},
        {"@", "ends before the seconds"},
        {"unix:1e400", "is outside the supported range, Julian dates 4 to 536800000"},
        {"gps:-1e18", "is outside the supported range, Julian dates 4 to 536800000"},
        {"jd:3.99999999", "is outside the supported range, Julian dates 4 to 536800000"},
        {"jd:536800000.00000001", "is outside the supported range, Julian dates 4 to 536800000"},
        {"mjd:-2399996.50000001", "is outside the supported range, Julian dates 4 to 536800000"},
        {"jd:x", "has no number where the Julian date should be"},
        {"mjd:1/2", "has text after the modified Julian date"},
        {"tai:2026-12-23T07:30:37Z", "has text after the second"},
        {"tai:2026-12-23", "ends before the hour"},
        {"gal:1426", "ends before the seconds"},
        {"gal:1426-5", "needs \"/\" after the week"},
        {"bds:x/1", "has no number where the week should be"},
        {"bds:99999999999/0", "has a week beyond the 32-bit range"},
        {"gal:99999999/0", "is outside the supported range, Julian dates 4 to 536800000"},
    };
    std::vector<std::string> args{"--fields", "input,gps_time"};
    std::string expectedErr;
    int n = 3;
    for (const Refused& c : cases) {
        args.push_back(c.input);
        expectedErr += "timeconv: argument " + std::to_string(n++) + ": \"" + c.input + "\" " + c.reason + "\n";
    }
    args.push_back("gps:1482132618");
    const RunResult r = run(kTimeconv, args);
    EXPECT_EQ(r.err, expectedErr);
    EXPECT_EQ(r.out, "input:           gps:1482132618\ngps_time:        1482132618.000\n");
    EXPECT_EQ(r.exitStatus, 2);
}

TEST(Timeconv, BadOptionsConvertNothing)
{
    struct Case {
        const Program* program;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string names = "input, gps_week, gps_seconds, utc, jd, mjd, gmt, shuttle_year, shuttle_seconds, unix, tai, "
                              "gps_minus_utc, day_of_week, week_10bit, rollovers, gal_week, gal_seconds, bds_week, "
                              "bds_seconds, gps_time, elapsed, tt, tt_jd";
    const Case cases[] = {
        {&kTimeconv, {"--from", "week", "1"}, "timeconv: --from \"week\": not gps-week, utc, doy, gps, unix, jd, mjd, tai, gal, bds, tt or met (see timeconv --help)\n"},
        {&kTimeconv, {"1", "--from"}, "timeconv: option --from needs a value (see timeconv --help)\n"},
        {&kTimeconv, {"--near=2026-02-30", "0/0"}, "timeconv: --near \"2026-02-30\": not a date YYYY-MM-DD or now (see timeconv --help)\n"},
        {&kWeekconv, {"--near", "2026/12/23", "0/0"}, "weekconv: --near \"2026/12/23\": not a date YYYY-MM-DD or now (see weekconv --help)\n"},
        {&kWeekconv, {"--near", "26-12-23", "0/0"}, "weekconv: --near \"26-12-23\": not a date YYYY-MM-DD or now (see weekconv --help)\n"},
        {&kWeekconv, {"--from", "gps", "0/0"}, "weekconv: unknown option \"--from\" (see weekconv --help)\n"},
        {&kDateconv, {"--near", "now", "2026-12-23T07:30:00"}, "dateconv: unknown option \"--near\" (see dateconv --help)\n"},
        {&kDoyconv, {"--fields", "utc,week", "2026:357:07:30:00"}, "doyconv: --fields \"utc,week\": \"week\" is not a field; the fields are " + names + "\n"},
        {&kTimeconv, {"--fields", "utc,gps_time,utc", "now"}, "timeconv: --fields \"utc,gps_time,utc\": \"utc\" comes twice (see timeconv --help)\n"},
        {&kWeekconv, {"--fields=", "0/0"}, "weekconv: option --fields needs a value (see weekconv --help)\n"},
        {&kDateconv, {"--fields", "utc,,jd", "2026-12-23T07:30:00"}, "dateconv: --fields \"utc,,jd\": a name is missing (see dateconv --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        const RunResult r = run(*c.program, c.args);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exitStatus, 2);
    }
}

// A week and its seconds as two arguments join as one input, as a date and its time of day do; a
// week alone followed by something that is not a number stays an input of its own.
TEST(Timeconv, AWeekAndItsSecondsAsTwoArguments)
{
    const RunResult week = run(kWeekconv, {"--fields", "input,gps_time", "2450", "286218.5", "-1", "604799.5"});
    EXPECT_EQ(week.out, "input:           2450 286218.5\ngps_time:        1482046218.500\n\n"
                        "input:           -1 604799.5\ngps_time:        -0.500\n");
    EXPECT_EQ(week.exitStatus, 0);
    const RunResult gal = run(kTimeconv, {"--format=csv", "--fields=input,gps_week", "--from", "gal", "1426", "286218",
                                          "1426/286218"});
    EXPECT_EQ(gal.out, "input,gps_week\n1426 286218,2450\n1426/286218,2450\n");
    const RunResult date = run(kTimeconv, {"--format=csv", "--fields=input,unix", "2026-12-23", "07:30:00"});
    EXPECT_EQ(date.out, "input,unix\n2026-12-23 07:30:00,1798011000.000\n");
    // An input with a prefix after a date alone is an input of its own, not the date's time.
    const RunResult prefixed = run(kTimeconv, {"--format=csv", "--fields=input", "2026-12-23", "@1798011000"});
    EXPECT_EQ(prefixed.err, "timeconv: argument 3: \"2026-12-23\" ends before the hour\n");
    EXPECT_EQ(prefixed.out, "input\n@1798011000\n");
    // Without --from two numbers are refused together, as a week and seconds; a lone number alone.
    const RunResult bare = run(kTimeconv, {"--format=csv", "2450", "286218", "1482132618"});
    EXPECT_EQ(bare.err, "timeconv: arguments 2-3: \"2450 286218\" is a week and seconds without \"/\": say --from "
                        "gps-week, gal or bds\n"
                        "timeconv: argument 4: \"1482132618\" is a bare number: say --from gps or unix\n");
    const RunResult notSeconds = run(kWeekconv, {"--format=csv", "--fields=input", "2450", "2450/0"});
    EXPECT_EQ(notSeconds.err, "weekconv: argument 3: \"2450\" ends before the seconds\n");
    EXPECT_EQ(notSeconds.out, "input\n2450/0\n");
}

// Not at a terminal and with no input, timeconv reads standard input, as the other programs do; a file
// of plain numbers converts with --from.
TEST(Timeconv, ReadsStandardInputThatIsNoTerminal)
{
    const RunResult r = run(kTimeconv, {"--from", "gps", "--format", "csv", "--fields", "input,utc"},
                            "1482132618\n# a comment\n\n  1167264017.5\r\ngps:1482132618\n@1798011000\n");
    EXPECT_EQ(r.out, "input,utc\n1482132618,2026-12-24T07:30:00.000Z\n1167264017.5,2016-12-31T23:59:60.500Z\n"
                     "gps:1482132618,2026-12-24T07:30:00.000Z\n@1798011000,2026-12-23T07:30:00.000Z\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
    const ScratchDir dir;
    dir.write("times.txt", "1482132618\n2450\n");
    const RunResult file =
        testsupport::runIn(dir.path(), {TIMECONV_PATH, "--from", "unix", "--fields", "utc", "--file", "times.txt"}, "");
    EXPECT_EQ(file.out, "utc:             2016-12-19T07:30:18.000Z\n\nutc:             1970-01-01T00:40:50.000Z\n");
    EXPECT_EQ(file.exitStatus, 0);
}

// --fields chooses the fields and their order in each format: the CSV header and columns, the JSON
// keys (strings quoted as before), the text labels.
TEST(Timeconv, FieldsChooseTheColumnsInEveryFormat)
{
    const std::vector<std::string> inputs{"--fields", "utc,gps_week,gps_seconds,gps_minus_utc,input", "gps:1167264017.5",
                                          "@1798011000"};
    std::vector<std::string> csv{"--format", "csv"}, json{"--format=json"}, text;
    for (auto* args : {&csv, &json, &text})
        args->insert(args->end(), inputs.begin(), inputs.end());
    EXPECT_EQ(run(kTimeconv, csv).out, "utc,gps_week,gps_seconds,gps_minus_utc,input\n"
                                       "2016-12-31T23:59:60.500Z,1930,17.500,17,gps:1167264017.5\n"
                                       "2026-12-23T07:30:00.000Z,2450,286218.000,18,@1798011000\n");
    EXPECT_EQ(run(kTimeconv, json).out,
              "{\"utc\":\"2016-12-31T23:59:60.500Z\",\"gps_week\":1930,\"gps_seconds\":17.500,\"gps_minus_utc\":17,"
              "\"input\":\"gps:1167264017.5\"}\n"
              "{\"utc\":\"2026-12-23T07:30:00.000Z\",\"gps_week\":2450,\"gps_seconds\":286218.000,\"gps_minus_utc\":18,"
              "\"input\":\"@1798011000\"}\n");
    EXPECT_EQ(run(kTimeconv, text).out, "utc:             2016-12-31T23:59:60.500Z\n"
                                        "gps_week:        1930\n"
                                        "gps_seconds:     17.500\n"
                                        "gps_minus_utc:   17\n"
                                        "input:           gps:1167264017.5\n"
                                        "\n"
                                        "utc:             2026-12-23T07:30:00.000Z\n"
                                        "gps_week:        2450\n"
                                        "gps_seconds:     286218.000\n"
                                        "gps_minus_utc:   18\n"
                                        "input:           @1798011000\n");
    // The same choice in the other programs, the last option given counting.
    EXPECT_EQ(run(kDoyconv, {"--fields", "jd", "--format=csv", "--fields=gmt,gps_time", "2016:366:23:59:60.5"}).out,
              "gmt,gps_time\n2016/366:23:59:60.500,1167264017.500\n");
}

// Lines of text split at the line feeds, each line at its commas (no field here holds a comma).
std::vector<std::vector<std::string>> csvCells(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        rows.emplace_back();
        for (std::size_t c = at, comma; c <= end; c = comma + 1) {
            comma = std::min(text.find(',', c), end);
            rows.back().push_back(text.substr(c, comma - c));
        }
    }
    return rows;
}

// A field chosen alone is what it is among every field, for lines and for the cells of a table: a run
// works out only what its fields read. Inputs in every notation, across an inserted second, in the
// drift era and at the ends of the range.
TEST(Timeconv, AFieldAloneIsWhatItIsAmongEveryField)
{
    const std::string inputs = "2016-12-31T23:59:60.5Z\n1930/17.5\n2017-01-01T00:00:00.000Z\n1965-09-01T00:00:00.05Z\n"
                               "1961:212:00:00:00\n1968-01-31 23:59:59.85\ntai:2017-01-01T00:00:36.5\ngps:-315964809\n"
                               "jd:4.5\nunix:16934223897600\nmjd:41317\nbds:0/0\ngal:0/0.25\n@0\n";
    const RunResult every = run(kTimeconv, {"--format", "csv", "--fields", "all", "-"}, inputs);
    ASSERT_EQ(every.exitStatus, 0) << every.err;
    const auto rows = csvCells(every.out);
    ASSERT_EQ(rows.size(), 15u);
    for (std::size_t k = 1; k < rows[0].size(); ++k) {
        const std::string& name = rows[0][k];
        std::string column = name + "\n", cells = "time,n\n", table = "time," + name + ",n\n";
        for (std::size_t r = 1; r < rows.size(); ++r) {
            column += rows[r][k] + "\n";
            cells += rows[r][0] + ",1\n";
            table += rows[r][0] + "," + rows[r][k] + ",1\n";
        }
        EXPECT_EQ(run(kTimeconv, {"--format", "csv", "--fields", name, "-"}, inputs).out, column) << name;
        EXPECT_EQ(run(kTimeconv, {"--column", "1", "--fields", name, "-"}, cells).out, table) << name;
    }
}

// The help names every notation with an example, and each example converts.
TEST(Timeconv, HelpListsEveryNotationWithAnExampleThatConverts)
{
    const RunResult help = run(kTimeconv, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    const std::vector<std::vector<std::string>> examples{
        {"2450/286218.5"}, {"2026/12/23 07:30:00"}, {"2026/12/23", "07:30:00"}, {"2026-12-23T07:30:00.25Z"},
        {"2026:357:07:30:00.25"}, {"gps:1482132618.5"}, {"unix:1798011000"}, {"@1798011000"},
        {"jd:2461397.8125"}, {"mjd:61397.3125"}, {"tai:2026-12-23T07:30:37"}, {"gal:1426/286218"},
        {"bds:1094/286204"}, {"--from", "gps-week", "2450", "286218.000"}, {"--from", "gps-week", "2450 286218.000"},
        {"tt:2026-12-23T07:31:09.184"}, {"--epoch", "2016-12-31T23:59:59Z", "met:1"}};
    for (const auto& example : examples) {
        std::string shown;
        for (const std::string& word : example)
            shown += (shown.empty() ? "" : " ") + word;
        if (example.size() != 2 || example[0] != "2026/12/23") {
            EXPECT_NE(help.out.find(shown), std::string::npos) << shown << " is not in the help:\n" << help.out;
        }
        const RunResult r = run(kTimeconv, example);
        EXPECT_EQ(r.exitStatus, 0) << shown << ": " << r.err;
    }
    for (const char* name : {"--from", "--near", "--fields", "gps_time", "gps-week, utc,"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
}

} // namespace
} // namespace e2e
