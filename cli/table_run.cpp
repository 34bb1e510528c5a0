// The table runs of --column: a source's rows through a bounded buffer, the header recognised and
// named, each row's column read and the row written again with its added cells.
#include "cli/table_run.h"

#include <cerrno>
#include <cstring>

#include "cli/converter_cli.h"
#include "cli/modern_cli.h"
#include "notations/decimal_text.h"
#include "timelib/platform.h" // read(2)

namespace cli {

using namespace notations;

namespace {

// A row up to kMaxRowLength, and room to read more after it.
constexpr std::size_t kReadRoom = 1 << 16;
constexpr std::size_t kRowBufferSize = kMaxRowLength + kReadRoom;
char gRows[kRowBufferSize];

constexpr std::size_t kOutSize = 1 << 16;
char gOut[kOutSize];
// Room that the added cells of a row may take: every field quoted, its quotes doubled, and a
// separator before each.
constexpr std::size_t kMaxAdded = kFieldCount * (2 * (kMaxInputLength + kMaxFieldText) + 4);
static_assert(kMaxAdded < kOutSize, "a row's added cells fit in the output buffer");

// The number of line feeds in [b, e).
long lineFeeds(const char* b, const char* e)
{
    long count = 0;
    while (b != e) {
        const char* nl = static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(e - b)));
        if (nl == nullptr) break;
        ++count;
        b = nl + 1;
    }
    return count;
}

bool sameText(const char* a, std::size_t length, std::string_view b)
{
    return length == b.size() && std::memcmp(a, b.data(), length) == 0;
}

bool isByteOrderMark(const char* b, const char* e) { return e - b >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0; }

// A dialect that only finds line feeds: for blank and comment lines, and for the first row before
// the table's dialect is known.
constexpr TableDialect kLines{' ', true, false};

} // namespace

bool parseColumns(const char* text, TableOptions& options)
{
    options.columnCount = 0;
    const char* p = text;
    for (;;) {
        const char* comma = p;
        while (*comma != '\0' && *comma != ',')
            ++comma;
        if (comma == p || options.columnCount == 2) return false;
        ColumnName& c = options.columns[options.columnCount++];
        c = ColumnName{};
        c.name = std::string_view(p, static_cast<std::size_t>(comma - p));
        bool digits = true;
        for (const char* d = p; d != comma; ++d)
            digits = digits && *d >= '0' && *d <= '9';
        if (digits) {
            for (const char* d = p; d != comma && c.number <= 1000000000; ++d)
                c.number = c.number * 10 + (*d - '0');
            if (c.number == 0 || c.number > 1000000000) return false;
        }
        if (*comma == '\0') break;
        p = comma + 1;
    }
    if (options.columnCount == 2) {
        const ColumnName& a = options.columns[0];
        const ColumnName& b = options.columns[1];
        if (a.number != 0 ? a.number == b.number : (b.number == 0 && a.name == b.name)) return false;
    }
    return true;
}

struct TableRun::Source {
    const char* path;
    char* begin;
    char* end;
    bool eof = false;
    long line = 1;             // the line that the next row starts on
    bool dialectKnown = false;
    bool firstSeen = false;    // the table's first row has been read
    bool passThrough = false;  // the named columns are missing: the rest goes out as it is
};

// The columns of one row: where their cells are, the instant they give or why not.
struct TableRun::Cells {
    const char* begin[2];
    const char* end[2];
    const char* afterFirst = nullptr; // the cell after the earlier of the columns
    long columns = 0;                 // the row's column count, when it is short
    char value[kMaxInputLength + 1];
    std::size_t length = 0;
    bool tooLong = false;
    timelib::Notations n;             // to the millisecond
    timelib::ExactNotations exact;    // or, with --precision, at it
    Refusal why;
};

TableRun::TableRun(const char* program, const ReadOptions& read, const FieldList& fields, const TableOptions& options)
    : program_(program), read_(read), fields_(fields), wanted_(fields.groups()), options_(options), out_(gOut)
{
}

