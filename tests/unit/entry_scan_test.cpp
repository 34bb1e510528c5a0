// The in-memory scan of a leap-table entry (timelib/entry_scan.h) on the forms of numbers where a
// scan goes wrong: each row is what glibc's fscanf gives for the fifth and seventh fields, and on
// glibc the row is also held to fscanf itself, so the same rows prove the same results on Windows.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "timelib/entry_scan.h"
#if defined(__GLIBC__)
#include "entry_scan_reference.h"
#endif

namespace {

struct Row {
    const char* date;  // the fifth field, in " a b c d DATE x VALUE\n"
    const char* value; // the seventh
    int stored;
    double expectedDate, expectedValue; // a NaN value: any NaN
    const char* rest;                   // the text after where the scan stopped
};

const double kInf = HUGE_VAL;
const double kNan = NAN;

// A number is the longest run that can begin one; the rest of its field is the next field.
const Row kRows[] = {
    {"2441317.5", "10", 2, 2441317.5, 10, "\n"},
    {"1e", "5", 2, 1, 5, "\n"},              // "1e" taken, read as 1
    {"1e5.5", "5", 1, 1e5, 0, "x 5\n"},      // ".5" is the sixth field, "x" no value
    {"0x", "5", 0, 0, 0, " x 5\n"},          // "0x" alone is no number
    {"-0x", "5", 0, 0, 0, " x 5\n"},
    {"0x.", "5", 2, 0, 5, "\n"},             // but "0x." reads as 0
    {"0x1p", "5", 2, 1, 5, "\n"},
    {"0X1P+", "5", 2, 1, 5, "\n"},
    {"0x1e+5", "5", 1, 30, 0, "x 5\n"},      // e is a hexadecimal digit: "+5" is the sixth field
    {"0xe5", "5", 2, 229, 5, "\n"},
    {"00x", "5", 1, 0, 0, "x 5\n"},
    {".", "5", 0, 0, 0, " x 5\n"},
    {".e5", "5", 0, 0, 0, "e5 x 5\n"},
    {"+", "5", 0, 0, 0, " x 5\n"},
    {"1.e5", "5", 2, 1e5, 5, "\n"},
    {"inf", "5", 2, kInf, 5, "\n"},
    {"iNfInItY", "5", 2, kInf, 5, "\n"},
    {"infx", "5", 1, kInf, 0, "x 5\n"},
    {"infinit", "5", 0, 0, 0, "x 5\n"},      // a mismatch inside "infinity" is taken with it
    {"-i", "5", 0, 0, 0, "x 5\n"},
    {"1", "nanx", 2, 1, kNan, "x\n"},        // "x" after "nan" is left for the next read
    {"1", "0x1.8p1.5", 2, 1, 3, ".5\n"},
};

TEST(EntryScan, NumbersAsScanfReadsThem)
{
    for (const Row& row : kRows) {
        const std::string text = std::string(" a b c d ") + row.date + " x " + row.value + "\n";
        SCOPED_TRACE(text);
        std::string buffer = text + '\0';
        const timelib::EntryScan scan = timelib::scanEntry(buffer.data(), static_cast<long>(text.size()), 0);
        EXPECT_EQ(scan.stored, row.stored);
        if (scan.stored >= 1) {
            EXPECT_EQ(scan.date, row.expectedDate);
        }
        if (scan.stored == 2 && std::isnan(row.expectedValue)) {
            EXPECT_TRUE(std::isnan(scan.value));
        } else if (scan.stored == 2) {
            EXPECT_EQ(scan.value, row.expectedValue);
        }
        EXPECT_EQ(text.substr(static_cast<std::size_t>(scan.stop)), row.rest);
        EXPECT_FALSE(scan.atEnd);
#if defined(__GLIBC__)
        testsupport::compareEntryScans(text, [](const char* what, const std::string& where) {
            ADD_FAILURE() << "fscanf: " << what << " " << where;
        });
#endif
    }
}

// The end of the text: an entry cut short meets it (stored fewer than two), so does a number that
// could go on; a table that ends with its last value's line feed does not.
TEST(EntryScan, TheEndOfTheText)
{
    const struct {
        const char* text;
        int stored;
        bool atEnd;
    } cases[] = {
        {" a b c d 2441317.5 x 10", 2, true},
        {" a b c d 2441317.5 x 10\n", 2, false},
        {" a b c d 2441317.5 x", 1, true},
        {" a b c d 2441317.5", 1, true},
        {" a b c d 1e", 1, true},
        {" a b c d -", 0, true},
        {" a b c d inf", 1, true},
        {" a b c", -1, true},
        {"\n \t\r\n", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string buffer = std::string(c.text) + '\0';
        const long length = static_cast<long>(buffer.size() - 1);
        const timelib::EntryScan scan = timelib::scanEntry(buffer.data(), length, 0);
        EXPECT_EQ(scan.stored, c.stored);
        EXPECT_EQ(scan.atEnd, c.atEnd);
#if defined(__GLIBC__)
        testsupport::compareEntryScans(c.text, [](const char* what, const std::string& where) {
            ADD_FAILURE() << "fscanf: " << what << " " << where;
        });
#endif
    }
}

} // namespace
