// The programs on a real terminal: a pseudo-terminal is the program's standard input, output and
// error, in the terminal's default modes (canonical input, echo, output line ends as CR LF), in a
// working directory without "leapsec.dat". What the user sees is checked at each point of the
// dialogue: the prompt before anything is typed, the notice after the input line and then nothing
// until return is typed, and finally the results and the exit status.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "expected_texts.h"
#include "run_program.h"

namespace {

constexpr int kWaitMs = 10000; // upper bound for anything to show; never reached by a working program
constexpr int kQuietMs = 300;  // how long the screen is watched for output that must not come

// One program running on the slave side of a pseudo-terminal; the test holds the master side.
class TerminalRun {
public:
    explicit TerminalRun(const std::string& program)
    {
        char dirTemplate[] = "/tmp/timeconv-pty-XXXXXX";
        if (mkdtemp(dirTemplate) == nullptr) fail("mkdtemp");
        dir_ = dirTemplate;

        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
        char slaveName[128];
        if (ptsname_r(master_, slaveName, sizeof slaveName) != 0) fail("ptsname_r");

        pid_ = fork();
        if (pid_ < 0) fail("fork");
        if (pid_ == 0) {
            // A new session whose controlling terminal is the slave, as a login shell would give.
            setsid();
            const int slave = open(slaveName, O_RDWR);
            if (slave < 0 || dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(126);
            if (slave > 2) close(slave);
            close(master_);
            if (chdir(dir_.c_str()) != 0) _exit(126);
            char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
            testsupport::execProgram(argv);
            _exit(127);
        }
    }

    ~TerminalRun()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (!dir_.empty()) {
            unlink((dir_ + "/leapsec.dat").c_str());
            rmdir(dir_.c_str());
        }
    }

    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    const std::string& error() const { return error_; }