bool TableRun::flush()
{
    const std::size_t n = static_cast<std::size_t>(out_ - gOut);
    if (n != 0 && !failed_ && std::fwrite(gOut, 1, n, stdout) != n) {
        failed_ = true;
        writeError_ = errno;
    }
    out_ = gOut;
    return !failed_;
}

char* TableRun::room(std::size_t length)
{
    if (static_cast<std::size_t>(gOut + kOutSize - out_) < length) flush();
    return out_;
}

void TableRun::put(const char* text, std::size_t length)
{
    if (length > kOutSize / 2) {
        flush();
        if (!failed_ && std::fwrite(text, 1, length, stdout) != length) {
            failed_ = true;
            writeError_ = errno;
        }
        return;
    }
    std::memcpy(room(length), text, length);
    out_ += length;
}

// One added cell at out_ (room made): as it is, or quoted where the table's quoting needs it.
void TableRun::cellText(const char* text, std::size_t length)
{
    bool special = false;
    if (dialect_.quotes) {
        for (std::size_t i = 0; i < length; ++i) {
            const char c = text[i];
            special |= c == dialect_.delimiter || c == '"' || c == '\r' || c == '\n';
        }
    }
    char* p = out_;
    if (!special) {
        std::memcpy(p, text, length);
        out_ = p + length;
        return;
    }
    *p++ = '"';
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '"') *p++ = '"';
        *p++ = text[i];
    }
    *p++ = '"';
    out_ = p;
}

void TableRun::message(const Source& s, const char* text, const char* value, std::size_t length, const char* reason)
{
    status_ = kRefused;
    char q[kQuotedInputSize] = "";
    if (value != nullptr) quotedInput(std::string_view(value, length), q);
    std::fprintf(stderr, "%s: %s%sline %ld: %s%s%s%s\n", program_, s.path != nullptr ? s.path : "",
                 s.path != nullptr ? ": " : "", s.line, text, q, value != nullptr ? " " : "", reason);
}

// "column gps: " or "columns week,seconds: " for a message, the names cut after 40 bytes.
namespace {
const char* columnLabel(const TableOptions& options, char (&text)[64], const char* after)
{
    char* p = text;
    const char* start = options.columns[0].name.data();
    std::size_t length = static_cast<std::size_t>(options.columns[options.columnCount - 1].name.data() +
                                                  options.columns[options.columnCount - 1].name.size() - start);
    if (length > 40) length = 40;
    const char* word = options.columnCount == 2 ? "columns " : "column ";
    std::memcpy(p, word, std::strlen(word));
    p += std::strlen(word);
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(start[i]);
        *p++ = c < 0x20 || c == 0x7f ? '?' : start[i]; // the message stays one line
    }
    std::memcpy(p, after, std::strlen(after) + 1);
    return text;
}
} // namespace

void TableRun::refuseRow(const Source& s, const Cells& cells, RowRead why)
{
    char label[64];
    if (why == RowRead::shortRow) {
        char text[128];
        char* p = text;
        std::memcpy(p, "has ", 4);
        p = decimal::integer(p + 4, cells.columns);
        const char* rest = cells.columns == 1 ? " column, too few for " : " columns, too few for ";
        std::memcpy(p, rest, std::strlen(rest) + 1);
        message(s, text, nullptr, 0, columnLabel(options_, label, ""));
        return;
    }
    char reason[128];
    const char* r = cells.tooLong ? kTooLongReason : cells.length == 0 ? "is empty" : describe(cells.why, reason, sizeof reason);
    message(s, columnLabel(options_, label, ": "), cells.value, cells.length, r);
}

