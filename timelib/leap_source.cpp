// Loading the run's leap-second table: which file or entries, the checks on every entry, and the
// reports about what was found.
#include "timelib/leap_source.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "timelib/c_locale.h"
#include "timelib/entry_scan.h"
#include "timelib/leap_table.h"
#include "timelib/platform.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"

namespace timelib {

namespace {

constexpr LeapEntry kPublished[] = {
#include "published_leap_table.inc"
};
constexpr int kPublishedCount = sizeof kPublished / sizeof kPublished[0];
constexpr double kFirstPublishedJd = 2441317.5; // 1972-01-01: from here on TAI-UTC has whole-second steps

LeapOptions gOptions;
LeapStatus gStatus;
char gSourcePath[platform::kMaxPath + 1];
char gInstalledPath[platform::kMaxPath + 64];
char gFileBytes[kMaxLeapTableBytes + 1]; // the table file as read; static, so nothing is allocated

// Shortest decimal that reads back as the same double.
const char* number(double v, char (&buf)[40])
{
    std::snprintf(buf, sizeof buf, "%.15g", v);
    if (std::strtod(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Collects the reports of one load and hands them to the reporter.
class Reports {
public:
    explicit Reports(const char* path) : path_(path) {}
    void setPath(const char* path) { path_ = path; }

    void operator()(LeapSeverity severity, int line, const char* format, ...) __attribute__((format(printf, 4, 5)))
    {
        if (severity == LeapSeverity::error) ++gStatus.errors;
        if (severity == LeapSeverity::warning) ++gStatus.warnings;
        if (gOptions.reporter == nullptr) return;
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        gOptions.reporter(LeapReport{severity, path_, line, text}, gOptions.reporterContext);
    }

private:
    const char* path_;
};

void classicLine(const char* text)
{
    if (gOptions.classicMessages) std::fputs(text, stdout);
}

const char* kMalformed = "Error in leap seconds table.\n";

// The checks every entry passes, from a file or from memory. Returns false for an entry that ends
// the reading (reported); the entries before it stand.
class EntryChecker {
public:
    explicit EntryChecker(Reports& report) : report_(report) {}

    // lineOf() gives the line to report; it is asked only when there is something to report.
    template <typename LineOf>
    bool accept(double date, double value, LineOf lineOf)
    {
        char a[40], b[40], c[40];
        if (!std::isfinite(date)) {
            report_(LeapSeverity::error, lineOf(), "the Julian date %s is not a finite number; the table ends here",
                    number(date, a));
            return false;
        }
        if (!std::isfinite(value)) {
            report_(LeapSeverity::error, lineOf(), "TAI-UTC %s is not a finite number; the table ends here", number(value, a));
            return false;
        }
        if (std::fabs(value) > kMaxTableOffset) {
            report_(LeapSeverity::error, lineOf(),
                    "TAI-UTC %s s is not plausible (more than %g s either way); the table ends here",
                    number(value, a), kMaxTableOffset);
            return false;
        }
        if (seen_ && date < lastDate_) {
            report_(LeapSeverity::error, lineOf(),
                    "the entry from JD %s is out of date order (the entry before it is from JD %s); the table "
                    "ends here",
                    number(date, a), number(lastDate_, b));
            return false;
        }
        if (seen_ && date == lastDate_ && value != lastValue_) {
            report_(LeapSeverity::error, lineOf(),
                    "JD %s is given twice, with TAI-UTC %s s and %s s; the table ends here", number(date, a),
                    number(lastValue_, b), number(value, c));
            return false;
        }
        if (date >= kFirstPublishedJd && !gOptions.comparedWithPublished) {
            const double published = publishedTaiMinusUtc(date);
            if (value != published) {
                report_(LeapSeverity::warning, lineOf(),
                        "TAI-UTC %s s from JD %s differs from the published value, %s s; the table's value is used",
                        number(value, a), number(date, b), number(published, c));
            }
        }
        seen_ = true;
        lastDate_ = date;
        lastValue_ = value;
        return true;
    }

private:
    Reports& report_;
    bool seen_ = false;
    double lastDate_ = 0, lastValue_ = 0;
};

enum class FileOutcome {
    absent,     // nothing behind the path: the next source is tried
    unopenable, // there, but it cannot be opened: reported, and the next source is tried
    unusable,   // there, but not a table that can be read: reported, and the next source is tried
    read,       // read; the count says how many entries it gave
};

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (platform::isSocket(mode)) return "a socket";
    return "not a regular file";
}

// Opens path without blocking and reads it whole into gFileBytes; only a regular file of at most
// kMaxLeapTableBytes is read.
FileOutcome readFile(const char* path, long& length, Reports& report)
{
    const int fd = ::open(path, platform::kReadOnlyNoWait);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) return FileOutcome::absent;
        struct stat st;
        if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
            report(LeapSeverity::error, 0, "%s, not a regular file; no entries are read", kindOf(st.st_mode));
            return FileOutcome::unusable;
        }
        report(LeapSeverity::error, 0, "cannot be opened: %s", std::strerror(error));
        return FileOutcome::unopenable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        report(LeapSeverity::error, 0, "cannot be examined: %s; no entries are read", std::strerror(errno));
        ::close(fd);
        return FileOutcome::unusable;
    }
    if (!S_ISREG(st.st_mode)) {
        report(LeapSeverity::error, 0, "%s, not a regular file; no entries are read", kindOf(st.st_mode));
        ::close(fd);
        return FileOutcome::unusable;
    }
    if (st.st_size > kMaxLeapTableBytes) {
        report(LeapSeverity::error, 0, "too large: %lld bytes, more than the %ld a table may have; no entries are read",
               static_cast<long long>(st.st_size), kMaxLeapTableBytes);
        ::close(fd);
        return FileOutcome::unusable;
    }
    // The size can change under us: read at most one byte more than the limit, to see it.
    length = 0;
    for (;;) {
        const ssize_t got = ::read(fd, gFileBytes + length, sizeof gFileBytes - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            report(LeapSeverity::error, 0, "read error: %s; no entries are read", std::strerror(errno));
            ::close(fd);
            return FileOutcome::unusable;
        }
        if (got == 0) break;
        length += got;
        if (length > kMaxLeapTableBytes) {
            report(LeapSeverity::error, 0, "too large: more than the %ld bytes a table may have; no entries are read",
                   kMaxLeapTableBytes);
            ::close(fd);
            return FileOutcome::unusable;
        }
    }
    ::close(fd);
    return FileOutcome::read;
}

// Line numbers of offsets into the file; cheapest for offsets that grow.
class LineCounter {
public:
    LineCounter(const char* text, long length) : text_(text), length_(length) {}
    int lineAt(long offset)
    {
        if (offset > length_) offset = length_;
        if (offset < at_) at_ = 0, line_ = 1;
        for (; at_ < offset; ++at_) {
            if (text_[at_] == '\n') ++line_;
        }
        return line_;
    }

private:
    const char* text_;
    long length_;
    long at_ = 0;
    int line_ = 1;
};

// Offset of the first non-blank character at or after offset (length when none).
long skipSpace(const char* text, long length, long offset)
{
    while (offset < length && isBlank(text[offset]))
        ++offset;
    return offset;
}

// Passes over the rest of the current line of stream, line feed included; false at end of input.
bool skipLine(std::FILE* stream)
{
    int c;
    do {
        c = platform::getcUnlocked(stream); // one thread: the stream needs no lock
    } while (c != '\n' && c != EOF);
    return c != EOF;
}

// A field of the file as a report quotes it: a byte that is not printable ASCII (a control byte, a
// terminal's escape, a byte of another encoding) as \xNN, so that a report is one line of plain
// text whatever the file holds. text has room for 4 * length + 1 bytes.
const char* shownField(const char* field, long length, char* text)
{
    static const char hex[] = "0123456789abcdef";
    char* p = text;
    for (long i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c >= 0x7f || c == '\\' || c == '"') {
            *p++ = '\\';
            *p++ = 'x';
            *p++ = hex[c >> 4];
            *p++ = hex[c & 15];
        } else {
            *p++ = static_cast<char>(c);
        }
    }
    *p = '\0';
    return text;
}

