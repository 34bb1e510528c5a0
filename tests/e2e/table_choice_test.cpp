// Which leap-second table a run uses, and what it says about it: a working-directory table that
// differs from the published one says how in one line, once per run (command line only); the
// working directory's table comes before the installed one, and one that cannot be opened or read
// is passed over for it; --leap-table chooses the table outright. The installed table is set up as
// an install tree: a copy of the program in PREFIX/bin beside PREFIX/share/timeconv/leapsec.dat.
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "e2e_support.h"
#include "scratch_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDir;

// The utc and gps_minus_utc fields of 2450/286218 (2026-12-23 07:30:18 GPS time) under the
// GPS-UTC that a table gives.
std::string utcAnd(const char* utc, const char* gpsMinusUtc)
{
    return std::string(utc) + "," + gpsMinusUtc + "\n";
}
const std::string kToday = utcAnd("2026-12-23T07:30:00.000Z", "18");
const std::string kOneStepShort = utcAnd("2026-12-23T07:30:01.000Z", "17");

// The lines of today's table; line i (from 0) is the step numbered i + 1 in the file.
std::vector<std::string> todaysLines()
{
    std::vector<std::string> lines;
    const std::string table = todaysTable();
    for (std::size_t at = 0, end; at < table.size(); at = end + 1) {
        end = table.find('\n', at);
        lines.push_back(table.substr(at, end - at + 1));
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line;
    return text;
}

// Runs program in dir with args, and gives "utc,gps_minus_utc" of each CSV row and standard error.
RunResult runCsv(const std::string& program, const std::string& dir, std::vector<std::string> args,
                 const std::string& input = "")
{
    args.insert(args.begin(), program);
    RunResult r = testsupport::runIn(dir, args, input);
    std::string fields;
    for (std::size_t at = r.out.find('\n'); at != std::string::npos && at + 1 < r.out.size();) {
        const std::size_t end = r.out.find('\n', at + 1);
        const std::string row = r.out.substr(at + 1, end - at - 1);
        std::vector<std::string> cells;
        for (std::size_t b = 0, e; b <= row.size(); b = e + 1) {
            e = row.find(',', b);
            if (e == std::string::npos) e = row.size();
            cells.push_back(row.substr(b, e - b));
        }
        fields += cells.size() > 11 ? cells[3] + "," + cells[11] + "\n" : row + "\n";
        at = end;
    }
    r.out = fields;
    return r;
}

// An install tree in dir: PREFIX/bin/weekconv and PREFIX/share/timeconv/leapsec.dat holding table.
std::string installedWeekconv(const ScratchDir& dir, const std::string& table, const std::string& prefixName = "prefix")
{
    const fs::path prefix = fs::path(dir.path()) / prefixName;
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "timeconv");
    const char* name = onWindows() ? "weekconv.exe" : "weekconv";
    fs::copy_file(WEEKCONV_PATH, prefix / "bin" / name);
    dir.write(prefixName + "/share/timeconv/leapsec.dat", table);
    return (prefix / "bin" / name).string();
}

// As the programs name it: on Windows from the path Windows gives for the program.
std::string installedTablePath(const ScratchDir& dir)
{
    const std::string path = dir.path() + "/prefix/share/timeconv/leapsec.dat";
    return onWindows() ? windowsPath(path) : path;
}

