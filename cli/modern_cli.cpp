// The modern command line: its options, the walk over the arguments, the lines of standard input
// and files, and the help and version texts; each input read by the notations layer and written by
// the result writer.
#include "cli/modern_cli.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

#include "cli/converter_cli.h"
#include "notations/decimal_text.h"
#include "notations/leap_summary.h"
#include "notations/notation_input.h"
#include "cli/result_writer.h"
#include "cli/table_run.h"
#include "timelib/extended.h"
#include "timelib/leap_source.h"
#include "timelib/platform.h"

#ifndef TIMECONV_VERSION
#define TIMECONV_VERSION "unknown"
#endif

// This file uses nothing of the C++ runtime library and few C functions beyond those of the dialogue:
// every function the programs import is bound when they start, also in a run of the dialogue.

namespace cli {

namespace {

constexpr const char* kTooLong = kTooLongReason;

// Room for a quoted input: 64 characters at four bytes each, the quotes, "..." and the end.
constexpr std::size_t kQuotedSize = 64 * 4 + 8;

// An input as messages quote it: control characters, quotes and backslashes escaped, cut short
// after 64 characters.
const char* quoted(std::string_view input, char (&q)[kQuotedSize])
{
    char* p = q;
    *p++ = '"';
    std::size_t shown = 0;
    for (const char ch : input) {
        if (++shown > 64) {
            std::memcpy(p, "...", 3);
            p += 3;
            break;
        }
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = ch;
        } else if (c < 0x20 || c >= 0x7f) {
            static const char hex[] = "0123456789abcdef";
            *p++ = '\\';
            *p++ = 'x';
            *p++ = hex[c >> 4];
            *p++ = hex[c & 15];
        } else {
            *p++ = ch;
        }
    }
    *p++ = '"';
    *p = '\0';
    return q;
}

// A file's path as messages name it: as given, but with control characters escaped, so that the
// message stays one line whatever the name holds; cut short, with "...", past the buffer.
constexpr std::size_t kShownPathSize = 4 * 4096 + 8;
const char* shownPath(const char* path, char* shown)
{
    static const char hex[] = "0123456789abcdef";
    char* p = shown;
    char* const last = shown + kShownPathSize - 8;
    for (const char* c = path; *c != '\0'; ++c) {
        if (p >= last) {
            std::memcpy(p, "...", 3);
            p += 3;
            break;
        }
        const unsigned char u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f) {
            *p++ = '\\';
            *p++ = 'x';
            *p++ = hex[u >> 4];
            *p++ = hex[u & 15];
        } else {
            *p++ = *c;
        }
    }
    *p = '\0';
    return shown;
}
char gShownPath[kShownPathSize];

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Whether a starts with prefix; rest is what follows it.
bool startsWith(const char* a, const char* prefix, const char*& rest)
{
    while (*prefix != '\0') {
        if (*a++ != *prefix++) return false;
    }
    rest = a;
    return true;
}

bool contains(const char* a, char c)
{
    for (; *a != '\0'; ++a) {
        if (*a == c) return true;
    }
    return false;
}

// "line 12: " into text.
const char* lineLabel(long line, char (&text)[32])
{
    char* p = text;
    if (line != 0) {
        std::memcpy(p, "line ", 5);
        p = decimal::integer(p + 5, line);
        *p++ = ':';
        *p++ = ' ';
    }
    *p = '\0';
    return text;
}

// The input lines of one source go through a buffer that holds a good many of them; a line longer
// than any input is refused as it goes by, so the buffer never needs to hold more of a line than that.
constexpr std::size_t kLineBufferSize = 1 << 17;
char gLineBuffer[kLineBufferSize];
// A line that has not ended after this many bytes is no line of inputs (a device, a binary file):
// the rest of its source is not read.
constexpr std::size_t kMaxSkipped = std::size_t{1} << 24;

// The options, read in a first pass over the arguments; the inputs follow in a second.
struct Options {
    Format format = Format::text;
    FieldList fields = FieldList::all();
    ReadOptions read;
    bool help = false;
    bool version = false;
    const char* leapTable = nullptr; // --leap-table FILE or builtin
    bool exact = false;              // --precision given: read.precision holds it
    bool allFields = false;          // --fields all
    const char* epoch = nullptr;     // --epoch INSTANT, as given
    timelib::Notations epochMs{};    // and as read, when given
    timelib::ExactInstant epochExact{};
    TableOptions table;              // --column and the options of its tables
    bool fieldsGiven = false;
    bool formatGiven = false;
};

class Run {
public:
    Run(const Notation& notation, const Options& options)
        : notation_(notation), read_(options.read), exact_(options.exact), wanted_(options.fields.groups()),
          writer_(options.format, stdout, options.fields),
          table_(notation.program, options.read, options.fields, options.table), tables_(options.table.columnCount != 0)
    {
        if (options.exact) table_.readExactly();
        writer_.setEpoch(options.epochMs);
        writer_.setEpoch(options.epochExact);
        table_.setEpoch(options.epochMs);
        table_.setEpoch(options.epochExact);
    }

