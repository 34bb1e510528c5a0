// The command-line interface of the converters, for scripts and terminals: inputs as arguments,
// "now", batches from standard input or files, and text, CSV or JSON results. The programs differ
// only in the notation they read.
#pragma once

#include <cstddef>
#include <string_view>

#include "notations/input_scan.h"
#include "notations/notation_input.h"
#include "timelib/instant.h"

namespace cli {

using namespace notations;

struct Notation {
    const char* program;
    const char* syntax;   // for the usage: "WEEK/SECONDS"
    const char* examples; // lines of examples for the usage, each ending in a line feed
    InputNotation from; // the notation read; `any`: every notation, by its form or prefix, and --from
    // When set: an argument that is a date alone joins the next argument, its time of day.
    bool (*isDateAlone)(const char* begin, const char* end);
    bool near;           // whether --near is taken (the programs that read GPS weeks)
    const char* options; // lines of the usage for the options of this program alone ("" for none)
};

// Runs the program with its arguments (argc > 1) and gives the exit status: 0 when every input
// converted, kRefused when any input or option was refused, kWriteFailed when output failed.
int runCommandLine(const Notation& notation, int argc, char** argv);

// An input as messages quote it: in double quotes, with quotes, backslashes and bytes outside
// printable ASCII escaped, cut short after 64 characters with "...".
inline constexpr std::size_t kQuotedInputSize = 64 * 4 + 8;
const char* quotedInput(std::string_view input, char (&q)[kQuotedInputSize]);

} // namespace cli
