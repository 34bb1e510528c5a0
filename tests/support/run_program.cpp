/*
 * Starts a child process with its standard streams on pipes and drives them from one thread with
 * poll. start() forks and execs, pump() moves ready output into result_, and write(),
 * waitForOutput(), staysQuiet() and finish() loop over it against a deadline. finish() closes the
 * input, drains both outputs, reaps the child and returns the result. A descriptor of -1 is
 * closed, and a pid_ of -1 means there is no child to kill or reap.
 */
#include "run_program.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond any honest run, so a program that hangs fails its test instead of stalling CI.
constexpr int kRunLimitMs = 20000;

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Cut to whole milliseconds and never below 0, since poll takes a negative timeout as no
    // limit.
    return left > 0 ? static_cast<int>(left) : 0;
}

void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Leaves -1 behind, so a second call does nothing and cannot close a number the system has since
// given to another file.
void closeFd(int& fd)
{
    if (fd >= 0) close(fd);
    fd = -1;
}

} // namespace

bool windowsPrograms()
{
    const char* folder = std::getenv("TIMECONV_TEST_WINDOWS_PROGRAMS");
    return folder != nullptr && *folder != '\0';
}

const char* programPath(const char* path)
{
    if (!windowsPrograms()) return path;
    static std::deque<std::string> paths; // stable addresses for the callers' pointers
    const char* slash = std::strrchr(path, '/');
    // With the folder /w, build/conv becomes /w/conv.exe. Growing a deque at its end leaves the
    // earlier strings in place, where a vector could move them.
    paths.push_back(std::string(std::getenv("TIMECONV_TEST_WINDOWS_PROGRAMS")) + "/" + (slash ? slash + 1 : path) +
                    ".exe");
    return paths.back().c_str();
}

// The emulator's words come as TIMECONV_TEST_EMULATOR, joined by '|'.
std::vector<std::string> emulatorWords()
{
    std::vector<std::string> words;
    if (windowsPrograms()) {
        const char* wine = std::getenv("TIMECONV_TEST_WINE");
        words.push_back(wine != nullptr && *wine != '\0' ? wine : "/usr/bin/wine");
        return words;
    }
#if defined(TIMECONV_TEST_EMULATOR)
    const std::string all = TIMECONV_TEST_EMULATOR;
    // For "a|b", start 0 takes "a" and start 2 takes "b". At the last word bar is npos, so the
    // count is huge and substr stops at the text's end.
    for (std::size_t start = 0;;) {
        const std::size_t bar = all.find('|', start);
        words.push_back(all.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
#endif
    return words;
}

void execProgram(char* const argv[])
{
    execv(argv[0], argv);
    // Any other failure, such as a missing file, would not be cured by an emulator, so start()
    // goes on to exit with 127.
    if (errno != ENOEXEC) return;
    // (The test processes have one thread, so the child may allocate here.)
    const std::vector<std::string> emulator = emulatorWords();
    if (emulator.empty()) return;
    std::vector<char*> words;
    for (const std::string& w : emulator)
        words.push_back(const_cast<char*>(w.c_str()));
    for (char* const* a = argv; *a != nullptr; ++a)
        words.push_back(*a);
    words.push_back(nullptr);
    execv(words[0], words.data());
}

std::string programInShell(const std::string& path)
{
    std::string command;
    for (const std::string& w : emulatorWords())
        command += "'" + w + "' ";
    return command + "'" + path + "'";
}

ProgramRun::ProgramRun(const std::string& program, const std::optional<std::string>& leapTable)
{
    try {
        scratch_ = std::make_unique<ScratchDir>();
        if (leapTable) scratch_->write("leapsec.dat", *leapTable);
    } catch (const std::exception& e) {
        result_.err = std::string("test harness: ") + e.what() + "\n";
        return;
    }
    start({program}, scratch_->path(), {});
}

ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::string& workDir, const RunOptions& options)
{
    start(argv, workDir, options);
}

void ProgramRun::start(const std::vector<std::string>& argv, const std::string& workDir, const RunOptions& options)
{
    // A program that ends before reading all its input must not take the test process with it.
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::string path;
    if (!options.pathPrefix.empty()) {
        const char* inherited = std::getenv("PATH");
        path = options.pathPrefix + ":" + (inherited ? inherited : "/usr/bin:/bin");
    }

    int inPipe[2], outPipe[2], errPipe[2];
    // O_CLOEXEC drops these ends at exec, while the dup2 copies on 0, 1 and 2 stay. Otherwise the
    // program would hold the write end of its own input and never see it end.
    if (pipe2(inPipe, O_CLOEXEC) != 0) return;
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]), close(inPipe[1]);
        return;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]), close(inPipe[1]), close(outPipe[0]), close(outPipe[1]);
        return;
    }

    pid_ = fork();
    if (pid_ == 0) {
        // The child: ignored signals survive exec, so give SIGPIPE back its default first.
        std::signal(SIGPIPE, SIG_DFL);
        if (dup2(inPipe[0], 0) < 0 || dup2(outPipe[1], 1) < 0 ||
            dup2(options.mergeStderr ? outPipe[1] : errPipe[1], 2) < 0)
            _exit(126);
        // Done before the exec, so a relative argv[0] is looked up from workDir.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        if (!path.empty()) setenv("PATH", path.c_str(), 1);
        execProgram(args.data());
        // _exit skips the exit handlers and buffered output the child copied from the test
        // process.
        _exit(127);
    }
    // While the parent held an output pipe's write end, read would never report the end and pump()
    // would wait out its deadline.
    close(inPipe[0]), close(outPipe[1]), close(errPipe[1]);
    in_ = inPipe[1], out_ = outPipe[0], err_ = errPipe[0];
    if (pid_ < 0) {
        closeFd(in_), closeFd(out_), closeFd(err_);
        return;
    }
    setNonBlocking(in_), setNonBlocking(out_), setNonBlocking(err_);
}