    // The input of argument `first`, with, when given, its time of day from argument `last`.
    void argument(const char* text, const char* timeOfDay, int first, int last);

    // One input a line to the end of fd (path names it in messages; nullptr: standard input). Stops
    // early when the output has failed.
    void lines(int fd, const char* path);

    void now()
    {
        static const char kNow[] = "now";
        convert(kNow, kNow + 3, nullptr, 0);
    }
    void sourceFailed() { status_ = kRefused; }
    int status() const { return status_ != 0 ? status_ : table_.status(); }
    bool outputFailed() const { return writer_.failed() || table_.failed(); }
    bool finish() { return writer_.flush() && table_.flush(); }
    int writeError() const { return writer_.failed() ? writer_.writeError() : table_.writeError(); }

private:
    // What of a source is in the line buffer, and where its reading stands.
    struct LineBuffer {
        char* begin; // the start of the next line
        char* end;   // the end of what has been read
        long line = 0;
        bool eof = false;
        bool skipping = false; // inside a line too long to be an input, refused at its end
        std::size_t skipped = 0; // of that line so far
        char head[65];           // its first bytes, as the message quotes them
        std::size_t headLength = 0;
    };
    bool refill(int fd, const char* path, LineBuffer& s);
    void line(char* b, char* e, const char* path, long line);
    void convert(const char* begin, const char* end, const char* where, long line);
    void refuse(const char* where, long line, std::string_view input, const char* reason);

    // The instant read exactly and written at read_.precision; false if it was refused.
    bool convertExact(const char* begin, const char* end, const char* where, long line);

    const Notation& notation_;
    ReadOptions read_;
    bool exact_;
    unsigned wanted_; // the groups of an instant's notations that the fields written read
    ResultWriter writer_;
    TableRun table_;
    bool tables_; // --column: each source is a table
    int status_ = 0;
};

void Run::argument(const char* text, const char* timeOfDay, int first, int last)
{
    char where[48] = "argument";
    char* p = where + 8;
    if (first != last) *p++ = 's';
    *p++ = ' ';
    p = decimal::integer(p, first);
    if (first != last) {
        *p++ = '-';
        p = decimal::integer(p, last);
    }
    *p = '\0';
    const char* b = text;
    const char* e = text + std::strlen(text);
    inputOfText(b, e); // blanks around an argument are dropped, as around a line
    if (timeOfDay == nullptr) {
        convert(b, e, where, 0);
        return;
    }
    // A date and its time of day, each without the blanks around it, joined by a blank, as one
    // argument holding both reads; a longer input is refused by its length.
    const char* tb = timeOfDay;
    const char* te = timeOfDay + std::strlen(timeOfDay);
    inputOfText(tb, te);
    char joined[kMaxInputLength + 2];
    const std::size_t date = static_cast<std::size_t>(e - b), time = static_cast<std::size_t>(te - tb);
    const std::size_t n = date + 1 + time < sizeof joined ? date + 1 + time : sizeof joined;
    std::memcpy(joined, b, date < n ? date : n);
    if (date < n) joined[date] = ' ';
    if (date + 1 < n) std::memcpy(joined + date + 1, tb, n - date - 1);
    convert(joined, joined + n, where, 0);
}

void Run::refuse(const char* where, long line, std::string_view input, const char* reason)
{
    status_ = kRefused;
    char q[kQuotedSize];
    char lineText[32];
    std::fprintf(stderr, "%s: %s%s%s%s %s\n", notation_.program, where != nullptr ? where : "", where != nullptr ? ": " : "",
                 lineLabel(line, lineText), quoted(input, q), reason);
}

void Run::convert(const char* begin, const char* end, const char* where, long line)
{
    const std::string_view input(begin, static_cast<std::size_t>(end - begin));
    if (input.size() > kMaxInputLength) {
        refuse(where, line, input, kTooLong);
        return;
    }
    if (exact_) {
        convertExact(begin, end, where, line);
        return;
    }
    timelib::Notations n;
    n.wanted = wanted_;
    if (input == "now") {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (!timelib::notationsFromUnix(now.tv_sec, now.tv_nsec, n)) {
            refuse(where, line, input, "is outside the supported range");
            return;
        }
    } else {
        Refusal why;
        if (!readInput(read_, begin, end, n, why)) {
            char reason[128];
            refuse(where, line, input, describe(why, reason, sizeof reason));
            return;
        }
    }
    writer_.write(input, n);
}

