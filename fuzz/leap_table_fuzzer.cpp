// The "leapsec.dat" reader on arbitrary file contents: whatever the bytes, the table stays within
// its capacity, holds only plausible values, and the reader reports in its known lines only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "timelib/leap_table.h"
#include "timelib/time_converter.h"

using namespace timelib;
using fuzzsupport::fail;
using testsupport::kTableMalformed;
using testsupport::kTableTooLong;

namespace {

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
    fuzzsupport::writeFile("leapsec.dat", data, size);
    fuzzsupport::resetLeapTable();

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
    }
    for (double t : offsets) {
        if (!std::isfinite(t) || std::fabs(t - kTtMinusTai) > kMaxTableOffset + 1e-9)
            fail("TT-UTC out of bounds", std::to_string(t));
    }
    if (!err.empty()) fail("the table reader wrote to standard error", err);
    checkMessages(out, table.entryCount);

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
