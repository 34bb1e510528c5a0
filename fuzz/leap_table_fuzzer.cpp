// The "leapsec.dat" reader on arbitrary file contents: whatever the bytes, the table stays within
// its capacity, holds only plausible values in date order, the reader writes only its known lines on
// standard output, and every one of them goes with a report that names a line of the file; and its
// scan of the entries in memory agrees with fscanf's, step by step.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "entry_scan_reference.h"
#include "fuzz_support.h"
#include "timelib/leap_source.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"

using namespace timelib;
using fuzzsupport::fail;
using testsupport::kTableMalformed;
using testsupport::kTableTooLong;

namespace {

struct Heard {
    LeapSeverity severity;
    int line;
    std::string text;
};
std::vector<Heard> gHeard;

void hear(const LeapReport& r, void*) { gHeard.push_back({r.severity, r.line, r.text}); }

bool endsTheTable(const Heard& h)
{
    return h.severity == LeapSeverity::error &&
           (h.text.find("the table ends here") != std::string::npos || h.text.find("cut short") != std::string::npos);
}

// The reports go with the lines on standard output: one report that ends the table for the
// malformed line, one report of the entries beyond the hundredth for the too-long lines, warnings
// only about values other than the published ones; each names a line of the file.
void checkReports(const std::string& out, const uint8_t* data, size_t size)
{
    int lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';
    int ends = 0, beyond = 0;
    for (const Heard& h : gHeard) {
        if (h.line < 1 || h.line > lines) fail("a report names no line of the file", h.text);
        if (h.text.find('\n') != std::string::npos) fail("a report of more than one line", h.text);
        if (endsTheTable(h)) ++ends;
        else if (h.severity == LeapSeverity::error && h.text.find("beyond the first 100") != std::string::npos) ++beyond;
        else if (h.severity != LeapSeverity::warning || h.text.find("differs from the published value") == std::string::npos)
            fail("an unexpected report", h.text);
    }
    const bool malformed = out.find(kTableMalformed) != std::string::npos;
    const bool tooLong = out.find(kTableTooLong) != std::string::npos;
    if (ends != (malformed ? 1 : 0)) fail("the malformed line and the reports that end the table disagree", out);
    if (beyond != (tooLong ? 1 : 0)) fail("the too-long lines and the report of dropped entries disagree", out);
}

// The reader's messages: any number of "too long" lines (only once the table is full), then at
// most one "malformed" line, which ends the reading.
void checkMessages(const std::string& out, int count)
{
    size_t pos = 0;
    bool malformed = false;
    while (pos < out.size()) {
        if (malformed) fail("a message after the malformed-table line", out);
        if (out.compare(pos, kTableTooLong.size(), kTableTooLong) == 0) {
            if (count != kLeapTableCapacity) fail("table reported too long before it was full", out);
            pos += kTableTooLong.size();
        } else if (out.compare(pos, kTableMalformed.size(), kTableMalformed) == 0) {
            malformed = true;
            pos += kTableMalformed.size();
        } else {
            fail("unexpected output from the table reader", out);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::enterPrivateDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader scans the bytes in memory as fscanf reads them from a stream.
    testsupport::compareEntryScans(std::string(reinterpret_cast<const char*>(data), size),
                                   [](const char* what, const std::string& where) { fail(what, where); });
    fuzzsupport::writeFile("leapsec.dat", data, size);
    fuzzsupport::resetLeapTable();
    gHeard.clear();
    LeapOptions options;
    options.reporter = hear;
    if (!setLeapOptions(options)) fail("the options were refused before the load");

    const TimeConverter converter;
    // The values asked for are a probe of the loaded table: they must stay finite and bounded.
    static const double kProbes[] = {1.0, 2437300.5, 2441317.5, 2444244.5, 2451179.5, 2460000.5, 536800000.0};
    double offsets[sizeof kProbes / sizeof kProbes[0]];
    std::string out, err;
    {
        fuzzsupport::SwappedStreams streams(nullptr, 0);
        for (size_t i = 0; i < sizeof kProbes / sizeof kProbes[0]; ++i)
            offsets[i] = converter.ttMinusUtc(kProbes[i]);
        streams.finish(out, err);
    }

    const LeapTable& table = leapTable();
    if (table.loadTried != 1) fail("the load was not recorded");
    if (table.entryCount < 0 || table.entryCount > kLeapTableCapacity)
        fail("entry count out of range", std::to_string(table.entryCount));
    for (int i = 0; i < table.entryCount; ++i) {
        if (!std::isfinite(table.entryJd[i])) fail("stored a date that is not finite");
        if (!std::isfinite(table.taiMinusUtc[i]) || std::fabs(table.taiMinusUtc[i]) > kMaxTableOffset)
            fail("stored an implausible TAI-UTC", std::to_string(table.taiMinusUtc[i]));
        if (i > 0 && table.entryJd[i] < table.entryJd[i - 1]) fail("stored entries out of date order");
        if (i > 0 && table.entryJd[i] == table.entryJd[i - 1] && table.taiMinusUtc[i] != table.taiMinusUtc[i - 1])
            fail("stored one date with two values");
    }
    for (double t : offsets) {
        if (!std::isfinite(t) || std::fabs(t - kTtMinusTai) > kMaxTableOffset + 1e-9)
            fail("TT-UTC out of bounds", std::to_string(t));
    }
    if (!err.empty()) fail("the table reader wrote to standard error past its reporter", err);
    checkMessages(out, table.entryCount);
    checkReports(out, data, size);

    // Loading is once per run: a second round of lookups neither reads nor reports again.
    {
        fuzzsupport::removeFile("leapsec.dat");
        fuzzsupport::SwappedStreams streams(nullptr, 0);
        const double again = converter.ttMinusUtc(kProbes[4]);
        streams.finish(out, err);
        if (!out.empty() || again != offsets[4]) fail("the table was loaded twice");
    }
    return 0;
}