bool Run::convertExact(const char* begin, const char* end, const char* where, long line)
{
    const std::string_view input(begin, static_cast<std::size_t>(end - begin));
    timelib::ExactInstant instant;
    if (input == "now") {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (!timelib::exactFromClock(now.tv_sec, now.tv_nsec, read_.precision, instant)) {
            refuse(where, line, input, "is outside the supported range");
            return false;
        }
    } else {
        Refusal why;
        if (!readInputExact(read_, begin, end, instant, why)) {
            char reason[128];
            refuse(where, line, input, describe(why, reason, sizeof reason));
            return false;
        }
    }
    timelib::ExactNotations n;
    timelib::exactNotations(instant, n);
    writer_.write(input, n);
    return true;
}

// Whether [begin, end) starts with the UTF-8 byte-order mark, which some editors put at the start
// of a file; it is no part of the first line.
bool startsWithByteOrderMark(const char* begin, const char* end)
{
    return end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0;
}

// One line of a source without its line feed: a byte-order mark before the first, a carriage
// return at its end and blanks around it are dropped; an empty line or one that starts with "#"
// is passed over.
void Run::line(char* b, char* e, const char* path, long line)
{
    if (line == 1 && startsWithByteOrderMark(b, e)) b += 3;
    if (e != b && e[-1] == '\r') --e;
    while (b != e && isBlank(*b))
        ++b;
    while (e != b && isBlank(e[-1]))
        --e;
    if (b != e && *b != '#') convert(b, e, path, line);
}

// Where the input of a line that starts at begin may start: past a byte-order mark before the
// first line and past the blanks before it, which the line drops anyway.
char* contentStart(char* begin, char* end, long lineNumber)
{
    if (lineNumber == 1 && startsWithByteOrderMark(begin, end)) begin += 3;
    while (begin != end && isBlank(*begin))
        ++begin;
    return begin;
}

// Whether the text from an input's start to end, no line end in it yet, already holds more than an
// input: a byte that is not a blank beyond the first kMaxInputLength (a carriage return at the
// very end may yet end the line). Otherwise the blanks beyond them are dropped from end, as the
// line would drop them.
bool tooLongSoFar(const char* first, char*& end)
{
    if (static_cast<std::size_t>(end - first) <= kMaxInputLength + 1) return false;
    for (const char* p = first + kMaxInputLength; p != end; ++p) {
        if (!isBlank(*p) && !(*p == '\r' && p + 1 == end)) return true;
    }
    const bool carriageReturn = end[-1] == '\r';
    end = const_cast<char*>(first) + kMaxInputLength;
    if (carriageReturn) *end++ = '\r';
    return false;
}

// Makes room in the buffer for more of the line that starts at s.begin and reads into it. A line
// that has grown too long to be an input is skipped to its end, and refused there; one with no end
// within kMaxSkipped bytes ends the reading of the source. False, with the message written, when
// the source cannot be read or ends so.
bool Run::refill(int fd, const char* path, LineBuffer& s)
{
    char* const base = gLineBuffer;
    if (s.skipping) {
        s.skipped += static_cast<std::size_t>(s.end - s.begin);
        s.begin = s.end = base;
        if (s.skipped > kMaxSkipped) {
            char text[96];
            std::snprintf(text, sizeof text, "has no line end in its first %zu bytes; the rest is not read", kMaxSkipped);
            refuse(path, s.line + 1, std::string_view(s.head, s.headLength), text);
            return false;
        }
    } else {
        char* first = contentStart(s.begin, s.end, s.line + 1);
        if (tooLongSoFar(first, s.end)) {
            s.skipping = true;
            s.headLength = static_cast<std::size_t>(s.end - first) < sizeof s.head ? static_cast<std::size_t>(s.end - first)
                                                                                   : sizeof s.head;
            std::memcpy(s.head, first, s.headLength);
            s.skipped = static_cast<std::size_t>(s.end - s.begin);
            s.begin = s.end = base;
        } else if (first != base) {
            // The start of the line's input, at most kMaxInputLength + 1 bytes, to the front.
            char* to = base;
            for (const char* from = first; from != s.end;)
                *to++ = *from++;
            s.end = to;
            s.begin = base;
        }
    }
    const ssize_t got = ::read(fd, s.end, static_cast<std::size_t>(base + kLineBufferSize - s.end));
    if (got > 0) {
        s.end += got;
    } else if (got == 0) {
        s.eof = true;
    } else if (errno != EINTR) {
        status_ = kRefused;
        std::fprintf(stderr, "%s: %s: %s\n", notation_.program, path != nullptr ? path : "standard input",
                     std::strerror(errno));
        return false;
    }
    return true;
}

