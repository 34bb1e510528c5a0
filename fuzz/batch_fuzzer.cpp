// One converter program's command-line run on arbitrary arguments, standard input, "leapsec.dat" and
// list file: the run ends with status 0 or 2 (never 3: the output goes to memory), every line on
// standard error names the program, a run that refused nothing reports nothing but the table, and
// standard output is the usage, the version or well-formed results: a CSV header and rows of 20
// fields, JSON lines or text blocks, each result one of an input the program accepts and exactly
// the result that input gives on its own (with --column, a table, which fuzz_table checks; every
// argument then stays inside the private directory, as it may name a table's file).
//
// Input layout: the first byte chooses the program (low two bits: weekconv, dateconv, doyconv,
// timeconv) and whether "leapsec.dat" (bit 2) and the list file "list" (bit 3) exist. The rest is
// cut at each pair of NULs into: the arguments (separated by single NULs), standard input, the
// table, the list file. Without arguments the program reads standard input ("-").
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli_checks.h"
#include "cli/converter_cli.h"
#include "fuzz_support.h"
#include "notations/notation_input.h"
#include "cli/result_writer.h"
#include "timelib/instant.h"

int weekconv_main(int argc, char** argv);
int dateconv_main(int argc, char** argv);
int doyconv_main(int argc, char** argv);
int timeconv_main(int argc, char** argv);

using clichecks::checkCsvRow;
using clichecks::checkJsonRow;
using clichecks::checkNotations;
using clichecks::checkTextBlock;
using clichecks::written;
using fuzzsupport::fail;

namespace {

struct Program {
    char name[16];
    int (*main)(int, char**);
    cli::InputNotation from; // the notation it reads; any: every one, and --from
    bool near;               // whether it takes --near
};

Program kPrograms[] = {
    {"weekconv", weekconv_main, cli::InputNotation::gpsWeek, true},
    {"dateconv", dateconv_main, cli::InputNotation::utc, false},
    {"doyconv", doyconv_main, cli::InputNotation::doy, false},
    {"timeconv", timeconv_main, cli::InputNotation::any, true},
};


// A table may insert an interval as long as its largest step, 2000 s.
constexpr int kMaxUtcSecondMs = 60000 + 2000 * 1000 + 1000;
constexpr std::size_t kMaxArguments = 64;
constexpr std::size_t kPipeCapacity = 65536; // what a pipe holds without a reader, on Linux

int gSavedStdin = -1;

bool startsWith(std::string_view s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// How the run reads its inputs and which fields it writes, from its options as the program takes
// them (the last of each counts; a refused one leaves no results to check).
struct RunOptions {
    cli::ReadOptions read;
    bool allFields = true;
    bool table = false; // --column: the output is a table (fuzz_table checks those)
};

RunOptions runOptions(const Program& program, const std::vector<std::string>& args)
{
    RunOptions o;
    o.read.from = program.from;
    o.read.prefixes = program.from == cli::InputNotation::any;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") break;
        if (a == "--carry") o.read.carry = true;
        if (a == "--column" || startsWith(a, "--column=")) o.table = true;
        for (const char* name : {"--fields", "--from", "--near"}) {
            std::string value;
            if (a == name && i + 1 < args.size()) {
                value = args[i + 1];
            } else if (startsWith(a, std::string(name) + "=")) {
                value = a.substr(std::strlen(name) + 1);
            } else {
                continue;
            }
            if (std::strcmp(name, "--fields") == 0) {
                o.allFields = false;
            } else if (std::strcmp(name, "--from") == 0 && program.from == cli::InputNotation::any) {
                cli::inputNotationNamed(value.c_str(), o.read.from);
            } else if (std::strcmp(name, "--near") == 0 && program.near) {
                // As the program reads it: blanks around dropped, a date or now (an invalid value
                // refuses the whole run, which then has no results to check).
                const cli::NearValue near = cli::nearValueOf(value.data(), value.data() + value.size(), o.read.nearDay);
                o.read.near = near != cli::NearValue::invalid;
                if (near == cli::NearValue::now) o.read.nearDay = std::time(nullptr) / 86400;
            }
        }
    }
    return o;
}

RunOptions gRun;

// The sections of the input, cut at each pair of NULs.
std::vector<std::string_view> sections(std::string_view s)
{
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t cut = s.find(std::string_view("\0\0", 2));
        if (cut == std::string_view::npos) {
            out.push_back(s);
            return out;
        }
        out.push_back(s.substr(0, cut));
        s.remove_prefix(cut + 2);
    }
}

