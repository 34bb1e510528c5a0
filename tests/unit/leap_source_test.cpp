// Where the table comes from: files tried in order, entries in memory, what a missing table does,
// the reports a caller hears of and the status it gets back.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_texts.h"
#include "timelib/leap_source.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"
#include "unit_support.h"

namespace {

// Loads the process-wide leap-second table under different options and checks the status, the
// printed text, the reports and the offsets that result. The load tests prepare files or entries
// and call load, which empties the table, installs the options and forces the load; the status and
// two sampled offsets stay in the fixture for the checks. Reports arrive through a plain function
// and a context pointer, and pile up from one load to the next unless the test clears them. The
// last test needs no load: it checks the built-in entries themselves.
struct Heard {
    std::vector<std::string> reports; // "severity path line: text"
};

void hear(const timelib::LeapReport& r, void* context)
{
    // Indexed by the severity's number, so the words must stand in the order of the enumerators.
    static const char* const kinds[] = {"note", "warning", "error"};
    // Entries in memory have no path, and a null pointer must not reach std::string, so a dash
    // takes its place, as in "warning - 2: ...".
    static_cast<Heard*>(context)->reports.push_back(std::string(kinds[static_cast<int>(r.severity)]) + " " +
                                                    (r.path != nullptr ? r.path : "-") + " " + std::to_string(r.line) +
                                                    ": " + r.text);
}

class LeapSource : public unit::LeapStateTest {
protected:
    // Loads the table with options in a fresh working directory; returns what went to standard output.
    std::string load(timelib::LeapOptions options)
    {
        // options is a copy, so a test can pass the same object again; the files and entries it
        // points to must outlive the load.
        options.reporter = hear;
        options.reporterContext = &heard;
        std::string out;
        // Without this a second load in the same test would start from the entries of the first.
        timelib::leapTable() = timelib::LeapTable{};
        unit::withLeapOptions(options, [&] {
            out = unit::captureStdout([&] { status = timelib::loadLeapTableNow(); });
            // 2461397.5 is in December 2026, after the last published step; 2451000.5 is in July
            // 1998, before the step to 32 s.
            taiIn2026 = timelib::taiMinusUtc(2461397.5);
            taiIn1998 = timelib::taiMinusUtc(2451000.5);
        });
        return out;
    }

