// The inputs of the command-line interface, one notation a program: each reads one whole input and
// gives every notation of the instant it denotes, or says why the input was refused.
#pragma once

#include <cstddef>

#include "input_scan.h"
#include "timelib/instant.h"

namespace cli {

// "WEEK/SECONDS": GPS week and seconds of week; the seconds may lie outside the week.
bool readWeekInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// A UTC date and time of day: "YEAR/MONTH/DAY HOUR:MINUTE:SECOND" (one or more blanks, or a T,
// between date and time), or ISO 8601 "YYYY-MM-DDTHH:MM:SS[.sss][Z]" (a blank in place of the T).
// Out-of-range fields carry over, as the calendar arithmetic does (30 February is 2 March).
bool readCalendarInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// Whether the input is a date with no time of day, "YEAR/MONTH/DAY" or "YYYY-MM-DD": the first of a
// date and a time of day given as two arguments.
bool isDateAlone(const char* begin, const char* end);

// "YEAR:DAY:HOUR:MINUTE:SECONDS": UTC year, day of year (1 January is 1) and time of day.
bool readDayOfYearInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// The reason for a refusal, as it follows the quoted input in a message: "has text after the seconds".
// Written into text (size bytes; 128 hold every reason), which it returns.
const char* describe(const Refusal& why, char* text, std::size_t size);

} // namespace cli
