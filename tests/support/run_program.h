// Runs a built program as a user would: in a working directory of its own, bytes on standard input
// through a pipe, standard output and standard error captured (apart, or merged as on a terminal),
// and the exit status. A program that hangs is killed after a generous deadline.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "scratch_dir.h"

namespace testsupport {

struct RunResult {
    std::string out; // standard output, and standard error too when they were merged
    std::string err;
    int exitStatus = -1; // -1 unless the program exited normally
    int signal = 0;      // the signal that ended it, if any
    bool timedOut = false;
};

struct RunOptions {
    bool mergeStderr = false; // standard error into out, in the order written
    std::string pathPrefix;   // put in front of PATH for the program
};

// One running program. Input is written only when asked, so a test can watch what the program does
// while its standard input is still open; the destructor kills a program that is still running.
class ProgramRun {
public:
    // program in a fresh scratch directory; leapTable, when given, becomes its "leapsec.dat".
    ProgramRun(const std::string& program, const std::optional<std::string>& leapTable);
    // argv (argv[0] a path) in workDir, which the caller owns.
    ProgramRun(const std::vector<std::string>& argv, const std::string& workDir, const RunOptions& options = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Writes bytes to the program's standard input (a program that has ended makes this a no-op).
    void write(const std::string& bytes);

    // Collects output until standard output holds text, the program ends or timeoutMs passes.
    bool waitForOutput(const std::string& text, int timeoutMs);

    // Collects output for up to ms; false as soon as anything arrives or the program ends.
    bool staysQuiet(int ms);

    // Closes standard input, collects everything up to the program's end and reports it.
    RunResult finish();

    const std::string& outSoFar() const { return result_.out; }

private:
    void start(const std::vector<std::string>& argv, const std::string& workDir, const RunOptions& options);
    // Moves whatever is ready from the program's pipes into result_, waiting up to timeoutMs;
    // returns false once both pipes have reached their end.
    bool pump(int timeoutMs);
    void closeInput();

    std::unique_ptr<ScratchDir> scratch_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    RunResult result_;
};

// The built program at path, or, when the environment variable TIMECONV_TEST_WINDOWS_PROGRAMS names a
// folder, the Windows program of that name there (NAME.exe), which runs through wine: the native
// build's end-to-end suite pointed at a Windows cross build's programs.
const char* programPath(const char* path);

// Whether the programs under test are Windows programs run through wine.
bool windowsPrograms();

// execv(argv[0], argv), in a child process; where the program is for another processor (a cross
// build's, ENOEXEC), through the build's emulator (TIMECONV_TEST_EMULATOR) instead. Returns only on
// failure.
void execProgram(char* const argv[]);

// The words in front of a program of the build that run it: the emulator's in a cross build, wine's
// for Windows programs (TIMECONV_TEST_WINE, else wine), else none.
std::vector<std::string> emulatorWords();

// The program at path as a shell command's first words, quoted: with the emulator in front in a
// cross build.
std::string programInShell(const std::string& path);

// Runs program in a fresh scratch directory (holding leapTable as "leapsec.dat" when given) to its
// end, with input on standard input, which is closed after it.
RunResult runProgram(const std::string& program, const std::string& input,
                     const std::optional<std::string>& leapTable = std::nullopt);

// Runs argv in workDir to its end, with input on standard input.
RunResult runIn(const std::string& workDir, const std::vector<std::string>& argv, const std::string& input,
                const RunOptions& options = {});

} // namespace testsupport
