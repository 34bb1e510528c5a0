// The rows and cells of a table: the search for a row's end through quoted cells, the walk over its
// cells and a cell's value.
#include "cli/table_reader.h"

#include <cstring>

namespace cli {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Where a row's search stands: at the start of a cell, inside an unquoted one, inside quotes, or
// just after a quote inside quotes (the end of the quoted text, or the first of a doubled quote).
enum ScanState : unsigned char { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted };

} // namespace

bool tableDialectNamed(const char* name, TableDialect& out)
{
    out = TableDialect{};
    if (std::strcmp(name, "tab") == 0) {
        out.delimiter = '\t';
        out.quotes = false;
        return true;
    }
    if (std::strcmp(name, "blank") == 0) {
        out.delimiter = ' ';
        out.blank = true;
        out.quotes = false;
        return true;
    }
    if (name[0] == '\0' || name[1] != '\0' || name[0] == '"' || name[0] == '\n' || name[0] == '\r') return false;
    out.delimiter = name[0];
    if (out.delimiter == '\t') out.quotes = false;
    return true;
}

TableDialect recogniseDialect(const char* begin, const char* end)
{
    TableDialect d;
    if (std::memchr(begin, '\t', static_cast<std::size_t>(end - begin)) != nullptr) {
        tableDialectNamed("tab", d);
    } else if (std::memchr(begin, ',', static_cast<std::size_t>(end - begin)) == nullptr) {
        tableDialectNamed("blank", d);
    }
    return d;
}

const char* findRowEnd(const TableDialect& dialect, const char* begin, const char* end, bool eof, RowScan& scan)
{
    const char* p = begin + scan.scanned;
    const std::size_t left = static_cast<std::size_t>(end - p);
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', left));
    const char* stop = newline != nullptr ? newline : end;
    // Most rows hold no quote: then the line feed ends them.
    if (!dialect.quotes ||
        (scan.state <= kUnquoted && std::memchr(p, '"', static_cast<std::size_t>(stop - p)) == nullptr)) {
        if (newline != nullptr) return newline;
        if (p != end) scan.state = end[-1] == dialect.delimiter ? kCellStart : kUnquoted;
        scan.scanned = static_cast<std::size_t>(end - begin);
        return eof ? end : nullptr;
    }
    unsigned char state = scan.state;
    const char delimiter = dialect.delimiter;
    for (; p != end; ++p) {
        const char c = *p;
        switch (state) {
        case kCellStart:
        case kUnquoted:
        case kQuoteInQuoted:
            if (c == '"' && state != kUnquoted) {
                state = kQuoted;
            } else if (c == delimiter) {
                state = kCellStart;
            } else if (c == '\n') {
                return p;
            } else {
                state = kUnquoted; // text after a closing quote is taken as it is
            }
            break;
        case kQuoted:
            if (c == '"') state = kQuoteInQuoted;
            break;
        }
    }
    scan.state = state;
    scan.scanned = static_cast<std::size_t>(end - begin);
    return eof ? end : nullptr;
}

bool endsInQuotes(const RowScan& scan) { return scan.state == kQuoted; }

const char* rowTextEnd(const char* begin, const char* e) { return e != begin && e[-1] == '\r' ? e - 1 : e; }

bool isBlankOrComment(const char* begin, const char* end)
{
    while (begin != end && isBlank(*begin))
        ++begin;
    return begin == end || *begin == '#';
}

CellWalk::CellWalk(const TableDialect& dialect, const char* begin, const char* end)
    : dialect_(dialect), p_(begin), end_(end), done_(false)
{
    if (dialect_.blank) {
        while (p_ != end_ && isBlank(*p_))
            ++p_;
        done_ = p_ == end_;
    }
}

bool CellWalk::next(const char*& cellBegin, const char*& cellEnd)
{
    if (done_) return false;
    cellBegin = p_;
    const char* p = p_;
    if (dialect_.blank) {
        while (p != end_ && !isBlank(*p))
            ++p;
        cellEnd = p;
        while (p != end_ && isBlank(*p))
            ++p;
        p_ = p;
        done_ = p == end_;
        return true;
    }
    const char delimiter = dialect_.delimiter;
    if (dialect_.quotes && p != end_ && *p == '"') {
        // Through the quoted text: a quote ends it unless another follows.
        for (++p; p != end_; ++p) {
            if (*p == '"') {
                if (p + 1 != end_ && p[1] == '"') {
                    ++p;
                } else {
                    ++p;
                    break;
                }
            }
        }
    }
    while (p != end_ && *p != delimiter)
        ++p;
    cellEnd = p;
    if (p == end_) {
        done_ = true;
    } else {
        p_ = p + 1;
    }
    return true;
}

bool cellValue(const TableDialect& dialect, const char* begin, const char* end, char* out, std::size_t size,
               std::size_t& length)
{
    // The text in quotes, each doubled quote as one, then whatever follows the closing quote; the
    // blanks before the first other byte and after the last are dropped.
    length = 0;
    const char* p = begin;
    const bool quoted = dialect.quotes && p != end && *p == '"';
    if (quoted) ++p;
    bool inQuotes = quoted;
    std::size_t kept = 0; // the length up to the last byte that is not a blank
    for (; p != end; ++p) {
        const char c = *p;
        if (inQuotes && c == '"') {
            if (p + 1 != end && p[1] == '"') {
                ++p;
            } else {
                inQuotes = false;
                continue;
            }
        }
        if (isBlank(c) && length == 0) continue;
        if (length < size) out[length] = c;
        ++length;
        if (!isBlank(c)) kept = length;
    }
    length = kept;
    return length <= size;
}

bool isDecimalNumber(const char* p, const char* end)
{
    if (p != end && (*p == '+' || *p == '-')) ++p;
    bool digits = false;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
        digits = true;
    if (p != end && *p == '.') {
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p)
            digits = true;
    }
    if (digits && p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !(*p >= '0' && *p <= '9')) return false;
        while (p != end && *p >= '0' && *p <= '9')
            ++p;
    }
    return digits && p == end;
}

} // namespace cli
