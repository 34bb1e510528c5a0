// What the three converter programs share: the prompt, refusing input, the JD and GMT lines.
#pragma once

namespace cli {

// Exit status of a run whose input was refused.
inline constexpr int kRefused = 2;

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