// Keeps every file the run opens inside the private directory: a "/" in what may be a file's path
// becomes "_".
void keepInside(std::string& path)
{
    for (char& c : path) {
        if (c == '/') c = '_';
    }
}

std::vector<std::string> arguments(std::string_view section)
{
    std::vector<std::string> args;
    if (section.empty()) return args;
    for (;;) {
        const std::size_t cut = section.find('\0');
        args.emplace_back(section.substr(0, cut));
        if (cut == std::string_view::npos || args.size() == kMaxArguments) break;
        section.remove_prefix(cut + 1);
    }
    // Whatever follows "--file" or "--leap-table" may be taken as the path (the run decides); so may
    // the value of "--file=" and "--leap-table=".
    // With --column anywhere, every argument may be a table's file.
    bool table = false;
    for (const std::string& a : args)
        table = table || a == "--column" || startsWith(a, "--column=");
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (table) keepInside(args[i]);
        if (i > 0 && (args[i - 1] == "--file" || args[i - 1] == "--leap-table")) keepInside(args[i]);
        if (startsWith(args[i], "--file=") || startsWith(args[i], "--leap-table=")) keepInside(args[i]);
    }
    return args;
}

// Standard input from a pipe that holds the bytes and has no writer left, for the duration.
class PipedStdin {
public:
    explicit PipedStdin(std::string_view bytes)
    {
        int fds[2];
        if (pipe(fds) != 0) fail("cannot make a pipe", std::strerror(errno));
        const std::size_t n = bytes.size() < kPipeCapacity ? bytes.size() : kPipeCapacity;
        for (std::size_t done = 0; done < n;) {
            const ssize_t got = ::write(fds[1], bytes.data() + done, n - done);
            if (got <= 0) fail("cannot fill the pipe", std::strerror(errno));
            done += static_cast<std::size_t>(got);
        }
        ::close(fds[1]);
        if (dup2(fds[0], STDIN_FILENO) < 0) fail("cannot make the pipe standard input", std::strerror(errno));
        ::close(fds[0]);
    }
    ~PipedStdin() { dup2(gSavedStdin, STDIN_FILENO); }
    PipedStdin(const PipedStdin&) = delete;
    PipedStdin& operator=(const PipedStdin&) = delete;
};

// Whose a line of standard error is: the table's reports name the program, then the table file or
// "leap table"; a message about an input file names that file. A line naming "leapsec.dat" while an
// input file has that very name may be either; a file whose name only begins as the table's does
// ("leapsec.dat: ", not found) is the program's own.
enum class Speaker { table, program, either };

Speaker speakerOf(std::string_view line, const std::string& lead, const std::vector<std::string>& args)
{
    bool tableNamed = false;
    for (const std::string& a : args) {
        if (a == "leapsec.dat") {
            tableNamed = true;
        } else if (startsWith(a, "leapsec.dat") && startsWith(line, lead + a + ": ")) {
            return Speaker::program;
        }
    }
    if (startsWith(line, lead + "leap table")) return Speaker::table;
    if (!startsWith(line, lead + "leapsec.dat: ")) return Speaker::program;
    return tableNamed ? Speaker::either : Speaker::table;
}