    unit::ScratchDir dir;
    Heard heard;
    timelib::LeapStatus status{};
    double taiIn2026 = 0, taiIn1998 = 0;
};

// The fifth blank-separated field is the Julian date and the seventh TAI-UTC; the letters only
// fill the other places.
const std::string kTwo = "a b c d 2441317.5 f 10\na b c d 2457754.5 f 37\n";

TEST_F(LeapSource, TheFirstFileThatExistsIsTheTable)
{
    dir.write("second.dat", kTwo);
    // A valid table too, but ending at 20 s: reading it instead of second.dat, or after it, would
    // change the 37 s expected below.
    dir.write("third.dat", "a b c d 2441317.5 f 10\na b c d 2450000.5 f 20\n");
    const char* files[] = {"missing.dat", "no/such/dir/leapsec.dat", "second.dat", "third.dat"};
    timelib::LeapOptions options;
    options.files = files;
    options.fileCount = 4;
    EXPECT_EQ(load(options), "");
    EXPECT_TRUE(heard.reports.empty());
    EXPECT_STREQ(status.source, "second.dat");
    EXPECT_FALSE(status.fromEntries);
    EXPECT_FALSE(status.missing);
    EXPECT_EQ(status.entryCount, 2);
    EXPECT_EQ(status.lastStepJd, 2457754.5);
    EXPECT_EQ(status.lastTaiMinusUtc, 37.0);
    EXPECT_EQ(taiIn2026, 37.0);
}

TEST_F(LeapSource, EntriesServeWhenNoFileExistsOrTheFileCannotServe)
{
    int count = 0;
    const timelib::LeapEntry* published = timelib::publishedLeapEntries(count);
    timelib::LeapOptions options;
    options.entries = published;
    options.entryCount = count;
    options.whenMissing = timelib::MissingTable::noticeAndWait; // entries come first: no notice

    EXPECT_EQ(load(options), "");
    EXPECT_TRUE(heard.reports.empty());
    EXPECT_TRUE(status.fromEntries);
    EXPECT_EQ(status.source, nullptr);
    EXPECT_EQ(status.entryCount, 28);
    EXPECT_EQ(taiIn2026, 37.0);
    EXPECT_EQ(taiIn1998, 31.0);

    // A file of one entry gives no table: the entries serve, and the caller hears why.
    dir.write("leapsec.dat", "a b c d 2441317.5 f 10\n");
    // The options name no files, yet leapsec.dat in the working directory is tried before the
    // entries.
    options.classicMessages = false;
    heard = {};
    EXPECT_EQ(load(options), "");
    EXPECT_TRUE(status.fromEntries);
    EXPECT_EQ(taiIn2026, 37.0);
    ASSERT_EQ(heard.reports.size(), 1u);
    EXPECT_EQ(heard.reports[0], "note leapsec.dat 0: not used: it gives a single entry; the built-in table of leap "
                                "seconds is used");
}

TEST_F(LeapSource, EntriesInMemoryAreCheckedLikeAFile)
{
    // The second entry is kept with a warning. The third repeats its date with another value and
    // ends the table, so the 38 s of the fifth never counts and 2026 gets 3.7 s.
    const timelib::LeapEntry entries[] = {
        {2441317.5, 10}, {2457754.5, 3.7}, {2457754.5, 37}, {2441499.5, 11}, {2461397.5, 38}};
    timelib::LeapOptions options;
    options.entries = entries;
    options.entryCount = 5;
    EXPECT_EQ(load(options), ""); // no dialogue line for entries in memory
    EXPECT_EQ(status.entryCount, 2);
    EXPECT_EQ(status.errors, 1);
    EXPECT_EQ(status.warnings, 1);
    EXPECT_EQ(taiIn2026, 3.7);
    ASSERT_EQ(heard.reports.size(), 2u);
    EXPECT_EQ(heard.reports[0], "warning - 2: TAI-UTC 3.7 s from JD 2457754.5 differs from the published value, 37 s; "
                                "the table's value is used");
    EXPECT_EQ(heard.reports[1], "error - 3: JD 2457754.5 is given twice, with TAI-UTC 3.7 s and 37 s; the table ends here");
}

TEST_F(LeapSource, WhatAMissingTableDoes)
{
    timelib::LeapOptions options;
    {
        SCOPED_TRACE("the built-in history, silently");
        options.whenMissing = timelib::MissingTable::builtInSilently;
        unit::StdinFrom input("\nnot for the library\n");
        EXPECT_EQ(load(options), "");
        EXPECT_TRUE(heard.reports.empty());
        EXPECT_TRUE(status.missing);
        // The built-in history stops at the 1999 step, so 2026 still gets 32 s, not 37 s.
        EXPECT_EQ(taiIn2026, 32.0);
        EXPECT_EQ(unit::StdinFrom::rest(), "\nnot for the library\n");
    }
    {
        SCOPED_TRACE("an error the caller hears of");
        options.whenMissing = timelib::MissingTable::reportError;
        unit::StdinFrom input("keep\n");
        EXPECT_EQ(load(options), "");
        EXPECT_TRUE(status.missing);
        EXPECT_EQ(status.errors, 1);
        ASSERT_EQ(heard.reports.size(), 1u);
        EXPECT_EQ(heard.reports[0],
                  "error leapsec.dat 0: no leap-second table was found; the built-in history to 1999 is used");
        EXPECT_EQ(unit::StdinFrom::rest(), "keep\n");
    }
    {
        SCOPED_TRACE("the dialogue's notice and wait, by default");
        heard = {};
        // The wait takes the empty rest of the current line and then "return"; "left" must remain
        // for the next reader.
        unit::StdinFrom input("\nreturn\nleft\n");
        EXPECT_EQ(load(timelib::LeapOptions{}), testsupport::kMissingTableNotice);
        EXPECT_TRUE(heard.reports.empty());
        EXPECT_EQ(unit::StdinFrom::rest(), "left\n");
    }
}

TEST_F(LeapSource, OptionsHoldOnlyUntilTheTableIsLoaded)
{
    unit::useBuiltInHistory();
    EXPECT_FALSE(timelib::setLeapOptions(timelib::LeapOptions{}));
}

// The built-in copy is the shipped file: same dates and values, in order.
TEST(PublishedLeapEntries, AreTheShippedTable)
{
    int count = 0;
    const timelib::LeapEntry* e = timelib::publishedLeapEntries(count);
    // Stops the test on a wrong count, since e[27] is read below.
    ASSERT_EQ(count, 28);
    EXPECT_EQ(e[0].jd, 2441317.5);
    EXPECT_EQ(e[0].taiMinusUtc, 10.0);
    EXPECT_EQ(e[27].jd, 2457754.5);
    EXPECT_EQ(e[27].taiMinusUtc, 37.0);
    for (int i = 1; i < count; ++i) {
        EXPECT_GT(e[i].jd, e[i - 1].jd);
        EXPECT_EQ(e[i].taiMinusUtc, e[i - 1].taiMinusUtc + 1);
    }
    EXPECT_EQ(timelib::publishedTaiMinusUtc(2441317.0), 0.0);
    EXPECT_EQ(timelib::publishedTaiMinusUtc(2457754.5), 37.0);
    // Doubles of this size lie 2^-31 day apart, so this is the last one before the step.
    EXPECT_EQ(timelib::publishedTaiMinusUtc(2457754.4999999995), 36.0);
}

} // namespace
