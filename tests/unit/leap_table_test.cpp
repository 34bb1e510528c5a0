// The leap-second table: how entries override the built-in value, the "leapsec.dat" reader and the
// once-per-run load inside ttMinusUtc.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "expected_texts.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"
#include "unit_support.h"

namespace {

using timelib::LeapTable;
using Entries = std::vector<std::pair<double, double>>;

// Checks the leap-second table at three levels: the look-up on tables filled by hand, ttMinusUtc
// with the process-wide table behind it, and the reader on files in a scratch directory. tableOf
// builds a table without a file. In the middle level, entryCount and loadTried decide whether the
// next ttMinusUtc call loads a file, so they must be set before that call. For the reader,
// readTable gathers entries, printed text and reports into one ReadResult, which the file cases
// compare part by part.
LeapTable tableOf(const Entries& entries)
{
    LeapTable t{};
    for (const auto& [jd, value] : entries) {
        // The two arrays run in parallel, and callers pass at most kLeapTableCapacity entries.
        t.entryJd[t.entryCount] = jd;
        t.taiMinusUtc[t.entryCount] = value;
        ++t.entryCount;
    }
    // Marks the load as done; otherwise ttMinusUtc would look for a file and not use these entries
    // as they stand.
    t.loadTried = 1;
    return t;
}

constexpr double kBuiltIn = -123.25; // stands for the built-in value; no table gives it

TEST(ApplyLeapTable, WhichEntryWins)
{
    struct Case {
        Entries entries;
        double jd;
        double expected;
        const char* what;
    };
    // With two entries or more, the last one in file order whose date is not after jd wins. For 32
    // s at 2451179.5 followed by 10 s at 2441317.5, both qualify at 2451179.5, so the answer is
    // 10, not the value of the later date.
    const Case cases[] = {
        {{}, 2451179.5, kBuiltIn, "no entries"},
        {{{2441317.5, 99}}, 2451179.5, kBuiltIn, "a single entry is ignored"},
        {{{2441317.5, 10}, {2451179.5, 32}}, 2450630.5, 10, "latest entry not after jd"},
        {{{2441317.5, 10}, {2451179.5, 32}}, 2451179.5, 32, "an entry applies from its date exactly"},
        {{{2441317.5, 10}, {2451179.5, 32}}, std::nextafter(2451179.5, 0.0), 10, "not before its date"},
        {{{2441317.5, 10}, {2451179.5, 32}}, 2437300.5, kBuiltIn, "before every entry: built-in value"},
        {{{2441317.5, 10}, {2451179.5, 32}}, std::nextafter(2441317.5, 0.0), kBuiltIn, "just before the first"},
        {{{2451179.5, 32}, {2441317.5, 10}}, 2451179.5, 10, "last matching in file order wins"},
        {{{2451179.5, 32}, {2441317.5, 10}}, 2450630.5, 10, "unsorted table"},
        {{{2441317.5, 10}, {2441317.5, 11}}, 2441317.5, 11, "duplicate dates: the later line"},
        {{{2441317.5, 10}, {2451179.5, 32}}, 1e9, 32, "far future"},
        {{{2441317.5, 10.5}, {2451179.5, -3.25}}, 2451200.5, -3.25, "the value is taken unchanged"},
    };
    for (const Case& c : cases) {
        const LeapTable t = tableOf(c.entries);
        // Exact equality is right here: the value is handed on, not computed.
        EXPECT_EQ(timelib::applyLeapTable(t, c.jd, kBuiltIn), c.expected) << c.what;
    }
}

TEST(ApplyLeapTable, VisitsExactlyTheEntriesHeld)
{
    Entries full;
    for (int i = 0; i < timelib::kLeapTableCapacity; ++i)
        full.push_back({2441317.5 + i, 10.0 + i});
    full.back() = {0.0, 77.0}; // the last of 100 entries, dated before all others
    LeapTable t = tableOf(full);
    // The other 99 entries qualify at this date too, so a scan that stopped one short, or one that
    // chose the latest date, would give slot 98's value, 108.
    EXPECT_EQ(timelib::applyLeapTable(t, 2451179.5, kBuiltIn), 77.0);

    // Slots beyond entryCount are not entries.
    t = tableOf({{2441317.5, 10}, {2451179.5, 32}});
    // Dated 0, this slot would match the date sought, so a scan running one slot too far would
    // return 55.
    t.entryJd[2] = 0.0;
    t.taiMinusUtc[2] = 55.0;
    EXPECT_EQ(timelib::applyLeapTable(t, 2451179.5, kBuiltIn), 32.0);
}

// ttMinusUtc adds 32.184 s to what the table gives, at every call.
class LeapHook : public unit::LeapStateTest {};

TEST_F(LeapHook, HeldEntriesReplaceTheBuiltInValue)
{
    // tableOf sets loadTried, so the calls below use these entries and read no file.
    timelib::leapTable() = tableOf({{2441317.5, 10}, {2451179.5, 32}});
    const timelib::TimeConverter conv;
    // 10 + 32.184, although the built-in history has 31 s from this very date.
    EXPECT_NEAR(conv.ttMinusUtc(2450630.5), 42.184, 1e-12);
    EXPECT_NEAR(conv.ttMinusUtc(2451179.5), 64.184, 1e-12);
    // The 1961 row of the built-in history starts here with 1.422818 s, and 1.422818 + 32.184 =
    // 33.606818.
    EXPECT_NEAR(conv.ttMinusUtc(2437300.5), 33.606818, 1e-9); // before both: built-in

    timelib::UtcTime u;
    u.set(1998, 1, 1, 0, 0, 0.0); // built-in TAI-UTC 31 s, the table says 10 s
    timelib::GpsTime g;
    conv.utcToGps(u, g);
    EXPECT_EQ(g.week, 938);
    // 1998-01-01 is 6570 days after the GPS epoch, which is 938 weeks and 4 days, or 345600 s.
    // GPS-UTC is TT-UTC less 51.184, here 42.184 - 51.184 = -9 s; the built-in 31 s would give +12
    // s.
    EXPECT_NEAR(g.seconds, 345600 - 9, 1e-4);
}

TEST_F(LeapHook, FirstCallLoadsTheFileOnceAndUsesIt)
{
    unit::ScratchDir dir;
    // Published layout; the 1968 line's drift term is not applied.
    dir.write("leapsec.dat", " 1968 FEB  1 =JD 2439887.5  TAI-UTC=   4.2131700 S + (MJD - 39126.) X 0.002592 S\n"
                             " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\n");
    timelib::LeapTable& table = timelib::leapTable();
    // No entries and no load tried: the next ttMinusUtc call has to read the file.
    table.entryCount = 0;
    table.loadTried = 0;
    const timelib::TimeConverter conv;
    double first = 0, second = 0;
    const std::string out = unit::captureStdout([&] {
        first = conv.ttMinusUtc(2440587.5); // 1970-01-01
        // Replaces the file between the two calls; reading it again would make the second result
        // 532.184.
        dir.write("leapsec.dat", "a b c d 2400000.5 f 500\na b c d 2400001.5 f 500\n");
        second = conv.ttMinusUtc(2451179.5);
    });
    EXPECT_EQ(out, "");
    // The drift term would add (40587 - 39126) x 0.002592, about 3.787 s, far outside the
    // tolerance.
    EXPECT_NEAR(first, 32.184 + 4.21317, 1e-12);
    // The file's last entry gives 10 s at this date, where the built-in history would give 32 s
    // and so 64.184.
    EXPECT_NEAR(second, 42.184, 1e-12); // the rewritten file is not read again
    EXPECT_EQ(table.loadTried, 1);
    EXPECT_EQ(table.entryCount, 2);
}

TEST_F(LeapHook, MissingFileIsReportedOnceAndTheBuiltInHistoryServes)
{
    unit::ScratchDir dir;
    timelib::LeapTable& table = timelib::leapTable();
    table.entryCount = 0;
    table.loadTried = 0;
    const timelib::TimeConverter conv;
    double a = 0, b = 0, c = 0;
    const std::string out = unit::captureStdout([&] {
        a = conv.ttMinusUtc(2451179.5);
        b = conv.ttMinusUtc(std::nextafter(2451179.5, 0.0));
        c = conv.ttMinusUtc(2437300.5);
    });
    // Three calls, one notice: the text must match in full, so a repeated notice would fail here.
    EXPECT_EQ(out, testsupport::kMissingTableNotice);
    EXPECT_NEAR(a, 64.184, 1e-12);
    // The last double before the 1999 step still has 31 s.
    EXPECT_NEAR(b, 63.184, 1e-12);
    EXPECT_NEAR(c, 33.606818, 1e-9);
    // A failed search counts as a try as well, which is what keeps later calls from searching and
    // printing again.
    EXPECT_EQ(table.loadTried, 1);
    EXPECT_EQ(table.entryCount, 0);
}

TEST_F(LeapHook, NoLoadOnceTried)
{
    unit::ScratchDir dir;
    // A valid file with a value that cannot be missed: if it were read, the result would be
    // 532.184 and not 64.184.
    dir.write("leapsec.dat", "a b c d 2400000.5 f 500\na b c d 2400001.5 f 500\n");
    // Leaves the table marked as tried and without entries, so the file just written must stay
    // unread.
    unit::useBuiltInHistory();
    double t = 0;
    const std::string out = unit::captureStdout([&] { t = timelib::TimeConverter().ttMinusUtc(2451179.5); });
    EXPECT_EQ(out, "");
    EXPECT_NEAR(t, 64.184, 1e-12);
    EXPECT_EQ(timelib::leapTable().entryCount, 0);
}

// --- The reader -------------------------------------------------------------------------------

struct ReadResult {
    // No case expects -1, so a reader that never ran cannot pass for one that found an empty
    // table.
    int count = -1;
    Entries entries;
    std::string out;
    std::string reports; // "W<number of warnings>" then "E<line>" for each error, blank-separated
    std::vector<std::string> texts;
    bool spill = false; // something written beyond the 100 slots
};

void record(const timelib::LeapReport& report, void* context)
{
    auto& r = *static_cast<ReadResult*>(context);
    r.texts.push_back(std::to_string(report.line) + ": " + report.text);
    // Only errors are listed here, in the order they arrive, which need not be line order;
    // readTable puts the number of warnings in front afterwards.
    if (report.severity == timelib::LeapSeverity::error)
        r.reports += (r.reports.empty() ? "E" : " E") + std::to_string(report.line);
}

// Runs loadLeapTable in the current directory with arrays that have guard slots after the 100.
ReadResult readTable()
{
    constexpr int kGuard = 8;
    // Lies outside the -1000 to 1000 s that the reader accepts, so no accepted offset can be taken
    // for an untouched slot.
    constexpr double kUnset = -7777.5;
    double jd[timelib::kLeapTableCapacity + kGuard], value[timelib::kLeapTableCapacity + kGuard];
    for (int i = 0; i < timelib::kLeapTableCapacity + kGuard; ++i)
        jd[i] = value[i] = kUnset;
    ReadResult r;
    timelib::LeapOptions options;
    options.reporter = record;
    options.reporterContext = &r;
    // Calls the reader directly, not through ttMinusUtc, so each call reads the file anew. Only
    // the reporter is set: file name, messages and the wait on a missing table stay at their
    // defaults.
    unit::withLeapOptions(options,
                          [&] { r.out = unit::captureStdout([&] { r.count = timelib::TimeConverter().loadLeapTable(jd, value); }); });
    // The warnings are taken from the status the load leaves behind, so this must come after the
    // call.
    const int warnings = timelib::leapStatus().warnings;
    if (warnings > 0) r.reports = "W" + std::to_string(warnings) + (r.reports.empty() ? "" : " ") + r.reports;
    // Bounded by the capacity as well, so that a count that is too high does not bring guard slots
    // in as entries.
    for (int i = 0; i < r.count && i < timelib::kLeapTableCapacity; ++i)
        r.entries.push_back({jd[i], value[i]});
    // A change to either array in any guard slot sets the flag.
    for (int i = timelib::kLeapTableCapacity; i < timelib::kLeapTableCapacity + kGuard; ++i)
        r.spill = r.spill || jd[i] != kUnset || value[i] != kUnset;
    return r;
}

struct FileCase {
    // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    std::string text;
    // Gives the expected count too: the test compares the reader's count with the size of this
    // list.
    Entries entries;
    // The whole of standard output, compared exactly; empty means the reader must print nothing.
    std::string out;
    std::string reports; // as in ReadResult
};

// gtest names a failing case by this.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// This line and the next have the published layout: "=JD" is the fourth field, the date the fifth,
// "TAI-UTC=" the sixth and the offset the seventh. What follows the seventh is passed over.
const std::string k1972 = " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\n";
const std::string k1999 = " 1999 JAN  1 =JD 2451179.5  TAI-UTC=  32.0       S + (MJD - 41317.) X 0.0      S\n";
const std::pair<double, double> e1972{2441317.5, 10.0}, e1999{2451179.5, 32.0};

// n entries dated one day apart, TAI-UTC 0, 1, 2, ... (all but 10 differ from the published value)
std::string numberedLines(int n, int from = 0)
{
    std::string text;
    for (int i = from; i < from + n; ++i) {
        char line[96];
        // One decimal is enough for the date to be read back exactly, since each one ends in .5.
        std::snprintf(line, sizeof line, "2000 JAN 1 =JD %.1f TAI-UTC= %d.0 S\n", 2441317.5 + i, i);
        text += line;
    }
    return text;
}

// What the reader should make of numberedLines(n); the dates and values of the two must change
// together.
Entries numberedEntries(int n)
{
    Entries e;
    for (int i = 0; i < n; ++i)
        e.push_back({2441317.5 + i, static_cast<double>(i)});
    return e;
}

std::vector<FileCase> fileCases()
{
    // Stands in for the first or the sixth field, whose text is not used; the date and value after
    // it must still be found.
    const std::string longField(10000, 'A');
    return {
        {"Empty", "", {}, "", ""},
        {"BlankLinesOnly", "\n\n   \n\t\r\n\n", {}, "", ""},
        {"OneEntry", " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  99.0 S\n", {{2441317.5, 99.0}}, "", "W1"},
        {"TwoAscending", k1972 + k1999, {e1972, e1999}, "", ""},
        // Out of date order, or a date given twice with another value: the reading ends there.
        {"TwoDescendingEndTheTable", k1999 + k1972, {e1999}, testsupport::kTableMalformed, "E2"},
        {"SameDateOtherValue", k1972 + k1999 + "a b c d 2451179.5 f 33\n", {e1972, e1999}, testsupport::kTableMalformed, "E3"},
        {"SameDateSameValue", k1972 + k1999 + k1999, {e1972, e1999, e1999}, "", ""},
        {"PublishedPre1972Layout",
         " 1961 JAN  1 =JD 2437300.5  TAI-UTC=   1.4228180 S + (MJD - 37300.) X 0.001296 S\n" + k1972,
         {{2437300.5, 1.422818}, e1972},
         "", ""},
        {"CrLfLineEnds",
         " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\r\n"
         "a b c d 2451179.5 f 32\r\n",
         {e1972, e1999},
         "", ""},
        {"EntryOverTwoLinesThenRestOfLineSkipped",
         "1972 JAN 1 =JD\n  2441317.5 TAI-UTC=\n 10.0 S 1 2 3 4 5 6 7\n" + k1999,
         {e1972, e1999},
         "", ""},
        {"BlankLinesBetweenEntries", "\n\n" + k1972 + "\n \n\n" + k1999 + "\n\n", {e1972, e1999}, "", ""},
        {"ExtraFieldsIgnored", "a b c d 2441317.5 f 10 g 2 3 4 5 6 7 8 9\n" + k1999, {e1972, e1999}, "", ""},
        {"TabsAndNumberNotations", "a\tb\tc\td\t+2.4413175e6\tf\t1e1\n" + k1999, {e1972, e1999}, "", ""},
        {"TenThousandCharacterTextField",
         longField + " JAN 1 =JD 2441317.5 TAI-UTC= 10.0 S\n" + k1999,
         {e1972, e1999},
         "", ""},
        {"TenThousandCharacterSixthField",
         "1972 JAN 1 =JD 2441317.5 " + longField + " 10.0 S\n" + k1999,
         {e1972, e1999},
         "", ""},
        // No line feed at the end of the file.
        {"LastLineTextAfterSeventhField", k1972 + "a b c d 2451179.5 f 32 S", {e1972, e1999}, "", ""},
        {"LastLineEndsWithSeventhField", k1972 + "a b c d 2451179.5 f 32", {e1972, e1999}, "", ""},
        {"LastLineBlanksAfterSeventhField", k1972 + "a b c d 2451179.5 f 32   ", {e1972, e1999}, "", ""},
        {"OnlyEntryEndsWithSeventhField", "a b c d 2451179.5 f 32", {e1999}, "", ""},
        // An entry cut short by the end of the file is malformed.
        {"CutAfterSixthField", k1972 + "a b c d 2451179.5 f", {e1972}, testsupport::kTableMalformed, "E2"},
        {"CutAfterSixthFieldWithLineFeed", k1972 + "a b c d 2451179.5 f\n", {e1972}, testsupport::kTableMalformed, "E2"},
        {"CutAfterFifthField", k1972 + "a b c d 2451179.5", {e1972}, testsupport::kTableMalformed, "E2"},
        {"CutInTextFields", k1972 + "\n\na b", {e1972}, testsupport::kTableMalformed, "E4"},
        // A value other than the published one is used, with a warning.
        {"ValueOtherThanPublished", k1972 + "a b c d 2457754.5 f 3.70\n", {e1972, {2457754.5, 3.7}}, "", "W1"},
        // Malformed entries: one message, the entries before are kept, nothing after is read.
        {"SeventhFieldAWord",
         k1972 + k1999 + "a b c d 2451544.5 f word\n" + numberedLines(3),
         {e1972, e1999},
         testsupport::kTableMalformed, "E3"},
        {"FifthFieldAWord", k1972 + "a b c d JD f 32\n" + k1999, {e1972}, testsupport::kTableMalformed, "E2"},
        {"MalformedFirstEntry", "1972 JAN 1 =JD x TAI-UTC= 10.0 S\n" + k1972 + k1999, {}, testsupport::kTableMalformed, "E1"},
        {"ValueNan", k1972 + k1999 + "a b c d 2451544.5 f nan\n" + k1999, {e1972, e1999}, testsupport::kTableMalformed, "E3"},
        {"ValueInfinity", k1972 + k1999 + "a b c d 2451544.5 f inf\n", {e1972, e1999}, testsupport::kTableMalformed, "E3"},
        {"ValueMinusInfinity",
         k1972 + k1999 + "a b c d 2451544.5 f -infinity\n",
         {e1972, e1999},
         testsupport::kTableMalformed, "E3"},
        {"ValueOverflowsToInfinity",
         k1972 + k1999 + "a b c d 2451544.5 f 1e400\n",
         {e1972, e1999},
         testsupport::kTableMalformed, "E3"},
        {"ValueBeyond1000",
         k1972 + k1999 + "a b c d 2451544.5 f 1000.5\n",
         {e1972, e1999},
         testsupport::kTableMalformed, "E3"},
        {"ValueBelowMinus1000",
         k1972 + k1999 + "a b c d 2451544.5 f -1000.5\n",
         {e1972, e1999},
         testsupport::kTableMalformed, "E3"},
        {"ValueOf1000Accepted",
         "a b c d 2451544.5 f 1000\na b c d 2451545.5 f -1000\n",
         {{2451544.5, 1000.0}, {2451545.5, -1000.0}},
         "", "W2"},
        {"DateNan", k1972 + "a b c d nan f 32\n" + k1999, {e1972}, testsupport::kTableMalformed, "E2"},
        // Capacity.
        {"Exactly100", numberedLines(100), numberedEntries(100), "", "W99"},
        {"Entries101", numberedLines(101), numberedEntries(100), testsupport::kTableTooLong, "W100 E101"},
        {"Entries102", numberedLines(102), numberedEntries(100),
         testsupport::kTableTooLong + testsupport::kTableTooLong, "W101 E101"},
        {"Entries102LastWithoutLineFeed", numberedLines(101) + "a b c d 2451179.5 f 32", numberedEntries(100),
         testsupport::kTableTooLong + testsupport::kTableTooLong, "W100 E101"},
        {"MalformedBeyond100", numberedLines(101) + "a b c d 2451179.5 f x\n" + numberedLines(2), numberedEntries(100),
         testsupport::kTableTooLong + testsupport::kTableMalformed, "W100 E102 E101"},
    };
}

class ReadLeapFile : public testing::TestWithParam<FileCase> {};

TEST_P(ReadLeapFile, EntriesAndMessages)
{
    const FileCase& c = GetParam();
    unit::ScratchDir dir;
    dir.write("leapsec.dat", c.text);
    const ReadResult r = readTable();
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.reports, c.reports);
    // Not covered by the comparison of entries: readTable cuts those at the capacity, so a count
    // of 101 would show only here.
    EXPECT_EQ(r.count, static_cast<int>(c.entries.size()));
    // Exact comparison: a decimal in the file must give the same double as the literal in the
    // case.
    EXPECT_EQ(r.entries, c.entries);
    EXPECT_FALSE(r.spill) << "written beyond the 100 entries";
}