void checkStandardError(const std::string& err, const Program& program, const std::vector<std::string>& args,
                        int status, const std::string& context)
{
    const std::string lead = std::string(program.name) + ": ";
    bool refusal = false, maybe = false; // a line that is the program's own; one that may be
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = err.find('\n', at);
        if (end == std::string::npos) fail("standard error ends in a partial line", context + "\n" + err);
        const std::string_view line = std::string_view(err).substr(at, end - at);
        if (!startsWith(line, lead) || line.size() == lead.size())
            fail("a line on standard error does not name the program", context + "\n" + err);
        const Speaker speaker = speakerOf(line, lead, args);
        refusal = refusal || speaker == Speaker::program;
        maybe = maybe || speaker == Speaker::either;
        at = end + 1;
    }
    if (status == 0 && refusal)
        fail("a run that refused nothing said more than the table's reports", context + "\n" + err);
    if (status == cli::kRefused && !refusal && !maybe)
        fail("a refusal without a message of its own", context + "\n" + err);
}

// One result: of an input the program accepts, well formed, and as the input gives it on its own.
void checkResult(const Program& /*program*/, cli::Format format, std::string_view result, const std::string& input,
                 const std::string& context)
{
    if (input == "now") return; // the clock has moved on since
    timelib::Notations n;
    cli::Refusal why;
    if (!cli::readInput(gRun.read, input.data(), input.data() + input.size(), n, why))
        fail("a result for an input the program refuses", context + "\n" + std::string(result));
    checkNotations(n, input, kMaxUtcSecondMs);
    if (format == cli::Format::csv) {
        std::vector<std::string> fields;
        checkCsvRow(result, input, fields);
        clichecks::checkCsvValues(fields, n);
    }
    std::string alone = written(format, input, n);
    if (format == cli::Format::csv) alone.erase(0, alone.find('\n') + 1); // the header
    if (alone != result)
        fail("a result differs from the one its input gives on its own",
             context + "\n" + std::string(result) + "\n" + alone);
}

void checkResults(const std::string& out, const Program& program, const std::string& context)
{
    // A choice of fields is checked by the end-to-end tests; here only the runs of all of them.
    if (!gRun.allFields) return;
    std::vector<std::string> fields;
    std::string header;
    for (std::size_t i = 0; i < cli::kFieldCount; ++i) { // the fields written by default
        const char* name = cli::kFields[i].name;
        if (!header.empty()) header += ',';
        header += name;
    }
    header += '\n';
    if (startsWith(out, header)) {
        for (std::size_t at = header.size(); at < out.size();) {
            const std::size_t end = out.find('\n', at);
            if (end == std::string::npos) fail("a CSV row without its line feed", context + "\n" + out);
            const std::string_view row = std::string_view(out).substr(at, end + 1 - at);
            if (!clichecks::splitCsv(row.substr(0, row.size() - 1), fields) || fields.empty())
                fail("a CSV row is not well formed", context + "\n" + std::string(row));
            const std::string input = fields[0];
            checkCsvRow(row, input, fields);
            checkResult(program, cli::Format::csv, row, input, context);
            at = end + 1;
        }
    } else if (startsWith(out, "{")) {
        for (std::size_t at = 0; at < out.size();) {
            const std::size_t end = out.find('\n', at);
            if (end == std::string::npos) fail("a JSON result without its line feed", context + "\n" + out);
            const std::string_view row = std::string_view(out).substr(at, end + 1 - at);
            std::size_t inputAt = std::strlen("{\"input\":\"");
            std::string input;
            if (!startsWith(row, "{\"input\":\"") || !clichecks::readJsonString(row, inputAt, input))
                fail("a JSON result does not start with its input", context + "\n" + std::string(row));
            checkJsonRow(row, input);
            checkResult(program, cli::Format::json, row, input, context);
            at = end + 1;
        }
    } else if (!out.empty()) {
        // Text: blocks of 20 lines, one blank line between them.
        for (std::size_t at = 0;;) {
            std::size_t end = at;
            for (std::size_t i = 0; i < clichecks::kFieldCount; ++i) {
                end = out.find('\n', end);
                if (end == std::string::npos) fail("a text block is cut short", context + "\n" + out);
                ++end;
            }
            const std::string_view block = std::string_view(out).substr(at, end - at);
            if (!startsWith(block, "input:           ")) fail("output that is no result", context + "\n" + out);
            const std::string input(block.substr(17, block.find('\n') - 17));
            checkTextBlock(block, input);
            // Each result is written after the one before it, a blank line between.
            const std::string_view alone = block;
            checkResult(program, cli::Format::text, alone, input, context);
            if (end == out.size()) break;
            if (out[end] != '\n' || end + 1 == out.size())
                fail("text blocks not separated by one blank line", context + "\n" + out);
            at = end + 1;
        }
    }
}

