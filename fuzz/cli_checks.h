// Checks the command-line fuzz targets share: every notation of an accepted input in range and in
// agreement with an independent day count, and the shape of the CSV, JSON and text results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "civil_days.h"
#include "fuzz_support.h"
#include "cli/result_writer.h"
#include "timelib/instant.h"

namespace clichecks {

using fuzzsupport::fail;

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kMsPerWeek = 7 * kMsPerDay;
constexpr std::int64_t kGpsEpochUnixMs = 315964800000;             // 1980-01-06
constexpr std::int64_t kTaiMinusGpsMs = 19000;                     // TAI = GPS + 19 s
constexpr std::int64_t kBdsEpochGpsMs = 1356 * kMsPerWeek + 14000; // 2006-01-01 0h BDT on the GPS scale
constexpr std::size_t kFieldCount = cli::kFieldCount;

inline bool isLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

inline int daysInMonth(std::int64_t y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
}

inline std::string show(const timelib::CalendarMs& c)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%lld-%d-%d %d:%d:%d ms", static_cast<long long>(c.year), c.month, c.day, c.hour,
                  c.minute, c.secondMs);
    return buf;
}

inline std::string show(const timelib::Notations& n)
{
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "gps %lld/%lld ms, utc %s, doy %d, jdE8 %lld, shuttle %lld/%lld ms, unix %lld ms, tai %s, gps-utc "
                  "%.17g, dow %d, 10-bit %lld, rollovers %lld, gal %lld/%lld, bds %lld/%lld",
                  static_cast<long long>(n.gpsWeek), static_cast<long long>(n.gpsMs), show(n.utc).c_str(), n.dayOfYear,
                  static_cast<long long>(n.jdE8), static_cast<long long>(n.shuttleYear),
                  static_cast<long long>(n.shuttleMs), static_cast<long long>(n.unixMs), show(n.tai).c_str(),
                  n.gpsMinusUtc, n.dayOfWeek, static_cast<long long>(n.week10bit), static_cast<long long>(n.rollovers),
                  static_cast<long long>(n.galWeek), static_cast<long long>(n.galMs), static_cast<long long>(n.bdsWeek),
                  static_cast<long long>(n.bdsMs));
    return buf;
}

inline bool same(const timelib::CalendarMs& a, const timelib::CalendarMs& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.secondMs == b.secondMs;
}

inline bool same(const timelib::Notations& a, const timelib::Notations& b)
{
    return a.gpsWeek == b.gpsWeek && a.gpsMs == b.gpsMs && same(a.utc, b.utc) && a.dayOfYear == b.dayOfYear &&
           a.jdE8 == b.jdE8 && a.shuttleYear == b.shuttleYear && a.shuttleMs == b.shuttleMs && a.unixMs == b.unixMs &&
           same(a.tai, b.tai) &&
           std::string_view(reinterpret_cast<const char*>(&a.gpsMinusUtc), sizeof(double)) ==
               std::string_view(reinterpret_cast<const char*>(&b.gpsMinusUtc), sizeof(double)) &&
           a.dayOfWeek == b.dayOfWeek && a.week10bit == b.week10bit && a.rollovers == b.rollovers &&
           a.galWeek == b.galWeek && a.galMs == b.galMs && a.bdsWeek == b.bdsWeek && a.bdsMs == b.bdsMs;
}

// A calendar date and time in normal form; the second reaches maxSecondMs - 1 at most, and 60 s or
// more only in the last minute of a day.
inline bool normalForm(const timelib::CalendarMs& c, int maxSecondMs)
{
    return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= daysInMonth(c.year, c.month) && c.hour >= 0 &&
           c.hour <= 23 && c.minute >= 0 && c.minute <= 59 && c.secondMs >= 0 && c.secondMs < maxSecondMs &&
           (c.secondMs < 60000 || (c.hour == 23 && c.minute == 59));
}

