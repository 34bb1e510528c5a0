// The programs agree with one another: a UTC time taken to GPS time and back is the same time, also
// next to a leap second, and each program reads back what another printed.
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

TEST(RoundTrip, UtcTimesSurviveTheTripAcrossAStep)
{
    const struct {
        const Program* program;
        std::string input;
        std::string results;
    } cases[] = {
        // The last second before the step of 1999-01-01 (TAI-UTC 31 to 32).
        {&kDateconv, "1998/12/31 23:59:59",
         lines({"utc time: 1998/12/31  23:59:59.000", "JD: 2451179.499988", "shuttle time: 1998 31622399.000",
                "GMT: 1998/365:23:59:59.000", "gps time:  990 432011.000"})},
        {&kWeekconv, "990/432011",
         lines({"gps time:  990 432011.000", "shuttle time: 1998 31622399.000", "utc time: 1998/12/31  23:59:59.000",
                "JD: 2451179.499988", "GMT: 1998/365:23:59:59.000"})},
        {&kDoyconv, "1998:365:23:59:59",
         lines({"JD: 2451179.499988", "gps time:  990 432011.000", "utc time: 1998/12/31  23:59:59.000"})},
        // The inserted second shows as the new year, like the second after it.
        {&kWeekconv, "990/432012",
         lines({"gps time:  990 432012.000", "shuttle time: 1999  86400.000", "utc time: 1999/1/1  0:00:00.000",
                "JD: 2451179.500000", "GMT: 1999/001:00:00:00.000"})},
        {&kWeekconv, "990/432013",
         lines({"gps time:  990 432013.000", "shuttle time: 1999  86400.000", "utc time: 1999/1/1  0:00:00.000",
                "JD: 2451179.500000", "GMT: 1999/001:00:00:00.000"})},
        {&kDoyconv, "1999:001:00:00:00",
         lines({"JD: 2451179.500000", "gps time:  990 432013.000", "utc time: 1999/1/1  0:00:00.000"})},
        // Twelve seconds before the step on the GPS scale is still TAI-UTC 31.
        {&kWeekconv, "990/432000",
         lines({"gps time:  990 432000.000", "shuttle time: 1998 31622388.000", "utc time: 1998/12/31  23:59:48.000",
                "JD: 2451179.499861", "GMT: 1998/365:23:59:48.000"})},
        // The step of 1979-01-01 (TAI-UTC 17 to 18), before the GPS epoch.
        {&kDateconv, "1979/01/01 00:00:00",
         lines({"utc time: 1979/1/1  0:00:00.000", "JD: 2443874.500000", "shuttle time: 1979  86400.000",
                "GMT: 1979/001:00:00:00.000", "gps time:  -52 -518401.000"})},
        {&kWeekconv, "-52/-518401",
         lines({"gps time:  -52 -518401.000", "shuttle time: 1979  86400.000", "utc time: 1979/1/1  0:00:00.000",
                "JD: 2443874.500000", "GMT: 1979/001:00:00:00.000"})},
        {&kDoyconv, "1979:001:00:00:00",
         lines({"JD: 2443874.500000", "gps time:  -52 -518401.000", "utc time: 1979/1/1  0:00:00.000"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " input: " + c.input);
        const RunResult r = runWithoutTable(*c.program, c.input);
        EXPECT_EQ(r.out, outputWithoutTable(*c.program, c.results));
        EXPECT_EQ(r.exitStatus, c.program->exitStatus);
    }
}

// The result lines of a normal run, after the prompt and any table notice.
std::string resultsOf(const Program& program, const std::string& input, const std::optional<std::string>& table)
{
    const RunResult r = table ? runProgram(program.path, input + "\n", *table) : runWithoutTable(program, input);
    const std::string head = program.prompt + (table ? std::string() : kMissingTableNotice);
    EXPECT_EQ(r.exitStatus, program.exitStatus) << program.name << " " << input;
    EXPECT_EQ(r.out.substr(0, head.size()), head) << program.name << " " << input;
    return r.out.size() >= head.size() ? r.out.substr(head.size()) : std::string();
}

// "gps time: 990 432011.000" as weekconv reads it: "990/432011.000".
std::string weekInput(const std::string& gpsLine)
{
    std::istringstream fields(gpsLine.substr(std::string("gps time:").size()));
    std::string week, seconds;
    fields >> week >> seconds;
    return week + "/" + seconds;
}

// "GMT: 1999/185:12:30:15.250" as doyconv reads it: "1999:185:12:30:15.250".
std::string doyInput(const std::string& gmtLine)
{
    std::string text = gmtLine.substr(std::string("GMT: ").size());
    for (char& c : text) {
        if (c == '/') c = ':';
    }
    return text;
}

// Calendar times in normal form (so dateconv's echo is the normal calendar line) with a fraction of
// a second away from the whole minute, at least a minute away from any step of TAI-UTC. From year 0
// on, where the day-number formula is the proleptic Gregorian one.
const char* const kInstants[] = {
    "0/2/29  12:00:00.250",     "1/1/1  0:00:00.125",       "100/1/1  6:30:00.750",     "1582/10/15  12:00:00.125",
    "1900/3/1  0:00:00.500",    "1961/1/1  0:05:10.250",    "1961/8/1  0:00:30.125",    "1964/6/15  8:15:45.500",
    "1966/3/10  18:00:01.125",  "1968/2/1  0:01:00.500",    "1971/12/31  23:58:59.750", "1972/1/1  0:01:30.250",
    "1972/6/30  23:58:20.125",  "1972/7/1  0:00:40.500",    "1979/12/31  23:58:30.500", "1980/1/6  0:00:00.500",
    "1985/7/1  0:01:05.250",    "1996/2/29  13:14:15.016",  "1998/12/31  23:58:30.500", "1999/1/1  0:00:30.500",
    "1999/7/4  12:30:15.250",   "2000/2/29  23:59:30.001",  "2005/12/31  23:58:00.500", "2006/1/1  0:01:00.500",
    "2010/10/10  10:10:10.010", "2016/12/31  23:58:59.999", "2017/1/1  0:01:01.001",    "2038/1/19  3:14:07.999",
    "9999/12/31  23:59:58.500",
};

void expectProgramsAgree(const std::optional<std::string>& table)
{
    for (const char* instant : kInstants) {
        SCOPED_TRACE(instant);
        const std::string utcLine = std::string("utc time: ") + instant;
        std::string dateInput = instant;
        dateInput.replace(dateInput.find("  "), 2, " ");
        const std::string date = resultsOf(kDateconv, dateInput, table);
        ASSERT_EQ(lineStartingWith(date, "utc time:"), utcLine);

        // weekconv, given the gps line, finds the same UTC instant.
        const std::string gpsLine = lineStartingWith(date, "gps time:");
        const std::string week = resultsOf(kWeekconv, weekInput(gpsLine), table);
        EXPECT_EQ(lineStartingWith(week, "gps time:"), gpsLine);
        EXPECT_EQ(lineStartingWith(week, "utc time:"), utcLine);
        EXPECT_EQ(lineStartingWith(week, "shuttle time:"), lineStartingWith(date, "shuttle time:"));
        EXPECT_EQ(lineStartingWith(week, "GMT:"), lineStartingWith(date, "GMT:"));

        // doyconv, given the GMT line, finds the same Julian date, GPS time and UTC.
        const std::string doy = resultsOf(kDoyconv, doyInput(lineStartingWith(date, "GMT:")), table);
        EXPECT_EQ(doy, lines({lineStartingWith(date, "JD:"), gpsLine, utcLine}));
    }
}

TEST(CrossCheck, ProgramsAgreeWithTheBuiltInHistory) { expectProgramsAgree(std::nullopt); }

TEST(CrossCheck, ProgramsAgreeWithTodaysTable) { expectProgramsAgree(todaysTable()); }

} // namespace
} // namespace e2e
