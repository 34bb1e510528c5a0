// The C library's own scan of a leap-table entry (fscanf on the bytes through fmemopen, glibc), the
// reference that the in-memory scan of timelib/entry_scan.h is held to by the unit tests and the
// leap-table fuzzer.
#pragma once

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "timelib/entry_scan.h"

namespace testsupport {

// The scan from offset at of text by fscanf, as timelib::scanEntry reports one.
inline timelib::EntryScan scanfEntry(const std::string& text, long at)
{
    timelib::EntryScan scan{-1, 0.0, 0.0, at, true};
    if (text.empty()) return scan;
    std::FILE* file = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (file == nullptr || std::fseek(file, at, SEEK_SET) != 0) throw std::runtime_error("fmemopen");
    scan.stored = std::fscanf(file, "%*s %*s %*s %*s %lf %*s %lf", &scan.date, &scan.value);
    scan.atEnd = std::feof(file) != 0;
    scan.stop = std::ftell(file);
    std::fclose(file);
    return scan;
}

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Scans text as the table reader does, entry after entry, with both scans; they must agree on
// every step: the numbers stored, their bits, where the scan stopped and whether it met the end.
// fail(what, where) is called at the first disagreement.
template <typename Fail>
void compareEntryScans(const std::string& text, Fail fail)
{
    std::string buffer = text + '\0'; // scanEntry ends a number in place for its conversion
    long at = 0;
    bool atEnd = text.empty();
    while (!atEnd) {
        const timelib::EntryScan ours = timelib::scanEntry(buffer.data(), static_cast<long>(text.size()), at);
        const timelib::EntryScan theirs = scanfEntry(text, at);
        const std::string where = "at offset " + std::to_string(at);
        if (ours.stored != theirs.stored) fail("the scans store different counts", where);
        if (ours.atEnd != theirs.atEnd) fail("the scans disagree on the end of the text", where);
        if (!ours.atEnd && ours.stop != theirs.stop) fail("the scans stop at different offsets", where);
        if (ours.stored >= 1 && !sameBits(ours.date, theirs.date)) fail("the scans read different dates", where);
        if (ours.stored == 2 && !sameBits(ours.value, theirs.value)) fail("the scans read different values", where);
        if (ours.stored != 2 || ours.atEnd) return;
        at = timelib::nextLine(text.data(), static_cast<long>(text.size()), ours.stop, atEnd);
    }
}

} // namespace testsupport