std::string describeRun(const Program& program, const std::vector<std::string>& args, std::string_view in)
{
    std::string s = program.name;
    for (const std::string& a : args)
        s += " [" + a + "]";
    s += " <<< [" + std::string(in.substr(0, 200)) + "]";
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::enterPrivateDir();
    gSavedStdin = dup(STDIN_FILENO);
    if (gSavedStdin < 0) fail("cannot keep standard input", std::strerror(errno));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const Program& program = kPrograms[data[0] & 3];
    const bool haveTable = (data[0] & 4) != 0;
    const bool haveList = (data[0] & 8) != 0;
    const std::vector<std::string_view> parts =
        sections(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    const auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view(); };

    std::vector<std::string> args = arguments(part(0));
    if (args.empty()) args.emplace_back("-");
    gRun = runOptions(program, args);
    const std::string_view in = part(1);
    if (haveTable) {
        fuzzsupport::writeFile("leapsec.dat", reinterpret_cast<const uint8_t*>(part(2).data()), part(2).size());
    } else {
        fuzzsupport::removeFile("leapsec.dat");
    }
    if (haveList) {
        fuzzsupport::writeFile("list", reinterpret_cast<const uint8_t*>(part(3).data()), part(3).size());
    } else {
        fuzzsupport::removeFile("list");
    }
    fuzzsupport::resetLeapTable();

    std::vector<char*> argv;
    char name[sizeof program.name];
    std::memcpy(name, program.name, sizeof name);
    argv.push_back(name);
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The table's reports name the running program.
    char* const shortName = program_invocation_short_name;
    program_invocation_short_name = name;
    std::string out, err;
    int status;
    {
        const PipedStdin piped(in);
        fuzzsupport::SwappedStreams streams(nullptr, 0);
        status = program.main(static_cast<int>(argv.size() - 1), argv.data());
        streams.finish(out, err);
    }
    program_invocation_short_name = shortName;

    const std::string context = describeRun(program, args, in);
    // Replaying a finding with TIMECONV_FUZZ_SHOW set shows the whole run.
    if (std::getenv("TIMECONV_FUZZ_SHOW") != nullptr)
        std::fprintf(stderr, "%s\nstatus %d\n--- stdout:\n%s--- stderr:\n%s---\n", context.c_str(), status, out.c_str(),
                     err.c_str());
    if (status != 0 && status != cli::kRefused) fail("unexpected exit status", std::to_string(status) + ": " + context);
    checkStandardError(err, program, args, status, context);
    if (gRun.table) {
        // A table, or the usage or version: fuzz_table checks the tables.
    } else if (startsWith(out, "Usage: ")) {
        if (status != 0 || !err.empty()) fail("the usage with a refusal", context);
    } else if (startsWith(out, std::string(program.name) + " (timeconv) ")) {
        if (status != 0 || std::count(out.begin(), out.end(), '\n') != 3 || out.back() != '\n')
            fail("the version is not three lines", context + "\n" + out);
    } else {
        checkResults(out, program, context);
    }
    return 0;
}
