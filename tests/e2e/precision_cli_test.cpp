// --precision P as a user runs it: the digits of every field at P (no point at 0), the same inputs
// accepted and refused, with the same messages, as without it, the option's own refusals, and now.
// The values against an exact reference are precision_test.py's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

RunResult run(const Program& program, const std::vector<std::string>& args, const std::string& input = "")
{
    return runInScratch(program, args, input);
}

TEST(Precision, EveryFieldToTheNanosecond)
{
    const RunResult gw = run(kTimeconv, {"--precision", "9", "--fields", "utc", "gps:1187008882.443000000"});
    EXPECT_EQ(gw.out, "utc:             2017-08-17T12:41:04.443000000Z\n");
    EXPECT_EQ(gw.exitStatus, 0);
    const RunResult leap = run(kWeekconv, {"--precision", "9", "1930/17.123456789"});
    EXPECT_EQ(leap.out, "input:           1930/17.123456789\n"
                        "gps_week:        1930\n"
                        "gps_seconds:     17.123456789\n"
                        "utc:             2016-12-31T23:59:60.123456789Z\n"
                        "jd:              2457754.50000142889802\n"
                        "mjd:             57754.00000142889802\n"
                        "gmt:             2016/366:23:59:60.123456789\n"
                        "shuttle_year:    2016\n"
                        "shuttle_seconds: 31708800.123456789\n"
                        "unix:            1483228800.123456789\n"
                        "tai:             2017-01-01T00:00:36.123456789\n"
                        "gps_minus_utc:   17\n"
                        "day_of_week:     0\n"
                        "week_10bit:      906\n"
                        "rollovers:       1\n"
                        "gal_week:        906\n"
                        "gal_seconds:     17.123456789\n"
                        "bds_week:        574\n"
                        "bds_seconds:     3.123456789\n"
                        "gps_time:        1167264017.123456789\n");
    // P = 0: whole seconds, no point; jd and mjd with 5 decimals. The classic seconds that a
    // double cannot hold: 2450/286218.1234567 is no longer cut to the millisecond.
    const RunResult whole = run(kDateconv, {"--precision=0", "--format", "csv", "--fields", "utc,jd,unix,gps_time",
                                            "2016/12/31", "23:59:60.5", "2016-12-31T23:59:59.5"});
    EXPECT_EQ(whole.out, "utc,jd,unix,gps_time\n2016-12-31T23:59:60Z,2457754.50000,1483228800,1167264017\n"
                         "2016-12-31T23:59:60Z,2457754.50000,1483228800,1167264017\n");
    const RunResult seven = run(kWeekconv, {"--precision", "7", "--format", "json", "--fields", "gps_seconds,utc,mjd",
                                            "2450/286218.1234567"});
    EXPECT_EQ(seven.out, "{\"gps_seconds\":286218.1234567,\"utc\":\"2026-12-23T07:30:00.1234567Z\",\"mjd\":61397.312501428897"
                         "}\n");
}

// An input refused without --precision is refused with it, for the same reason, and the others convert.
TEST(Precision, RefusesWhatTheMillisecondPathRefuses)
{
    const std::vector<std::string> inputs = {"2450/28621B", "gps:1e400", "2026/12/31 23:59:60.5", "2026-02-30T12:00:00",
                                             "tai:2026-12-23T07:30:60", "1930/17.5", "2016:366:23:59:60.5",
                                             "2016-12-31 23:59:61", "jd:3", "@x", "2026-12-23T07:30:00+24:00",
                                             "2026-12-23T07:30+01", "2017-01-01T00:59:60.5+01:00",
                                             "2017-01-01T00:58:60.5+01:00", "2026/12/23T07:30Z", "11/402e26-1-24",
                                             "2016/12/31 23:59:61", "2015:365:23:59:60.25", "2016-12-31T23:59:61.5Z",
                                             "2026-12-23t07:30:60z", "2026-12-23T07:30:59.5+00:00x"};
    std::string lines;
    for (const std::string& i : inputs)
        lines += i + "\n";
    const RunResult ms = run(kTimeconv, {"--format", "csv", "--fields", "input", "-"}, lines);
    const RunResult ns = run(kTimeconv, {"--format", "csv", "--fields", "input", "--precision", "9", "-"}, lines);
    EXPECT_EQ(ns.err, ms.err);
    EXPECT_EQ(ns.out, ms.out);
    EXPECT_EQ(ns.out, "input\n1930/17.5\n2016:366:23:59:60.5\n2026-12-23T07:30+01\n2017-01-01T00:59:60.5+01:00\n");
    EXPECT_EQ(ns.exitStatus, 2);
}

// A UTC offset, a time without seconds, lowercase t and z and a blank for the T: the instant of
// the same label in UTC, to the nanosecond.
TEST(Precision, TheIsoFormsReadAsTheirUtcLabel)
{
    const std::vector<std::pair<std::string, std::string>> same = {
        {"2017-01-01T00:59:60.123456789+01:00", "2016-12-31T23:59:60.123456789Z"},
        {"2016-12-31T18:29:60.999999999-05:30", "2016-12-31T23:59:60.999999999Z"},
        {"2026-12-23t07:30z", "2026-12-23T07:30:00Z"},
        {"2026-12-23 02:00:00.0000000005-0530", "2026-12-23T07:30:00.0000000005Z"},
        {"1972-01-01T00:59:60.1077579+01", "1971-12-31T23:59:60.1077579Z"},
    };
    for (const auto& [offset, utc] : same) {
        SCOPED_TRACE(offset);
        const std::vector<std::string> args = {"--precision", "9", "--format", "csv", "--fields",
                                               "gps_time,utc,tai,jd,unix,gps_minus_utc"};
        std::vector<std::string> a = args, b = args;
        a.push_back(offset);
        b.push_back(utc);
        const RunResult r = run(kTimeconv, a), u = run(kTimeconv, b);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, u.out);
    }
}

TEST(Precision, BadValuesConvertNothing)
{
    for (const Program* program : {&kWeekconv, &kDateconv, &kDoyconv, &kTimeconv}) {
        for (const char* value : {"10", "-1", "x", "9.0", " 9"}) {
            SCOPED_TRACE(std::string(program->name) + " " + value);
            const RunResult r = run(*program, {"--precision", value, "now"});
            EXPECT_EQ(r.err, std::string(program->name) + ": --precision \"" + value +
                                 "\": not a number of decimals from 0 to 9 (see " + program->name + " --help)\n");
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.exitStatus, 2);
        }
    }
    const RunResult empty = run(kTimeconv, {"--precision=", "now"});
    EXPECT_EQ(empty.err, "timeconv: option --precision needs a value (see timeconv --help)\n");
}

// now: the system clock's nanoseconds, the digits of every seconds field at P.
TEST(Precision, NowCarriesTheClocksDigits)
{
    const RunResult r = run(kTimeconv, {"--precision", "9", "--format", "csv", "--fields", "gps_seconds,unix", "now"});
    ASSERT_EQ(r.exitStatus, 0);
    const std::string row = r.out.substr(r.out.find('\n') + 1);
    const size_t comma = row.find(',');
    EXPECT_EQ(comma - row.find('.'), 10u) << row;
    EXPECT_EQ(row.size() - 1 - row.rfind('.'), 10u) << row;
}

} // namespace
} // namespace e2e