void Run::lines(int fd, const char* path)
{
    if (path != nullptr) path = shownPath(path, gShownPath); // as messages name it
    if (tables_) {
        table_.source(fd, path);
        return;
    }
    LineBuffer s{gLineBuffer, gLineBuffer, 0, false, false, 0, {}, 0};
    for (;;) {
        // Lines are short: a plain loop finds their end sooner than memchr's set-up for a long block.
        char* newline = s.begin;
        while (newline != s.end && *newline != '\n')
            ++newline;
        if (newline == s.end) newline = nullptr;
        if (newline == nullptr && !s.eof) {
            if (!refill(fd, path, s)) return;
            continue;
        }
        if (newline == nullptr && s.begin == s.end && !s.skipping) return; // the end, nothing left
        char* lineEnd = newline != nullptr ? newline : s.end;
        ++s.line;
        if (s.skipping) {
            s.skipping = false;
            refuse(path, s.line, std::string_view(s.head, s.headLength), kTooLong);
        } else {
            line(s.begin, lineEnd, path, s.line);
        }
        s.begin = newline != nullptr ? newline + 1 : s.end;
        if (writer_.failed() || (newline == nullptr && s.begin == s.end)) return;
    }
}

// Whether the program reads dates and times of day, whose fields --carry lets run out of range.
bool readsDates(const Notation& notation) { return notation.from != InputNotation::gpsWeek; }

void usage(const Notation& notation)
{
    std::printf("Usage: %s [OPTION]... [INPUT]...\n"
                "Converts each INPUT, one instant, to all of its notations: GPS week and\n"
                "seconds, UTC, Julian date, GMT day of year, shuttle time, POSIX time, TAI,\n"
                "GPS-UTC, the 10-bit GPS week, Galileo and BeiDou time.%s\n"
                "\n"
                "Inputs, converted in the order given:\n"
                "  %s\n"
                "%s%s"
                "  now          the current time of the system clock\n"
                "  -            the lines of standard input, one input on each line\n"
                "  --file FILE  the lines of FILE, one input on each line\n"
                "In standard input and in a file, blank lines and lines starting with # are\n"
                "skipped. %s\n"
                "Put -- before inputs that start with - and could be taken for options.\n"
                "%s"
                "\n"
                "Options:\n"
                "%s"
                "  --format FORMAT   text (the default): a block of labelled fields for each\n"
                "                    input; csv: a header line, then one row for each input;\n"
                "                    json: one object on each line\n"
                "  --fields LIST     the fields to write, in this order, their names joined by\n"
                "                    commas (the default: all of them, in the order below)\n"
                "  --epoch INSTANT   the instant that the field elapsed and the input met:SECONDS\n"
                "                    count SI seconds from (any notation timeconv reads, or now)\n"
                "  --precision P     read every input exactly from its digits, round it once to\n"
                "                    P decimals of the second (0 to 9), and write the seconds\n"
                "                    with P decimals, jd and mjd with P + 5 (the default: to\n"
                "                    the millisecond, 3 and 8)\n"
                "  --leap-table FILE use FILE as the table of leap seconds, or the built-in\n"
                "                    table with --leap-table builtin; without this option the\n"
                "                    table is ./leapsec.dat, else the installed one, else the\n"
                "                    built-in one\n"
                "  -h, --help        show this help and exit\n"
                "  --version         show the version and the leap second table in use\n"
                "%s"
                "\n",
                notation.program,
                notation.from == InputNotation::any ? ""
                                                    : " Started with no\n"
                                                      "arguments at all, the program asks for one input interactively instead.",
                notation.syntax, notation.from == InputNotation::any ? "" : "               an instant, e.g.\n",
                notation.examples,
                notation.from == InputNotation::any ? "With no INPUT at all, \"now\" is converted when standard\n"
                                                      "input is a terminal, and the inputs are read from it otherwise."
                                                    : "With no INPUT at all, the inputs are read from standard input.",
                readsDates(notation) ? "Each field of a date and time of day must lie in its range: month 1 to 12,\n"
                                       "day within its month (or day of year within its year), hour 0 to 23,\n"
                                       "minute 0 to 59, second below 60 (below 61 in an inserted second).\n"
                                     : "",
                readsDates(notation) ? "  --carry           let fields beyond their range carry into the next\n"
                                       "                    unit instead, as the dialogue does: 2026/02/30 is\n"
                                       "                    2026-03-02, hour 24 is 0h of the next day\n"
                                     : "",
                notation.options);
    std::fputs(kTableUsage, stdout);
    std::printf("Fields, in their order (the CSV header, the JSON keys, the text labels):\n");
    for (const FieldInfo& f : kFields)
        std::printf("  %-16s %s\n", f.name, f.description);
    std::printf("\n"
                "Exit status: 0 when every input converted, 2 when an input or an option was\n"
                "refused (the other inputs are still converted), 3 when the results could\n"
                "not be written.\n");
}

