// timeconv._timeconv: the compiled half of the Python package. It converts whole arrays of instants
// with the library and the notations layer's readers and field formatters (notations/), writing every field
// asked for straight into the records of a numpy structured array that the Python half allocates;
// the Python half turns arguments into flat arrays, builds the dtype and raises the errors.
//
// Threads: a conversion runs without the GIL, holding the leap table shared; a change of table
// holds it alone, and leaves it loaded and indexed so that conversions only read it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "notations/fields.h"
#include "notations/input_scan.h"
#include "notations/leap_summary.h"
#include "notations/notation_input.h"
#include "timelib/exact_instant.h"
#include "timelib/c_locale.h"
#include "timelib/instant.h"
#include "timelib/leap_source.h"

namespace py = pybind11;

namespace {

using notations::FieldId;
using notations::FieldKind;

std::shared_mutex gTableLock;

// ---- The leap-second table.

struct CollectedReport {
    std::string severity;
    std::optional<std::string> path;
    int line;
    std::string text;
};

void collect(const timelib::LeapReport& report, void* context)
{
    auto& reports = *static_cast<std::vector<CollectedReport>*>(context);
    const char* severity = report.severity == timelib::LeapSeverity::error     ? "error"
                           : report.severity == timelib::LeapSeverity::warning ? "warning"
                                                                               : "note";
    std::optional<std::string> path;
    if (report.path != nullptr) path = report.path;
    reports.push_back({severity, path, report.line, report.text != nullptr ? report.text : ""});
}

std::string gTablePath; // the file of use_leap_table, while it is in use
const char* gTableFiles[1];
std::vector<CollectedReport> gReports; // of the load under way

// Loads the table from path (none: the published table built in), as the command line checks a
// table: a file that gives fewer than two entries leaves the published table in use. The caller
// holds the table lock alone.
std::vector<CollectedReport> loadTable(const std::optional<std::string>& path)
{
    gReports.clear();
    int count = 0;
    const timelib::LeapEntry* published = timelib::publishedLeapEntries(count);
    timelib::unloadLeapTable();
    timelib::LeapOptions options;
    if (path) {
        gTablePath = *path;
        gTableFiles[0] = gTablePath.c_str();
        options.files = gTableFiles;
        options.fileCount = 1;
    } else {
        options.files = nullptr;
        options.fileCount = 0;
    }
    options.entries = published;
    options.entryCount = count;
    options.whenMissing = timelib::MissingTable::reportError;
    options.classicMessages = false;
    options.comparedWithPublished = true; // as the command line tells of a table's differences
    options.reporter = collect;
    options.reporterContext = &gReports;
    timelib::setLeapOptions(options);
    timelib::loadLeapTableNow();
    // The first conversion after a load indexes the table's dates; done here, conversions only read.
    timelib::Notations warm;
    timelib::notationsFromGps(2000, 0.0, warm);
    return gReports;
}

std::vector<CollectedReport> useLeapTable(const std::optional<std::string>& path)
{
    py::gil_scoped_release unlocked;
    std::unique_lock<std::shared_mutex> alone(gTableLock);
    return loadTable(path);
}

// As bytes: it names the table's path, which may be any bytes.
py::bytes leapTableText()
{
    std::shared_lock<std::shared_mutex> shared(gTableLock);
    char text[4300];
    return py::bytes(notations::describeLeapTable(timelib::leapStatus(), text, sizeof text));
}

// ---- Reading one element.

const notations::Field kWeek{"week", "a week"};
const notations::Field kSeconds{"seconds", "seconds"};

bool refuse(notations::Refusal& why, notations::Fault fault, const notations::Field* field = nullptr)
{
    why.fault = fault;
    why.field = field;
    return false;
}

// An integer argument within 32 bits.
bool int32Of(std::int64_t v, int& out, const notations::Field& field, notations::Refusal& why)
{
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return refuse(why, notations::Fault::beyond32, &field);
    out = static_cast<int>(v);
    return true;
}

bool finiteOf(double v, const notations::Field& field, notations::Refusal& why)
{
    return std::isfinite(v) || refuse(why, notations::Fault::notDecimal, &field);
}

bool inRange(bool converted, notations::Refusal& why) { return converted || refuse(why, notations::Fault::outOfRange); }

// A flat array argument as it comes from the Python half: int64, float64 or text.
struct Column {
    const char* data = nullptr;
    std::size_t itemsize = 0;
    bool unicode = false; // text: UCS-4 ('U') rather than bytes ('S')
    std::int64_t integer(std::size_t i) const
    {
        std::int64_t v;
        std::memcpy(&v, data + i * itemsize, sizeof v);
        return v;
    }
    double real(std::size_t i) const
    {
        double v;
        std::memcpy(&v, data + i * itemsize, sizeof v);
        return v;
    }
};

constexpr std::size_t kMaxText = notations::kMaxInputLength;

// Element i of a text column as bytes (UTF-8): the input as every face takes it (inputOfText), the
// blanks around it dropped before anything is copied, and refused (size over kMaxText, the bytes
// then the input's first kMaxText) when what is left is longer. Every character stays, a NUL too,
// for the readers to refuse; numpy's own NULs after the text are no part of it.
struct Text {
    char bytes[4 * kMaxText + 4];
    std::size_t size;
    bool tooLong;
};

bool isBlankUnit(std::uint32_t u) { return u == ' ' || u == '\t'; }

// The UTF-8 of one UCS-4 character at to; its length.
std::size_t utf8Of(std::uint32_t u, char* to)
{
    if (u < 0x80) {
        to[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        to[0] = static_cast<char>(0xC0 | (u >> 6));
        to[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    if (u < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (u >> 12));
        to[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (u & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | ((u >> 18) & 0x07));
    to[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (u & 0x3F));
    return 4;
}

void unicodeTextOf(const char* item, std::size_t chars, Text& t)
{
    const auto unit = [item](std::size_t k) {
        std::uint32_t u;
        std::memcpy(&u, item + 4 * k, 4);
        return u;
    };
    while (chars > 0 && unit(chars - 1) == 0)
        --chars;
    std::size_t b = 0, e = chars;
    while (b != e && isBlankUnit(unit(b)))
        ++b;
    while (e != b && isBlankUnit(unit(e - 1)))
        --e;
    std::size_t n = 0;
    for (std::size_t k = b; k < e && n <= kMaxText; ++k)
        n += utf8Of(unit(k), t.bytes + n);
    t.tooLong = n > kMaxText;
    t.size = t.tooLong ? kMaxText : n;
}

void bytesTextOf(const char* item, std::size_t bytes, Text& t)
{
    while (bytes > 0 && item[bytes - 1] == '\0')
        --bytes;
    const char* b = item;
    const char* e = item + bytes;
    t.tooLong = !notations::inputOfText(b, e);
    t.size = t.tooLong ? kMaxText : static_cast<std::size_t>(e - b);
    std::memcpy(t.bytes, b, t.size);
}

void textOf(const Column& c, std::size_t i, Text& t)
{
    const char* item = c.data + i * c.itemsize;
    if (c.unicode) {
        unicodeTextOf(item, c.itemsize / 4, t);
    } else {
        bytesTextOf(item, c.itemsize, t);
    }
}

// Element i of a text column as the input of a conversion, in t; false, input cut to the longest
// input, when it is longer than that.
bool inputOf(const Column& c, std::size_t i, Text& t, std::string_view& input)
{
    textOf(c, i, t);
    input = std::string_view(t.bytes, t.size);
    return !t.tooLong;
}

// Numbers written as the command line reads them, so that they go through its reader, its checks
// and its reasons: pattern holds 'i' for the next int64 column, 'f' for the next float64 column in
// the shortest decimal that reads back as the same double, and other characters as they are
// ("i/f" is WEEK/SECONDS). Returns the end of the text.
char* patternText(char* p, char* end, const std::string& pattern, const std::vector<Column>& c, std::size_t i)
{
    std::size_t column = 0;
    for (const char k : pattern) {
        if (k == 'i') {
            p = std::to_chars(p, end, c[column++].integer(i)).ptr;
        } else if (k == 'f') {
            p = std::to_chars(p, end, c[column++].real(i)).ptr;
        } else {
            *p++ = k;
        }
    }
    return p;
}

// ---- Writing one record.

// The fields the Python half adds to the command line's, after them in the layout's numbering:
// GPS time, POSIX time and the time elapsed since the epoch as int64 counts of nanoseconds.
constexpr std::size_t kGpsTimeNs = notations::kAllFieldCount;
constexpr std::size_t kUnixNs = notations::kAllFieldCount + 1;
constexpr std::size_t kElapsedNs = notations::kAllFieldCount + 2;
// Why an element that converts has no such count.
constexpr const char* kBeyondNanoseconds = "has no 64-bit count of nanoseconds (1677-09-21 to 2262-04-11)";

struct Slot {
    FieldId field;
    std::size_t extra; // kGpsTimeNs, kUnixNs or kElapsedNs for those fields, 0 otherwise
    std::size_t offset; // in the record
    std::size_t width;  // characters, for text
    FieldKind kind;
};

constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The next character of UTF-8 text at s[k] (k advanced past it); a byte that starts no valid
// sequence stands for itself, as in Latin-1.
std::uint32_t nextCharacter(const unsigned char* s, std::size_t n, std::size_t& k)
{
    const unsigned char c = s[k];
    const int more = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    std::uint32_t u = more == 3 ? c & 0x07u : more == 2 ? c & 0x0Fu : c & 0x1Fu;
    if (more == 0 || k + static_cast<std::size_t>(more) >= n) {
        ++k;
        return c;
    }
    for (int j = 1; j <= more; ++j) {
        if ((s[k + j] & 0xC0) != 0x80) {
            ++k;
            return c;
        }
        u = (u << 6) | (s[k + j] & 0x3Fu);
    }
    if (u > 0x10FFFF) {
        ++k;
        return c;
    }
    k += static_cast<std::size_t>(more) + 1;
    return u;
}

// Text as numpy's UCS-4 in a field of width characters, NULs after it. needed keeps the longest
// text seen, in characters. utf8: the text is the input as given, otherwise ASCII.
void putText(char* to, std::size_t width, const char* s, std::size_t n, std::size_t& needed, bool utf8 = false)
{
    const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(s);
    std::size_t chars = 0;
    for (std::size_t k = 0; k < n;) {
        const std::uint32_t u = utf8 ? nextCharacter(bytes, n, k) : bytes[k++];
        if (chars < width) std::memcpy(to + 4 * chars, &u, 4);
        ++chars;
    }
    if (chars > needed) needed = chars;
    if (chars < width) std::memset(to + 4 * chars, 0, 4 * (width - chars));
}

struct Job {
    std::vector<Slot> slots;
    std::vector<std::size_t> needed; // per slot: the longest text seen
    char* out = nullptr;
    std::size_t itemsize = 0;
    long validOffset = -1;
    bool coerce = false;
    bool nanoseconds = false; // a field of kGpsTimeNs, kUnixNs or kElapsedNs is asked for
    bool elapsedNanoseconds = false; // kElapsedNs is
    // The epoch= instant that elapsed counts from, as each kind of result reads it.
    timelib::Notations epochMs{};
    timelib::ExactInstant epochExact{};
};

// The counts of nanoseconds of a result (GPS, POSIX, since the epoch), false when one does not fit
// 64 bits.
bool nanosecondsOf(const Job& job, const timelib::Notations& n, std::int64_t (&ns)[3])
{
    constexpr std::int64_t kLimit = INT64_MAX / 1000000;
    const std::int64_t gpsMs = n.gpsWeek * 604800000 + n.gpsMs;
    const std::int64_t elapsedMs =
        job.elapsedNanoseconds ? gpsMs - (job.epochMs.gpsWeek * 604800000 + job.epochMs.gpsMs) : 0;
    for (const std::int64_t ms : {gpsMs, n.unixMs, elapsedMs}) {
        if (ms < -kLimit || ms > kLimit) return false;
    }
    ns[0] = gpsMs * 1000000;
    ns[1] = n.unixMs * 1000000;
    ns[2] = elapsedMs * 1000000;
    return true;
}
bool nanosecondsOf(const Job& job, const timelib::ExactInstant& instant, std::int64_t (&ns)[3])
{
    const timelib::DecimalParts e =
        job.elapsedNanoseconds ? timelib::elapsedSeconds(job.epochExact, instant) : timelib::DecimalParts{0, 0};
    constexpr std::int64_t kLimit = INT64_MAX / 1000000000 - 1;
    if (e.whole < -kLimit || e.whole > kLimit) return false;
    ns[2] = e.whole * 1000000000 + e.fraction * timelib::powerOfTen(timelib::kMaxPrecision - instant.precision);
    return timelib::gpsNanoseconds(instant, ns[0]) && timelib::unixNanoseconds(instant, ns[1]);
}

// Writes the fields of one conversion. One a conversion: the formatter keeps a text between records.
class RecordWriter {
public:
    explicit RecordWriter(Job& job) : job_(job)
    {
        formatter_.setEpoch(job.epochMs);
        formatter_.setEpoch(job.epochExact);
    }

    // The fields of one result; ns: its counts of nanoseconds, when asked for.
    void write(std::size_t i, const timelib::Notations& n, std::string_view input, const std::int64_t (&ns)[3])
    {
        record(i, ns, [&](const Slot& slot, std::size_t s, char* to) {
            if (slot.kind == FieldKind::text) {
                char text[notations::kMaxInputLength + notations::kMaxFieldText];
                const char* end = formatter_.format(text, slot.field, input, n);
                putText(to, slot.width, text, static_cast<std::size_t>(end - text), job_.needed[s],
                        slot.field == FieldId::input);
                return;
            }
            notations::FieldNumber v;
            if (!notations::fieldNumber(slot.field, n, v)) { // elapsed: from its text, as it counts from the epoch
                char text[notations::kMaxFieldText + 1];
                *formatter_.format(text, slot.field, {}, n) = '\0';
                const double d = std::strtod(text, nullptr);
                std::memcpy(to, &d, sizeof d);
                return;
            }
            if (slot.kind == FieldKind::integer) {
                std::memcpy(to, &v.count, sizeof v.count);
            } else {
                const double d = slot.kind == FieldKind::real ? v.real : fixed(slot.field, n, v);
                std::memcpy(to, &d, sizeof d);
            }
        });
    }

    // The fields of a result read exactly, at its precision: text as the command line writes it
    // with --precision, integers as they are, the other numbers the double nearest to their text.
    void write(std::size_t i, const timelib::ExactNotations& n, std::string_view input, const std::int64_t (&ns)[3])
    {
        record(i, ns, [&](const Slot& slot, std::size_t s, char* to) {
            if (slot.field == FieldId::input) {
                putText(to, slot.width, input.data(), input.size(), job_.needed[s], true);
                return;
            }
            char text[notations::kMaxFieldText + 1];
            char* end = formatter_.formatExact(text, slot.field, n);
            if (slot.kind == FieldKind::text) {
                putText(to, slot.width, text, static_cast<std::size_t>(end - text), job_.needed[s]);
                return;
            }
            *end = '\0';
            if (slot.kind == FieldKind::integer) {
                const std::int64_t v = std::strtoll(text, nullptr, 10);
                std::memcpy(to, &v, sizeof v);
            } else {
                const double d = slot.kind == FieldKind::real ? n.gpsMinusUtc : std::strtod(text, nullptr);
                std::memcpy(to, &d, sizeof d);
            }
        });
    }

    // An element refused: NaN, the least int64 and empty texts (the input as given).
    void writeInvalid(std::size_t i, std::string_view input)
    {
        char* rec = job_.out + i * job_.itemsize;
        for (std::size_t s = 0; s < job_.slots.size(); ++s) {
            const Slot& slot = job_.slots[s];
            char* to = rec + slot.offset;
            if (slot.extra != 0) {
                const std::int64_t v = std::numeric_limits<std::int64_t>::min();
                std::memcpy(to, &v, sizeof v);
            } else if (slot.kind == FieldKind::text) {
                const std::string_view shown = slot.field == FieldId::input ? input : std::string_view();
                putText(to, slot.width, shown.data(), shown.size(), job_.needed[s], true);
            } else if (slot.kind == FieldKind::integer) {
                const std::int64_t v = std::numeric_limits<std::int64_t>::min();
                std::memcpy(to, &v, sizeof v);
            } else {
                const double v = std::numeric_limits<double>::quiet_NaN();
                std::memcpy(to, &v, sizeof v);
            }
        }
        if (job_.validOffset >= 0) rec[job_.validOffset] = 0;
    }

private:
    // Record i: the counts of nanoseconds where asked for, every other field by fill(slot, its
    // index, where it goes), and the valid flag.
    template <class Fill>
    void record(std::size_t i, const std::int64_t (&ns)[3], Fill fill)
    {
        char* rec = job_.out + i * job_.itemsize;
        for (std::size_t s = 0; s < job_.slots.size(); ++s) {
            const Slot& slot = job_.slots[s];
            char* to = rec + slot.offset;
            if (slot.extra != 0) {
                std::memcpy(to, &ns[slot.extra - kGpsTimeNs], sizeof ns[0]);
            } else {
                fill(slot, s, to);
            }
        }
        if (job_.validOffset >= 0) rec[job_.validOffset] = 1;
    }

    // count / 10^places, correctly rounded: one division of exact doubles below 2^53, else the
    // printed decimal read back.
    double fixed(FieldId field, const timelib::Notations& n, const notations::FieldNumber& v)
    {
        if (v.count > -(std::int64_t{1} << 53) && v.count < (std::int64_t{1} << 53))
            return static_cast<double>(v.count) / kPowersOfTen[v.places];
        char text[notations::kMaxFieldText + 1];
        *formatter_.format(text, field, {}, n) = '\0';
        const timelib::CLocaleScope c; // the point of the printed decimal, whatever the host's locale
        return std::strtod(text, nullptr);
    }

    Job& job_;
    notations::FieldFormatter formatter_;
};

struct Outcome {
    long long bad = -1; // the first refused element, when not coerced
    std::string reason;
    std::vector<std::size_t> needed;
};

// Converts elements 0 .. count-1, each read by read(i, notations, why, input), which gives false
// and why for a refused element (why without a fault: an input too long), and sets input to the
// text of the input field.
// Instant: timelib::Notations (to the millisecond) or timelib::ExactInstant (read at a precision).
template <class Instant = timelib::Notations, class Read>
Outcome run(Job& job, std::size_t count, Read read)
{
    Outcome outcome;
    notations::Refusal why;
    bool beyondNanoseconds = false;
    {
        py::gil_scoped_release unlocked;
        std::shared_lock<std::shared_mutex> shared(gTableLock);
        RecordWriter writer(job);
        for (std::size_t i = 0; i < count; ++i) {
            Instant n;
            why = notations::Refusal{};
            std::string_view input;
            std::int64_t ns[3] = {};
            bool read_ = read(i, n, why, input);
            if (read_ && job.nanoseconds && !nanosecondsOf(job, n, ns)) {
                read_ = false;
                beyondNanoseconds = true;
            }
            if (read_) {
                if constexpr (std::is_same_v<Instant, timelib::ExactInstant>) {
                    timelib::ExactNotations exact;
                    timelib::exactNotations(n, exact);
                    writer.write(i, exact, input, ns);
                } else {
                    writer.write(i, n, input, ns);
                }
            } else if (job.coerce) {
                writer.writeInvalid(i, input);
            } else {
                outcome.bad = static_cast<long long>(i);
                break;
            }
        }
    }
    if (outcome.bad >= 0) {
        char reason[160];
        outcome.reason = beyondNanoseconds                     ? kBeyondNanoseconds
                         : why.fault == notations::Fault::none ? notations::kTooLongReason
                                                               : notations::describe(why, reason, sizeof reason);
    }
    outcome.needed = job.needed;
    return outcome;
}

Column columnOf(const py::buffer& b)
{
    const py::buffer_info info = b.request();
    if (info.ndim != 1 || (info.shape[0] > 1 && info.strides[0] != info.itemsize))
        throw py::value_error("internal: a flat contiguous argument was expected");
    Column c;
    c.data = static_cast<const char*>(info.ptr);
    c.itemsize = static_cast<std::size_t>(info.itemsize);
    c.unicode = !info.format.empty() && info.format.back() == 'w';
    return c;
}

// The options the command line reads with under --from name (or "any"), --near date and --carry.
notations::ReadOptions readOptions(const std::string& name, const std::optional<std::string>& near, bool carry)
{
    notations::ReadOptions options;
    options.carry = carry;
    if (name != "any" && !notations::inputNotationNamed(name.c_str(), options.from))
        throw py::value_error("internal: no such notation");
    if (near) {
        options.near = true;
        const notations::NearValue value = notations::nearValueOf(near->data(), near->data() + near->size(), options.nearDay);
        if (value == notations::NearValue::now) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            options.nearDay = now.tv_sec / 86400 - (now.tv_sec % 86400 < 0);
        } else if (value == notations::NearValue::invalid) {
            throw py::value_error("near: not a date YYYY-MM-DD or now");
        }
    }
    return options;
}

// The epoch of a job in the options of its readers, for met: (none: met: is refused).
void withEpoch(notations::ReadOptions& options, const Job& job, bool epoch)
{
    options.epoch = epoch;
    options.epochGpsMs = job.epochMs.gpsWeek * 604800000 + job.epochMs.gpsMs;
    options.epochGps = timelib::gpsAttoseconds(job.epochExact);
}

bool clockNow(timelib::Notations& n, notations::Refusal& why)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return inRange(timelib::notationsFromUnix(now.tv_sec, now.tv_nsec, n), why);
}

bool clockNowExact(int precision, timelib::ExactInstant& n, notations::Refusal& why)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return inRange(timelib::exactFromClock(now.tv_sec, now.tv_nsec, precision, n), why);
}

// The sources read at a precision (0 to 9): the readers' exact halves, and int64 nanoseconds.
Outcome convertExact(Job& job, std::size_t count, const std::string& source, const std::string& notation,
                     const std::vector<Column>& c, const std::optional<std::string>& near, bool carry, int precision,
                     bool epoch)
{
    using timelib::ExactInstant;
    using notations::Refusal;
    if (source == "gps_ns" || source == "unix_ns") {
        // Counts of nanoseconds, exact as they are.
        const bool gps = source == "gps_ns";
        return run<ExactInstant>(job, count, [&](std::size_t i, ExactInstant& n, Refusal& why, std::string_view&) {
            const timelib::Attoseconds a{static_cast<timelib::Int128>(c[0].integer(i)) * 1000000000, false};
            return inRange(gps ? timelib::exactFromGps(a, precision, n) : timelib::exactFromUnix(a, precision, n), why);
        });
    }
    if (source == "now")
        return run<ExactInstant>(job, count, [&](std::size_t, ExactInstant& n, Refusal& why, std::string_view&) {
            return clockNowExact(precision, n, why);
        });
    if (source == "numbers") {
        const std::size_t blank = notation.find(' ');
        const std::string name = notation.substr(0, blank), pattern = notation.substr(blank + 1);
        notations::ReadOptions options = readOptions(name, near, carry);
        withEpoch(options, job, epoch);
        options.prefixes = false;
        options.precision = precision;
        char text[32 * 8];
        return run<ExactInstant>(job, count, [&](std::size_t i, ExactInstant& n, Refusal& why, std::string_view&) {
            char* end = patternText(text, text + sizeof text, pattern, c, i);
            return notations::readInputExact(options, text, end, n, why);
        });
    }
    notations::ReadOptions options = readOptions(notation, near, carry);
    withEpoch(options, job, epoch);
    options.prefixes = options.from == notations::InputNotation::any; // as the command line reads
    options.precision = precision;
    Text t;
    return run<ExactInstant>(job, count, [&](std::size_t i, ExactInstant& n, Refusal& why, std::string_view& input) {
        if (!inputOf(c[0], i, t, input)) return false; // why has no fault: too long
        if (input == "now") return clockNowExact(precision, n, why);
        return notations::readInputExact(options, input.data(), input.data() + input.size(), n, why);
    });
}

// The epoch= instant, read once as an input in any notation (or now) at the precision, into job.
void readEpoch(const std::string& text, const std::optional<std::string>& near, bool carry, int precision, Job& job)
{
    notations::ReadOptions options = readOptions("any", near, carry);
    options.precision = precision >= 0 ? precision : 0;
    std::string_view t(text);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    notations::Refusal why;
    bool read;
    if (t.size() > kMaxText) {
        throw py::value_error("epoch: " + std::string(notations::kTooLongReason));
    } else if (t == "now") {
        read = precision >= 0 ? clockNowExact(precision, job.epochExact, why) : clockNow(job.epochMs, why);
    } else if (precision >= 0) {
        read = notations::readInputExact(options, t.data(), t.data() + t.size(), job.epochExact, why);
    } else {
        read = notations::readInput(options, t.data(), t.data() + t.size(), job.epochMs, why);
    }
    if (!read) {
        char reason[160];
        throw py::value_error("epoch \"" + std::string(t) + "\": " + notations::describe(why, reason, sizeof reason));
    }
}

// convert(source, notation, args, out, layout, valid_offset, coerce)
//   source    "gps" (week, seconds), "numbers" (the columns written as notation says, "NAME
//             PATTERN": see patternText), "now" (none) or "text" (strings, read as the notation
//             named, "any" by their form)
//   args      flat contiguous arrays of one length: int64, float64, or 'U'/'S' text
//   out       a flat contiguous structured array of that length (any length for "now")
//   layout    (field index, byte offset, characters) of each field of a record
//   near      the --near date (YYYY-MM-DD or now) for weeks read modulo their broadcast width
//   carry     --carry: fields of a date or time of day beyond their range carry over
//   epoch     --epoch: the instant elapsed and met: count from, any notation as text, or none
//   precision --precision: -1 to the millisecond; 0 to 9 every input read exactly, rounded once to
//             10^-precision s, the text fields written with that many decimals. The sources
//             "gps_ns" and "unix_ns" (one int64 column of nanoseconds) need it.
// Layout field indices from kFieldCount on are the added fields gps_time_ns and unix_ns.
// Returns (first refused element or -1, its reason, the characters each text field needed).
py::tuple convert(const std::string& source, const std::string& notation, const std::vector<py::buffer>& args,
                  py::buffer out, const std::vector<std::tuple<std::size_t, std::size_t, std::size_t>>& layout,
                  long validOffset, bool coerce, const std::optional<std::string>& near, bool carry, int precision,
                  const std::optional<std::string>& epoch)
{
    Job job;
    const py::buffer_info o = out.request(true);
    job.out = static_cast<char*>(o.ptr);
    job.itemsize = static_cast<std::size_t>(o.itemsize);
    const std::size_t count = o.size > 0 ? static_cast<std::size_t>(o.size) : 0;
    for (const auto& [field, offset, width] : layout) {
        if (field > kElapsedNs) throw py::value_error("internal: no such field");
        const bool extra = field >= notations::kAllFieldCount;
        job.nanoseconds = job.nanoseconds || extra;
        job.elapsedNanoseconds = job.elapsedNanoseconds || field == kElapsedNs;
        job.slots.push_back({extra ? FieldId::gpsTime : static_cast<FieldId>(field), extra ? field : 0, offset, width,
                             extra ? FieldKind::integer : notations::kFields[field].kind});
    }
    job.needed.assign(job.slots.size(), 0);
    job.validOffset = validOffset;
    job.coerce = coerce;
    std::vector<Column> c;
    for (const py::buffer& a : args)
        c.push_back(columnOf(a));
    for (const Slot& slot : job.slots) {
        if (!epoch && (slot.extra == kElapsedNs || (slot.extra == 0 && slot.field == FieldId::elapsed)))
            throw py::value_error("elapsed needs epoch=, the instant it counts from");
    }
    if (epoch) readEpoch(*epoch, near, carry, precision, job);

    Outcome outcome;
    auto need = [&](std::size_t n) {
        if (c.size() != n) throw py::value_error("internal: wrong number of arguments");
    };
    if (precision > timelib::kMaxPrecision) throw py::value_error("internal: no such precision");
    if (precision >= 0) {
        if (source == "numbers") {
            std::size_t columns = 0;
            for (const char k : notation.substr(notation.find(' ') + 1))
                columns += k == 'i' || k == 'f';
            need(columns);
        } else {
            need(source == "now" ? 0 : 1);
        }
        outcome = convertExact(job, count, source, notation, c, near, carry, precision, epoch.has_value());
    } else if (source == "gps_ns" || source == "unix_ns") {
        throw py::value_error("internal: counts of nanoseconds need a precision");
    } else if (source == "gps" && !near) {
        need(2);
        // As the command line reads WEEK/SECONDS: a 32-bit week and the seconds as they are.
        outcome = run(job, count, [&](std::size_t i, timelib::Notations& n, notations::Refusal& why, std::string_view&) {
            int week;
            const double seconds = c[1].real(i);
            return int32Of(c[0].integer(i), week, kWeek, why) && finiteOf(seconds, kSeconds, why) &&
                   inRange(timelib::notationsFromGps(week, seconds, n), why);
        });
    } else if (source == "numbers") {
        // notation: "NAME PATTERN", e.g. "gal i/f".
        const std::size_t blank = notation.find(' ');
        const std::string name = notation.substr(0, blank), pattern = notation.substr(blank + 1);
        std::size_t columns = 0;
        for (const char k : pattern)
            columns += k == 'i' || k == 'f';
        need(columns);
        notations::ReadOptions options = readOptions(name, near, carry);
        withEpoch(options, job, epoch.has_value());
        options.prefixes = false;
        char text[32 * 8];
        outcome = run(job, count, [&](std::size_t i, timelib::Notations& n, notations::Refusal& why, std::string_view&) {
            char* end = patternText(text, text + sizeof text, pattern, c, i);
            return notations::readInput(options, text, end, n, why);
        });
    } else if (source == "now") {
        need(0);
        outcome = run(job, count, [&](std::size_t, timelib::Notations& n, notations::Refusal& why, std::string_view&) {
            return clockNow(n, why);
        });
    } else if (source == "text") {
        need(1);
        notations::ReadOptions options = readOptions(notation, near, carry);
        withEpoch(options, job, epoch.has_value());
        options.prefixes = options.from == notations::InputNotation::any; // as the command line reads
        Text t;
        outcome = run(job, count, [&](std::size_t i, timelib::Notations& n, notations::Refusal& why, std::string_view& input) {
            if (!inputOf(c[0], i, t, input)) return false; // why has no fault: too long
            if (input == "now") return clockNow(n, why);
            return notations::readInput(options, input.data(), input.data() + input.size(), n, why);
        });
    } else {
        throw py::value_error("internal: no such source");
    }
    return py::make_tuple(outcome.bad, outcome.reason, outcome.needed);
}

py::list fieldTable()
{
    timelib::Notations typical;
    timelib::notationsFromGps(2450, 286218.0, typical);
    notations::FieldFormatter formatter;
    py::list fields;
    for (std::size_t i = 0; i < notations::kAllFieldCount; ++i) {
        const notations::FieldInfo& f = notations::kFields[i];
        const char* kind = f.kind == FieldKind::integer ? "int"
                           : f.kind == FieldKind::fixed ? "fixed"
                           : f.kind == FieldKind::real  ? "real"
                                                        : "text";
        // Text fields: the length of their text at a typical instant, the width the Python half
        // starts from (a longer text makes it convert again with the width needed).
        std::size_t width = 0;
        if (f.kind == FieldKind::text) {
            char text[notations::kMaxFieldText];
            width = static_cast<std::size_t>(formatter.format(text, static_cast<FieldId>(i), {}, typical) - text);
        }
        fields.append(py::make_tuple(f.name, kind, f.description, width));
    }
    return fields;
}

// A --fields list read as the command line reads it: ("", "", field indices), or the fault
// ("unknown", "repeated" or "empty") and the name at fault.
py::tuple fieldList(const std::string& text)
{
    notations::FieldList list;
    std::string_view bad;
    const notations::FieldListFault fault = notations::parseFieldList(text, list, bad);
    py::list ids;
    for (std::size_t i = 0; i < list.count && fault == notations::FieldListFault::none; ++i)
        ids.append(static_cast<int>(list.ids[i]));
    const char* kind = fault == notations::FieldListFault::none      ? ""
                       : fault == notations::FieldListFault::unknown ? "unknown"
                       : fault == notations::FieldListFault::repeated ? "repeated"
                                                                : "empty";
    return py::make_tuple(kind, std::string(bad), ids);
}

} // namespace

PYBIND11_MODULE(_timeconv, m)
{
    m.attr("__version__") = TIMECONV_VERSION;
    m.doc() = "The compiled conversions of the timeconv package; use the functions of timeconv itself.";
    {
        std::unique_lock<std::shared_mutex> alone(gTableLock);
        loadTable(std::nullopt); // the published table, built in; a default table reports nothing
    }
    m.def("fields", &fieldTable, "The output fields: (name, kind, description, text width) in order.");
    m.attr("notation_names") = notations::kInputNotationNames;
    m.attr("max_input_length") = notations::kMaxInputLength;
    m.attr("default_field_count") = notations::kFieldCount; // the fields written when none are named
    m.def("field_list", &fieldList, "Reads a --fields list: (fault, name at fault, field indices).");
    m.def("convert", &convert, "Converts flat arrays into a structured array (see module.cpp).");
    m.def(
        "use_leap_table",
        [](std::optional<py::bytes> file) {
            std::optional<std::string> path;
            if (file) path = std::string(*file);
            py::list out;
            // Paths and texts as bytes: a table's bytes are any bytes, which the Python half decodes.
            for (const CollectedReport& r : useLeapTable(path)) {
                py::object where = r.path ? py::object(py::bytes(*r.path)) : py::object(py::none());
                out.append(py::make_tuple(r.severity, where, r.line, py::bytes(r.text)));
            }
            return out;
        },
        py::arg("path"), "Loads the table; returns its reports as (severity, path, line, text).");
    m.def("leap_table", &leapTableText, "The table in use, as --version names it.");
}