// The column cells of a row, their value and the instant it gives.
TableRun::RowRead TableRun::readRow(const char* begin, const char* textEnd, Cells& cells) const
{
    const int count = options_.columnCount;
    const long want = count == 2 && index_[1] > index_[0] ? index_[1] : index_[0];
    const long first = count == 2 && index_[1] < index_[0] ? index_[1] : index_[0];
    CellWalk walk(dialect_, begin, textEnd);
    const char* cb = nullptr;
    const char* ce = nullptr;
    long i = 0;
    while (i < want && walk.next(cb, ce)) {
        ++i;
        for (int k = 0; k < count; ++k) {
            if (i == index_[k]) {
                cells.begin[k] = cb;
                cells.end[k] = ce;
            }
        }
        if (i == first + 1) cells.afterFirst = cb;
    }
    if (i < want) {
        cells.columns = i;
        return RowRead::shortRow;
    }
    // One column's value, or the week's and the seconds' joined by "/".
    std::size_t at = 0;
    cells.tooLong = false;
    for (int k = 0; k < count; ++k) {
        if (k != 0 && at < kMaxInputLength) cells.value[at++] = '/';
        std::size_t length = 0;
        const bool fits = cellValue(dialect_, cells.begin[k], cells.end[k], cells.value + at, kMaxInputLength - at, length);
        if (!fits) {
            cells.tooLong = true;
            cells.length = kMaxInputLength;
            return RowRead::refused;
        }
        at += length;
    }
    if (exact_) return readExact(cells, at);
    cells.length = at;
    cells.n.wanted = wanted_;
    return readInput(read_, cells.value, cells.value + at, cells.n, cells.why) ? RowRead::converted
                                                                               : RowRead::refused;
}

// The value of length bytes that readRow has put in cells, read as the batch reads an input with
// --precision: exactly, at the precision.
TableRun::RowRead TableRun::readExact(Cells& cells, std::size_t length) const
{
    cells.length = length;
    timelib::ExactInstant instant;
    if (!readInputExact(read_, cells.value, cells.value + length, instant, cells.why)) return RowRead::refused;
    timelib::exactNotations(instant, cells.exact);
    return RowRead::converted;
}

// The name of added field `field` in the header [begin, textEnd): its own, or with "_1", "_2"...
// after it when a column of the header (other than those it replaces) has that name already.
const char* TableRun::headerName(const char* begin, const char* textEnd, std::size_t field, char* name,
                                 std::size_t& length)
{
    const char* base = fieldInfo(fields_.ids[field]).name;
    const std::size_t baseLength = std::strlen(base);
    for (long suffix = 0;; ++suffix) {
        std::memcpy(name, base, baseLength);
        length = baseLength;
        if (suffix != 0) {
            name[length++] = '_';
            length = static_cast<std::size_t>(decimal::integer(name + length, suffix) - name);
        }
        bool clash = false;
        CellWalk walk(dialect_, begin, textEnd);
        const char* cb;
        const char* ce;
        for (long i = 1; !clash && walk.next(cb, ce); ++i) {
            if (options_.replace && (i == index_[0] || (options_.columnCount == 2 && i == index_[1]))) continue;
            char cell[kMaxFieldText];
            std::size_t cellLength = 0;
            clash = cellValue(dialect_, cb, ce, cell, sizeof cell, cellLength) && cellLength == length &&
                    std::memcmp(cell, name, length) == 0;
        }
        if (!clash) return name;
    }
}

// The text of field id of a row's instant at p, as the batch writes it in CSV, unquoted.
char* TableRun::fieldText(char* p, FieldId id, const Cells& cells)
{
    const std::string_view value(cells.value, cells.length);
    if (!exact_) return formatter_.format(p, id, value, cells.n);
    if (id != FieldId::input) return exactField_(p, id, cells.exact, formatter_);
    std::memcpy(p, value.data(), value.size());
    return p + value.size();
}

// The added cells of a row at out_: in the header their names, else the fields of cells' instant, or
// empty cells when cells is nullptr. Each after a separator, except the first in place of a column.
void TableRun::addedCells(const Cells* cells, bool header, const char* begin, const char* textEnd)
{
    room(kMaxAdded);
    const char separator = dialect_.blank ? ' ' : dialect_.delimiter;
    for (std::size_t i = 0; i < fields_.count; ++i) {
        if (i != 0 || !options_.replace) *out_++ = separator;
        char text[kMaxInputLength + kMaxFieldText];
        std::size_t length = 0;
        if (header) {
            headerName(begin, textEnd, i, text, length);
        } else if (cells != nullptr) {
            length = static_cast<std::size_t>(fieldText(text, fields_.ids[i], *cells) - text);
        } else if (dialect_.blank) {
            text[length++] = '-'; // no empty cell between blanks
        }
        cellText(text, length);
    }
}