// An entry that could not be read whole, from start to where its scan stopped: a table cut short by
// the end of the file, or a field that is not a number. Reports it; false when only blanks were
// left, which is the table's plain end.
bool reportUnreadEntry(const EntryScan& scan, long start, long stop, long length, LineCounter& lines, Reports& report)
{
    if (scan.atEnd) {
        // Nothing but blanks left is the end of the table; anything else is an entry cut short.
        const long first = skipSpace(gFileBytes, length, start);
        if (first >= length) return false;
        report(LeapSeverity::error, lines.lineAt(first),
               "the entry is cut short by the end of the file; the entries before it are used");
        return true;
    }
    // The scan stopped on the field that is not a number: quote it whole.
    long from = stop, to = stop;
    while (from > start && !isBlank(gFileBytes[from - 1]))
        --from;
    while (to < length && !isBlank(gFileBytes[to]))
        ++to;
    char field[4 * 80 + 1];
    report(LeapSeverity::error, lines.lineAt(from), "%s \"%s\" is not a number; the table ends here",
           scan.stored == 0 ? "the Julian date (fifth field)" : "TAI-UTC (seventh field)",
           shownField(gFileBytes + from, to - from < 80 ? to - from : 80, field));
    return true;
}

// Reads the entries of the text in gFileBytes into the arrays. The entries are scanned as the
// seven fields "%s %s %s %s %lf %s %lf" and the rest of the line (timelib/entry_scan.h).
int parseEntries(long length, double* entryJd, double* taiMinusUtc, Reports& report)
{
    LineCounter lines(gFileBytes, length);
    EntryChecker checker(report);
    int n = 0, dropped = 0, firstDroppedLine = 0;
    long at = 0;
    bool atEnd = length == 0;
    while (!atEnd) {
        const long start = at;
        const EntryScan scan = scanEntry(gFileBytes, length, start);
        atEnd = scan.atEnd;
        const long stop = atEnd ? length : scan.stop;
        at = stop;
        if (scan.stored != 2) {
            if (reportUnreadEntry(scan, start, stop, length, lines, report)) classicLine(kMalformed);
            break;
        }
        // The line of the value, the last field read.
        const auto lineOfValue = [&] {
            long valueAt = stop;
            while (valueAt > start && isBlank(gFileBytes[valueAt - 1]))
                --valueAt;
            return lines.lineAt(valueAt > start ? valueAt - 1 : start);
        };
        if (!checker.accept(scan.date, scan.value, lineOfValue)) {
            classicLine(kMalformed);
            break;
        }
        at = nextLine(gFileBytes, length, at, atEnd);
        if (n < kLeapTableCapacity) {
            entryJd[n] = scan.date;
            taiMinusUtc[n] = scan.value;
            ++n;
        } else {
            if (dropped++ == 0) firstDroppedLine = lineOfValue();
            if (gOptions.classicMessages) std::printf("Table too long. Reduce table to %d entries.\n", kLeapTableCapacity);
        }
    }
    if (dropped > 0) {
        report(LeapSeverity::error, firstDroppedLine, "%d %s beyond the first %d %s not used", dropped,
               dropped == 1 ? "entry" : "entries", kLeapTableCapacity, dropped == 1 ? "is" : "are");
    }
    return n;
}