void version(const Notation& notation)
{
    const timelib::LeapStatus status = timelib::loadLeapTableNow();
    std::printf("%s (timeconv) %s\n", notation.program, TIMECONV_VERSION);
    std::printf("extended precision: %s\n", timelib::kExtendedArithmetic);
    char table[PATH_MAX + 128];
    std::printf("leap second table: %s\n", describeLeapTable(status, table, sizeof table));
}

// The table of a run: leapTable is --leap-table's value (nullptr: not given). Without it, the
// working directory's table, else the installed one, else the published table built in.
void useCommandLineLeapTable(const char* leapTable)
{
    static const char* files[2];
    int fileCount = 0;
    if (leapTable == nullptr) {
        files[fileCount++] = "leapsec.dat";
        files[fileCount] = timelib::installedLeapTablePath();
        fileCount += files[fileCount] != nullptr;
    } else if (!same(leapTable, "builtin")) {
        files[fileCount++] = leapTable;
    }
    int count = 0;
    const timelib::LeapEntry* published = timelib::publishedLeapEntries(count);
    timelib::LeapOptions options;
    options.files = files;
    options.fileCount = fileCount;
    options.entries = leapTable == nullptr || fileCount == 0 ? published : nullptr;
    options.entryCount = leapTable == nullptr || fileCount == 0 ? count : 0;
    options.whenMissing = timelib::MissingTable::builtInSilently;
    options.classicMessages = false;
    options.comparedWithPublished = true;
    timelib::setLeapOptions(options);
}

// The table named by --leap-table FILE serves only when it gives a table; otherwise the run stops
// before converting anything, as after a refused option. The library has told why it could not
// read a file that is there.
bool leapTableServes(const char* program, const char* leapTable)
{
    if (leapTable == nullptr || same(leapTable, "builtin")) return true;
    struct stat st {};
    if (::stat(leapTable, &st) != 0) { // stat, which the programs bind at start-up anyway, not access
        std::fprintf(stderr, "%s: %s: %s\n", program, shownPath(leapTable, gShownPath), std::strerror(errno));
        return false;
    }
    const timelib::LeapStatus status = timelib::loadLeapTableNow();
    if (status.source == nullptr) return false;
    if (status.entryCount >= 2) return true;
    std::fprintf(stderr, "%s: %s: gives %s, and a table needs two; nothing is converted\n", program,
                 shownPath(leapTable, gShownPath), status.entryCount == 0 ? "no entry" : "one entry");
    return false;
}

int badOption(const char* program, const char* what, const char* detail)
{
    std::fprintf(stderr, "%s: %s%s (see %s --help)\n", program, what, detail, program);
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
    if (same(a, "now") || same(a, "-") || contains(a, '/')) return false;
    return a[0] == '\0' || !contains(a + 1, '-');
}

// Whether the inputs may be weeks and seconds, which may come as two arguments. Read by their
// form, two numbers are taken together, so that they are refused as a week and seconds, with the
// --from that reads them, rather than as two bare numbers.
bool readsWeeks(const ReadOptions& read)
{
    return read.from == InputNotation::gpsWeek || read.from == InputNotation::gal || read.from == InputNotation::bds ||
           read.from == InputNotation::any;
}

// Whether a whole number, read by its form, may be a week: digits alone, fewer than six (weeks to
// beyond the year 3800). A longer number is a count of seconds.
bool mayBeWeek(const char* begin, const char* end)
{
    std::size_t digits = 0;
    for (; begin + digits != end && begin[digits] >= '0' && begin[digits] <= '9'; ++digits) {
    }
    return begin + digits == end && digits > 0 && digits < 6;
}

// Whether an argument is a decimal number alone: the seconds of a week given before it.
bool isNumber(const char* a)
{
    const char* p = a;
    while (isBlank(*p))
        ++p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p)
        digits = true;
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p)
            digits = true;
    }
    if (digits && (*p == 'e' || *p == 'E')) {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!(*p >= '0' && *p <= '9')) return false;
        while (*p >= '0' && *p <= '9')
            ++p;
    }
    while (isBlank(*p))
        ++p;
    return digits && *p == '\0';
}

// The lines (or the table) of the file at path converted.
void convertFile(const Notation& notation, const char* value, Run* inputs)
{
    const int fd = ::open(value, timelib::platform::kReadOnly);
    struct stat st {};
    if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))) {
        const char* reason = fd < 0 ? std::strerror(errno) : "is a directory";
        std::fprintf(stderr, "%s: %s: %s\n", notation.program, shownPath(value, gShownPath), reason);
        if (fd >= 0) ::close(fd);
        inputs->sourceFailed();
        return;
    }
    inputs->lines(fd, value); // names the file as messages show it
    ::close(fd);
}

// --file FILE: with `inputs`, its lines are converted; without, the option is only noted.
bool fileOption(const Notation& notation, const char* value, Options&, Run* inputs)
{
    if (inputs != nullptr) convertFile(notation, value, inputs);
    return true;
}