// Writes a row with its added cells: after the later column, or in place of the column (of both
// columns: where the later was, the earlier and the separator after it left out).
void TableRun::writeRow(const char* begin, const char* textEnd, const char* next, const Cells& cells,
                        const Cells* converted, bool header)
{
    const int last = options_.columnCount == 2 && index_[1] > index_[0] ? 1 : 0;
    if (!options_.replace) {
        const char* at = cells.end[last];
        put(begin, static_cast<std::size_t>(at - begin));
        addedCells(converted, header, begin, textEnd);
        put(at, static_cast<std::size_t>(next - at));
        return;
    }
    if (options_.columnCount == 2) {
        const int first = 1 - last;
        put(begin, static_cast<std::size_t>(cells.begin[first] - begin));
        put(cells.afterFirst, static_cast<std::size_t>(cells.begin[last] - cells.afterFirst));
    } else {
        put(begin, static_cast<std::size_t>(cells.begin[0] - begin));
    }
    addedCells(converted, header, begin, textEnd);
    put(cells.end[last], static_cast<std::size_t>(next - cells.end[last]));
}

void TableRun::dataRow(Source& s, const char* begin, const char* textEnd, const char* next)
{
    Cells cells;
    const RowRead r = readRow(begin, textEnd, cells);
    if (r != RowRead::converted) refuseRow(s, cells, r);
    if (r == RowRead::shortRow || (r == RowRead::refused && options_.replace)) {
        put(begin, static_cast<std::size_t>(next - begin));
        return;
    }
    writeRow(begin, textEnd, next, cells, r == RowRead::converted ? &cells : nullptr, false);
}

void TableRun::headerRow(Source& s, const char* begin, const char* textEnd, const char* next)
{
    Cells cells;
    if (readRow(begin, textEnd, cells) == RowRead::shortRow) {
        refuseRow(s, cells, RowRead::shortRow);
        put(begin, static_cast<std::size_t>(next - begin));
        return;
    }
    writeRow(begin, textEnd, next, cells, nullptr, true);
}

// The numbers of the columns named in the header [begin, textEnd), each the first cell of its name;
// false, with the message written, when one is not there.
bool TableRun::findNamedColumns(Source& s, const char* begin, const char* textEnd)
{
    for (int k = 0; k < options_.columnCount; ++k) {
        if (index_[k] != 0) continue;
        CellWalk walk(dialect_, begin, textEnd);
        const char* cb;
        const char* ce;
        for (long i = 1; index_[k] == 0 && walk.next(cb, ce); ++i) {
            char cell[kMaxInputLength];
            std::size_t length = 0;
            if (cellValue(dialect_, cb, ce, cell, sizeof cell, length) && sameText(cell, length, options_.columns[k].name))
                index_[k] = i;
        }
        if (index_[k] == 0) {
            const std::string_view name = options_.columns[k].name;
            message(s, "no column ", name.data(), name.size(), "in the header; the table is written as it is");
            return false;
        }
    }
    return true;
}

// Whether every cell of the row [begin, textEnd) is a number.
bool TableRun::allNumbers(const char* begin, const char* textEnd) const
{
    CellWalk walk(dialect_, begin, textEnd);
    const char* cb;
    const char* ce;
    while (walk.next(cb, ce)) {
        char cell[kMaxInputLength];
        std::size_t length = 0;
        if (!cellValue(dialect_, cb, ce, cell, sizeof cell, length) || !isDecimalNumber(cell, cell + length))
            return false;
    }
    return true;
}