// Copies entries given in memory, with the same checks as a file's.
int copyEntries(const LeapEntry* entries, int count, double* entryJd, double* taiMinusUtc, Reports& report)
{
    EntryChecker checker(report);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!checker.accept(entries[i].jd, entries[i].taiMinusUtc, [i] { return i + 1; })) break;
        if (n == kLeapTableCapacity) {
            report(LeapSeverity::error, i + 1, "%d entries beyond the first %d are not used", count - i,
                   kLeapTableCapacity);
            break;
        }
        entryJd[n] = entries[i].jd;
        taiMinusUtc[n] = entries[i].taiMinusUtc;
        ++n;
    }
    return n;
}

// "2017-01-01" for the UTC Julian date jd.
const char* dateOf(double jd, char (&buf)[40])
{
    // Beyond the instants that have a date (a table may give any finite Julian date), the date itself.
    if (!jdSupported(jd)) {
        char n[40];
        std::snprintf(buf, sizeof buf, "JD %.36s", number(jd, n));
        return buf;
    }
    int year, month, day, hour, minute;
    double second;
    const double noon = std::floor(jd + 0.5);
    jdToCalendar(jd, jd - noon, year, month, day, hour, minute, second);
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// TAI-UTC that the n entries (in date order) give at jd; before the first, the built-in history.
double tableValueAt(const double* entryJd, const double* taiMinusUtc, int n, double jd, bool& hasStep)
{
    double value = builtInTaiMinusUtc(jd);
    hasStep = false;
    for (int i = 0; i < n; ++i) {
        if (jd >= entryJd[i]) value = taiMinusUtc[i];
        hasStep = hasStep || entryJd[i] == jd;
    }
    return value;
}

// The dates to compare a table with the published one at: every step of either from 1972 on, in
// order, each once. Both lists are in date order (the checks end a table at an entry out of order),
// so they merge. Returns how many.
int comparedDates(const double* entryJd, int n, double (&dates)[kLeapTableCapacity + kPublishedCount])
{
    int count = 0, t = 0, p = 0;
    while (t < n && entryJd[t] < kFirstPublishedJd)
        ++t;
    while (t < n || p < kPublishedCount) {
        const bool fromTable = p == kPublishedCount || (t < n && entryJd[t] <= kPublished[p].jd);
        const double date = fromTable ? entryJd[t++] : kPublished[p++].jd;
        if (count == 0 || dates[count - 1] != date) dates[count++] = date;
    }
    return count;
}

// The note of a table whose every difference lies after its last entry: it stops short.
void reportShortTable(const double* entryJd, int n, Reports& report)
{
    const LeapEntry& last = kPublished[kPublishedCount - 1];
    char a[40], b[40], c[40];
    int behind = 0;
    for (const LeapEntry& e : kPublished)
        behind += e.jd > entryJd[n - 1];
    char steps[32];
    if (behind == 1)
        std::snprintf(steps, sizeof steps, "one step");
    else
        std::snprintf(steps, sizeof steps, "%d steps", behind);
    report(LeapSeverity::note, 0, "ends with the step of %s, %s before the published table (%s, %s s); its values are used",
           dateOf(entryJd[n - 1], a), steps, dateOf(last.jd, b), number(last.taiMinusUtc, c));
}

// The note of the first date at which the table and the published one differ, and how many more.
void reportFirstDifference(const double* entryJd, const double* taiMinusUtc, int n, double at, int differing,
                           Reports& report)
{
    char a[40], b[40], c[40], d[40];
    char more[64] = "";
    if (differing > 1) std::snprintf(more, sizeof more, ", and differs on %d more dates", differing - 1);
    bool step = false;
    const double value = tableValueAt(entryJd, taiMinusUtc, n, at, step);
    const double published = publishedTaiMinusUtc(at);
    bool publishedStep = false;
    for (const LeapEntry& e : kPublished)
        publishedStep = publishedStep || e.jd == at;
    if (step && publishedStep) {
        report(LeapSeverity::note, 0, "gives TAI-UTC %s s from %s, where the published table has %s s%s; its values are used",
               number(value, a), dateOf(at, b), number(published, c), more);
    } else if (step) {
        report(LeapSeverity::note, 0,
               "has a step on %s (TAI-UTC %s s) that the published table does not have%s; its values are used",
               dateOf(at, a), number(value, b), more);
    } else {
        report(LeapSeverity::note, 0,
               "has no step on %s (the published table's TAI-UTC %s s; it gives %s s)%s; its values are used",
               dateOf(at, a), number(published, b), number(value, d), more);
    }
}

// One note on how the table's TAI-UTC differs from the published one from 1972 on (where the
// published table starts), or from the built-in history before; nothing when it does not.
void reportDifference(const double* entryJd, const double* taiMinusUtc, int n, Reports& report)
{
    double dates[kLeapTableCapacity + kPublishedCount];
    const int count = comparedDates(entryJd, n, dates);
    int differing = 0, first = -1;
    for (int i = 0; i < count; ++i) {
        bool step = false;
        if (tableValueAt(entryJd, taiMinusUtc, n, dates[i], step) != publishedTaiMinusUtc(dates[i])) {
            if (differing++ == 0) first = i;
        }
    }
    if (differing > 0 && dates[first] > entryJd[n - 1]) return reportShortTable(entryJd, n, report);
    if (differing > 0) return reportFirstDifference(entryJd, taiMinusUtc, n, dates[first], differing, report);
    int early = 0;
    for (int i = 0; i < n; ++i)
        early += entryJd[i] < kFirstPublishedJd;
    if (early > 0) {
        report(LeapSeverity::note, 0,
               "has %d %s before 1972-01-01, which give TAI-UTC as constant values where the built-in history "
               "drifts; its values are used",
               early, early == 1 ? "entry" : "entries");
    }
}

void classicNoticeAndWait()
{
    std::printf("The leap seconds table was not found.\n");
    std::printf("The leap seconds table  is the file which contains the dates \n");
    std::printf("for UTC leap seconds needed for conversion of UTC to GPS time.\n");
    std::printf("The default table extend to 1999/01/01.\n");
    std::printf("Type return to continue.\n");
    std::fflush(stdout);
    // The input line's own line feed is still unread: pass over it, then wait for one more line.
    if (skipLine(stdin)) skipLine(stdin);
}

void finishStatus(int n, const double* entryJd, const double* taiMinusUtc)
{
    gStatus.entryCount = n;
    gStatus.lastStepJd = n > 0 ? entryJd[n - 1] : 0.0;
    gStatus.lastTaiMinusUtc = n > 0 ? taiMinusUtc[n - 1] : 0.0;
}

} // namespace

