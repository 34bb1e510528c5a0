// The table reader and the table runs of --column on arbitrary bytes, with the published table. The
// reader: the search for a row's end gives the same rows whether the bytes come at once or a few
// at a time; the rows tile the data, each ending at a line feed or at the end; the cells of a row
// lie in order inside it with exactly one separator between two of them (a run of blanks between
// blank-separated ones) and, in delimited rows, nothing before the first or after the last (a blank
// or comment line ends at its line feed, whatever quotes it holds); a
// quoted cell's value read again from its value quoted once more is the same. The run: its output
// has as many rows as its input, and each row of the output, with the added cell taken out again
// (after the column, or in its place), is the row of the input, byte for byte.
//
// Input layout: the first byte chooses the delimiter (low 3 bits: , tab blank ; :), the column
// (bits 3-4: 1 to 4), whether the added cells replace the column (bit 5), the field (bit 6: input
// instead of utc) and whether the first row may be a header (bit 7; else it is data); the rest is
// the table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "cli/table_reader.h"
#include "cli/table_run.h"
#include "fuzz_support.h"

using fuzzsupport::fail;

namespace {

struct Row {
    std::size_t begin, end; // end: the line feed, or the data's size
    bool unterminated;      // ends inside a quoted cell
};

std::vector<Row> rowsOf(const cli::TableDialect& d, const std::string& data, std::size_t step)
{
    std::vector<Row> rows;
    std::size_t begin = 0;
    while (begin < data.size()) {
        // A blank or comment line ends at its line feed, whatever quotes it holds.
        std::size_t first = begin;
        while (first < data.size() && (data[first] == ' ' || data[first] == '\t'))
            ++first;
        if (first == data.size() || data[first] == '#' || data[first] == '\n' ||
            (data[first] == '\r' && (first + 1 == data.size() || data[first + 1] == '\n'))) {
            const std::size_t end = std::min(data.find('\n', begin), data.size());
            rows.push_back({begin, end, false});
            begin = end + 1;
            continue;
        }
        cli::RowScan scan;
        std::size_t available = step == 0 ? data.size() : begin;
        const char* e = nullptr;
        for (;;) {
            if (step != 0) available = available + step < data.size() ? available + step : data.size();
            const bool eof = available == data.size();
            e = cli::findRowEnd(d, data.data() + begin, data.data() + available, eof, scan);
            if (e != nullptr) break;
            if (eof) fail("no row end at the end of the data");
        }
        const std::size_t end = static_cast<std::size_t>(e - data.data());
        if (end != data.size() && data[end] != '\n') fail("a row ends elsewhere than at a line feed");
        rows.push_back({begin, end, end == data.size() && cli::endsInQuotes(scan)});
        begin = end + 1;
    }
    return rows;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

struct Cell {
    std::size_t begin, end;
};

// The cells of the row [b, e) of text, checked for the layout described above.
std::vector<Cell> cellsOf(const cli::TableDialect& d, const std::string& text, std::size_t b, std::size_t e)
{
    std::vector<Cell> cells;
    cli::CellWalk walk(d, text.data() + b, text.data() + e);
    const char* cb;
    const char* ce;
    std::size_t last = b;
    while (walk.next(cb, ce)) {
        const Cell c{static_cast<std::size_t>(cb - text.data()), static_cast<std::size_t>(ce - text.data())};
        if (c.begin < last || c.end < c.begin || c.end > e) fail("a cell outside its row or out of order");
        const std::string_view gap(text.data() + last, c.begin - last);
        if (d.blank) {
            for (char g : gap)
                if (!isBlank(g)) fail("blank-separated cells apart by other than blanks");
            if (cells.size() != 0 && gap.empty()) fail("blank-separated cells with no blank between");
            for (std::size_t i = c.begin; i < c.end; ++i)
                if (isBlank(text[i])) fail("a blank inside a blank-separated cell");
        } else if (cells.size() == 0 ? !gap.empty() : gap != std::string_view(&d.delimiter, 1)) {
            fail("delimited cells apart by other than one delimiter");
        }
        cells.push_back(c);
        last = c.end;
    }
    for (std::size_t i = last; i < e; ++i)
        if (!(d.blank && isBlank(text[i]))) fail("bytes after the last cell");
    if (!d.blank && cells.empty()) fail("a delimited row without a cell");
    return cells;
}

// A cell's value, quoted once more and read again, is the same value.
void checkValue(const cli::TableDialect& d, const std::string& text, const Cell& c)
{
    char value[512], again[1100];
    std::size_t length = 0, length2 = 0;
    if (!cli::cellValue(d, text.data() + c.begin, text.data() + c.end, value, sizeof value, length)) return;
    if (length > c.end - c.begin) fail("a value longer than its cell");
    if (!d.quotes) return;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < length; ++i) {
        if (value[i] == '"') quoted += '"';
        quoted += value[i];
    }
    quoted += '"';
    if (!cli::cellValue(d, quoted.data(), quoted.data() + quoted.size(), again, sizeof again, length2) ||
        std::string_view(value, length) != std::string_view(again, length2))
        fail("a value quoted and read again differs");
}

std::string without(const std::string& text, std::size_t from, std::size_t to)
{
    return text.substr(0, from) + text.substr(to);
}

// The reader on the table: the same rows in pieces as at once, and well-formed cells.
void checkReader(const cli::TableDialect& d, const std::string& table)
{
    const std::vector<Row> rows = rowsOf(d, table, 0);
    for (std::size_t step : {1u, 7u}) {
        const std::vector<Row> again = rowsOf(d, table, step);
        if (again.size() != rows.size()) fail("rows differ when the bytes come in pieces");
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (again[i].end != rows[i].end || again[i].unterminated != rows[i].unterminated)
                fail("rows differ when the bytes come in pieces");
    }
    for (const Row& r : rows) {
        const char* textEnd = cli::rowTextEnd(table.data() + r.begin, table.data() + r.end);
        for (const Cell& c : cellsOf(d, table, r.begin, static_cast<std::size_t>(textEnd - table.data())))
            checkValue(d, table, c);
    }
}

// The standard output of a table run on the table, from a file.
std::string runOn(const std::string& table, const cli::TableOptions& options, notations::FieldId field)
{
    fuzzsupport::enterPrivateDir();
    fuzzsupport::writeFile("table", reinterpret_cast<const uint8_t*>(table.data()), table.size());
    notations::ReadOptions read;
    notations::FieldList fields;
    fields.ids[0] = field;
    fields.count = 1;
    std::string out, err;
    fuzzsupport::SwappedStreams streams(nullptr, 0);
    cli::TableRun run("timeconv", read, fields, options);
    const int fd = ::open("table", O_RDONLY);
    if (fd < 0) fail("cannot open the table");
    run.source(fd, "table");
    ::close(fd);
    if (!run.flush()) fail("the output to memory failed");
    streams.finish(out, err);
    return out;
}

// One row of the input and of the output: the same once the added cell is taken out again.
void checkRow(const cli::TableOptions& options, const Row& row, const std::string& a, const std::string& b)
{
    const cli::TableDialect& d = options.dialect;
    const long column = options.columns[0].number;
    const std::size_t aEnd = static_cast<std::size_t>(cli::rowTextEnd(a.data(), a.data() + a.size()) - a.data());
    const std::size_t bEnd = static_cast<std::size_t>(cli::rowTextEnd(b.data(), b.data() + b.size()) - b.data());
    const std::vector<Cell> ca = cellsOf(d, a, 0, aEnd), cb = cellsOf(d, b, 0, bEnd);
    if (a == b && (row.unterminated || cli::isBlankOrComment(a.data(), a.data() + aEnd) ||
                   ca.size() < static_cast<std::size_t>(column) || options.replace))
        return; // written as it is: no row, too short, or (replacing) not converted
    if (options.replace) {
        if (ca.size() != cb.size()) fail("a replaced column changed the count of cells", a + " | " + b);
        const Cell x = ca[column - 1], y = cb[column - 1];
        if (without(a, x.begin, x.end) != without(b, y.begin, y.end))
            fail("bytes changed around a replaced column", a + " | " + b);
        return;
    }
    if (cb.size() != ca.size() + 1) fail("a row without its one added cell", a + " | " + b);
    const Cell added = cb[column];
    const std::size_t from = d.blank ? cb[column - 1].end : added.begin - 1;
    if (without(b, from, added.end) != a) fail("bytes changed around the added cell", a + " | " + b);
}

// The byte-order mark kept, and as many rows out as in, each given back by taking out its added cell.
void checkRun(const cli::TableOptions& options, const std::string& table, const std::string& out)
{
    const cli::TableDialect& d = options.dialect;
    const std::size_t skip = table.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (out.compare(0, skip, table, 0, skip) != 0) fail("the byte-order mark is lost");
    const std::string inRows = table.substr(skip), outRows = out.substr(skip);
    const std::vector<Row> in = rowsOf(d, inRows, 0), got = rowsOf(d, outRows, 0);
    if (in.size() != got.size()) fail("the output has another number of rows", out);
    for (std::size_t i = 0; i < in.size(); ++i)
        checkRow(options, in[i], inRows.substr(in[i].begin, in[i].end - in[i].begin),
                 outRows.substr(got[i].begin, got[i].end - got[i].begin));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::usePublishedLeapTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char* const kDelimiters[] = {",", "tab", "blank", ";", ":"};
    cli::TableOptions options;
    if (!cli::tableDialectNamed(kDelimiters[(data[0] & 7) % 5], options.dialect)) fail("a delimiter refused");
    options.dialectGiven = true;
    const char columnText[2] = {static_cast<char>('1' + ((data[0] >> 3) & 3)), '\0'};
    if (!cli::parseColumns(columnText, options)) fail("--column refused");
    options.replace = (data[0] & 32) != 0;
    options.header = (data[0] & 128) != 0 ? cli::TableOptions::Header::recognise : cli::TableOptions::Header::no;
    const std::string table(reinterpret_cast<const char*>(data + 1), size - 1);
    checkReader(options.dialect, table);
    const std::string out =
        runOn(table, options, (data[0] & 64) != 0 ? notations::FieldId::input : notations::FieldId::utc);
    checkRun(options, table, out);
    return 0;
}