TEST(TableChoice, ADifferingTableSaysHowOncePerRun)
{
    const std::vector<std::string> today = todaysLines();
    ASSERT_EQ(today.size(), 28u);
    std::vector<std::string> oneShort(today.begin(), today.end() - 1);
    std::vector<std::string> tenth = today; // 3.7 typed for 37
    tenth.back() = entry("2017 JAN  1", 2457754.5, 3.7);
    std::vector<std::string> noStep2012 = today;
    noStep2012.erase(noStep2012.begin() + 25);
    std::vector<std::string> extraStep = today;
    extraStep.push_back(entry("2027 JAN  1", 2461406.5, 38));
    std::vector<std::string> malformed = oneShort;
    malformed.push_back(" 2017 JAN  1 =JD 2457754.5  TAI-UTC= thirty-seven S\n");
    std::vector<std::string> before1972 = today;
    before1972.insert(before1972.begin(), entry("1968 FEB  1", 2439887.5, 6.2));

    const std::string prefix = "weekconv: leapsec.dat: ";
    const std::string used = "; its values are used\n";
    const struct {
        const char* name;
        std::string table;
        std::string err;
        std::string fields; // of each of the three inputs
    } cases[] = {
        {"today's table", joined(today), "", kToday},
        {"one step short", joined(oneShort),
         prefix + "ends with the step of 2015-07-01, one step before the published table (2017-01-01, 37 s)" + used,
         kOneStepShort},
        {"four steps short", joined({today.begin(), today.end() - 4}),
         prefix + "ends with the step of 2006-01-01, 4 steps before the published table (2017-01-01, 37 s)" + used,
         utcAnd("2026-12-23T07:30:04.000Z", "14")},
        {"another value", joined(tenth),
         prefix + "gives TAI-UTC 3.7 s from 2017-01-01, where the published table has 37 s" + used,
         utcAnd("2026-12-23T07:30:33.300Z", "-15.3")},
        {"a step left out", joined(noStep2012),
         prefix + "has no step on 2012-07-01 (the published table's TAI-UTC 35 s; it gives 34 s)" + used, kToday},
        {"a step of its own", joined(extraStep),
         prefix + "has a step on 2027-01-01 (TAI-UTC 38 s) that the published table does not have" + used, kToday},
        {"a malformed entry", joined(malformed),
         prefix + "line 28: TAI-UTC (seventh field) \"thirty-seven\" is not a number; the table ends here\n" + prefix +
             "ends with the step of 2015-07-01, one step before the published table (2017-01-01, 37 s)" + used,
         kOneStepShort},
        {"an entry before 1972", joined(before1972),
         prefix + "has 1 entry before 1972-01-01, which give TAI-UTC as constant values where the built-in history "
                  "drifts" + used,
         kToday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        dir.write("leapsec.dat", c.table);
        dir.write("list.txt", "2450/286218\n");
        // Three inputs from three sources: still one line about the table.
        const RunResult r = runCsv(WEEKCONV_PATH, dir.path(),
                                   {"--format=csv", "2450/286218", "-", "--file", "list.txt"}, "2450/286218\n");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, c.fields + c.fields + c.fields);
        EXPECT_EQ(r.exitStatus, 0);
    }

    // The dialogue's standard output is what it always was: the table's results, no word on it.
    ScratchDir dir;
    dir.write("leapsec.dat", joined(oneShort));
    const RunResult dialogue = testsupport::runIn(dir.path(), {WEEKCONV_PATH}, "2450/286218\n");
    EXPECT_EQ(dialogue.out, "Enter week/second gps time: 2450 286218.000\nshuttle time: 2026 30871801.000\n"
                            "utc time: 2026/12/23  7:30:01.000\nJD: 2461397.812512\nGMT: 2026/357:07:30:01.000\n");
    EXPECT_EQ(dialogue.err, "");
}

TEST(TableChoice, TheWorkingDirectorysTableComesBeforeTheInstalledOne)
{
    const std::vector<std::string> today = todaysLines();
    ScratchDir dir;
    const std::string weekconv = installedWeekconv(dir, todaysTable());
    // The installed table alone serves silently.
    RunResult r = runCsv(weekconv, dir.path(), {"--format=csv", "2450/286218"});
    EXPECT_EQ(r.out, kToday);
    EXPECT_EQ(r.err, "");
    r = testsupport::runIn(dir.path(), {weekconv, "--version"}, "");
    EXPECT_EQ(r.out, "weekconv (timeconv) " TIMECONV_VERSION "\nextended precision: " TIMECONV_EXTENDED_ARITHMETIC
                     "\nleap second table: " + installedTablePath(dir) + ", 28 entries, last step 2017-01-01: TAI-UTC 37 s\n");

    // With both, the working directory's.
    dir.write("leapsec.dat", joined({today.begin(), today.end() - 1}));
    r = runCsv(weekconv, dir.path(), {"--format=csv", "2450/286218"});
    EXPECT_EQ(r.out, kOneStepShort);
    EXPECT_EQ(r.err.rfind("weekconv: leapsec.dat: ends with the step of 2015-07-01", 0), 0u) << r.err;
    r = testsupport::runIn(dir.path(), {weekconv}, "2450/286218\n");
    EXPECT_EQ(r.out, "Enter week/second gps time: 2450 286218.000\nshuttle time: 2026 30871801.000\n"
                     "utc time: 2026/12/23  7:30:01.000\nJD: 2461397.812512\nGMT: 2026/357:07:30:01.000\n");
}