bool fromOption(const Notation& notation, const char* value, Options& options, Run*)
{
    if (inputNotationNamed(value, options.read.from)) return true;
    char q[kQuotedSize];
    std::fprintf(stderr, "%s: --from %s: not %s (see %s --help)\n", notation.program, quoted(value, q),
                 kInputNotationNames, notation.program);
    return false;
}

bool nearOption(const Notation& notation, const char* value, Options& options, Run*)
{
    const NearValue near = nearValueOf(value, value + std::strlen(value), options.read.nearDay);
    if (near == NearValue::now) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        options.read.nearDay = now.tv_sec / 86400 - (now.tv_sec % 86400 < 0);
    } else if (near == NearValue::invalid) {
        char q[kQuotedSize];
        std::fprintf(stderr, "%s: --near %s: not a date YYYY-MM-DD or now (see %s --help)\n", notation.program,
                     quoted(value, q), notation.program);
        return false;
    }
    options.read.near = true;
    return true;
}

bool leapTableOption(const Notation&, const char* value, Options& options, Run*)
{
    options.leapTable = value;
    return true;
}

bool fieldsOption(const Notation& notation, const char* value, Options& options, Run*)
{
    const char* program = notation.program;
    options.fieldsGiven = true;
    char q[kQuotedSize], q2[kQuotedSize];
    std::string_view bad;
    options.allFields = same(value, "all");
    switch (parseFieldList(value, options.fields, bad)) {
    case FieldListFault::none:
        return true;
    case FieldListFault::empty:
        std::fprintf(stderr, "%s: --fields %s: a name is missing (see %s --help)\n", program, quoted(value, q), program);
        return false;
    case FieldListFault::repeated:
        std::fprintf(stderr, "%s: --fields %s: %s comes twice (see %s --help)\n", program, quoted(value, q),
                     quoted(bad, q2), program);
        return false;
    case FieldListFault::unknown:
        break;
    }
    char names[512];
    std::fprintf(stderr, "%s: --fields %s: %s is not a field; the fields are %s\n", program, quoted(value, q),
                 quoted(bad, q2), fieldNameList(names, sizeof names));
    return false;
}

bool formatOption(const Notation& notation, const char* value, Options& options, Run*)
{
    options.formatGiven = true;
    if (same(value, "text")) {
        options.format = Format::text;
    } else if (same(value, "csv")) {
        options.format = Format::csv;
    } else if (same(value, "json")) {
        options.format = Format::json;
    } else {
        char q[kQuotedSize];
        std::fprintf(stderr, "%s: --format %s: not text, csv or json (see %s --help)\n", notation.program,
                     quoted(value, q), notation.program);
        return false;
    }
    return true;
}

bool epochOption(const Notation&, const char* value, Options& options, Run*)
{
    options.epoch = value;
    return true;
}

bool precisionOption(const Notation& notation, const char* value, Options& options, Run*)
{
    if (value[0] >= '0' && value[0] <= '9' && value[1] == '\0') {
        options.read.precision = value[0] - '0';
        options.exact = true;
        return true;
    }
    char q[kQuotedSize];
    std::fprintf(stderr, "%s: --precision %s: not a number of decimals from 0 to 9 (see %s --help)\n",
                 notation.program, quoted(value, q), notation.program);
    return false;
}

// --column COL or W,S: each source is a table, its instants in that column or those two.
bool columnOption(const Notation& notation, const char* value, Options& options, Run*)
{
    if (parseColumns(value, options.table)) return true;
    char q[kQuotedSize];
    std::fprintf(stderr, "%s: --column %s: not a column number from 1 or a name, or two of them as W,S (see %s --help)\n",
                 notation.program, quoted(value, q), notation.program);
    return false;
}

bool delimiterOption(const Notation& notation, const char* value, Options& options, Run*)
{
    options.table.dialectGiven = tableDialectNamed(value, options.table.dialect);
    if (options.table.dialectGiven) return true;
    char q[kQuotedSize];
    std::fprintf(stderr, "%s: --delimiter %s: not \",\", tab, blank or one other character (see %s --help)\n",
                 notation.program, quoted(value, q), notation.program);
    return false;
}

// --header, --no-header and --replace.
bool tableFlag(const char* a, TableOptions& table)
{
    if (same(a, "--header") || same(a, "--no-header")) {
        table.header = a[2] == 'h' ? TableOptions::Header::yes : TableOptions::Header::no;
        return true;
    }
    if (same(a, "--replace")) {
        table.replace = true;
        return true;
    }
    return false;
}

