// The reading of a table's rows and cells for --column: CSV as RFC 4180 writes it (quoted cells
// with delimiters, doubled quotes and line breaks inside), TSV, and columns separated by runs of
// blanks as receivers print them. Pure functions on the caller's bytes: no input or output, nothing
// kept between calls but what the caller holds, so a row may arrive in pieces.
#pragma once

#include <cstddef>

namespace cli {

struct TableDialect {
    char delimiter = ',';  // the byte between cells; unused when blank
    bool blank = false;    // cells separated by runs of blanks and tabs, with none before the first
    bool quotes = true;    // a cell that starts with '"' is quoted as RFC 4180 has it
};

// A dialect named by --delimiter: ",", "tab", "blank" or any one other byte but a quote or a line
// end (quoted as CSV is). False for any other text.
bool tableDialectNamed(const char* name, TableDialect& out);

// The dialect of a table recognised from its first row [begin, end): a tab makes it TSV, else a
// comma CSV, else blank-separated columns.
TableDialect recogniseDialect(const char* begin, const char* end);

// Where the search for a row's end stands between calls: how many bytes from the row's start have
// been looked at, and whether that point is inside a quoted cell.
struct RowScan {
    std::size_t scanned = 0;
    unsigned char state = 0;
};

// The line feed that ends the row starting at begin, searched in [begin, end): line feeds inside
// quoted cells are part of the row. When end comes first: end itself if eof (a last row without a
// line feed), else nullptr, and scan holds what was looked at, for the next call with the same
// begin and more bytes after them.
const char* findRowEnd(const TableDialect& dialect, const char* begin, const char* end, bool eof, RowScan& scan);

// Whether the row whose end findRowEnd has just given (the end of the data) ends inside a quoted
// cell: its closing quote is missing.
bool endsInQuotes(const RowScan& scan);

// The end of a row's text: e, the line feed or the end of the data, less a carriage return before it.
const char* rowTextEnd(const char* begin, const char* e);

// Whether a row [begin, end) (without its line end) is a blank line or a comment, whose first byte
// other than a blank or tab is '#'; such lines are no row of the table.
bool isBlankOrComment(const char* begin, const char* end);

// The cells of a row [begin, end) without its line end, one after another. A cell runs from its
// first byte to the byte before the next delimiter, its quotes included; in a blank-separated row
// the blanks before the first cell and after the last belong to no cell.
class CellWalk {
public:
    CellWalk(const TableDialect& dialect, const char* begin, const char* end);
    // The next cell, or false after the last.
    bool next(const char*& cellBegin, const char*& cellEnd);

private:
    TableDialect dialect_;
    const char* p_;
    const char* end_;
    bool done_;
};

// The value of a cell [begin, end): without the blanks and tabs around it, and, when the cell is
// quoted, without its quotes and with each doubled quote read as one. Written to out (size bytes);
// false when it does not fit, with length the value's full length.
bool cellValue(const TableDialect& dialect, const char* begin, const char* end, char* out, std::size_t size,
               std::size_t& length);

// Whether [begin, end) is a decimal number: an optional sign, digits with an optional fraction, an
// optional exponent.
bool isDecimalNumber(const char* begin, const char* end);

} // namespace cli