// A leapsec.dat that is there but cannot be opened (a symbolic link to itself: no permission
// needed, so it works as root too) or read (a directory) is named, and the search goes on: to the
// installed table; on the command line without one, to the built-in table; in the dialogue without
// one, to the notice and the built-in history, as for a missing table.
// The installed table is found under a folder whose name is not ASCII (UTF-8, whatever Windows' code
// page), and so is a table named by such a path; on Windows the installed one also beside the
// programs in one flat folder, as the zip's files copied together: not silently replaced by the
// built-in history.
TEST(TableChoice, TheInstalledTableIsFoundUnderAnyFolderName)
{
    ScratchDir dir;
    const std::string oneShort = joined([] {
        std::vector<std::string> today = todaysLines();
        today.pop_back();
        return today;
    }());
    const std::string weekconv = installedWeekconv(dir, oneShort, "tc-\u65e5\u672c");
    std::string table = dir.path() + "/tc-\u65e5\u672c/share/timeconv/leapsec.dat";
    RunResult r = testsupport::runIn(dir.path(), {weekconv, "--version"}, "");
    EXPECT_EQ(lineStartingWith(r.out, "leap second table"),
              "leap second table: " + (onWindows() ? windowsPath(table) : table) +
                  ", 27 entries, last step 2015-07-01: TAI-UTC 36 s");
    // Named on the command line, relative to the working directory: the argument's bytes are the path.
    r = testsupport::runIn(dir.path(), {weekconv, "--leap-table", "tc-\u65e5\u672c/share/timeconv/leapsec.dat", "--version"}, "");
    EXPECT_EQ(lineStartingWith(r.out, "leap second table"),
              "leap second table: tc-\u65e5\u672c/share/timeconv/leapsec.dat, 27 entries, last step 2015-07-01: TAI-UTC 36 s");
    EXPECT_EQ(r.err, "weekconv: tc-\u65e5\u672c/share/timeconv/leapsec.dat: ends with the step of 2015-07-01, one step "
                     "before the published table (2017-01-01, 37 s); its values are used\n");
    if (!onWindows()) return;
    const fs::path flat = fs::path(dir.path()) / "flat-\u65e5\u672c";
    fs::create_directories(flat);
    fs::copy_file(WEEKCONV_PATH, flat / "weekconv.exe");
    dir.write("flat-\u65e5\u672c/leapsec.dat", oneShort);
    r = testsupport::runIn(dir.path(), {(flat / "weekconv.exe").string(), "--version"}, "");
    EXPECT_EQ(lineStartingWith(r.out, "leap second table"),
              "leap second table: " + windowsPath((flat / "leapsec.dat").string()) +
                  ", 27 entries, last step 2015-07-01: TAI-UTC 36 s");
}

