// The scan of one entry of a leap-second table file in memory: the seven blank-separated fields
// "%s %s %s %s %lf %s %lf" as the C library's scanf reads them, the same on every platform.
#pragma once

namespace timelib {

// What one scan from an offset gave.
struct EntryScan {
    int stored;   // numbers stored: 2 for a whole entry; -1 when the text ended before the first
    double date;  // the fifth field, when stored >= 1
    double value; // the seventh field, when stored == 2
    long stop;    // offset where the scan stopped: after the last character it took
    bool atEnd;   // the scan tried to read past the end of the text
};

// Scans the seven fields from offset at of text (length bytes). Fields are runs of characters other
// than the six C blanks; a number is taken as scanf's %lf takes it: the longest run that can begin a
// decimal or hexadecimal number, "nan", "inf" or "infinity", stored when its start is a number and
// refused (the scan stops) when none of it is. text[length] must be writable: the number is ended
// there for the moment of its conversion.
EntryScan scanEntry(char* text, long length, long at);

// Offset after the line feed that ends the line of offset at, or length (atEnd) when none does.
long nextLine(const char* text, long length, long at, bool& atEnd);

// The C blanks: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace timelib
