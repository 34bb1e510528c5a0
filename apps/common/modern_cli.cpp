/*
 * Runs a converter as a command line tool: the arguments become an ordered list of Source entries,
 * whose inputs all go through one Run object. runCommandLine parses every argument before it
 * converts anything, so a bad option ends the program with no results written. Run::argument and
 * Run::lines both lead to Run::convert, which hands the notations to the ResultWriter or reports
 * through Run::refuse and lets the other inputs go on. The Run carries the exit status and the
 * writer from source to source. The leap second options have to be set before the first conversion
 * or version report.
 */
#include "modern_cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "converter_cli.h"
#include "notation_input.h"
#include "result_writer.h"
#include "timelib/leap_source.h"

#ifndef TIMECONV_VERSION
// Fallback for a build that does not define the version.
#define TIMECONV_VERSION "unknown"
#endif

namespace cli {

namespace {

// Where the inputs come from, in the order given.
struct Source {
    enum Kind { argument, standardInput, file } kind;
    std::string text; // the argument (a date and its time of day joined by a blank), or the file's path
    // They differ when a date and its time of day were joined, as in "arguments 3-4"; the other
    // kinds leave them 0.
    int first = 0, last = 0; // argument numbers
};

// An input as messages quote it: control characters, quotes and backslashes escaped, cut short
// after 64 characters.
std::string quoted(std::string_view input)
{
    std::string q = "\"";
    std::size_t shown = 0;
    for (const char ch : input) {
        // The limit counts input characters, not output: 64 control characters still give 64
        // escapes of four characters each. The 65th only brings the dots.
        if (++shown > 64) {
            q += "...";
            break;
        }
        // A plain char may be signed, and byte 0xc3 would then print as ffffffc3.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            q += '\\';
            q += ch;
        } else if (c < 0x20 || c >= 0x7f) {
            // Backslash, x, two hex digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            q += hex;
        } else {
            q += ch;
        }
    }
    return q + "\"";
}

// A file's path as messages name it: as given, but with control characters escaped, so that the
// message stays one line whatever the name holds.
std::string shownPath(const char* path)
{
    std::string s;
    for (const char* c = path; *c != '\0'; ++c) {
        // Bytes from 0x80 up pass unchanged, so a UTF-8 name stays readable. As signed values they
        // would compare below 0x20 and be escaped.
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            s += hex;
        } else {
            s += *c;
        }
    }
    return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Converts inputs one at a time and remembers whether anything was refused. It holds the Notation
// by reference, so that object must outlive it, and the one writer through which the results of
// all sources go.
class Run {
public:
    Run(const Notation& notation, Format format) : notation_(notation), writer_(format, stdout) {}

    void argument(const Source& source)
    {
        const std::string where = source.first == source.last
                                      ? "argument " + std::to_string(source.first)
                                      : "arguments " + std::to_string(source.first) + "-" + std::to_string(source.last);
        // Line number 0 tells refuse that there is no line to name.
        convert(source.text.data(), source.text.data() + source.text.size(), where.c_str(), 0);
    }

    // One input a line to the end of fd (path names it in messages; nullptr: standard input). Stops
    // early when the output has failed.
    void lines(int fd, const char* path);

    // For a source that could not be opened, where no line ever reaches convert.
    void sourceFailed() { status_ = kRefused; }
    int status() const { return status_; }
    bool outputFailed() const { return writer_.failed(); }
    bool finish() { return writer_.flush(); }
    int writeError() const { return writer_.writeError(); }

private:
    void convert(const char* begin, const char* end, const char* where, long line);
    void refuse(const char* where, long line, std::string_view input, const std::string& reason);