    // Keys typed on the terminal; "\n" is the return key.
    void type(const std::string& keys)
    {
        size_t done = 0;
        while (done < keys.size()) {
            const ssize_t n = write(master_, keys.data() + done, keys.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return fail("write to the terminal");
            done += static_cast<size_t>(n);
        }
    }

    // Reads the screen until it ends with text; false if it does not within the bound.
    bool waitForScreenEnding(const std::string& text)
    {
        for (int spent = 0; spent < kWaitMs;) {
            if (endsWith(screen_, text)) return true;
            if (!readSome(50)) return endsWith(screen_, text);
            spent += 50;
        }
        return endsWith(screen_, text);
    }

    // True when nothing more reaches the screen for a while and the program is still running.
    bool staysQuietAndWaiting()
    {
        const size_t before = screen_.size();
        for (int spent = 0; spent < kQuietMs; spent += 50) {
            if (!readSome(50)) break;
        }
        return screen_.size() == before && stillRunning();
    }

    // Reads the screen to the program's end and gives its exit status (-1 if it did not exit).
    int finish()
    {
        for (int spent = 0; spent < kWaitMs && readSome(50); spent += 50) {
        }
        int status = 0;
        for (int spent = 0; spent < kWaitMs; spent += 10) {
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

    // The screen so far, with the terminal's CR LF line ends read as LF.
    std::string screen() const
    {
        std::string s;
        for (char c : screen_) {
            if (c != '\r') s += c;
        }
        return s;
    }

private:
    static bool endsWith(const std::string& raw, const std::string& text)
    {
        std::string s;
        for (char c : raw) {
            if (c != '\r') s += c;
        }
        return s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0;
    }

    // Waits up to ms for output and appends what came; false once the slave side has closed.
    bool readSome(int ms)
    {
        pollfd p{master_, POLLIN, 0};
        const int ready = poll(&p, 1, ms);
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return true;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) {
            screen_.append(buf, static_cast<size_t>(n));
            return true;
        }
        return n < 0 && (errno == EINTR || errno == EAGAIN); // EIO: every slave descriptor is closed
    }

    bool stillRunning()
    {
        int status;
        return waitpid(pid_, &status, WNOHANG) == 0;
    }

    void fail(const char* what)
    {
        if (error_.empty()) error_ = std::string(what) + ": " + std::strerror(errno);
    }

    std::string dir_;
    std::string error_;
    std::string screen_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
};

struct Dialogue {
    const char* name;
    const char* program;
    const char* prompt;
    const char* typed; // the input line as typed, without its return
    const char* results;
    int status;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Dialogue& d, std::ostream* os) { *os << d.name; }

class TerminalDialogue : public ::testing::TestWithParam<Dialogue> {};

TEST_P(TerminalDialogue, PromptNoticeWaitThenResults)
{
    struct stat ptmx;
    if (stat("/dev/ptmx", &ptmx) != 0) GTEST_SKIP() << "this machine has no pseudo-terminals";

    const Dialogue& d = GetParam();
    TerminalRun run(d.program);
    ASSERT_EQ(run.error(), "");

    // The prompt shows on its own before anything is typed, and the program waits for the line.
    ASSERT_TRUE(run.waitForScreenEnding(d.prompt)) << "screen:\n" << run.screen();
    EXPECT_EQ(run.screen(), d.prompt);
    EXPECT_TRUE(run.staysQuietAndWaiting()) << "screen:\n" << run.screen();

    // The input line, echoed by the terminal, brings the notice, and then the program waits.
    const std::string line = std::string(d.typed) + "\n";
    run.type(line);
    ASSERT_TRUE(run.waitForScreenEnding(testsupport::kMissingTableNotice)) << "screen:\n" << run.screen();
    EXPECT_EQ(run.screen(), d.prompt + line + testsupport::kMissingTableNotice);
    EXPECT_TRUE(run.staysQuietAndWaiting()) << "results before return was typed:\n" << run.screen();

    // Return ends the wait: the results follow its echo, and the program ends.
    run.type("\n");
    const int status = run.finish();
    EXPECT_EQ(run.screen(), d.prompt + line + testsupport::kMissingTableNotice + "\n" + d.results);
    EXPECT_EQ(status, d.status);
    EXPECT_EQ(run.error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, TerminalDialogue,
    ::testing::Values(Dialogue{"weekconv", WEEKCONV_PATH, "Enter week/second ", "1000/0",
                               "gps time: 1000      0.000\n"
                               "shuttle time: 1999 5702387.000\n"
                               "utc time: 1999/3/6  23:59:47.000\n"
                               "JD: 2451244.499850\n"
                               "GMT: 1999/065:23:59:47.000\n",
                               0},
                      // Words after the values stay unread on the input line: they do not count as the return.
                      Dialogue{"weekconv_text_after_values", WEEKCONV_PATH, "Enter week/second ",
                               "1042/518413 and more",
                               "gps time: 1042 518413.000\n"
                               "shuttle time: 2000  86400.000\n"
                               "utc time: 2000/1/1  0:00:00.000\n"
                               "JD: 2451544.500000\n"
                               "GMT: 2000/001:00:00:00.000\n",
                               0},
                      Dialogue{"dateconv", DATECONV_PATH, "YYYY/MM/DD HH:MM:SS.SSS\n", "2000/01/01 12:00:00",
                               "utc time: 2000/1/1  12:00:00.000\n"
                               "JD: 2451545.000000\n"
                               "shuttle time: 2000 129600.000\n"
                               "GMT: 2000/001:12:00:00.000\n"
                               "gps time: 1042 561613.000\n",
                               1},
                      Dialogue{"doyconv", DOYCONV_PATH, "YYYY:DDD:HH:MM:SS.SSS\n", "1999:185:12:30:15.25",
                               "JD: 2451364.021010\n"
                               "gps time: 1017  45028.250\n"
                               "utc time: 1999/7/4  12:30:15.250\n",
                               1}),
    [](const ::testing::TestParamInfo<Dialogue>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// timeconv has no dialogue: started at a terminal with no input, it converts the time of the system
// clock at once, without waiting for anything to be typed, and without the missing table's notice.
TEST(TerminalNow, TimeconvConvertsNowAtOnce)
{
    struct stat ptmx;
    if (stat("/dev/ptmx", &ptmx) != 0) GTEST_SKIP() << "this machine has no pseudo-terminals";
    TerminalRun run(TIMECONV_PATH);
    ASSERT_EQ(run.error(), "");
    const int status = run.finish();
    const std::string screen = run.screen();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(screen.rfind("input:           now\ngps_week:        ", 0), 0u) << screen;
    EXPECT_NE(screen.find("\ngps_time:        "), std::string::npos) << screen;
    EXPECT_EQ(screen.find("leap seconds table"), std::string::npos) << screen;
}

} // namespace