// The table's first row: its header (named, or written with its added names) or its first data
// row, as the options say or as it looks. True when it has been written.
bool TableRun::firstRow(Source& s, const char* begin, const char* textEnd, const char* next)
{
    s.firstSeen = true;
    const bool named = index_[0] == 0 || (options_.columnCount == 2 && index_[1] == 0);
    if (named && !findNamedColumns(s, begin, textEnd)) {
        s.passThrough = true;
        put(begin, static_cast<std::size_t>(next - begin));
        return true;
    }
    bool header = named || options_.header == TableOptions::Header::yes;
    if (!header && options_.header == TableOptions::Header::recognise) {
        // A header: its column does not convert, and not all its cells are numbers.
        Cells cells;
        const RowRead r = readRow(begin, textEnd, cells);
        header = r == RowRead::refused && !allNumbers(begin, textEnd);
    }
    if (header) headerRow(s, begin, textEnd, next);
    return header;
}

void TableRun::row(Source& s, const char* begin, const char* textEnd, const char* next)
{
    if (s.passThrough || isBlankOrComment(begin, textEnd)) {
        put(begin, static_cast<std::size_t>(next - begin));
        return;
    }
    if (!s.firstSeen && firstRow(s, begin, textEnd, next)) return;
    dataRow(s, begin, textEnd, next);
}

// Moves what is left of the buffer to its front and reads more after it. False, with the message
// written and the rest of the source written as it is, when the source cannot be read.
bool TableRun::refill(int fd, Source& s)
{
    if (s.begin != gRows) {
        char* to = gRows;
        for (const char* from = s.begin; from != s.end;)
            *to++ = *from++;
        s.end = to;
        s.begin = gRows;
    }
    for (;;) {
        const ssize_t got = ::read(fd, s.end, static_cast<std::size_t>(gRows + kRowBufferSize - s.end));
        if (got > 0) {
            s.end += got;
            return true;
        }
        if (got == 0) {
            s.eof = true;
            return true;
        }
        if (errno != EINTR) break;
    }
    status_ = kRefused;
    std::fprintf(stderr, "%s: %s: %s\n", program_, s.path != nullptr ? s.path : "standard input", std::strerror(errno));
    put(s.begin, static_cast<std::size_t>(s.end - s.begin));
    return false;
}

// A row that has outgrown the buffer: written as it is up to its end (found as dialect d finds
// it), with a message unless it is a blank or comment line. False when the source could not be read.
bool TableRun::tooLongRow(int fd, Source& s, const TableDialect& d, RowScan& scan)
{
    if (!isBlankOrComment(s.begin, s.end)) {
        char text[96] = "is longer than ";
        char* p = decimal::integer(text + std::strlen(text), static_cast<long>(kMaxRowLength));
        static_assert(kMaxRowLength == 1048576, "the documentation names the length");
        const char* rest = " bytes: written as it is, without its added cells";
        std::memcpy(p, rest, std::strlen(rest) + 1);
        message(s, text, nullptr, 0, "");
    }
    for (;;) {
        const char* e = findRowEnd(d, s.begin, s.end, s.eof, scan);
        const char* until = e == nullptr ? s.end : e == s.end ? e : e + 1;
        put(s.begin, static_cast<std::size_t>(until - s.begin));
        if (d.quotes) s.line += lineFeeds(s.begin, e == nullptr ? s.end : e);
        s.begin = const_cast<char*>(until);
        if (e != nullptr) {
            ++s.line;
            return true;
        }
        scan.scanned = 0;
        if (!refill(fd, s)) return false;
    }
}