// Whether the options of a table run fit together, with the message written when not: the table
// options need --column, two columns a notation of weeks, a named column a header; the output is
// the table, so no --format. A table's fields are utc unless --fields says.
bool tableOptionsAgree(const Notation& notation, Options& options)
{
    const TableOptions& t = options.table;
    const char* problem = nullptr;
    if (t.columnCount == 0) {
        if (t.dialectGiven || t.replace || t.header != TableOptions::Header::recognise)
            problem = "--delimiter, --header, --no-header and --replace need --column";
    } else if (options.formatGiven) {
        problem = "--format does not go with --column: the output is the table";
    } else if (t.columnCount == 2 && !readsWeeks(options.read)) {
        problem = "--column W,S needs weeks and seconds: --from gps-week, gal or bds";
    } else if (t.header == TableOptions::Header::no &&
               (t.columns[0].number == 0 || (t.columnCount == 2 && t.columns[1].number == 0))) {
        problem = "--no-header: a column named needs the header";
    }
    if (problem != nullptr) {
        badOption(notation.program, problem, "");
        return false;
    }
    if (t.columnCount != 0 && !options.fieldsGiven) {
        FieldList utc;
        utc.ids[0] = FieldId::utc;
        utc.count = 1;
        options.fields = utc;
    }
    return true;
}

// The options that take a value, and the step that applies each; the step writes the message and
// returns false for a value that is refused.
struct ValueOption {
    const char* name;
    bool (*apply)(const Notation& notation, const char* value, Options& options, Run* inputs);
    bool (*offered)(const Notation& notation); // nullptr: in every program
};

bool readsEveryNotation(const Notation& notation) { return notation.from == InputNotation::any; }
bool readsBroadcastWeeks(const Notation& notation) { return notation.near; }

constexpr ValueOption kValueOptions[] = {
    {"--file", fileOption, nullptr},
    {"--format", formatOption, nullptr},
    {"--fields", fieldsOption, nullptr},
    {"--precision", precisionOption, nullptr},
    {"--epoch", epochOption, nullptr},
    {"--leap-table", leapTableOption, nullptr},
    {"--from", fromOption, readsEveryNotation},
    {"--near", nearOption, readsBroadcastWeeks},
    {"--column", columnOption, nullptr},
    {"--delimiter", delimiterOption, nullptr},
};

// The option of kValueOptions that argument a names (as "--name" or "--name=value"), with rest just
// after its name; nullptr when it names none that this program offers.
const ValueOption* valueOptionOf(const Notation& notation, const char* a, const char*& rest)
{
    for (const ValueOption& o : kValueOptions) {
        if (startsWith(a, o.name, rest) && (*rest == '=' || *rest == '\0'))
            return o.offered == nullptr || o.offered(notation) ? &o : nullptr;
    }
    return nullptr;
}

// One option at argv[i] (its value may take the next argument, i then moves on to it). With
// `inputs`, the option's input source is converted (--file); without, the option is checked and
// noted. Returns false, with the message written, for an option that is refused.
bool option(const Notation& notation, int argc, char** argv, int& i, Options& options, Run* inputs)
{
    const char* program = notation.program;
    const char* a = argv[i];
    if (same(a, "--help") || same(a, "-h")) {
        options.help = true;
        return true;
    }
    if (same(a, "--version")) {
        options.version = true;
        return true;
    }
    if (same(a, "--carry") && readsDates(notation)) {
        options.read.carry = true;
        return true;
    }
    if (tableFlag(a, options.table)) return true;
    const char* rest = nullptr;
    const ValueOption* o = valueOptionOf(notation, a, rest);
    if (o == nullptr) {
        char q[kQuotedSize];
        badOption(program, "unknown option ", quoted(a, q));
        return false;
    }
    const char* value = nullptr;
    if (*rest == '=') {
        value = rest + 1;
    } else if (i + 1 < argc) {
        value = argv[++i];
    }
    if (value == nullptr || *value == '\0') {
        std::fprintf(stderr, "%s: option %s needs a value (see %s --help)\n", program, o->name, program);
        return false;
    }
    return o->apply(notation, value, options, inputs);
}

