// Runs a built converter program as a user would: a fresh working directory, bytes on standard
// input through a pipe, standard output and standard error captured apart, and the exit status.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace e2e {

struct RunResult {
    std::string out;
    std::string err;
    int exitStatus = -1; // -1 unless the program exited normally
    int signal = 0;      // the signal that ended it, if any
    bool timedOut = false;
};

// One running program. Input is written only when asked, so a test can watch what the program does
// while its standard input is still open; the destructor kills a program that is still running.
class ProgramRun {
public:
    // leapTable, when given, becomes the contents of "leapsec.dat" in the working directory.
    ProgramRun(const std::string& program, const std::optional<std::string>& leapTable);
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
    // Moves whatever is ready from the program's pipes into result_, waiting up to timeoutMs;
    // returns false once both pipes have reached their end.
    bool pump(int timeoutMs);
    void closeInput();

    std::string dir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    RunResult result_;
};

// Runs program to its end with input on standard input, which is closed after it.
RunResult runProgram(const std::string& program, const std::string& input,
                     const std::optional<std::string>& leapTable = std::nullopt);

} // namespace e2e
