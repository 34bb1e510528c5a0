// A "leapsec.dat" that is not a readable table file (a FIFO with no writer, a device, a directory, a
// socket, a file too large): the programs never block or spin on it, report it as a table that
// cannot serve, and go on at once with the built-in history. And a run whose results cannot be
// written does not report success.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e_support.h"

namespace e2e {
namespace {

using testsupport::ScratchDir;

// dateconv in 2026: GPS-UTC 13 s from the built-in history, 18 s from today's table.
const char kInput[] = "2026/12/23 14:30:00\n";
const std::string kBuiltInResults = lines({"utc time: 2026/12/23  14:30:00.000", "JD: 2461398.104167",
                                           "shuttle time: 2026 30897000.000", "GMT: 2026/357:14:30:00.000",
                                           "gps time: 2450 311413.000"});

// Starts dateconv in dir with its standard input left open, and expects the whole output without
// any further input: a program that waited, blocked or spun would not get there. A table that
// cannot even be opened is as a missing one: the notice, and the wait for return.
void expectRefusedTable(const ScratchDir& dir, const std::string& errLine, bool opened = true)
{
    ProgramRun run({kDateconv.path}, dir.path());
    run.write(opened ? kInput : std::string(kInput) + "\n");
    const std::string expected = kDateconv.prompt + (opened ? kTableMalformed : kMissingTableNotice) + kBuiltInResults;
    EXPECT_TRUE(run.waitForOutput(expected, 10000)) << "no results without more input: " << run.outSoFar();
    const RunResult r = run.finish();
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "dateconv: leapsec.dat: " + errLine + "\n");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_FALSE(r.timedOut);
}

TEST(TableFiles, OnlyARegularFileIsRead)
{
    {
        SCOPED_TRACE("a FIFO without a writer");
        ScratchDir dir;
        ASSERT_EQ(mkfifo((dir.path() + "/leapsec.dat").c_str(), 0644), 0);
        expectRefusedTable(dir, "a FIFO, not a regular file; no entries are read");
    }
    {
        SCOPED_TRACE("a link to an endless device");
        ScratchDir dir;
        ASSERT_EQ(symlink("/dev/zero", (dir.path() + "/leapsec.dat").c_str()), 0);
        expectRefusedTable(dir, "a character device, not a regular file; no entries are read");
    }
    {
        SCOPED_TRACE("a directory");
        ScratchDir dir;
        ASSERT_EQ(mkdir((dir.path() + "/leapsec.dat").c_str(), 0755), 0);
        expectRefusedTable(dir, "a directory, not a regular file; no entries are read");
    }
    {
        SCOPED_TRACE("a socket");
        ScratchDir dir;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = dir.path() + "/leapsec.dat";
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        path.copy(addr.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
        // Windows has no sockets in its file system: wine cannot open one as a file.
        if (onWindows())
            expectRefusedTable(dir, "cannot be opened: Invalid argument", false);
        else
            expectRefusedTable(dir, "a socket, not a regular file; no entries are read");
        close(fd);
    }
}

TEST(TableFiles, AFileLargerThanATableIsNotRead)
{
    // Valid entries throughout: the size alone refuses it.
    std::string big;
    while (big.size() <= 65536)
        big += todaysTable();
    ScratchDir dir;
    dir.write("leapsec.dat", big);
    expectRefusedTable(dir, "too large: " + std::to_string(big.size()) +
                                " bytes, more than the 65536 a table may have; no entries are read");

    // The largest file that is read.
    ScratchDir fits;
    const std::string table = todaysTable();
    fits.write("leapsec.dat", table + std::string(65536 - table.size(), '\n'));
    const RunResult r = testsupport::runIn(fits.path(), {kDateconv.path}, kInput);
    EXPECT_EQ(lineStartingWith(r.out, "gps time"), "gps time: 2450 311418.000");
    EXPECT_EQ(r.err, "");
}

// Unreadable: as the dialogue has always treated a table it cannot open, the notice and the wait,
// now with the reason on standard error. Root reads any file, so as root the program runs as nobody,
// a copy of it in the scratch folder: the build tree may lie in a folder that only root may enter
// (a home folder of mode 700), and so may the table installed beside it.
TEST(TableFiles, AnUnreadableTableIsNamedWithTheReason)
{
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::vector<std::string> argv = testsupport::emulatorWords();
    argv.push_back(kDateconv.path);
    if (geteuid() == 0 && onWindows()) GTEST_SKIP() << "wine runs only as the owner of its prefix: no other user to drop to";
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root reads every file, and setpriv is missing";
        const std::string bin = dir.path() + "/bin";
        ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
        std::filesystem::copy_file(kDateconv.path, bin + "/dateconv");
        ASSERT_EQ(chmod((bin + "/dateconv").c_str(), 0755), 0);
        argv.back() = bin + "/dateconv";
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    dir.write("leapsec.dat", todaysTable());
    ASSERT_EQ(chmod((dir.path() + "/leapsec.dat").c_str(), 0), 0);
    const RunResult r = testsupport::runIn(dir.path(), argv, std::string(kInput) + "\n");
    if (r.err.rfind("setpriv:", 0) == 0) GTEST_SKIP() << "nobody cannot run the program here: " << r.err;
    EXPECT_EQ(r.out, kDateconv.prompt + kMissingTableNotice + kBuiltInResults);
    EXPECT_EQ(r.err, "dateconv: leapsec.dat: cannot be opened: Permission denied\n");
}

// Results that cannot be written end the run with status 3 and one line on standard error, whatever
// the program's usual status.
TEST(WriteFailure, IsNotASuccess)
{
    const struct {
        const Program* program;
        const char* input;
    } cases[] = {{&kWeekconv, "2450/0"}, {&kDateconv, "2026/12/23 14:30:00"}, {&kDoyconv, "2026:357:14:30:00"}};
    for (const auto& c : cases) {
        for (const char* redirect : {">/dev/full", ">&-"}) {
            SCOPED_TRACE(std::string(c.program->name) + " " + redirect);
            ScratchDir dir;
            dir.write("leapsec.dat", todaysTable());
            const std::string command = "exec " + testsupport::programInShell(c.program->path) + " " + redirect;
            const RunResult r = testsupport::runIn(dir.path(), {"/bin/sh", "-c", command}, std::string(c.input) + "\n");
            EXPECT_EQ(r.exitStatus, 3);
            // Windows' C library leaves errno unset when the flush of a stream fails: the message says
            // the same in other words.
            const std::string reason = onWindows()            ? "the results could not be written"
                                       : redirect[1] == '/' ? "No space left on device"
                                                            : "Bad file descriptor";
            EXPECT_EQ(r.err, std::string(c.program->name) + ": standard output: " + reason + "\n");
        }
    }
}

// A reader that closes the pipe early: on Linux the program ends by SIGPIPE, silently, as programs
// in a pipeline do; on Windows, which has no such signal, the write fails and the run ends as any
// failed write does, with status 3 and one line.
TEST(WriteFailure, AReaderThatClosesThePipeEarly)
{
    ScratchDir dir;
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "2450/286218\n";
    dir.write("many.txt", many);
    const std::string command = testsupport::programInShell(kWeekconv.path) +
                                " --format=csv - <many.txt | head -c 100 >/dev/null; echo \"${PIPESTATUS[0]}\" >status";
    const RunResult r = testsupport::runIn(dir.path(), {"/bin/bash", "-c", command}, "");
    std::ifstream in(dir.path() + "/status");
    std::string status;
    std::getline(in, status);
    EXPECT_EQ(status, onWindows() ? "3" : "141"); // 128 + SIGPIPE
    EXPECT_EQ(r.err, onWindows() ? "weekconv: standard output: Broken pipe\n" : "");
}

} // namespace
} // namespace e2e