// Milliseconds from 1970-01-01 0h of a calendar label by the independent day count (an inserted
// second counts on into the next day, as POSIX time does).
inline std::int64_t labelMs(const timelib::CalendarMs& c)
{
    return testsupport::daysFromCivil(c.year, c.month, c.day) * kMsPerDay + c.hour * 3600000LL + c.minute * 60000LL +
           c.secondMs;
}

// Every notation of an accepted input: in range, and each one the same instant as the GPS time.
// maxUtcSecondMs bounds the UTC second (61000 for the published table: its longest inserted
// interval is one second; a table of one's own may insert longer ones).
inline void checkNotations(const timelib::Notations& n, const std::string& input, int maxUtcSecondMs)
{
    const auto bad = [&](const char* what) { fail(what, "\"" + input + "\": " + show(n)); };
    if (n.gpsMs < 0 || n.gpsMs >= kMsPerWeek) bad("GPS milliseconds of week out of [0, 604800000)");
    if (!normalForm(n.utc, maxUtcSecondMs)) bad("UTC date and time not in normal form");
    if (!normalForm(n.tai, 60000)) bad("TAI date and time not in normal form (TAI has no leap seconds)");
    const std::int64_t gps = n.gpsWeek * kMsPerWeek + n.gpsMs;
    if (labelMs(n.tai) != gps + kGpsEpochUnixMs + kTaiMinusGpsMs) bad("TAI is not GPS + 19 s");
    if (labelMs(n.utc) != n.unixMs) bad("POSIX time and the UTC label disagree");
    // TAI - UTC, as applied between the scales: whole milliseconds from 1972, and within the one
    // rounding of the other scale before.
    const double applied = static_cast<double>(labelMs(n.tai) - n.unixMs) - (n.gpsMinusUtc + 19.0) * 1000.0;
    if (!(applied > -1.0 && applied < 1.0)) bad("GPS-UTC is not the difference of the two labels");
    const int dayOfYear = static_cast<int>(testsupport::daysFromCivil(n.utc.year, n.utc.month, n.utc.day) -
                                           testsupport::daysFromCivil(n.utc.year, 1, 1) + 1);
    if (n.dayOfYear != dayOfYear) bad("day of year is not that of the UTC date");
    if (n.shuttleYear != n.utc.year) bad("shuttle year is not the UTC year");
    if (n.shuttleMs !=
        dayOfYear * kMsPerDay +
            (labelMs(n.utc) - testsupport::daysFromCivil(n.utc.year, n.utc.month, n.utc.day) * kMsPerDay))
        bad("shuttle time is not the time since 0h of 31 December");
    // JD = 2440587.5 + unix / 86400 in units of 1e-8 day, rounded to nearest: within half a unit.
    const __int128 jdScaled = static_cast<__int128>(n.jdE8) * 108 -
                              (static_cast<__int128>(244058750000000) * 108 + static_cast<__int128>(n.unixMs) * 125);
    if (jdScaled < -54 || jdScaled > 54) bad("Julian date is not that of the POSIX time");
    // The supported range, Julian dates 4 to 536800000 of UTC: those of the jd field.
    if (n.jdE8 < 400000000 || n.jdE8 > 53680000000000000)
        bad("Julian date outside the supported range");
    if (n.dayOfWeek != n.gpsMs / kMsPerDay) bad("day of week is not that of the GPS week");
    if (n.week10bit < 0 || n.week10bit > 1023 || n.rollovers * 1024 + n.week10bit != n.gpsWeek)
        bad("10-bit week and rollovers do not make up the GPS week");
    if (n.galWeek != n.gpsWeek - 1024 || n.galMs != n.gpsMs) bad("Galileo time is not GPS time from week 1024");
    if (n.bdsMs < 0 || n.bdsMs >= kMsPerWeek || n.bdsWeek * kMsPerWeek + n.bdsMs != gps - kBdsEpochGpsMs)
        bad("BeiDou time is not GPS - 14 s from week 1356");
}

