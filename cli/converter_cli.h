// What the three converter programs share: the prompt, refusing input, the JD and GMT lines.
#pragma once

namespace cli {

// Exit status of a run whose input was refused.
inline constexpr int kRefused = 2;
// Exit status of a run whose results could not all be written to standard output.
inline constexpr int kWriteFailed = 3;

// Ends a run: writes what is pending on standard output and gives status, or, when any of the
// output could not be written, says so on standard error and gives kWriteFailed.
// writeError: the errno of a failed write that the caller made itself, 0 when there was none.
int finishOutput(const char* program, int status, int writeError = 0);

// The leap-second table of the dialogue: "leapsec.dat" in the working directory, else the table
// installed with the program; when neither exists, the notice and the wait for return.
void useDialogueLeapTable();

// Writes the prompt and flushes it, so that it shows before the program waits, even on a pipe.
void writePrompt(const char* prompt);

// The programs scan integers as long long so that a value beyond 32 bits is seen, not wrapped.
bool fitsInt(long long value);

// Report refused input on standard error; each returns kRefused.
int refuseIncomplete(const char* program, const char* expected);
int refuseOutOfRange(const char* program);

// Day of year of a shuttle time: 1 January is day 1.
int dayOfYear(double shuttleSeconds);

void printJd(double jd);
void printGmt(int year, int dayOfYear, int hour, int minute, double second);

} // namespace cli
