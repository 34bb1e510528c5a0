// Helpers shared by the time library's unit tests.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "timelib/leap_source.h"
#include "timelib/leap_table.h"

namespace unit {

// Leaves the process-wide table "tried and empty", so ttMinusUtc serves the built-in history and
// never opens "leapsec.dat" or waits on standard input.
inline void useBuiltInHistory()
{
    timelib::LeapTable& table = timelib::leapTable();
    table.entryCount = 0;
    table.loadTried = 1;
}

// Saves the process-wide leap table and puts it back afterwards, for tests that change it.
class LeapStateTest : public testing::Test {
protected:
    void SetUp() override { saved_ = timelib::leapTable(); }
    void TearDown() override { timelib::leapTable() = saved_; }

private:
    timelib::LeapTable saved_{};
};

// Loads the run's table from entries in memory, no file, and puts the table back afterwards.
class EntriesInMemory : public LeapStateTest {
protected:
    void load(const timelib::LeapEntry* entries, int count)
    {
        timelib::LeapTable& table = timelib::leapTable();
        table.entryCount = 0;
        table.loadTried = 0;
        timelib::LeapOptions options;
        options.files = nullptr;
        options.fileCount = 0;
        options.entries = entries;
        options.entryCount = count;
        options.whenMissing = timelib::MissingTable::builtInSilently;
        options.classicMessages = false;
        options.reporter = nullptr;
        ASSERT_TRUE(timelib::setLeapOptions(options));
        ASSERT_EQ(timelib::loadLeapTableNow().entryCount, count);
    }
    void TearDown() override
    {
        timelib::leapTable().loadTried = 0;
        timelib::setLeapOptions(timelib::LeapOptions{});
        LeapStateTest::TearDown();
    }
};

// The run's table is the complete published one, as the programs' own fallback.
class PublishedTable : public EntriesInMemory {
protected:
    void SetUp() override
    {
        EntriesInMemory::SetUp();
        int count = 0;
        const timelib::LeapEntry* entries = timelib::publishedLeapEntries(count);
        load(entries, count);
    }
};

// Runs fn with the leap-table options set to options, then puts the defaults and the table's
// load state back.
inline void withLeapOptions(const timelib::LeapOptions& options, const std::function<void()>& fn)
{
    timelib::LeapTable& table = timelib::leapTable();
    const int tried = table.loadTried;
    table.loadTried = 0;
    timelib::setLeapOptions(options);
    fn();
    table.loadTried = 0;
    timelib::setLeapOptions(timelib::LeapOptions{});
    table.loadTried = tried;
}

// Everything fn writes to standard output through stdio.
inline std::string captureStdout(const std::function<void()>& fn)
{
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A fresh empty directory that is the working directory for the object's lifetime; removed after.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Writes text, byte for byte, to the named file in this directory.
    void write(const std::string& name, const std::string& text) const { dir_.write(name, text); }
    const std::string& path() const { return dir_.path(); }

private:
    testsupport::ScratchDir dir_;
    std::string previous_;
};

// Makes standard input read text (then end of input) until the object goes; back to /dev/null after.
class StdinFrom {
public:
    explicit StdinFrom(const std::string& text);
    ~StdinFrom();
    StdinFrom(const StdinFrom&) = delete;
    StdinFrom& operator=(const StdinFrom&) = delete;

    // What is still unread on standard input.
    static std::string rest();

private:
    std::string file_;
};

} // namespace unit