// A CSV record (no line end) split into its fields as RFC 4180 reads it; false when it is not well
// formed (a quote inside an unquoted field, an unterminated quote, text after a closing quote).
inline bool splitCsv(std::string_view line, std::vector<std::string>& fields)
{
    fields.clear();
    std::size_t i = 0;
    for (;;) {
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i == line.size()) return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < line.size() && line[i] != ',') return false;
        } else {
            while (i < line.size() && line[i] != ',') {
                if (line[i] == '"' || line[i] == '\n' || line[i] == '\r') return false;
                field += line[i++];
            }
        }
        fields.push_back(field);
        if (i == line.size()) return true;
        ++i; // the comma
    }
}

// The body of a JSON string starting at s[at] (just after its opening quote), decoded, as the writer
// escapes: \" \\ and \u00XX. Leaves at after the closing quote; false when malformed.
inline bool readJsonString(std::string_view s, std::size_t& at, std::string& out)
{
    out.clear();
    while (at < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[at]);
        if (c == '"') {
            ++at;
            return true;
        }
        if (c < 0x20) return false; // control characters must be escaped
        if (c != '\\') {
            out += s[at++];
            continue;
        }
        if (at + 1 >= s.size()) return false;
        const char e = s[at + 1];
        if (e == '"' || e == '\\' || e == '/') {
            out += e;
            at += 2;
        } else if (e == 'u') {
            if (at + 6 > s.size()) return false;
            const std::string hex(s.substr(at + 2, 4));
            char* stop = nullptr;
            const unsigned long v = std::strtoul(hex.c_str(), &stop, 16);
            if (stop != hex.c_str() + 4 || v > 0xff) return false;
            out += static_cast<char>(v);
            at += 6;
        } else {
            return false;
        }
    }
    return false;
}

// What a writer makes of one result in one format.
inline std::string written(cli::Format format, std::string_view input, const timelib::Notations& n)
{
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* out = open_memstream(&buf, &len);
    if (out == nullptr) fail("cannot open a memory stream");
    {
        cli::ResultWriter writer(format, out);
        writer.write(input, n);
        if (!writer.flush()) fail("a writer failed on a memory stream");
    }
    std::fclose(out);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

// One CSV row (its line feed included) has the 20 fields, the first of them the input.
inline void checkCsvRow(std::string_view row, std::string_view input, std::vector<std::string>& fields)
{
    if (row.empty() || row.back() != '\n') fail("a CSV row does not end in a line feed", std::string(row));
    const std::string_view record = row.substr(0, row.size() - 1);
    if (!splitCsv(record, fields)) fail("a CSV row is not well formed", std::string(row));
    if (fields.size() != kFieldCount) fail("a CSV row does not have 20 fields", std::string(row));
    if (fields[0] != input) fail("the CSV input field is not the input", std::string(row));
    const bool plain = input.find_first_of(",\"\r\n") == std::string_view::npos;
    if (plain != (record.empty() || record[0] != '"'))
        fail("the CSV input field is quoted when it need not be, or not when it must", std::string(row));
    if (plain && record.find('\n') != std::string_view::npos) fail("a CSV row holds a line feed", std::string(row));
}

// The fields as printf writes them, for comparison with the writer's own digit arithmetic.
inline std::string printfFixed(std::int64_t units, std::int64_t per, int places)
{
    const unsigned long long m =
        units < 0 ? 0ull - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", units < 0 ? "-" : "", m / per, places, m % per);
    return buf;
}

inline std::string printfYear(std::int64_t y)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, y >= 0 && y <= 9999 ? "%04lld" : "%+05lld", static_cast<long long>(y));
    return buf;
}

inline std::string printfTime(const timelib::CalendarMs& c)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", c.hour, c.minute, c.secondMs / 1000, c.secondMs % 1000);
    return buf;
}

inline std::string printfIso(const timelib::CalendarMs& c)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "-%02d-%02dT", c.month, c.day);
    return printfYear(c.year) + buf + printfTime(c);
}

inline std::string printfInt(std::int64_t v) { return std::to_string(v); }