void reportToStandardError(const LeapReport& report, void*)
{
    std::fflush(stdout);
    const char* kind = report.severity == LeapSeverity::warning ? "warning: " : "";
    if (report.path != nullptr && report.line > 0)
        std::fprintf(stderr, "%s: %s: line %d: %s%s\n", platform::programName(), report.path, report.line, kind,
                     report.text);
    else if (report.path != nullptr)
        std::fprintf(stderr, "%s: %s: %s%s\n", platform::programName(), report.path, kind, report.text);
    else if (report.line > 0)
        std::fprintf(stderr, "%s: leap table entry %d: %s%s\n", platform::programName(), report.line, kind,
                     report.text);
    else
        std::fprintf(stderr, "%s: leap table: %s%s\n", platform::programName(), kind, report.text);
}

bool setLeapOptions(const LeapOptions& options)
{
    if (leapTable().loadTried != 0) return false;
    gOptions = options;
    return true;
}

namespace {

int loadTable(double* entryJd, double* taiMinusUtc)
{
    gStatus = LeapStatus{};
    Reports report(nullptr);
    int n = 0;
    bool found = false;
    // The first file that was there but could not be opened or read; the search went on past it.
    FileOutcome passedOver = FileOutcome::absent;
    for (int i = 0; i < gOptions.fileCount && !found; ++i) {
        const char* path = gOptions.files[i];
        if (path == nullptr) continue;
        report.setPath(path);
        long length = 0;
        const FileOutcome outcome = readFile(path, length, report);
        if (outcome != FileOutcome::read) {
            if (passedOver == FileOutcome::absent) passedOver = outcome;
            continue;
        }
        n = parseEntries(length, entryJd, taiMinusUtc, report);
        found = true;
        std::snprintf(gSourcePath, sizeof gSourcePath, "%s", path);
        gStatus.source = gSourcePath;
        if (gOptions.comparedWithPublished && n >= 2) reportDifference(entryJd, taiMinusUtc, n, report);
    }
    const bool useEntries = gOptions.entryCount > 0 && (!found || n < 2);
    if (useEntries) {
        if (found) {
            report(LeapSeverity::note, 0, "not used: it gives %s; the built-in table of leap seconds is used",
                   n == 0 ? "no entry" : "a single entry");
        }
        report.setPath(nullptr);
        gStatus.source = nullptr;
        gStatus.fromEntries = true;
        n = copyEntries(gOptions.entries, gOptions.entryCount, entryJd, taiMinusUtc, report);
    } else if (!found && passedOver == FileOutcome::unusable) {
        // No table could be read, and the first one there is not a table file: the classic line of a
        // table that cannot be read, and the built-in history.
        classicLine(kMalformed);
    } else if (!found) {
        gStatus.missing = true;
        switch (gOptions.whenMissing) {
        case MissingTable::noticeAndWait: classicNoticeAndWait(); break;
        case MissingTable::builtInSilently: break;
        case MissingTable::reportError:
            if (passedOver == FileOutcome::absent) {
                report.setPath(gOptions.fileCount > 0 ? gOptions.files[0] : nullptr);
                report(LeapSeverity::error, 0, "no leap-second table was found; the built-in history to 1999 is used");
            }
            break;
        }
    }
    finishStatus(n, entryJd, taiMinusUtc);
    return n;
}

} // namespace

