// The conversion of a table's time column for --column: each row of a CSV, TSV or blank-separated
// source read through a bounded buffer, the instant of its column (or of a week and a seconds
// column) read as any input is, and the row written again with the chosen fields added after the
// column, or in its place, every other byte as it was.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "cli/table_reader.h"
#include "notations/fields.h"
#include "notations/notation_input.h"

namespace cli {

// A column as --column names it: a number from 1, or the name of a header cell.
struct ColumnName {
    long number = 0;          // 0: by name
    std::string_view name;    // the text as given
};

// The options of a table run, as the command line gives them.
struct TableOptions {
    ColumnName columns[2]; // the column, or the week's and the seconds' columns
    int columnCount = 0;   // 0: no table, the inputs are instants
    TableDialect dialect;
    bool dialectGiven = false;
    enum class Header : unsigned char { recognise, yes, no } header = Header::recognise;
    bool replace = false;
};

// The usage's lines for tables.
inline constexpr const char* kTableUsage =
    "Tables: with --column, each INPUT is a file (- standard input) holding a table,\n"
    "CSV, TSV or blank-separated columns, written again with the --fields (default:\n"
    "utc) added after the column; every other byte is kept as it was.\n"
    "  --column COL      the column of each row's instant: a number from 1 or a\n"
    "                    name in the header; W,S: the week's column and the\n"
    "                    seconds' (in timeconv with --from gps-week, gal or bds)\n"
    "  --replace         write the fields in place of the column(s)\n"
    "  --delimiter D     , or tab or blank (runs of blanks) or one other character;\n"
    "                    without it, a tab in the first row makes TSV, else a comma\n"
    "                    CSV, else blank-separated columns\n"
    "  --header, --no-header\n"
    "                    whether the first row names the columns; without either,\n"
    "                    it does when its column does not convert and its cells are\n"
    "                    not all numbers\n"
    "\n";

// Reads --column's value, "COL" or "W,S", into options; false for an empty or zero column or a
// column given twice.
bool parseColumns(const char* text, TableOptions& options);

// Rows longer than this, their line feed not counted, are written as they are, without their added
// cells, with a message.
inline constexpr std::size_t kMaxRowLength = 1 << 20;

class TableRun {
public:
    TableRun(const char* program, const notations::ReadOptions& read, const notations::FieldList& fields,
             const TableOptions& options);
    TableRun(const TableRun&) = delete;
    TableRun& operator=(const TableRun&) = delete;

    // The table read from fd to its end, written to standard output (path: the source as messages
    // name it; nullptr for standard input).
    void source(int fd, const char* path);

    // With --precision: each cell read by readInputExact at the read options' precision, and the
    // fields written at it; else to the millisecond. Before the first source.
    void readExactly()
    {
        exact_ = true;
        exactField_ = notations::FieldFormatter::exactWriter(read_.precision);
    }
    // The instant elapsed counts from (--epoch), as each kind of reading has it.
    void setEpoch(const timelib::Notations& epoch) { formatter_.setEpoch(epoch); }
    void setEpoch(const timelib::ExactInstant& epoch) { formatter_.setEpoch(epoch); }

    int status() const { return status_; }
    bool failed() const { return failed_; }
    int writeError() const { return writeError_; }
    // Writes what is pending; false once a write has failed.
    bool flush();

private:
    struct Source;
    struct Cells; // the cells of the columns read in one row
    enum class RowRead : unsigned char { converted, refused, shortRow };

    enum class LineKind : unsigned char { row, plain, more };

    bool refill(int fd, Source& s);
    LineKind kindOfLine(const Source& s);
    const char* rowEnd(int fd, Source& s, const TableDialect& d, RowScan& scan, bool& ok);
    bool plainLine(int fd, Source& s);
    bool recognise(int fd, Source& s);
    bool nextRow(int fd, Source& s);
    bool tooLongRow(int fd, Source& s, const TableDialect& d, RowScan& scan);
    void row(Source& s, const char* begin, const char* textEnd, const char* next);
    bool firstRow(Source& s, const char* begin, const char* textEnd, const char* next);
    bool findNamedColumns(Source& s, const char* begin, const char* textEnd);
    bool allNumbers(const char* begin, const char* textEnd) const;
    RowRead readRow(const char* begin, const char* textEnd, Cells& cells) const;
    RowRead readExact(Cells& cells, std::size_t length) const;
    char* fieldText(char* p, notations::FieldId id, const Cells& cells);
    void dataRow(Source& s, const char* begin, const char* textEnd, const char* next);
    void headerRow(Source& s, const char* begin, const char* textEnd, const char* next);
    void writeRow(const char* begin, const char* textEnd, const char* next, const Cells& cells, const Cells* converted,
                  bool header);
    void addedCells(const Cells* cells, bool header, const char* begin, const char* textEnd);
    const char* headerName(const char* begin, const char* textEnd, std::size_t field, char* name, std::size_t& length);
    void cellText(const char* text, std::size_t length);
    void refuseRow(const Source& s, const Cells& cells, RowRead why);
    void message(const Source& s, const char* text, const char* value, std::size_t length, const char* reason);
    void put(const char* text, std::size_t length);
    char* room(std::size_t length);

    const char* program_;
    notations::ReadOptions read_;
    notations::FieldList fields_;
    unsigned wanted_; // the groups of the instant's notations that fields_ read
    TableOptions options_;
    notations::FieldFormatter formatter_;
    bool exact_ = false;
    notations::FieldFormatter::ExactWriter exactField_ = nullptr; // at read_.precision
    TableDialect dialect_;
    long index_[2] = {0, 0}; // the columns of this table, from 1
    char* out_;
    int status_ = 0;
    bool failed_ = false;
    int writeError_ = 0;
};

} // namespace cli