INSTANTIATE_TEST_SUITE_P(Files, ReadLeapFile, testing::ValuesIn(fileCases()),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(ReadLeapFileMissingOrUnreadable, NoticeAndEmptyTable)
{
    unit::ScratchDir dir;
    const ReadResult r = readTable();
    // With no reporter option for a missing table chosen, the default applies: the notice is
    // printed and the table stays empty.
    EXPECT_EQ(r.out, testsupport::kMissingTableNotice);
    EXPECT_EQ(r.count, 0);
}

// A directory by that name opens but cannot be read: a read error.
TEST(ReadLeapFileMissingOrUnreadable, DirectoryIsAReadError)
{
    unit::ScratchDir dir;
    // Created in the scratch directory, which is the working directory while dir lives.
    std::filesystem::create_directory("leapsec.dat");
    const ReadResult r = readTable();
    // Opening succeeds, so this is not the missing-table case: the message is the one for a
    // malformed table, and no notice appears.
    EXPECT_EQ(r.out, testsupport::kTableMalformed);
    EXPECT_EQ(r.count, 0);
}

// After the notice the rest of the input line is passed over and one more line is read; the end of
// the input ends the wait at either point.
TEST(ReadLeapFileMissingOrUnreadable, WaitReadsTheRestOfTheInputLineAndOneMore)
{
    struct Case {
        std::string input;
        std::string left;
    };
    // In the second row " text after the values" is the rest of the current line and the empty
    // line is the one more, so "next" is left. The row with 10000 characters needs the whole long
    // line consumed, not just a bufferful. The last four end during the wait and leave nothing.
    const Case cases[] = {
        {"\nreturn\nnext\n", "next\n"},
        {" text after the values\n\nnext\n", "next\n"},
        {"\n" + std::string(10000, 'x') + "\nnext", "next"},
        {"", ""},
        {"\n", ""},
        {"no line feed", ""},
        {"\nno line feed", ""},
    };
    for (const Case& c : cases) {
        unit::ScratchDir dir;
        // Must be in place before readTable, which reads standard input during the wait.
        unit::StdinFrom input(c.input);
        const ReadResult r = readTable();
        EXPECT_EQ(r.out, testsupport::kMissingTableNotice);
        EXPECT_EQ(r.count, 0);
        // The message shows 40 characters at most, or the long input would flood it.
        EXPECT_EQ(unit::StdinFrom::rest(), c.left) << "input: " << c.input.substr(0, 40);
    }
}

} // namespace
