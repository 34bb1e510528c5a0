// timeconv._timeconv: the compiled half of the Python package. It converts whole arrays of instants
// with the library and the notations layer's readers and field formatters (notations/), writing every field
// asked for straight into the records of a numpy structured array that the Python half allocates;
// the Python half turns arguments into flat arrays, builds the dtype and raises the errors.
//
// Threads: a conversion runs without the GIL, holding the leap table shared; a change of table
// holds it alone, and leaves it loaded and indexed so that conversions only read it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include "notations/field_text.h"
#include "notations/fields.h"
#include "notations/input_scan.h"
#include "notations/leap_summary.h"
#include "notations/notation_input.h"
#include "timelib/c_locale.h"
#include "timelib/exact_instant.h"
#include "timelib/instant.h"
#include "timelib/leap_source.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One text element where it lies, without a copy: code units of 1, 2 or 4 bytes (a str's own
// storage or numpy's UCS-4), or bytes taken as they are (numpy's 'S', a bytes object).
struct TextRef {
    const void* data = nullptr;
    std::size_t length = 0; // code units
    enum class Units : unsigned char { bytes, ucs1, ucs2, ucs4 } units = Units::bytes;
};

// The elements of an object array or of a list as the Python half passes them, read with the GIL
// held only.
struct ObjectSource {
    PyObject* list = nullptr;         // a list, or
    PyObject* const* array = nullptr; // a flat object array's pointers
    std::size_t count = 0;

    // Elements [begin, begin + n), as they are now.
    PyObject* const* at(std::size_t begin, std::size_t n) const
    {
        if (list == nullptr) return array + begin;
        if (static_cast<std::size_t>(Py_SIZE(list)) < begin + n)
            throw py::value_error("the list of texts changed size while it was converted");
        return reinterpret_cast<PyListObject*>(list)->ob_item + begin;
    }
};

// An element's text where the object keeps it: a str's code units of its kind (ASCII as bytes, its
// UTF-8), a bytes object's bytes; false when it is neither str nor bytes, or is a str not ready
// and ready is false. With the GIL held, by this thread or by one waiting for this one.
bool textOfObject(PyObject* o, TextRef& t, bool ready = true)
{
    if (o != nullptr && PyUnicode_Check(o)) {
#if PY_VERSION_HEX < 0x030C0000
        // A str of the old API's (from extensions only) is made ready first, by the GIL's holder.
        if (!PyUnicode_IS_READY(o) && !ready) return false;
        if (PyUnicode_READY(o) != 0) throw py::error_already_set();
#else
        (void)ready;
#endif
        t.data = PyUnicode_DATA(o);
        t.length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(o));
        const int kind = PyUnicode_KIND(o);
        t.units = PyUnicode_IS_ASCII(o)           ? TextRef::Units::bytes
                  : kind == PyUnicode_1BYTE_KIND ? TextRef::Units::ucs1
                  : kind == PyUnicode_2BYTE_KIND ? TextRef::Units::ucs2
                                                 : TextRef::Units::ucs4;
        return true;
    }
    if (o != nullptr && PyBytes_Check(o)) {
        t.data = PyBytes_AS_STRING(o);
        t.length = static_cast<std::size_t>(PyBytes_GET_SIZE(o));
        t.units = TextRef::Units::bytes;
        return true;
    }
    return false;
}

// The texts of a share of an object array's or list's elements, copied out of the objects while
// the GIL is held, for a conversion to read without it: no object is touched then, whatever other
// threads do to the array, the list or the objects, and none is written to (a reference taken to
// each, then given back, would write twice to every object, and to the same ones as another
// thread converting the same array). Each text is copied as it is stored, blanks and all, for the
// conversion to read as it reads a str's storage. With threads, the share is copied in as many
// pieces at once, by helpers that only read objects while the calling thread holds the GIL and
// waits for them: no other code runs meanwhile that could change an object. The buffers are kept
// from share to share.
class ObjectTexts {
public:
    // Room for shares of up to most elements of some 32 bytes, in threads pieces, taken at once:
    // the system fills new pages with zeros one at a time, and memory freed and asked for again at
    // one size is reused.
    // Made without the GIL. Copied by one thread, the pages are filled with zeros here, while other
    // threads go on, rather than by the copies, with the GIL; copied by several, by each as it copies
    // its piece, at the same time.
    ObjectTexts(std::size_t most, std::size_t threads)
        : pieces_(most / kLeastPiece > 1 ? std::min(threads, most / kLeastPiece) : 1),
          items_(pieces_.size() == 1 ? new Item[most]() : new Item[most])
    {
        for (Piece& piece : pieces_) {
            piece.grow(0, most / pieces_.size() + 1);
            if (pieces_.size() == 1) std::memset(piece.bytes.get(), 0, piece.capacity);
        }
    }

    // Copies the texts of objects [0, count), count at most the most made room for, while each is
    // str or bytes; false, and bad() the first that is neither, if one is not.
    bool take(PyObject* const* objects, std::size_t count)
    {
        const std::size_t n = std::min(pieces_.size(), count / kLeastPiece > 1 ? count / kLeastPiece : 1);
        std::vector<std::thread> helpers;
        std::size_t started = 1;
        try {
            for (; started < n; ++started)
                helpers.emplace_back(&ObjectTexts::copyPiece, this, objects, count, started, n, false);
        } catch (const std::system_error&) {
            // No more threads to be had: this one copies the rest.
        }
        for (std::size_t k = 0; k < n; ++k) {
            if (k == 0 || k >= started) copyPiece(objects, count, k, n, true);
        }
        for (std::thread& t : helpers)
            t.join();
        bad_ = -1;
        for (std::size_t k = 0; k < n && bad_ < 0; ++k) {
            if (pieces_[k].failure) std::rethrow_exception(pieces_[k].failure);
            bad_ = pieces_[k].bad;
            if (pieces_[k].unready) { // a str of the old API's, in a helper's piece: made ready here
                copyPiece(objects, count, k, n, true);
                bad_ = pieces_[k].bad;
            }
        }
        return bad_ < 0;
    }

    TextRef text(std::size_t i) const
    {
        const Item& item = items_[i];
        TextRef t;
        t.data = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(item.at));
        t.length = item.length;
        t.units = static_cast<TextRef::Units>(item.units);
        return t;
    }
    long long bad() const { return bad_; } // the first element neither str nor bytes, or -1