    const Notation& notation_;
    ResultWriter writer_;
    // Goes from 0 to kRefused and never back, so a refusal still shows after later inputs convert.
    int status_ = 0;
};

void Run::refuse(const char* where, long line, std::string_view input, const std::string& reason)
{
    status_ = kRefused;
    std::string message = notation_.program;
    message += ": ";
    if (where != nullptr) {
        message += where;
        message += ": ";
    }
    if (line != 0) message += "line " + std::to_string(line) + ": ";
    message += quoted(input) + " " + reason + "\n";
    std::fputs(message.c_str(), stderr);
}

void Run::convert(const char* begin, const char* end, const char* where, long line)
{
    const std::string_view input(begin, static_cast<std::size_t>(end - begin));
    if (input.size() > kMaxInputLength) {
        refuse(where, line, input, "is longer than " + std::to_string(kMaxInputLength) + " characters");
        return;
    }
    timelib::Notations n;
    // Only this exact spelling means the clock. It is handled ahead of notation_.read, so it works
    // the same for every notation.
    if (input == "now") {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (!timelib::notationsFromUnix(now.tv_sec, now.tv_nsec, n)) {
            refuse(where, line, input, "is outside the supported range");
            return;
        }
    } else {
        Refusal why;
        if (!notation_.read(begin, end, n, why)) {
            refuse(where, line, input, describe(why));
            return;
        }
    }
    // input is a view into the caller's text. For Run::lines that is a buffer which later reads
    // overwrite, so the view is good only during this call.
    writer_.write(input, n);
}

void Run::lines(int fd, const char* path)
{
    // Lines are taken from a large buffer; one longer than any input is refused as it goes by, so
    // the buffer never needs to hold more than an input's length of a line.
    constexpr std::size_t kSize = 1 << 17;
    // The two extra characters leave room for a carriage return: the longest input with its "\r"
    // makes kMaxInputLength + 1, still below kKeep, so it waits for its newline instead of being
    // refused.
    constexpr std::size_t kKeep = kMaxInputLength + 2; // enough of a line to tell that it is too long
    std::vector<char> buffer(kSize);
    char* const base = buffer.data();
    // where points into this string, so it has to live as long as the loop.
    const std::string shown = path != nullptr ? shownPath(path) : std::string();
    const char* const where = path != nullptr ? shown.c_str() : nullptr;
    // From begin to end lies what has been read but not yet used.
    char* begin = base;
    char* end = base;
    long line = 0;
    bool eof = false;
    bool skipping = false; // inside a line already refused as too long
    for (;;) {
        // Lines are short: a plain loop finds their end sooner than memchr's set-up for a long block.
        char* newline = begin;
        while (newline != end && *newline != '\n')
            ++newline;
        if (newline == end) newline = nullptr;
        // No whole line is left in the buffer, so make room, read more and look again. After the
        // end of the file the rest is taken as a last line without a newline.
        if (newline == nullptr && !eof) {
            if (skipping) {
                // More of a line already refused: drop it and reuse the whole buffer.
                begin = end = base;
            } else if (static_cast<std::size_t>(end - begin) >= kKeep) {
                // Counted here because the rest of the line is skipped without being counted
                // again.
                ++line;
                // 65 characters are enough: quoted shows 64 and marks the cut at the next one.
                refuse(where, line, std::string_view(begin, 65), "is longer than " + std::to_string(kMaxInputLength) + " characters");
                skipping = true;
                begin = end = base;
            } else if (begin != base) {
                // The partial line moves to the front of the buffer. Its old and new places can
                // overlap, hence memmove.
                std::memmove(base, begin, static_cast<std::size_t>(end - begin));
                // Worked out before begin is reset, as it needs the old value.
                end = base + (end - begin);
                begin = base;
            }
            // There is room here, as fewer than kKeep characters are held from base on; kKeep must
            // stay below kSize. With a full buffer the request would be for 0 bytes, and the 0
            // returned would pass for the end of the file.
            const ssize_t got = ::read(fd, end, static_cast<std::size_t>(base + kSize - end));
            if (got > 0) {
                end += got;
            } else if (got == 0) {
                eof = true;
            } else if (errno != EINTR) {
                // An interrupted read is tried again. Any other error ends this source, and a
                // partial line still in the buffer is not converted.
                status_ = kRefused;
                std::fprintf(stderr, "%s: %s: %s\n", notation_.program, where != nullptr ? where : "standard input",
                             std::strerror(errno));
                return;
            }
            continue;
        }
        if (newline == nullptr && begin == end) return; // eof, nothing left
        char* lineEnd = newline != nullptr ? newline : end;
        char* next = newline != nullptr ? newline + 1 : end;
        if (skipping) {
            // The newline of the refused line has come; what stands before it is only the tail of
            // that line.
            skipping = false;
        } else {
            // Blank lines and comments count too, so the numbers in messages match those of the
            // file.
            ++line;
            char* b = begin;
            char* e = lineEnd;
            // A file with CRLF line ends leaves the carriage return here. It goes first, so that
            // blanks before it are trimmed as well.
            if (e != b && e[-1] == '\r') --e;
            while (b != e && isBlank(*b))
                ++b;
            while (e != b && isBlank(e[-1]))
                --e;
            // Tested after trimming, so an indented # also starts a comment.
            if (b != e && *b != '#') convert(b, e, where, line);
        }
        begin = next;
        if (writer_.failed()) return;
    }
}

void usage(const Notation& notation)
{
    // The conversions take the program, the syntax twice (in the sentence and padded to 18 columns
    // in the list) and the examples. The examples are followed directly by the next entry, so they
    // must end with a newline of their own.
    std::printf("Usage: %s [OPTION]... [INPUT]...\n"
                "Converts each INPUT, one instant given as %s, to all of its notations: GPS week and\n"
                "seconds, UTC, Julian date, GMT day of year, shuttle time, POSIX time, TAI, GPS-UTC, the\n"
                "10-bit GPS week, Galileo and BeiDou time. Started with no arguments at all, the program\n"
                "asks for one input interactively instead.\n"
                "\n"
                "Inputs, converted in the order given:\n"
                "  %-18s an instant, e.g.\n%s"
                "  now                the current time of the system clock\n"
                "  -                  one input a line from standard input, to its end\n"
                "  --file FILE        one input a line from FILE\n"
                "In a list of inputs blank lines and lines starting with # are skipped. With no INPUT,\n"
                "the inputs are read from standard input. Put -- before an input that starts with -.\n"
                "\n"
                "Options:\n"
                "  --format FORMAT    text (the default: one block of labelled fields an input), csv\n"
                "                     (a header line and one row an input) or json (one object a line)\n"
                "  --help             this text\n"
                "  --version          the version and the leap second table in use\n"
                "\n"
                "Exit status: 0 when every input converted, 2 when an input or an option was refused\n"
                "(the other inputs are still converted), 3 when the results could not be written.\n",
                notation.program, notation.syntax, notation.syntax, notation.examples);
}

void version(const Notation& notation)
{
    // No conversion has run before this, so the table is loaded here in order to report on it.
    const timelib::LeapStatus status = timelib::loadLeapTableNow();
    std::printf("%s (timeconv) %s\n", notation.program, TIMECONV_VERSION);
    const char* source = status.source != nullptr ? status.source : "built-in";
    std::printf("leap second table: %s", source);
    if (status.entryCount >= 2) {
        timelib::Notations last;
        // 2440587.5 is the Julian date of 1 January 1970, 0h. A last step at 2457754.5 is 17167
        // days or 1483228800 s later, shown as 2017-01-01.
        const double unixSeconds = (status.lastStepJd - 2440587.5) * 86400.0;
        // A table may date its last step far beyond any instant (only the supported range shows).
        if (unixSeconds > -1e15 && unixSeconds < 1e15 &&
            timelib::notationsFromUnix(static_cast<std::int64_t>(unixSeconds), 0, last)) {
            std::printf(", %d entries, last step %04lld-%02d-%02d: TAI-UTC %g s", status.entryCount,
                        static_cast<long long>(last.utc.year), last.utc.month, last.utc.day, status.lastTaiMinusUtc);
        }
    } else {
        std::printf(" history before 1972 only");
    }
    std::printf("\n");
}

void useCommandLineLeapTable()
{
    // Static, so that the pointers put in options stay valid after this function returns.
    static const char* files[2];
    files[0] = "leapsec.dat";
    files[1] = timelib::installedLeapTablePath();
    int count = 0;
    static const timelib::LeapEntry* published = timelib::publishedLeapEntries(count);
    timelib::LeapOptions options;
    options.files = files;
    // Without an installed path the null second place is left out of the count.
    options.fileCount = files[1] != nullptr ? 2 : 1;
    options.entries = published;
    options.entryCount = count;
    options.whenMissing = timelib::MissingTable::builtInSilently;
    options.classicMessages = false;
    timelib::setLeapOptions(options);
}

int badOption(const char* program, const std::string& what)
{
    // Returning the status lets the caller report and end in one statement.
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program, what.c_str(), program);
    return kRefused;
}