TEST(TableChoice, ATableThatCannotBeReadIsPassedOver)
{
    // Windows has no error for a loop of links: the C library's "invalid argument" (EINVAL).
    const std::string loop = std::string("weekconv: leapsec.dat: cannot be opened: ") +
                             (onWindows() ? "Invalid argument" : "Too many levels of symbolic links") + "\n";
    const std::string directory = "weekconv: leapsec.dat: a directory, not a regular file; no entries are read\n";
    const std::string dialogue2026 = "Enter week/second gps time: 2450 286218.000\nshuttle time: 2026 30871800.000\n"
                                     "utc time: 2026/12/23  7:30:00.000\nJD: 2461397.812500\n"
                                     "GMT: 2026/357:07:30:00.000\n";
    for (const bool isLoop : {true, false}) {
        SCOPED_TRACE(isLoop ? "a symbolic link to itself" : "a directory");
        const std::string& why = isLoop ? loop : directory;
        ScratchDir dir;
        if (isLoop) {
            ASSERT_EQ(symlink("leapsec.dat", (dir.path() + "/leapsec.dat").c_str()), 0);
        } else {
            ASSERT_EQ(mkdir((dir.path() + "/leapsec.dat").c_str(), 0755), 0);
        }
        // From the build tree: no installed table.
        RunResult r = runCsv(WEEKCONV_PATH, dir.path(), {"--format=csv", "2450/286218"});
        EXPECT_EQ(r.out, kToday);
        EXPECT_EQ(r.err, why);
        r = testsupport::runIn(dir.path(), {WEEKCONV_PATH}, "2450/286218\n\n");
        const std::string builtInHistory = "gps time: 2450 286218.000\nshuttle time: 2026 30871805.000\n"
                                           "utc time: 2026/12/23  7:30:05.000\nJD: 2461397.812558\n"
                                           "GMT: 2026/357:07:30:05.000\n";
        EXPECT_EQ(r.out, "Enter week/second " + (isLoop ? kMissingTableNotice : kTableMalformed) + builtInHistory);
        EXPECT_EQ(r.err, why);

        // Installed beside a table: the installed table serves, with no notice and no wait.
        const std::string weekconv = installedWeekconv(dir, todaysTable());
        r = runCsv(weekconv, dir.path(), {"--format=csv", "2450/286218"});
        EXPECT_EQ(r.out, kToday);
        EXPECT_EQ(r.err, why);
        testsupport::ProgramRun run(std::vector<std::string>{weekconv}, dir.path());
        run.write("2450/286218\n");
        EXPECT_TRUE(run.waitForOutput(dialogue2026, 10000)) << run.outSoFar();
        r = run.finish();
        EXPECT_EQ(r.out, dialogue2026);
        EXPECT_EQ(r.err, why);
    }
}

TEST(TableChoice, LeapTableOptionChoosesTheTable)
{
    const std::vector<std::string> today = todaysLines();
    ScratchDir dir;
    dir.write("leapsec.dat", joined({today.begin(), today.end() - 1})); // passed over by --leap-table
    dir.write("mine.dat", todaysTable());
    dir.write("empty.dat", "");
    const std::string csv = "--format=csv";
    RunResult r = runCsv(WEEKCONV_PATH, dir.path(), {csv, "--leap-table", "builtin", "2450/286218"});
    EXPECT_EQ(r.out, kToday);
    EXPECT_EQ(r.err, "");
    r = runCsv(WEEKCONV_PATH, dir.path(), {csv, "2450/286218", "--leap-table=mine.dat"});
    EXPECT_EQ(r.out, kToday);
    EXPECT_EQ(r.err, "");
    r = testsupport::runIn(dir.path(), {WEEKCONV_PATH, "--leap-table", "mine.dat", "--version"}, "");
    EXPECT_EQ(r.out, "weekconv (timeconv) " TIMECONV_VERSION "\nextended precision: " TIMECONV_EXTENDED_ARITHMETIC
                     "\nleap second table: mine.dat, 28 entries, last step 2017-01-01: TAI-UTC 37 s\n");
    r = testsupport::runIn(dir.path(), {WEEKCONV_PATH, "--leap-table", "builtin", "--version"}, "");
    EXPECT_EQ(r.out, "weekconv (timeconv) " TIMECONV_VERSION "\nextended precision: " TIMECONV_EXTENDED_ARITHMETIC
                     "\nleap second table: built-in, 28 entries, last step 2017-01-01: TAI-UTC 37 s\n");

    // A table named that gives no table stops the run before anything is converted.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"--leap-table", "none.dat"}, "weekconv: none.dat: No such file or directory\n"},
        {{"--leap-table=empty.dat"}, "weekconv: empty.dat: gives no entry, and a table needs two; nothing is converted\n"},
        {{"--leap-table="}, "weekconv: option --leap-table needs a value (see weekconv --help)\n"},
        {{"--leap-table"}, "weekconv: option --leap-table needs a value (see weekconv --help)\n"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> argv{WEEKCONV_PATH, "2450/286218"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        r = testsupport::runIn(dir.path(), argv, "");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.exitStatus, 2);
    }
}

} // namespace
} // namespace e2e