private:
    static constexpr std::size_t kLeastPiece = 16384; // elements: fewer are copied by fewer threads
    static constexpr std::size_t kAhead = 16;          // objects: each asked of memory so far ahead of its copy

    struct Item {
        std::uint64_t at;          // the text's first byte: an offset in its piece's bytes while copied
        std::uint64_t length : 62; // code units
        std::uint64_t units : 2;   // TextRef::Units
    };

    struct Piece {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0, used = 0;
        long long bad = -1;    // the first element of the piece neither str nor bytes
        bool unready = false;  // or the first a str not ready, met by a helper
        std::exception_ptr failure;

        // Room for at least need bytes, and some for the texts still to come.
        void grow(std::size_t need, std::size_t more)
        {
            const std::size_t size = std::max(need + 32 * more, 2 * capacity);
            std::unique_ptr<char[]> larger(new char[size]);
            if (used > 0) std::memcpy(larger.get(), bytes.get(), used);
            bytes = std::move(larger);
            capacity = size;
        }
    };

    // size bytes from from to to, most texts being short: in two copies of 16 or of 8 bytes that
    // overlap (no byte read or written outside either), without a call for them.
    static void copyShort(char* to, const char* from, std::size_t size)
    {
        if (size >= 16 && size <= 32) {
            char a[16], b[16];
            std::memcpy(a, from, 16);
            std::memcpy(b, from + size - 16, 16);
            std::memcpy(to, a, 16);
            std::memcpy(to + size - 16, b, 16);
        } else if (size >= 8 && size < 16) {
            std::uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + size - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + size - 8, &b, 8);
        } else if (size != 0) {
            std::memcpy(to, from, size);
        }
    }

    // Copies piece k of n of objects [0, count) into its bytes, then makes its items point there.
    // ready: on the GIL's holder, which may make a str ready.
    void copyPiece(PyObject* const* objects, std::size_t count, std::size_t k, std::size_t n, bool ready) noexcept
    {
        Piece& piece = pieces_[k];
        const std::size_t begin = count * k / n, end = count * (k + 1) / n;
        piece.used = 0;
        piece.bad = -1;
        piece.unready = false;
        piece.failure = nullptr;
        try {
            for (std::size_t i = begin; i < end; ++i) {
                if (i + kAhead < end) __builtin_prefetch(objects[i + kAhead]);
                TextRef t;
                if (!textOfObject(objects[i], t, ready)) {
                    piece.unready = !ready && PyUnicode_Check(objects[i]);
                    piece.bad = piece.unready ? -1 : static_cast<long long>(i);
                    return;
                }
                const std::size_t unit = t.units == TextRef::Units::ucs4   ? 4
                                         : t.units == TextRef::Units::ucs2 ? 2
                                                                           : 1;
                const std::size_t at = unit > 1 ? (piece.used + 3) & ~std::size_t{3} : piece.used; // wide units aligned
                const std::size_t size = t.length * unit;
                if (at + size > piece.capacity) piece.grow(at + size, end - i);
                copyShort(piece.bytes.get() + at, static_cast<const char*>(t.data), size);
                items_[i] = {at, t.length, static_cast<std::uint64_t>(t.units)};
                piece.used = at + size;
            }
            const auto base = reinterpret_cast<std::uintptr_t>(piece.bytes.get());
            for (std::size_t i = begin; i < end; ++i)
                items_[i].at += base;
        } catch (...) {
            piece.failure = std::current_exception();
        }
    }

    std::vector<Piece> pieces_;
    std::unique_ptr<Item[]> items_; // of the share
    long long bad_ = -1;
};

// A flat array argument as it comes from the Python half: int64, float64, fixed-width text ('U' or
// 'S'), each read where it lies, or an object array or list of str and bytes, whose texts are
// copied out a share at a time (ObjectTexts).
struct Column {
    const char* data = nullptr;
    std::size_t itemsize = 0;
    bool unicode = false;               // fixed-width text: UCS-4 ('U') rather than bytes ('S')
    ObjectSource source;                // an object array's or list's elements, or none
    const ObjectTexts* texts = nullptr; // the texts of the share of them taken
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
    TextRef text(std::size_t i) const
    {
        if (texts != nullptr) return texts->text(i);
        const char* item = data + i * itemsize;
        TextRef t;
        t.data = item;
        if (unicode) {
            t.length = paddedLength<4>(item, itemsize / 4);
            t.units = TextRef::Units::ucs4;
        } else {
            t.length = paddedLength<1>(item, itemsize);
        }
        return t;
    }

    // The units of a fixed-width item of units of Size bytes (1, or 4 for UCS-4) up to its last that
    // is not NUL: numpy pads a text with NULs, and a NUL before another unit is the text's own.
    // From the end, 16 bytes at a time where SSE2 has it.
    template <std::size_t Size>
    static std::size_t paddedLength(const char* item, std::size_t units)
    {
#if defined(__SSE2__)
        constexpr std::size_t kBlock = 16 / Size;
        for (; units >= kBlock; units -= kBlock) {
            const std::size_t text = textInBlock<Size>(item + Size * (units - kBlock));
            if (text != 0) return units - kBlock + text;
        }
#endif
        for (; units > 0; --units) {
            std::uint32_t unit = 0;
            std::memcpy(&unit, item + Size * (units - 1), Size);
            if (unit != 0) return units;
        }
        return 0;
    }

#if defined(__SSE2__)
    // The units of the 16 bytes at block up to the last that is not NUL, 0 when all are.
    template <std::size_t Size>
    static std::size_t textInBlock(const char* block)
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i zero = _mm_setzero_si128();
        const unsigned nul =
            static_cast<unsigned>(Size == 4 ? _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(units, zero)))
                                            : _mm_movemask_epi8(_mm_cmpeq_epi8(units, zero)));
        const unsigned text = ~nul & ((1u << (16 / Size)) - 1); // a bit for each unit not NUL
        return text == 0 ? 0 : 1 + static_cast<std::size_t>(31 - __builtin_clz(text)); // 31 - clz: the highest
    }
#endif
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

// Code points as UTF-8 into out, until more than kMaxText bytes are written.
template <class Unit>
std::size_t utf8Of(const Unit* units, std::size_t chars, char* out)
{
    std::size_t n = 0;
    for (std::size_t k = 0; k < chars && n < kMaxText + 1; ++k) {
        const std::uint32_t u = units[k];
        if (u < 0x80) {
            out[n++] = static_cast<char>(u);
        } else if (u < 0x800) {
            out[n++] = static_cast<char>(0xC0 | (u >> 6));
            out[n++] = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out[n++] = static_cast<char>(0xE0 | (u >> 12));
            out[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out[n++] = static_cast<char>(0xF0 | ((u >> 18) & 0x07));
            out[n++] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return n;
}

bool isBlankUnit(std::uint32_t u) { return u == ' ' || u == '\t'; }

// [b, e) of the units that unit(k) gives, the blanks around them dropped.
template <class Unit>
void dropBlanks(const Unit& unit, std::size_t& b, std::size_t& e)
{
    while (b != e && isBlankUnit(unit(b)))
        ++b;
    while (e != b && isBlankUnit(unit(e - 1)))
        --e;
}

// numpy's UCS-4 (which need not be aligned to 4 bytes: each unit read with memcpy) from b to e as
// UTF-8: ASCII, as most text is, narrowed in one pass; from the first other character on, UTF-8.
std::size_t ucs4Text(const char* p, std::size_t b, std::size_t e, char* out)
{
    const std::size_t take = e - b < kMaxText + 1 ? e - b : kMaxText + 1;
    std::uint32_t wider = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    // Eight units at a time, narrowed by saturating packs: exact while every unit is below 0x80,
    // which wider then tells.
    // The last eight of at least eight units overlap those before them, written again the same.
    if (take >= 8) {
        __m128i any = _mm_setzero_si128();
        const auto eight = [p, b, out, &any](std::size_t at) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * (b + at)));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * (b + at) + 16));
            any = _mm_or_si128(any, _mm_or_si128(low, high));
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), bytes);
        };
        for (; k + 8 <= take; k += 8)
            eight(k);
        if (k != take) eight(take - 8);
        any = _mm_or_si128(any, _mm_srli_si128(any, 8));
        any = _mm_or_si128(any, _mm_srli_si128(any, 4));
        wider = static_cast<std::uint32_t>(_mm_cvtsi128_si32(any));
        k = take;
    }