// The members go after this body, so the child is dead and reaped before scratch_ removes its
// working directory.
ProgramRun::~ProgramRun()
{
    closeFd(in_), closeFd(out_), closeFd(err_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ProgramRun::pump(int timeoutMs)
{
    pollfd fds[2];
    std::string* sinks[2];
    int* owners[2];
    nfds_t n = 0;
    for (auto [fd, sink] : {std::pair{&out_, &result_.out}, std::pair{&err_, &result_.err}}) {
        if (*fd < 0) continue;
        fds[n] = {*fd, POLLIN, 0};
        sinks[n] = sink;
        // With standard output closed, standard error sits at index 0, so owners and sinks lead
        // back from the slot to its stream.
        owners[n] = fd;
        ++n;
    }
    if (n == 0) return false;
    if (poll(fds, n, timeoutMs) < 0 && errno != EINTR) return false;
    for (nfds_t i = 0; i < n; ++i) {
        // A pipe whose writer has gone may report only POLLHUP; reading on any event lets read
        // return 0 and the pipe be closed.
        if (fds[i].revents == 0) continue;
        char buf[4096];
        const ssize_t got = read(*owners[i], buf, sizeof buf);
        if (got > 0) {
            sinks[i]->append(buf, static_cast<size_t>(got));
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            closeFd(*owners[i]);
        }
    }
    // True after a plain timeout as well, so callers check their own deadline.
    return out_ >= 0 || err_ >= 0;
}

void ProgramRun::write(const std::string& bytes)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRunLimitMs);
    size_t done = 0;
    while (in_ >= 0 && done < bytes.size() && msLeft(deadline) > 0) {
        const ssize_t put = ::write(in_, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<size_t>(put);
        } else if (put < 0 && errno == EAGAIN) {
            // The pipe is full: keep draining the program's output so neither side blocks.
            pollfd p{in_, POLLOUT, 0};
            if (poll(&p, 1, 0) <= 0) pump(10);
        } else if (put < 0 && errno != EINTR) {
            closeInput(); // the program has stopped reading (EPIPE)
        }
    }
}

void ProgramRun::closeInput() { closeFd(in_); }

bool ProgramRun::waitForOutput(const std::string& text, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (result_.out.find(text) == std::string::npos) {
        if (msLeft(deadline) == 0 || !pump(msLeft(deadline))) break;
    }
    return result_.out.find(text) != std::string::npos;
}

bool ProgramRun::staysQuiet(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // Bytes already waiting in a pipe count as new, so take the expected output with
    // waitForOutput() first.
    const size_t outSize = result_.out.size(), errSize = result_.err.size();
    while (msLeft(deadline) > 0) {
        if (!pump(msLeft(deadline))) return false;
        if (result_.out.size() != outSize || result_.err.size() != errSize) return false;
    }
    return true;
}

RunResult ProgramRun::finish()
{
    closeInput();
    if (pid_ <= 0) {
        if (result_.err.empty()) result_.err = "test harness: the program could not be started\n";
        return result_;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRunLimitMs);
    while (pump(msLeft(deadline))) {
        if (msLeft(deadline) == 0) {
            result_.timedOut = true;
            kill(pid_, SIGKILL);
            break;
        }
    }
    closeFd(out_), closeFd(err_);
    // Its pipes are closed, but the program may still be running: give it the same deadline.
    int status = 0;
    pid_t reaped;
    // WNOHANG gives 0 while the program runs. If draining took 19 s of the 20, about 1 s is left
    // here; after the kill above nothing is left, and the blocking wait below reaps it.
    while (((reaped = waitpid(pid_, &status, WNOHANG)) == 0 || (reaped < 0 && errno == EINTR)) && msLeft(deadline) > 0)
        usleep(1000);
    if (reaped == 0) {
        result_.timedOut = true;
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // Keeps the destructor from signalling a process id the system may have reused.
    pid_ = -1;
    if (WIFEXITED(status)) result_.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
    return result_;
}

// run owns the scratch directory, so files the program leaves there are gone on return; runIn()
// leaves them in workDir.
RunResult runProgram(const std::string& program, const std::string& input, const std::optional<std::string>& leapTable)
{
    ProgramRun run(program, leapTable);
    run.write(input);
    return run.finish();
}

RunResult runIn(const std::string& workDir, const std::vector<std::string>& argv, const std::string& input,
                const RunOptions& options)
{
    ProgramRun run(argv, workDir, options);
    run.write(input);
    return run.finish();
}

} // namespace testsupport
