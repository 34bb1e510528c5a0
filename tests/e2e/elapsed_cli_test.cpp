// --epoch, elapsed, met:, tt and tt_jd as a user runs them: the documented commands, the option's
// refusals and the inputs refused without it, and --fields all. The values against an exact
// reference are elapsed_test.py's.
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

TEST(Elapsed, CountsEveryInsertedSecondAndReadsMissionTime)
{
    const RunResult two = run(kTimeconv, {"--epoch", "2016-12-31T23:59:59Z", "--fields", "elapsed", "2017-01-01T00:00:00Z"});
    EXPECT_EQ(two.out, "elapsed:         2.000\n");
    EXPECT_EQ(two.exitStatus, 0);
    const RunResult met = run(kTimeconv, {"--epoch", "2016-12-31T23:59:59Z", "--fields", "utc", "met:1"});
    EXPECT_EQ(met.out, "utc:             2016-12-31T23:59:60.000Z\n");
    const RunResult tt = run(kTimeconv, {"--fields", "tt,tt_jd", "2026-12-23T07:30:00Z"});
    EXPECT_EQ(tt.out, "tt:              2026-12-23T07:31:09.184\ntt_jd:           2461397.81330074\n");
    // Before the epoch, negative; --from met reads plain numbers; weekconv takes an epoch in any
    // notation; the epoch read at the run's precision.
    const RunResult before = run(kTimeconv, {"--epoch", "gps:1167264018", "--from", "met", "--format", "csv", "--fields",
                                             "input,utc,elapsed", "-1.5", "0", "tt:2017-01-01T00:01:09.184"});
    EXPECT_EQ(before.out, "input,utc,elapsed\n-1.5,2016-12-31T23:59:59.500Z,-1.500\n0,2017-01-01T00:00:00.000Z,0.000\n"
                          "tt:2017-01-01T00:01:09.184,2017-01-01T00:00:00.000Z,0.000\n");
    const RunResult week = run(kWeekconv, {"--epoch", "2016-12-31T23:59:60.5Z", "--precision", "9", "--format", "csv",
                                           "--fields", "input,elapsed", "1930/18.000000001"});
    EXPECT_EQ(week.out, "input,elapsed\n1930/18.000000001,0.500000001\n");
}

TEST(Elapsed, RefusedWithoutItsEpoch)
{
    const RunResult field = run(kDateconv, {"--fields", "utc,elapsed", "2026-12-23T07:30:00Z"});
    EXPECT_EQ(field.err, "dateconv: --fields: elapsed needs --epoch, the instant it counts from (see dateconv --help)\n");
    EXPECT_EQ(field.out, "");
    EXPECT_EQ(field.exitStatus, 2);
    const RunResult met = run(kTimeconv, {"--format", "csv", "--fields", "input", "met:1", "0/0"});
    EXPECT_EQ(met.err, "timeconv: argument 5: \"met:1\" is mission elapsed time: say --epoch, the instant it counts from\n");
    EXPECT_EQ(met.out, "input\n0/0\n");
    EXPECT_EQ(met.exitStatus, 2);
    for (const char* bad : {"x", "met:5", "2026-02-30T00:00:00Z"}) {
        const RunResult epoch = run(kTimeconv, {"--epoch", bad, "0/0"});
        EXPECT_EQ(epoch.out, "");
        EXPECT_EQ(epoch.exitStatus, 2);
        EXPECT_EQ(epoch.err.rfind(std::string("timeconv: --epoch \"") + bad + "\": ", 0), 0u) << epoch.err;
    }
}

// --fields all: every field in order, elapsed only with an epoch to count from.
TEST(Elapsed, AllFieldsInTheirOrder)
{
    const std::string every = "input,gps_week,gps_seconds,utc,jd,mjd,gmt,shuttle_year,shuttle_seconds,unix,tai,"
                              "gps_minus_utc,day_of_week,week_10bit,rollovers,gal_week,gal_seconds,bds_week,bds_seconds,"
                              "gps_time";
    const RunResult without = run(kWeekconv, {"--fields", "all", "--format", "csv", "2450/286218"});
    EXPECT_EQ(without.out.substr(0, without.out.find('\n')), every + ",tt,tt_jd");
    const RunResult with = run(kWeekconv, {"--fields=all", "--epoch", "2450/286217", "--format", "csv", "2450/286218"});
    EXPECT_EQ(with.out.substr(0, with.out.find('\n')), every + ",elapsed,tt,tt_jd");
    EXPECT_EQ(with.out.substr(with.out.rfind(',', with.out.rfind(',', with.out.size() - 2) - 1) - 5),
              "1.000,2026-12-23T07:31:09.184,2461397.81330074\n");
}

} // namespace
} // namespace e2e