// The arguments in order: options (checked, or with `inputs` their files converted) and inputs
// (converted with `inputs`). Returns false when an option was refused.
bool walk(const Notation& notation, int argc, char** argv, Options& options, Run* inputs, int& inputCount)
{
    bool optionsEnded = false;
    inputCount = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!optionsEnded && looksLikeOption(a)) {
            if (same(a, "--")) {
                optionsEnded = true;
                continue;
            }
            const char* rest = nullptr;
            const bool file = startsWith(a, "--file", rest) && (*rest == '\0' || *rest == '=');
            if (!option(notation, argc, argv, i, options, inputs)) return false;
            inputCount += file;
            if (inputs != nullptr && inputs->outputFailed()) return true;
            continue;
        }
        ++inputCount;
        const char* ab = a;
        const char* ae = a + std::strlen(a);
        inputOfText(ab, ae); // as the argument is read
        // A date alone takes the next argument as its time of day, when it can be one.
        // A week alone takes the next argument as its seconds, when the notation has weeks.
        const bool withTime = options.table.columnCount == 0 && i + 1 < argc && (optionsEnded || !looksLikeOption(argv[i + 1])) &&
                              ((notation.isDateAlone != nullptr && notation.isDateAlone(ab, ae) &&
                                mayBeTimeOfDay(argv[i + 1]) &&
                                !(options.read.prefixes &&
                                  hasNotationPrefix(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1])))) ||
                               (readsWeeks(options.read) && isWholeNumber(ab, ae) &&
                                (options.read.from != InputNotation::any || mayBeWeek(ab, ae)) && isNumber(argv[i + 1])));
        if (inputs == nullptr) {
            i += withTime;
            continue;
        }
        if (same(a, "-")) {
            inputs->lines(STDIN_FILENO, nullptr);
        } else if (options.table.columnCount != 0) {
            convertFile(notation, a, inputs); // a table's file
        } else {
            inputs->argument(a, withTime ? argv[i + 1] : nullptr, i, withTime ? i + 1 : i);
            i += withTime;
        }
        if (inputs->outputFailed()) return true;
    }
    return true;
}

} // namespace

// Reads --epoch once the table is settled, as an input in any notation timeconv reads (or now), at
// the run's precision; without it, elapsed is refused (and left out of --fields all). False, with
// the message written, when either is refused.
bool settleEpoch(const Notation& notation, Options& options)
{
    const char* program = notation.program;
    char q[kQuotedSize];
    if (options.epoch == nullptr) {
        if (!options.fields.has(FieldId::elapsed)) return true;
        if (options.allFields) {
            options.fields.count = 0;
            for (const FieldId id : FieldList::every().ids)
                if (id != FieldId::elapsed) options.fields.ids[options.fields.count++] = id;
            return true;
        }
        std::fprintf(stderr, "%s: --fields: elapsed needs --epoch, the instant it counts from (see %s --help)\n", program,
                     program);
        return false;
    }
    ReadOptions read = options.read;
    if (notation.from != InputNotation::any) read.from = InputNotation::any;
    read.prefixes = true;
    std::string_view text(options.epoch);
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    Refusal why;
    bool read_;
    if (text == "now") {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        read_ = options.exact ? timelib::exactFromClock(now.tv_sec, now.tv_nsec, read.precision, options.epochExact)
                              : timelib::notationsFromUnix(now.tv_sec, now.tv_nsec, options.epochMs);
        why.fault = Fault::outOfRange;
    } else if (text.size() > kMaxInputLength) {
        std::fprintf(stderr, "%s: --epoch %s: %s (see %s --help)\n", program, quoted(text, q), kTooLong, program);
        return false;
    } else {
        read_ = options.exact ? readInputExact(read, text.data(), text.data() + text.size(), options.epochExact, why)
                              : readInput(read, text.data(), text.data() + text.size(), options.epochMs, why);
    }
    if (!read_) {
        char reason[128];
        std::fprintf(stderr, "%s: --epoch %s: %s (see %s --help)\n", program, quoted(text, q),
                     describe(why, reason, sizeof reason), program);
        return false;
    }
    options.read.epoch = true;
    if (options.exact) {
        options.read.epochGps = timelib::gpsAttoseconds(options.epochExact);
    } else {
        options.read.epochGpsMs = options.epochMs.gpsWeek * 604800000 + options.epochMs.gpsMs;
    }
    return true;
}

const char* quotedInput(std::string_view input, char (&q)[kQuotedInputSize]) { return quoted(input, q); }

int runCommandLine(const Notation& notation, int argc, char** argv)
{
    const char* program = notation.program;
    Options options;
    options.read.from = notation.from;
    options.read.prefixes = notation.from == InputNotation::any;
    int inputCount = 0;
    if (!walk(notation, argc, argv, options, nullptr, inputCount)) return kRefused;
    if (!tableOptionsAgree(notation, options)) return kRefused;
    if (options.help) {
        usage(notation);
        return finishOutput(program, 0);
    }
    useCommandLineLeapTable(options.leapTable);
    if (!leapTableServes(program, options.leapTable)) return kRefused;
    if (options.version) {
        version(notation);
        return finishOutput(program, 0);
    }
    if (!settleEpoch(notation, options)) return kRefused;
    Run run(notation, options);
    if (inputCount == 0 && notation.from == InputNotation::any && options.table.columnCount == 0 &&
        timelib::platform::isTerminal(STDIN_FILENO)) {
        // No dialogue here: at a terminal, the time of the system clock.
        run.now();
    } else if (inputCount == 0) {
        run.lines(STDIN_FILENO, nullptr);
    } else {
        walk(notation, argc, argv, options, &run, inputCount);
    }
    run.finish();
    return finishOutput(program, run.status(), run.writeError());
}

} // namespace cli
