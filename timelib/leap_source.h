// Where the run's leap-second table comes from, what a missing table does, and who hears of problems.
//
// By default the first conversion of a run loads "leapsec.dat" from the working directory; when it
// is missing, the library prints the classic notice on standard output and waits for return on
// standard input. A program that is not a dialogue settles the load otherwise with setLeapOptions
// before its first conversion, or loads the table at once with loadLeapTableNow.
#pragma once

namespace timelib {

// One step of TAI-UTC: the value in seconds that holds from the UTC Julian date jd on.
struct LeapEntry {
    double jd;
    double taiMinusUtc;
};

// What happens when none of the table files exists and no entries are given.
enum class MissingTable {
    noticeAndWait,   // the classic notice on standard output, then a wait for return on standard input
    builtInSilently, // no message; the built-in history serves
    reportError,     // the reporter hears of it as an error; the built-in history serves
};

enum class LeapSeverity { note, warning, error };

// One problem with the table, or a note on which table is used.
struct LeapReport {
    LeapSeverity severity;
    const char* path; // the file as opened; nullptr for entries given in memory
    int line;         // line of the file (from 1), or entry number (from 1) of entries in memory; 0 for the whole table
    const char* text; // the reason: one line, no line end
};

// Called for every report; context is LeapOptions::reporterContext. It must not throw.
using LeapReporter = void (*)(const LeapReport& report, void* context);

// Writes "PROGRAM: PATH: line N: TEXT" (or without the parts that do not apply) to standard error,
// PROGRAM being the running program's short name. The reporter used when none is given.
void reportToStandardError(const LeapReport& report, void* context);

inline const char* const kWorkingDirectoryTable[] = {"leapsec.dat"};

struct LeapOptions {
    // Table files, tried in order. A path with nothing behind it is passed over, and so is a file
    // that is there but cannot be opened or read (reported); the first that can be read is the
    // table, whatever it holds.
    const char* const* files = kWorkingDirectoryTable;
    int fileCount = 1;
    // Entries used when none of the files exists, and in place of a file that yields fewer than two
    // entries. They are checked like a file's entries.
    const LeapEntry* entries = nullptr;
    int entryCount = 0;
    MissingTable whenMissing = MissingTable::noticeAndWait;
    // Also write the classic lines about a faulty or overlong table on standard output.
    bool classicMessages = true;
    // Tell once, after a file is read, how its steps differ from the published table (a note on the
    // whole table), in place of a warning for each entry whose value differs.
    bool comparedWithPublished = false;
    LeapReporter reporter = reportToStandardError; // nullptr: no reports
    void* reporterContext = nullptr;
};

// Settles how the run's one load of the table goes. Takes effect only before the table is loaded
// (the first conversion loads it); returns false, changing nothing, afterwards.
bool setLeapOptions(const LeapOptions& options);

// Forgets the loaded table, so that setLeapOptions takes effect again and the next conversion (or
// loadLeapTableNow) loads the table anew. Not while conversions run in other threads.
void unloadLeapTable();

// What the loaded table is.
struct LeapStatus {
    const char* source; // path of the file in use; nullptr when entries in memory or the built-in history serve
    bool fromEntries;   // the entries of LeapOptions serve
    int entryCount;     // entries in use (fewer than two: none is used, the built-in history serves)
    double lastStepJd;  // date and value of the latest entry in use; 0 when none
    double lastTaiMinusUtc;
    bool missing; // no file existed and no entries were given
    int errors;   // reports of severity error
    int warnings; // reports of severity warning
};

// Loads the table now unless it is loaded already, and tells how it went.
LeapStatus loadLeapTableNow();

// The published table from memory for the whole process, loaded at once: no file is looked for and
// nothing is reported (the web page, benchmarks, fuzz targets). False when a table was already
// loaded, which setLeapOptions then leaves as it is.
bool usePublishedLeapTable();

// The table status without loading it; meaningful once the table has been loaded.
LeapStatus leapStatus();

// The published TAI-UTC steps from 1972-01-01 (10 s) to 2017-01-01 (37 s), built in from the shipped
// table. Leap seconds have been discontinued, so the list is complete.
const LeapEntry* publishedLeapEntries(int& count);

// TAI-UTC of the published steps at jd (0 before 1972-01-01).
double publishedTaiMinusUtc(double jd);

// The table installed with the running program: "../share/timeconv/leapsec.dat" from the folder of
// its executable. nullptr when that cannot be found out; the file itself may be missing.
const char* installedLeapTablePath();

// Largest table file read, in bytes; a real table is under 3 kB.
inline constexpr long kMaxLeapTableBytes = 65536;

} // namespace timelib