// The end of the row at s.begin as dialect d finds it, more read as needed; nullptr when the row
// is longer than kMaxRowLength (scan then holds where the search stands). False, in ok, when the
// source could not be read.
const char* TableRun::rowEnd(int fd, Source& s, const TableDialect& d, RowScan& scan, bool& ok)
{
    ok = true;
    const char* e;
    while ((e = findRowEnd(d, s.begin, s.end, s.eof, scan)) == nullptr &&
           static_cast<std::size_t>(s.end - s.begin) <= kMaxRowLength) {
        if (!refill(fd, s)) {
            ok = false;
            return nullptr;
        }
    }
    return e != nullptr && static_cast<std::size_t>(e - s.begin) <= kMaxRowLength ? e : nullptr;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// What the line at s.begin is, as far as the bytes read tell: a blank or comment line, which goes
// out as it is whatever the quotes in it, or a row; `more` when more must be read to tell.
TableRun::LineKind TableRun::kindOfLine(const Source& s)
{
    const char* p = s.begin;
    while (p != s.end && isBlank(*p))
        ++p;
    const bool all = s.eof || static_cast<std::size_t>(s.end - s.begin) > kMaxRowLength;
    if (p == s.end) return all ? LineKind::plain : LineKind::more;
    if (*p == '#' || *p == '\n') return LineKind::plain;
    if (*p != '\r') return LineKind::row;
    if (p + 1 == s.end) return all ? LineKind::plain : LineKind::more;
    return p[1] == '\n' ? LineKind::plain : LineKind::row;
}

// A blank or comment line, written as it is. False when the source could not be read.
bool TableRun::plainLine(int fd, Source& s)
{
    RowScan scan;
    bool ok = true;
    const char* e = rowEnd(fd, s, kLines, scan, ok);
    if (!ok) return false;
    if (e == nullptr) return tooLongRow(fd, s, kLines, scan);
    const char* next = e == s.end ? e : e + 1;
    put(s.begin, static_cast<std::size_t>(next - s.begin));
    s.begin = const_cast<char*>(next);
    ++s.line;
    return true;
}

// The table's dialect told by its first row, when --delimiter has not. False when the source could
// not be read.
bool TableRun::recognise(int fd, Source& s)
{
    RowScan scan;
    bool ok = true;
    const char* e = rowEnd(fd, s, kLines, scan, ok);
    if (!ok) return false;
    dialect_ = recogniseDialect(s.begin, rowTextEnd(s.begin, e != nullptr ? e : s.end));
    s.dialectKnown = true;
    return true;
}

// The row at s.begin, converted and written, or written as it is. False when the source could not
// be read.
bool TableRun::nextRow(int fd, Source& s)
{
    RowScan scan;
    bool ok = true;
    const char* e = rowEnd(fd, s, dialect_, scan, ok);
    if (!ok) return false;
    if (e == nullptr) return tooLongRow(fd, s, dialect_, scan);
    const char* next = e == s.end ? e : e + 1;
    if (e == s.end && endsInQuotes(scan)) {
        message(s, "has a quoted cell without its closing quote: written as it is", nullptr, 0, "");
        put(s.begin, static_cast<std::size_t>(next - s.begin));
    } else {
        row(s, s.begin, rowTextEnd(s.begin, e), next);
    }
    s.line += 1 + (dialect_.quotes ? lineFeeds(s.begin, e) : 0);
    s.begin = const_cast<char*>(next);
    return true;
}

void TableRun::source(int fd, const char* path)
{
    Source s{path, gRows, gRows};
    dialect_ = options_.dialect;
    s.dialectKnown = options_.dialectGiven;
    for (int k = 0; k < 2; ++k)
        index_[k] = k < options_.columnCount ? options_.columns[k].number : 0;
    // A byte-order mark is no part of the first row.
    while (s.end - s.begin < 3 && !s.eof) {
        if (!refill(fd, s)) return;
    }
    if (isByteOrderMark(s.begin, s.end)) {
        put(s.begin, 3);
        s.begin += 3;
    }
    bool ok = true;
    while (ok && !failed_ && !(s.begin == s.end && s.eof)) {
        const LineKind kind = s.begin == s.end ? LineKind::more : kindOfLine(s);
        if (kind == LineKind::more) {
            ok = refill(fd, s);
        } else if (kind == LineKind::plain) {
            ok = plainLine(fd, s);
        } else {
            ok = (s.dialectKnown || recognise(fd, s)) && nextRow(fd, s);
        }
    }
}

} // namespace cli