bool looksLikeOption(const char* a)
{
    // "-" alone is standard input; "-5/0" or "-.5" is an input with a sign.
    return a[0] == '-' && a[1] != '\0' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.';
}

// Whether an argument after a date alone may be its time of day: not an input of its own (a date,
// "now", "-"), so "2026/12/23 07:30:00" may come as two arguments.
bool mayBeTimeOfDay(const char* a)
{
    if (std::strcmp(a, "now") == 0 || std::strcmp(a, "-") == 0 || std::strchr(a, '/') != nullptr) return false;
    // The search starts at the second character, so "-1:00:00" passes with its sign while
    // "2026-12-24" does not. The empty string is settled first, since a + 1 would lie beyond its
    // terminator.
    return a[0] == '\0' || std::strchr(a + 1, '-') == nullptr;
}

} // namespace

int runCommandLine(const Notation& notation, int argc, char** argv)
{
    const char* program = notation.program;
    std::vector<Source> sources;
    Format format = Format::text;
    bool help = false, showVersion = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!optionsEnded && looksLikeOption(a)) {
            std::string name = a;
            std::string value;
            bool hasValue = false;
            // Split at the first "=", so "--file=a=b" gives the name --file and the value a=b.
            if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                hasValue = true;
            }
            if (name == "--") {
                // From here on a leading hyphen belongs to an input, though "-" alone still means
                // standard input.
                optionsEnded = true;
            } else if (name == "--help" || name == "-h") {
                help = true;
            } else if (name == "--version") {
                showVersion = true;
            } else if (name == "--format" || name == "--file") {
                if (!hasValue) {
                    if (i + 1 == argc) return badOption(program, "option " + name + " needs a value");
                    // The next argument is the value whatever it looks like; ++i keeps it from
                    // being taken as an input too.
                    value = argv[++i];
                }
                if (name == "--file") {
                    sources.push_back({Source::file, value});
                } else if (value == "text") {
                    // The last --format wins and also applies to inputs named before it, as
                    // nothing is converted until the parse is over.
                    format = Format::text;
                } else if (value == "csv") {
                    format = Format::csv;
                } else if (value == "json") {
                    format = Format::json;
                } else {
                    return badOption(program, "--format " + quoted(value) + ": not text, csv or json");
                }
            } else {
                return badOption(program, "unknown option " + quoted(a));
            }
            continue;
        }
        if (std::strcmp(a, "-") == 0) {
            sources.push_back({Source::standardInput, "-"});
            continue;
        }
        Source s{Source::argument, a, i, i};
        const std::size_t n = std::strlen(a);
        // A null isDateAlone turns the joining off. An option after the date is left for the next
        // pass, unless -- has ended the options.
        if (notation.isDateAlone != nullptr && i + 1 < argc && notation.isDateAlone(a, a + n) &&
            (optionsEnded || !looksLikeOption(argv[i + 1])) && mayBeTimeOfDay(argv[i + 1])) {
            s.text += ' ';
            s.text += argv[++i];
            s.last = i;
        }
        sources.push_back(s);
    }
    // Tested after the whole parse, so a bad option anywhere is reported instead of the help, and
    // help wins over --version.
    if (help) {
        usage(notation);
        return finishOutput(program, 0);
    }
    useCommandLineLeapTable();
    if (showVersion) {
        version(notation);
        return finishOutput(program, 0);
    }
    // Also the case when only options were given, such as --format csv.
    if (sources.empty()) sources.push_back({Source::standardInput, "-"});

    Run run(notation, format);
    for (const Source& s : sources) {
        if (s.kind == Source::argument) {
            run.argument(s);
        } else if (s.kind == Source::standardInput) {
            run.lines(STDIN_FILENO, nullptr);
        } else {
            const int fd = ::open(s.text.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            // On POSIX systems a directory can be opened for reading and only the read fails, so
            // it is recognised here.
            if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))) {
                std::fprintf(stderr, "%s: %s: %s\n", program, shownPath(s.text.c_str()).c_str(),
                             fd < 0 ? std::strerror(errno) : "is a directory");
                if (fd >= 0) ::close(fd);
                // The failure goes into the exit status, and the sources after it are still
                // converted.
                run.sourceFailed();
                continue;
            }
            run.lines(fd, s.text.c_str());
            ::close(fd);
        }
        if (run.outputFailed()) break;
    }
    // Must come before writeError() is read, so that an error in this last flush can be reported.
    run.finish();
    return finishOutput(program, run.status(), run.writeError());
}

} // namespace cli