#endif
    for (; k < take; ++k) {
        std::uint32_t u;
        std::memcpy(&u, p + 4 * (b + k), 4);
        wider |= u;
        out[k] = static_cast<char>(u);
    }
    if (wider < 0x80) return take;
    std::uint32_t units[kMaxText + 1];
    std::memcpy(units, p + 4 * b, 4 * take);
    return utf8Of(units, take, out);
}

void textOf(const Column& c, std::size_t i, Text& t)
{
    const TextRef r = c.text(i);
    std::size_t b = 0, e = r.length, n = 0;
    switch (r.units) {
    case TextRef::Units::bytes: {
        const char* pb = static_cast<const char*>(r.data);
        const char* pe = pb + r.length;
        notations::inputOfText(pb, pe); // the blanks around dropped; the length judged below
        n = static_cast<std::size_t>(pe - pb) < kMaxText + 1 ? static_cast<std::size_t>(pe - pb) : kMaxText + 1;
        std::memcpy(t.bytes, pb, n);
        break;
    }
    case TextRef::Units::ucs1: {
        const auto* u = static_cast<const std::uint8_t*>(r.data);
        dropBlanks([u](std::size_t k) { return u[k]; }, b, e);
        n = utf8Of(u + b, e - b, t.bytes);
        break;
    }
    case TextRef::Units::ucs2: {
        const auto* u = static_cast<const std::uint16_t*>(r.data);
        dropBlanks([u](std::size_t k) { return u[k]; }, b, e);
        n = utf8Of(u + b, e - b, t.bytes);
        break;
    }
    case TextRef::Units::ucs4: {
        const char* p = static_cast<const char*>(r.data);
        dropBlanks(
            [p](std::size_t k) {
                std::uint32_t u;
                std::memcpy(&u, p + 4 * k, 4);
                return u;
            },
            b, e);
        n = ucs4Text(p, b, e, t.bytes);
        break;
    }
    }
    t.tooLong = n > kMaxText;
    t.size = t.tooLong ? kMaxText : n;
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
// GPS time, POSIX time and the time elapsed since the epoch as int64 counts of nanoseconds, then
// the UTC instant as numpy's datetime64[ns].
constexpr std::size_t kGpsTimeNs = notations::kAllFieldCount;
constexpr std::size_t kUnixNs = notations::kAllFieldCount + 1;
constexpr std::size_t kElapsedNs = notations::kAllFieldCount + 2;
constexpr std::size_t kDatetime64Field = notations::kAllFieldCount + 3;
// Why an element that converts has no such count.
constexpr const char* kBeyondNanoseconds = "has no 64-bit count of nanoseconds (1677-09-21 to 2262-04-11)";

struct Slot {
    FieldId field;
    std::size_t extra;  // kGpsTimeNs, kUnixNs or kElapsedNs for those fields, 0 otherwise
    std::size_t offset; // in the record
    std::size_t width;  // characters, for text
    FieldKind kind;
    bool datetime64;    // the module's own field, the UTC instant as numpy's datetime64[ns]
    // The member of timelib::Notations that an integer or fixed field is, as it is, or nullptr.
    std::int64_t timelib::Notations::*count = nullptr;
    double scale = 1;   // fixed: 10^places, the count's divisor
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
    char* out = nullptr;
    std::size_t itemsize = 0;
    long validOffset = -1;
    bool coerce = false;
    bool nanoseconds = false;        // a field of kGpsTimeNs, kUnixNs or kElapsedNs is asked for
    bool elapsedNanoseconds = false; // kElapsedNs is
    unsigned wanted = 0;             // the groups of timelib::Notations that the fields read
    bool allCounts = false;          // every slot has its count member: no datetime64, text or extra
    std::vector<Slot> integerCounts, fixedCounts; // then its slots apart, by kind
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

// Why an element has no datetime64[ns] (not a fault of its text, so not among the readers' reasons).
constexpr const char* kInsertedSecond =
    "is inside an inserted second, which datetime64 cannot name (errors=\"coerce\" gives NaT)";
constexpr const char* kBeyondDatetime64 =
    "lies beyond datetime64[ns], 1677-09-21 to 2262-04-11 (errors=\"coerce\" gives NaT)";

// The UTC instant in nanoseconds since 1970 as datetime64[ns] counts it (no inserted seconds), or
// why it has none: inside an inserted second, which it cannot name, and beyond its range.
const char* datetime64Of(const timelib::Notations& n, std::int64_t& ns)
{
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1000000;
    if (n.utc.secondMs >= 60000) return kInsertedSecond;
    if (n.unixMs > kLimit || n.unixMs < -kLimit) return kBeyondDatetime64;
    ns = n.unixMs * 1000000;
    return nullptr;
}

// The same of a result read at a precision: its POSIX count of nanoseconds, exact.
const char* datetime64Of(const timelib::ExactInstant& instant, std::int64_t& ns)
{
    if (instant.utcOfDay >= 86400 * timelib::powerOfTen(instant.precision)) return kInsertedSecond;
    return timelib::unixNanoseconds(instant, ns) ? nullptr : kBeyondDatetime64;
}

// Writes the fields of one conversion. One to a thread: the formatter keeps a text between records.
class RecordWriter {
public:
    RecordWriter(const Job& job, std::vector<std::size_t>& needed) : job_(job), needed_(needed)
    {
        formatter_.setEpoch(job.epochMs);
        formatter_.setEpoch(job.epochExact);
    }

    // The fields of one result; ns: its counts of nanoseconds, when asked for. Returns why the
    // record has no datetime64, when the conversion raises for it (coerced: NaT in it), or nullptr.
    const char* write(std::size_t i, const timelib::Notations& n, std::string_view input, const std::int64_t (&ns)[3])
    {
        if (job_.allCounts) return writeCounts(i, n);
        return record(i, ns, n, [&](const Slot& slot, std::size_t s, char* to) {
            if (slot.kind == FieldKind::text) {
                char text[notations::kMaxInputLength + notations::kMaxFieldText];
                const char* end = formatter_.format(text, slot.field, input, n);
                putText(to, slot.width, text, static_cast<std::size_t>(end - text), needed_[s],
                        slot.field == FieldId::input);
                return;
            }
            notations::FieldNumber v;
            if (!notations::fieldNumber(slot.field, n, v)) { // elapsed: from its text, as it counts from the epoch
                char text[notations::kMaxFieldText + 1];
                *formatter_.format(text, slot.field, {}, n) = '\0';
                const timelib::CLocaleScope c; // the point of the printed decimal, whatever the host's locale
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
    const char* write(std::size_t i, const timelib::ExactNotations& n, std::string_view input,
                      const std::int64_t (&ns)[3])
    {
        return record(i, ns, n.instant, [&](const Slot& slot, std::size_t s, char* to) {
            if (slot.field == FieldId::input) {
                putText(to, slot.width, input.data(), input.size(), needed_[s], true);
                return;
            }
            char text[notations::kMaxFieldText + 1];
            char* end = formatter_.formatExact(text, slot.field, n);
            if (slot.kind == FieldKind::text) {
                putText(to, slot.width, text, static_cast<std::size_t>(end - text), needed_[s]);
                return;
            }
            *end = '\0';
            const timelib::CLocaleScope c; // the point of the printed decimal, whatever the host's locale
            if (slot.kind == FieldKind::integer) {
                const std::int64_t v = std::strtoll(text, nullptr, 10);
                std::memcpy(to, &v, sizeof v);
            } else {
                const double d = slot.kind == FieldKind::real ? n.gpsMinusUtc : std::strtod(text, nullptr);
                std::memcpy(to, &d, sizeof d);
            }
        });
    }

    // An element refused: NaN, the least int64 (NaT) and empty texts (the input as given).
    void writeInvalid(std::size_t i, std::string_view input)
    {
        char* rec = job_.out + i * job_.itemsize;
        for (std::size_t s = 0; s < job_.slots.size(); ++s) {
            const Slot& slot = job_.slots[s];
            char* to = rec + slot.offset;
            if (slot.kind == FieldKind::text && !slot.datetime64 && slot.extra == 0) {
                const std::string_view shown = slot.field == FieldId::input ? input : std::string_view();
                putText(to, slot.width, shown.data(), shown.size(), needed_[s], true);
            } else if (slot.kind == FieldKind::integer || slot.datetime64 || slot.extra != 0) {
                const std::int64_t v = std::numeric_limits<std::int64_t>::min();
                std::memcpy(to, &v, sizeof v);
            } else {
                const double v = std::numeric_limits<double>::quiet_NaN();
                std::memcpy(to, &v, sizeof v);
            }
        }
        if (job_.validOffset >= 0) rec[job_.validOffset] = 0;
    }

    // Record i when every field is a count member of n: the integers as they are, the fixed ones
    // as fixed() gives them.
    const char* writeCounts(std::size_t i, const timelib::Notations& n)
    {
        writeCounts(job_.out + i * job_.itemsize, n, job_.integerCounts, job_.fixedCounts, job_.validOffset);
        return nullptr;
    }

    // The same into record rec, the slots of each kind given apart (the job's, or a copy of them in
    // an array, which a loop over records keeps at hand); valid: the offset of the valid flag or -1.
    template <class Integers, class Fixed>
    void writeCounts(char* rec, const timelib::Notations& n, const Integers& integers, const Fixed& fixedOnes,
                     long valid)
    {
        for (const Slot& slot : integers) {
            const std::int64_t count = n.*slot.count;
            std::memcpy(rec + slot.offset, &count, sizeof count);
        }
        for (const Slot& slot : fixedOnes) {
            const std::int64_t count = n.*slot.count;
            const double exact = static_cast<double>(count); // within 2^53 exactly when the count is
            const double d = exact > -0x1p53 && exact < 0x1p53 ? exact / slot.scale
                                                               : fixed(slot.field, n, numberOf(slot.field, count));
            std::memcpy(rec + slot.offset, &d, sizeof d);
        }
        if (valid >= 0) rec[valid] = 1;
    }

private:
    static notations::FieldNumber numberOf(FieldId field, std::int64_t count)
    {
        notations::FieldNumber v{};
        v.count = count;
        v.places = notations::fieldInfo(field).places;
        return v;
    }

    // Record i of the result of instant: the datetime64 and the counts of nanoseconds where asked
    // for, every other field by fill(slot, its index, where it goes), and the valid flag. Returns
    // why it has no datetime64 when that raises, or nullptr.
    template <class Instant, class Fill>
    const char* record(std::size_t i, const std::int64_t (&ns)[3], const Instant& instant, Fill fill)
    {
        char* rec = job_.out + i * job_.itemsize;
        for (std::size_t s = 0; s < job_.slots.size(); ++s) {
            const Slot& slot = job_.slots[s];
            char* to = rec + slot.offset;
            if (slot.datetime64) {
                std::int64_t count = std::numeric_limits<std::int64_t>::min(); // NaT
                const char* none = datetime64Of(instant, count);
                if (none != nullptr && !job_.coerce) return none;
                std::memcpy(to, &count, sizeof count);
            } else if (slot.extra != 0) {
                std::memcpy(to, &ns[slot.extra - kGpsTimeNs], sizeof ns[0]);
            } else {
                fill(slot, s, to);
            }
        }
        if (job_.validOffset >= 0) rec[job_.validOffset] = 1;
        return nullptr;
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

    const Job& job_;
    std::vector<std::size_t>& needed_; // per slot: the longest text seen
    notations::FieldFormatter formatter_;
};

struct Outcome {
    long long bad = -1; // the first refused element, when not coerced
    std::string reason;
    std::vector<std::size_t> needed;
};

// A share of the elements, converted by one thread.
struct Part {
    std::size_t begin = 0, end = 0;
    long long bad = -1; // its first refused element
    notations::Refusal why;
    std::vector<std::size_t> needed;
};

// A reader refuses with why.fault none for a reason of the module's own (why.expected), or, without
// one, an input too long.
std::string reasonOf(const notations::Refusal& why)
{
    if (why.fault != notations::Fault::none) {
        char reason[160];
        return notations::describe(why, reason, sizeof reason);
    }
    return why.expected != nullptr ? why.expected : notations::kTooLongReason;
}

// A reader may also have a quick form for the texts most elements are in, read.quick(item,
// notations) of element i's item read.quickItem(i) (the next one read.quickStep() bytes on): true
// when it read the element, false for every other, which the reader proper then reads, with its
// refusal. read.quickable() tells whether the quick form serves this conversion.
template <class Read, class = void>
struct HasQuick : std::false_type {};
template <class Read>
struct HasQuick<Read, std::void_t<decltype(&Read::quickable)>> : std::true_type {};

template <class Instant, class Read>
bool readQuickly(Read& read, std::size_t i, Instant& n)
{
    if constexpr (std::is_same_v<Instant, timelib::Notations> && HasQuick<Read>::value) {
        return read.quickable() && read.quick(read.quickItem(i), n);
    } else {
        return false;
    }
}

// Elements are converted in blocks of this many, an earlier part's refused element looked for
// between them.
constexpr std::size_t kElementBlock = 4096;

// Element i read by read(i, notations, why, input), which gives false and why for a refused
// element and sets input to the text of the input field, converted and written; false when it is
// refused and not coerced (part.bad, part.why and firstBad then tell). quickTried: read.quick has
// failed for it already. Written where it is used: as a call, it made the loop of every other
// conversion (GPS week and seconds to every field: 135 ns an instant) a fifth slower.
template <class Instant, class Read>
__attribute__((always_inline)) inline bool convertElement(const Job& job, Part& part, Read& read,
                                                          RecordWriter& writer, std::size_t i,
                                                          std::atomic<long long>& firstBad, bool quickTried)
{
    Instant n;
    if constexpr (std::is_same_v<Instant, timelib::Notations>) n.wanted = job.wanted;
    notations::Refusal why;
    std::string_view input;
    std::int64_t ns[3] = {};
    bool ok = (!quickTried && readQuickly(read, i, n)) || read(i, n, why, input);
    if (ok && job.nanoseconds && !nanosecondsOf(job, n, ns)) {
        ok = false;
        why.expected = kBeyondNanoseconds;
    }
    if (ok) {
        if constexpr (std::is_same_v<Instant, timelib::ExactInstant>) {
            timelib::ExactNotations exact;
            timelib::exactNotations(n, exact);
            why.expected = writer.write(i, exact, input, ns);
        } else {
            why.expected = writer.write(i, n, input, ns);
        }
        ok = why.expected == nullptr;
    } else if (job.coerce) {
        writer.writeInvalid(i, input);
        return true;
    }
    if (ok) return true;
    part.bad = static_cast<long long>(i);
    part.why = why;
    long long seen = firstBad.load();
    while (part.bad < seen && !firstBad.compare_exchange_weak(seen, part.bad)) {
    }
    return false;
}

// The same for an element whose quick read failed, kept out of the loop that tries it.
template <class Read>
__attribute__((noinline)) bool convertAfterQuick(const Job& job, Part& part, Read& read, RecordWriter& writer,
                                                 std::size_t i, std::atomic<long long>& firstBad)
{
    return convertElement<timelib::Notations>(job, part, read, writer, i, firstBad, true);
}

// Converts the elements of part, each by convertElement. Stops at the first refused element unless
// coerced, and once an earlier part has found one (firstBad), looked for at every block's start.
// Instant: timelib::Notations (to the millisecond) or timelib::ExactInstant (read at a precision).
template <class Instant, class Read>
void runPart(const Job& job, Part& part, Read read, std::atomic<long long>& firstBad)
{
    RecordWriter writer(job, part.needed);
    for (std::size_t i = part.begin; i < part.end;) {
        if (i % kElementBlock == 0 && firstBad.load(std::memory_order_relaxed) < static_cast<long long>(part.begin))
            return;
        for (const std::size_t stop = std::min(part.end, i - i % kElementBlock + kElementBlock); i < stop; ++i) {
            if (!convertElement<Instant>(job, part, read, writer, i, firstBad, false)) return;
        }
    }
}

// Slots of a job's all-counts records: Ints integers and Fixed fixed ones copied into arrays, for
// the loop to write each without a test of its kind or of their number; kAnyCount: the job's own.
constexpr std::size_t kAnyCount = ~std::size_t{0};

template <std::size_t Ints, std::size_t Fixed>
struct CountSlots {
    std::array<Slot, Ints> integers;
    std::array<Slot, Fixed> fixedOnes;
    explicit CountSlots(const Job& job)
    {
        std::copy_n(job.integerCounts.begin(), Ints, integers.begin());
        std::copy_n(job.fixedCounts.begin(), Fixed, fixedOnes.begin());
    }
};
template <>
struct CountSlots<kAnyCount, kAnyCount> {
    const std::vector<Slot>& integers;
    const std::vector<Slot>& fixedOnes;
    explicit CountSlots(const Job& job) : integers(job.integerCounts), fixedOnes(job.fixedCounts) {}
};

// runPart for a job whose every field is a count, with a reader whose quick form serves it: each
// element read quickly is written with no refusal made ready for it and no test of the job's
// kind; the others go the usual way.
template <std::size_t Ints, std::size_t Fixed, class Read>
void runCountsPart(const Job& job, Part& part, Read read, std::atomic<long long>& firstBad)
{
    RecordWriter writer(job, part.needed);
    const CountSlots<Ints, Fixed> slots(job);
    const std::size_t itemsize = job.itemsize, step = read.quickStep();
    const long valid = job.validOffset;
    char* rec = job.out + part.begin * itemsize;
    const char* item = read.quickItem(part.begin);
    timelib::Notations n;
    n.wanted = job.wanted;
    for (std::size_t i = part.begin; i < part.end;) {
        if (i % kElementBlock == 0 && firstBad.load(std::memory_order_relaxed) < static_cast<long long>(part.begin))
            return;
        for (const std::size_t stop = std::min(part.end, i - i % kElementBlock + kElementBlock); i < stop;
             ++i, rec += itemsize, item += step) {
            if (read.quick(item, n)) {
                writer.writeCounts(rec, n, slots.integers, slots.fixedOnes, valid);
            } else if (!convertAfterQuick(job, part, read, writer, i, firstBad)) {
                return;
            }
        }
    }
}

template <class Read>
using PartRunner = void (*)(const Job&, Part&, Read, std::atomic<long long>&);

// The loop that converts the parts of a job with read.
template <class Instant, class Read>
PartRunner<Read> partRunner(const Job& job, const Read& read)
{
    if constexpr (std::is_same_v<Instant, timelib::Notations> && HasQuick<Read>::value) {
        if (job.allCounts && read.quickable()) {
            // Up to two of each kind, as most lists of counts are, with a loop of their own.
            constexpr PartRunner<Read> kShapes[3][3] = {
                {nullptr, runCountsPart<0, 1, Read>, runCountsPart<0, 2, Read>},
                {runCountsPart<1, 0, Read>, runCountsPart<1, 1, Read>, runCountsPart<1, 2, Read>},
                {runCountsPart<2, 0, Read>, runCountsPart<2, 1, Read>, runCountsPart<2, 2, Read>},
            };
            const std::size_t ints = job.integerCounts.size(), fixed = job.fixedCounts.size();
            if (ints < 3 && fixed < 3 && ints + fixed > 0) return kShapes[ints][fixed];
            return runCountsPart<kAnyCount, kAnyCount, Read>;
        }
    }
    (void)job;
    (void)read;
    return runPart<Instant, Read>;
}

// Fewer elements than this a thread are converted by fewer threads: starting one costs more.
constexpr std::size_t kLeastPerThread = 16384;

// Converts elements 0 .. count-1 in threads parts (the calling one among them) of consecutive
// elements, each with its own copy of read; the results are those of one thread, the refused
// element reported the first of all.
template <class Instant = timelib::Notations, class Read>
Outcome run(const Job& job, std::size_t count, const Read& read, std::size_t threads)
{
    const std::size_t most = count / kLeastPerThread > 1 ? count / kLeastPerThread : 1;
    const std::size_t n = threads < 1 ? 1 : threads < most ? threads : most;
    std::vector<Part> parts(n);
    for (std::size_t k = 0; k < n; ++k) {
        parts[k].begin = count * k / n;
        parts[k].end = count * (k + 1) / n;
        parts[k].needed.assign(job.slots.size(), 0);
    }
    std::atomic<long long> firstBad{std::numeric_limits<long long>::max()};
    {
        py::gil_scoped_release unlocked;
        std::shared_lock<std::shared_mutex> shared(gTableLock);
        const PartRunner<Read> runPart = partRunner<Instant>(job, read);
        std::vector<std::thread> helpers;
        std::size_t started = 1;
        try {
            for (; started < n; ++started)
                helpers.emplace_back(runPart, std::cref(job), std::ref(parts[started]), read, std::ref(firstBad));
        } catch (const std::system_error&) {
            // No more threads to be had: the calling thread converts the rest.
        }
        runPart(job, parts[0], read, firstBad);
        for (std::size_t k = started; k < n; ++k)
            runPart(job, parts[k], read, firstBad);
        for (std::thread& t : helpers)
            t.join();
    }
    Outcome outcome;
    outcome.needed.assign(job.slots.size(), 0);
    for (const Part& p : parts) {
        if (outcome.bad < 0 && p.bad >= 0) {
            outcome.bad = p.bad;
            outcome.reason = reasonOf(p.why);
        }
        for (std::size_t s = 0; s < p.needed.size(); ++s)
            outcome.needed[s] = std::max(outcome.needed[s], p.needed[s]);
    }
    return outcome;
}

// The elements of a flat contiguous object array or a list.
ObjectSource objectSourceOf(const py::object& elements)
{
    ObjectSource source;
    if (PyList_Check(elements.ptr())) {
        source.list = elements.ptr();
        source.count = static_cast<std::size_t>(PyList_GET_SIZE(source.list));
        return source;
    }
    const py::buffer_info info = py::reinterpret_borrow<py::buffer>(elements).request();
    if (info.ndim != 1 || info.format != "O" || (info.shape[0] > 1 && info.strides[0] != info.itemsize))
        throw py::value_error("internal: a flat contiguous object array was expected");
    source.array = static_cast<PyObject* const*>(info.ptr);
    source.count = static_cast<std::size_t>(info.shape[0]);
    return source;
}

// A flat contiguous argument: an array, or a list (of texts).
Column columnOf(const py::object& argument)
{
    Column c;
    if (PyList_Check(argument.ptr())) {
        c.source = objectSourceOf(argument);
        return c;
    }
    const py::buffer_info info = py::reinterpret_borrow<py::buffer>(argument).request();
    if (info.format == "O") {
        c.source = objectSourceOf(argument);
        return c;
    }
    if (info.ndim != 1 || (info.shape[0] > 1 && info.strides[0] != info.itemsize))
        throw py::value_error("internal: a flat contiguous argument was expected");
    c.data = static_cast<const char*>(info.ptr);
    c.itemsize = static_cast<std::size_t>(info.itemsize);
    c.unicode = !info.format.empty() && info.format.back() == 'w';
    return c;
}

// text_objects(elements): for a flat contiguous object array or a list, (the longest text in
// characters, the first element that is neither str nor bytes or -1), with the GIL held, so that
// the Python half can size the input field and name the element of the wrong type. str and bytes
// may be mixed: each is read as its text.
py::tuple textObjects(const py::object& elements)
{
    const ObjectSource source = objectSourceOf(elements);
    PyObject* const* objects = source.at(0, source.count);
    std::size_t widest = 0;
    for (std::size_t i = 0; i < source.count; ++i) {
        TextRef t;
        if (!textOfObject(objects[i], t)) return py::make_tuple(widest, static_cast<long long>(i));
        widest = std::max(widest, t.length);
    }
    return py::make_tuple(widest, -1);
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

// A text read with options into a result to the millisecond, or exactly at options.precision.
bool readAs(const notations::ReadOptions& options, const char* begin, const char* end, timelib::Notations& n,
            notations::Refusal& why)
{
    return notations::readInput(options, begin, end, n, why);
}
bool readAs(const notations::ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& n,
            notations::Refusal& why)
{
    return notations::readInputExact(options, begin, end, n, why);
}

// The clock, as either kind of result.
bool nowAs(const notations::ReadOptions&, timelib::Notations& n, notations::Refusal& why) { return clockNow(n, why); }
bool nowAs(const notations::ReadOptions& options, timelib::ExactInstant& n, notations::Refusal& why)
{
    return clockNowExact(options.precision, n, why);
}

// The epoch of a job in the options of its readers, for met: (none: met: is refused).
void withEpoch(notations::ReadOptions& options, const Job& job, bool epoch)
{
    options.epoch = epoch;
    options.epochGpsMs = job.epochMs.gpsWeek * 604800000 + job.epochMs.gpsMs;
    options.epochGps = timelib::gpsAttoseconds(job.epochExact);
}

// The epoch= instant, read once as an input in any notation (or now) at the precision, into job.
void readEpoch(const std::string& text, const std::optional<std::string>& near, bool carry, int precision, Job& job)
{
    notations::ReadOptions options = readOptions("any", near, carry);
    options.precision = precision >= 0 ? precision : 0;
    const char* b = text.data();
    const char* e = b + text.size();
    notations::inputOfText(b, e); // the blanks around dropped, as an input's
    const std::string_view t(b, static_cast<std::size_t>(e - b));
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

// A numpy datetime64 count as the decimal POSIX seconds it stands for, written exactly in 64-bit
// integers: the count times multiplier is a number of units of 10^-digits s (multiplier without a
// factor 10 when digits > 0, so that the rest of a second times it fits: every unit numpy has
// but steps of 19 or more attoseconds and the like, refused as beyond the range here). NaT and counts
// far beyond the supported range are refused. Returns the end of the text.
constexpr const char* kNaT = "is NaT, which names no instant";

bool datetime64Text(std::int64_t count, std::uint64_t multiplier, int digits, char* text, char*& end,
                    notations::Refusal& why)
{
    if (count == std::numeric_limits<std::int64_t>::min()) {
        why.expected = kNaT;
        return false;
    }
    std::uint64_t scale = 1;
    for (int k = 0; k < digits; ++k)
        scale *= 10;
    const std::uint64_t magnitude = count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    // count * multiplier = (a * scale + b) * multiplier: whole seconds a * multiplier + b * multiplier / scale.
    const std::uint64_t a = magnitude / scale, b = magnitude % scale;
    constexpr std::uint64_t kMostSeconds = std::numeric_limits<std::int64_t>::max() / 4; // far beyond the range
    if (a > kMostSeconds / multiplier || multiplier > std::numeric_limits<std::uint64_t>::max() / scale)
        return refuse(why, notations::Fault::outOfRange);
    const std::uint64_t part = b * multiplier;
    const std::uint64_t whole = a * multiplier + part / scale;
    std::uint64_t rest = part % scale;
    char* p = text;
    if (count < 0) *p++ = '-';
    p = std::to_chars(p, p + 24, whole).ptr;
    if (digits > 0) {
        *p++ = '.';
        for (int k = digits - 1; k >= 0; --k) {
            p[k] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        p += digits;
    }
    end = p;
    return true;
}

// The parts of a conversion that each source shares: the records, the options, the threads.
struct Request {
    Job job;
    std::size_t count = 0;
    std::vector<Column> columns;
    std::optional<std::string> near;
    bool carry = false;
    std::size_t threads = 1;
    int precision = -1; // -1: to the millisecond; 0 to 9: read exactly, rounded to 10^-precision s
    bool epoch = false; // epoch= was given: met: counts from it

    void need(std::size_t n) const
    {
        if (columns.size() != n) throw py::value_error("internal: wrong number of arguments");
    }

    // The readers' options for the notation named, with the epoch and the precision.
    notations::ReadOptions options(const std::string& name, const std::optional<std::string>& weeksNear) const
    {
        notations::ReadOptions o = readOptions(name, weeksNear, carry);
        withEpoch(o, job, epoch);
        if (precision >= 0) o.precision = precision;
        return o;
    }
};

// Whether the job has the input among its fields.
bool asksInput(const Job& job)
{
    for (const Slot& slot : job.slots) {
        if (slot.field == FieldId::input && !slot.datetime64 && slot.extra == 0) return true;
    }
    return false;
}

// Converts with read(i, result, why, input), a generic lambda: to the millisecond, or exactly at
// the request's precision.
template <class Read>
Outcome runAt(const Request& r, const Read& read, std::size_t threads)
{
    if (r.precision >= 0) return run<timelib::ExactInstant>(r.job, r.count, read, threads);
    return run(r.job, r.count, read, threads);
}

// WEEK/SECONDS as the command line reads it: a 32-bit week and the seconds as they are.
Outcome convertGps(const Request& r)
{
    r.need(2);
    const std::vector<Column>& c = r.columns;
    return run(r.job, r.count, [&c](std::size_t i, timelib::Notations& n, notations::Refusal& why, std::string_view&) {
        int week;
        const double seconds = c[1].real(i);
        return int32Of(c[0].integer(i), week, kWeek, why) && finiteOf(seconds, kSeconds, why) &&
               inRange(timelib::notationsFromGps(week, seconds, n), why);
    }, r.threads);
}

// Numbers written as the notation's text, "NAME PATTERN" (e.g. "gal i/f"), and read by its reader.
Outcome convertNumbers(const Request& r, const std::string& notation)
{
    const std::size_t blank = notation.find(' ');
    const std::string name = notation.substr(0, blank), pattern = notation.substr(blank + 1);
    std::size_t columns = 0;
    for (const char k : pattern)
        columns += k == 'i' || k == 'f';
    r.need(columns);
    notations::ReadOptions options = r.options(name, r.near);
    options.prefixes = false;
    const std::vector<Column>& c = r.columns;
    return runAt(r,
                 [&c, &pattern, options, text = std::array<char, 32 * 8>()](
                     std::size_t i, auto& n, notations::Refusal& why, std::string_view&) mutable {
                     char* end = patternText(text.data(), text.data() + text.size(), pattern, c, i);
                     return readAs(options, text.data(), end, n, why);
                 },
                 r.threads);
}

// numpy datetime64 counts, "MULTIPLIER DIGITS" (see datetime64Text), read as the unix notation reads
// their exact decimal.
Outcome convertDatetime64(const Request& r, const std::string& notation)
{
    r.need(1);
    const std::size_t blank = notation.find(' ');
    std::uint64_t multiplier = std::stoull(notation.substr(0, blank));
    int digits = std::stoi(notation.substr(blank + 1));
    if (multiplier < 1 || digits < 0 || digits > 18) throw py::value_error("internal: no such unit");
    for (; digits > 0 && multiplier % 10 == 0; --digits)
        multiplier /= 10; // 10 ms: 1 cs
    notations::ReadOptions options = r.options("unix", std::nullopt);
    options.prefixes = false;
    const Column& c = r.columns[0];
    return runAt(r,
                 [&c, multiplier, digits, options, text = std::array<char, 64>()](
                     std::size_t i, auto& n, notations::Refusal& why, std::string_view&) mutable {
                     char* end = nullptr;
                     return datetime64Text(c.integer(i), multiplier, digits, text.data(), end, why) &&
                            readAs(options, text.data(), end, n, why);
                 },
                 r.threads);
}

// An object array's or list's texts converted a share at a time: copied out of the objects with
// the GIL (ObjectTexts), then converted by read without it (run). Between shares the GIL is free:
// Python threads that convert arrays of their own take turns at it for the short steps and
// convert at the same time, where one pass over all the elements with the GIL would keep the
// others waiting. The shares grow, so that a thread running Python code, which may keep the GIL up
// to its switch interval (5 ms) each time, delays few of them, up to a size whose step with the
// GIL takes about half a ms: larger ones keep the other threads waiting longer for their next
// share, and their copies, several MB a thread, no longer stay in the cache until converted. An
// element neither str nor bytes stops it (TypeError, before its share is converted).
constexpr std::size_t kFirstShare = std::size_t{1} << 15; // elements a thread
constexpr std::size_t kLastShare = std::size_t{1} << 17;

template <class Read>
Outcome convertShares(Request& r, Column& c, const Read& read)
{
    const std::size_t count = r.count;
    char* const out = r.job.out;
    Outcome outcome;
    outcome.needed.assign(r.job.slots.size(), 0);
    const std::size_t threads = std::max<std::size_t>(r.threads, 1);
    std::optional<ObjectTexts> made;
    {
        py::gil_scoped_release unlocked;
        made.emplace(std::min(count, kLastShare * threads), threads);
    }
    ObjectTexts& texts = *made;
    std::size_t share = kFirstShare * threads;
    for (std::size_t begin = 0; begin < count; begin += share, share = std::min(2 * share, kLastShare * threads)) {
        const std::size_t n = std::min(share, count - begin);
        if (!texts.take(c.source.at(begin, n), n))
            throw py::type_error("internal: element " + std::to_string(begin + static_cast<std::size_t>(texts.bad())) +
                                 " is neither str nor bytes");
        c.texts = &texts;
        r.count = n;
        r.job.out = out + begin * r.job.itemsize;
        const Outcome part = runAt(r, read, r.threads);
        for (std::size_t s = 0; s < part.needed.size(); ++s)
            outcome.needed[s] = std::max(outcome.needed[s], part.needed[s]);
        if (part.bad >= 0) {
            outcome.bad = static_cast<long long>(begin) + part.bad;
            outcome.reason = part.reason;
            break;
        }
    }
    r.count = count;
    r.job.out = out;
    return outcome;
}

// The reader of a text column's elements, as the notation of options reads them, blanks around
// them dropped, "now" the clock. One copy a thread: it keeps the text of the element it reads.
struct TextReader {
    const Column* column;
    notations::ReadOptions options;
    bool wide; // its quick form: numpy's str in the common form of UTC read straight from its units
    std::size_t units = column->itemsize / 4; // of an item, then
    std::size_t beforeLastFour = units - 4;   // when it has more
    Text t{};

    bool quickable() const { return wide && units >= 4; } // shorter items hold no text of that form
    // Element i's item, where quick reads it, and the bytes from one element's to the next.
    const char* quickItem(std::size_t i) const { return column->data + i * column->itemsize; }
    std::size_t quickStep() const { return column->itemsize; }
    bool quick(const char* item, timelib::Notations& n) const
    {
        return notations::readPlainUtc(options, {item, length(item)}, n);
    }
    // Column::paddedLength<4> of an item of at least four units, most texts ending in the last four.
    std::size_t length(const char* item) const
    {
#if defined(__SSE2__)
        const std::size_t text = Column::textInBlock<4>(item + 4 * beforeLastFour);
        return text != 0 ? beforeLastFour + text : Column::paddedLength<4>(item, beforeLastFour);
#else
        return Column::paddedLength<4>(item, units);
#endif
    }

    template <class Instant>
    bool operator()(std::size_t i, Instant& n, notations::Refusal& why, std::string_view& input)
    {
        if (!inputOf(*column, i, t, input)) return false; // why has no fault: too long
        if (input == "now") return nowAs(options, n, why);
        return readAs(options, t.bytes, t.bytes + t.size, n, why);
    }
};

// Text read as the notation named ("any": by its form), blanks around it dropped, "now" the clock.
Outcome convertText(Request& r, const std::string& notation)
{
    r.need(1);
    notations::ReadOptions options = r.options(notation, r.near);
    options.prefixes = options.from == notations::InputNotation::any; // as the command line reads
    Column& c = r.columns[0];
    // numpy's str read where it lies when the text of the input is not asked for: the common form
    // straight from its units, any other text the usual way.
    const TextReader read{&c, options, c.data != nullptr && c.unicode && !asksInput(r.job)};
    if (c.source.list != nullptr || c.source.array != nullptr) return convertShares(r, c, read);
    return runAt(r, read, r.threads);
}

// int64 counts of nanoseconds of GPS time or of POSIX time, exact as they are (at a precision).
Outcome convertNanoseconds(const Request& r, bool gps)
{
    r.need(1);
    if (r.precision < 0) throw py::value_error("internal: counts of nanoseconds need a precision");
    const Column& c = r.columns[0];
    const int precision = r.precision;
    return run<timelib::ExactInstant>(
        r.job, r.count,
        [&c, gps, precision](std::size_t i, timelib::ExactInstant& n, notations::Refusal& why, std::string_view&) {
            const timelib::Attoseconds a{static_cast<timelib::Int128>(c.integer(i)) * 1000000000, false};
            return inRange(gps ? timelib::exactFromGps(a, precision, n) : timelib::exactFromUnix(a, precision, n), why);
        },
        r.threads);
}

// The records of a conversion: out and the layout of its fields.
Job jobOf(const py::buffer_info& o, const std::vector<std::tuple<std::size_t, std::size_t, std::size_t>>& layout,
          long validOffset, bool coerce)
{
    Job job;
    job.out = static_cast<char*>(o.ptr);
    job.itemsize = static_cast<std::size_t>(o.itemsize);
    for (const auto& [field, offset, width] : layout) {
        if (field == kDatetime64Field) {
            job.slots.push_back({FieldId::input, 0, offset, 0, FieldKind::integer, true});
            job.wanted |= timelib::kUtcGroup; // an inserted second has none
            continue;
        }
        if (field > kElapsedNs) throw py::value_error("internal: no such field");
        const bool extra = field >= notations::kAllFieldCount;
        job.nanoseconds = job.nanoseconds || extra;
        job.elapsedNanoseconds = job.elapsedNanoseconds || field == kElapsedNs;
        job.slots.push_back({extra ? FieldId::gpsTime : static_cast<FieldId>(field), extra ? field : 0, offset, width,
                             extra ? FieldKind::integer : notations::kFields[field].kind, false});
        if (!extra) job.wanted |= notations::notationGroups(static_cast<FieldId>(field)); // the counts: GPS and POSIX
        Slot& slot = job.slots.back();
        if (!extra && (slot.kind == FieldKind::integer || slot.kind == FieldKind::fixed)) {
            slot.count = notations::countMember(slot.field);
            slot.scale = kPowersOfTen[notations::fieldInfo(slot.field).places];
        }
    }
    job.allCounts = !job.slots.empty();
    for (const Slot& slot : job.slots) job.allCounts = job.allCounts && slot.count != nullptr;
    for (const Slot& slot : job.slots) {
        if (job.allCounts) (slot.kind == FieldKind::integer ? job.integerCounts : job.fixedCounts).push_back(slot);
    }
    job.validOffset = validOffset;
    job.coerce = coerce;
    return job;
}

// The epoch= of a request, read into its job; elapsed refused without it.
void epochOf(Request& r, const std::optional<std::string>& epoch)
{
    for (const Slot& slot : r.job.slots) {
        const bool elapsed = slot.extra == kElapsedNs || (slot.extra == 0 && !slot.datetime64 && slot.field == FieldId::elapsed);
        if (!epoch && elapsed) throw py::value_error("elapsed needs epoch=, the instant it counts from");
    }
    r.epoch = epoch.has_value();
    if (epoch) readEpoch(*epoch, r.near, r.carry, r.precision, r.job);
}

// convert(source, notation, args, out, layout, valid_offset, coerce, near, carry, threads, precision, epoch)
//   source    "gps" (week, seconds), "numbers" (the columns written as notation says, "NAME
//             PATTERN": see patternText), "datetime64" (int64 counts, notation "MULTIPLIER
//             DIGITS": see datetime64Text), "gps_ns" and "unix_ns" (one int64 column of
//             nanoseconds; they need a precision), "now" (none) or "text" (strings, read as the
//             notation named, "any" by their form)
//   args      flat contiguous arrays of one length: int64, float64, 'U'/'S' text, objects (str
//             or bytes), or a list of str and bytes
//   out       a flat contiguous structured array of that length (any length for "now")
//   layout    (field index, byte offset, characters) of each field of a record; the indices from
//             the command line's last field on are gps_time_ns, unix_ns, elapsed_ns, then the
//             datetime64[ns] field (datetime64_field)
//   near      the --near date (YYYY-MM-DD or now) for weeks read modulo their broadcast width
//   carry     --carry: fields of a date or time of day beyond their range carry over
//   threads   how many threads share the elements (at least 1)
//   precision --precision: -1 to the millisecond; 0 to 9 every input read exactly, rounded once to
//             10^-precision s, the text fields written with that many decimals
//   epoch     --epoch: the instant elapsed and met: count from, any notation as text, or none
// Returns (first refused element or -1, its reason, the characters each text field needed).
py::tuple convert(const std::string& source, const std::string& notation, const std::vector<py::object>& args,
                  py::buffer out, const std::vector<std::tuple<std::size_t, std::size_t, std::size_t>>& layout,
                  long validOffset, bool coerce, const std::optional<std::string>& near, bool carry,
                  std::size_t threads, int precision, const std::optional<std::string>& epoch)
{
    if (precision > timelib::kMaxPrecision) throw py::value_error("internal: no such precision");
    Request r;
    const py::buffer_info o = out.request(true);
    r.job = jobOf(o, layout, validOffset, coerce);
    r.count = o.size > 0 ? static_cast<std::size_t>(o.size) : 0;
    for (const py::object& a : args)
        r.columns.push_back(columnOf(a));
    r.near = near;
    r.carry = carry;
    r.threads = threads;
    r.precision = precision < 0 ? -1 : precision;
    epochOf(r, epoch);

    Outcome outcome;
    if (source == "gps" && !near && r.precision < 0) {
        outcome = convertGps(r);
    } else if (source == "gps" && !near) {
        outcome = convertNumbers(r, "gps-week i/f"); // at a precision: the reader's exact half
    } else if (source == "numbers") {
        outcome = convertNumbers(r, notation);
    } else if (source == "datetime64") {
        outcome = convertDatetime64(r, notation);
    } else if (source == "gps_ns" || source == "unix_ns") {
        outcome = convertNanoseconds(r, source == "gps_ns");
    } else if (source == "now") {
        r.need(0);
        const notations::ReadOptions options = r.options("any", std::nullopt);
        outcome = runAt(r, [options](std::size_t, auto& n, notations::Refusal& why, std::string_view&) {
            return nowAs(options, n, why);
        }, 1);
    } else if (source == "text") {
        outcome = convertText(r, notation);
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
    m.def("text_objects", &textObjects, "An object array's or list's longest text and first element not text.");
    m.attr("datetime64_field") = kDatetime64Field;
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