int TimeConverter::loadLeapTable(double* entryJd, double* taiMinusUtc) const
{
    const ThreadLocale previous = useCLocale(); // the table's numbers and the reports' are the C locale's
    const int n = loadTable(entryJd, taiMinusUtc);
    restoreLocale(previous);
    return n;
}

LeapStatus loadLeapTableNow()
{
    LeapTable& table = leapTable();
    if (table.entryCount == 0 && table.loadTried == 0) {
        table.entryCount = TimeConverter().loadLeapTable(table.entryJd, table.taiMinusUtc);
        table.loadTried = 1;
        table.dayIndex = 0;
    }
    return gStatus;
}

void unloadLeapTable()
{
    LeapTable& table = leapTable();
    table.entryCount = 0;
    table.loadTried = 0;
    table.dayIndex = 0;
    table.dayIndexCount = 0;
    gStatus = LeapStatus{};
}

LeapStatus leapStatus() { return gStatus; }

const LeapEntry* publishedLeapEntries(int& count)
{
    count = kPublishedCount;
    return kPublished;
}

bool usePublishedLeapTable()
{
    int count = 0;
    LeapOptions options;
    options.files = nullptr;
    options.fileCount = 0;
    options.entries = publishedLeapEntries(count);
    options.entryCount = count;
    options.whenMissing = MissingTable::builtInSilently;
    options.classicMessages = false;
    options.reporter = nullptr;
    if (!setLeapOptions(options)) return false;
    loadLeapTableNow();
    return true;
}