// Every field of a CSV row but the input, against the notations.
inline void checkCsvValues(const std::vector<std::string>& fields, const timelib::Notations& n)
{
    char doy[8];
    std::snprintf(doy, sizeof doy, "/%03d:", n.dayOfYear);
    const std::string expected[] = {
        fields[0],
        printfInt(n.gpsWeek),
        printfFixed(n.gpsMs, 1000, 3),
        printfIso(n.utc) + "Z",
        printfFixed(n.jdE8, 100000000, 8),
        printfFixed(n.jdE8 - 240000050000000, 100000000, 8),
        printfYear(n.utc.year) + doy + printfTime(n.utc),
        printfInt(n.shuttleYear),
        printfFixed(n.shuttleMs, 1000, 3),
        printfFixed(n.unixMs, 1000, 3),
        printfIso(n.tai),
        fields[11],
        printfInt(n.dayOfWeek),
        printfInt(n.week10bit),
        printfInt(n.rollovers),
        printfInt(n.galWeek),
        printfFixed(n.galMs, 1000, 3),
        printfInt(n.bdsWeek),
        printfFixed(n.bdsMs, 1000, 3),
        printfFixed(n.gpsWeek * 604800000 + n.gpsMs, 1000, 3),
    };
    for (std::size_t i = 1; i < kFieldCount; ++i) {
        if (fields[i] != expected[i])
            fail("a field is not its value", std::string(cli::kFields[i].name) + " \"" + fields[i] + "\", expected \"" +
                                                 expected[i] + "\": " + show(n));
    }
    // GPS-UTC: a decimal that reads back as the value; an integer when it is whole.
    const std::string& offset = fields[11];
    char* stop = nullptr;
    const double v = std::strtod(offset.c_str(), &stop);
    const bool whole = n.gpsMinusUtc == static_cast<double>(static_cast<std::int64_t>(n.gpsMinusUtc));
    if (offset.empty() || stop != offset.c_str() + offset.size() || v != n.gpsMinusUtc ||
        (whole && offset.find_first_not_of("-0123456789") != std::string::npos))
        fail("gps_minus_utc is not its value", offset + ": " + show(n));
}

// One JSON row: one line, an object with the 20 keys in order, the input as its first value.
inline void checkJsonRow(std::string_view row, std::string_view input)
{
    if (row.empty() || row.back() != '\n' || row.find('\n') != row.size() - 1)
        fail("a JSON result is not one line", std::string(row));
    const std::string lead = "{\"input\":\"";
    if (row.compare(0, lead.size(), lead) != 0) fail("a JSON result does not start with its input", std::string(row));
    std::size_t at = lead.size();
    std::string decoded;
    if (!readJsonString(row, at, decoded)) fail("the JSON input is not a well-formed string", std::string(row));
    if (decoded != input) fail("the JSON input does not decode to the input", std::string(row));
    for (std::size_t i = 1; i < kFieldCount; ++i) {
        const std::string key = std::string(",\"") + cli::kFields[i].name + "\":";
        at = row.find(key, at);
        if (at == std::string_view::npos)
            fail("a JSON key is missing or out of order", key + " in " + std::string(row));
        at += key.size();
    }
    if (row.substr(row.size() - 2) != "}\n") fail("a JSON result does not end with its object", std::string(row));
}

// One text block: 20 lines, each its label padded to 17 columns and the value.
inline void checkTextBlock(std::string_view block, std::string_view input)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::size_t end = block.find('\n', at);
        if (end == std::string_view::npos) fail("a text block is cut short", std::string(block));
        const std::string_view line = block.substr(at, end - at);
        std::string label = std::string(cli::kFields[i].name) + ":";
        label.resize(17, ' ');
        if (line.compare(0, 17, label) != 0 || line.size() == 17)
            fail("a text line is not its label and a value", std::string(line));
        if (i == 0 && line.substr(17) != input) fail("the text input line is not the input", std::string(line));
        at = end + 1;
    }
    if (at != block.size()) fail("a text block has more than its 20 lines", std::string(block));
}

} // namespace clichecks