double publishedTaiMinusUtc(double jd)
{
    double value = 0.0;
    for (const LeapEntry& e : kPublished) {
        if (jd >= e.jd) value = e.taiMinusUtc;
    }
    return value;
}

const char* installedLeapTablePath()
{
    if (gInstalledPath[0] != '\0') return gInstalledPath;
#if defined(_WIN32)
    return platform::installedTablePath(gInstalledPath, sizeof gInstalledPath) ? gInstalledPath : nullptr;
#else
    char exe[platform::kMaxPath + 1];
    if (platform::executablePath(exe, sizeof exe) < 0) return nullptr;
    char* slash = std::strrchr(exe, '/');
    if (slash == nullptr) return nullptr;
    *slash = '\0'; // the folder of the executable
    const char* prefixEnd = std::strrchr(exe, '/');
    if (prefixEnd != nullptr && std::strcmp(prefixEnd, "/bin") == 0) {
        exe[prefixEnd - exe] = '\0'; // PREFIX/bin -> PREFIX
        std::snprintf(gInstalledPath, sizeof gInstalledPath, "%s/share/timeconv/leapsec.dat", exe);
    } else {
        std::snprintf(gInstalledPath, sizeof gInstalledPath, "%s/../share/timeconv/leapsec.dat", exe);
    }
    return gInstalledPath;
#endif
}

} // namespace timelib
