#include "result_writer.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "decimal_text.h"

namespace cli {

namespace {

using namespace decimal;

constexpr std::size_t kBufferSize = 1 << 16;
char gBuffer[kBufferSize]; // one writer a run
// Room that one result may take: the input escaped (six characters a byte at worst), the labels and
// twenty fields, and the 8 bytes that the number writers may store past their text.
constexpr std::size_t kMaxRow = 6 * kMaxInputLength + 1024;

// The shortest decimal that reads back as v (%g with the fewest significant digits that do), as
// std::to_chars gives it for the offsets between the scales, which are never whole here.
std::size_t shortest(char* text, std::size_t size, double v)
{
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(text, size, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return static_cast<std::size_t>(n);
}

// ISO 8601 year: four digits from 0 to 9999, otherwise a sign and at least four digits.
char* year(char* p, std::int64_t y)
{
    if (y >= 0 && y <= 9999) {
        p = two(p, static_cast<unsigned>(y / 100));
        return two(p, static_cast<unsigned>(y % 100));
    }
    *p++ = y < 0 ? '-' : '+';
    const std::uint64_t m = magnitude(y);
    if (m < 1000) *p++ = '0';
    if (m < 100) *p++ = '0';
    if (m < 10) *p++ = '0';
    return digits(p, m);
}

// HH:MM:SS.sss; the second may reach 60 and beyond inside an inserted interval, and 100 and beyond
// in one that a table of one's own makes longer than 40 s.
char* timeOfDay(char* p, const timelib::CalendarMs& c)
{
    p = two(p, static_cast<unsigned>(c.hour));
    *p++ = ':';
    p = two(p, static_cast<unsigned>(c.minute));
    *p++ = ':';
    const unsigned second = static_cast<unsigned>(c.secondMs / 1000);
    p = second < 100 ? two(p, second) : digits(p, second);
    *p++ = '.';
    return three(p, static_cast<unsigned>(c.secondMs % 1000));
}

// YYYY-MM-DDT
char* isoDate(char* p, const timelib::CalendarMs& c)
{
    p = year(p, c.year);
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.month));
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.day));
    *p++ = 'T';
    return p;
}

// YYYY-MM-DDTHH:MM:SS.sss
char* isoTime(char* p, const timelib::CalendarMs& c) { return timeOfDay(isoDate(p, c), c); }

char* text(char* p, const char* s, std::size_t n)
{
    std::memcpy(p, s, n);
    return p + n;
}

char* hexEscape(char* p, const char* prefix, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    p = text(p, prefix, std::strlen(prefix));
    *p++ = hex[c >> 4];
    *p++ = hex[c & 15];
    return p;
}

// The input as a JSON string, quotes included.
char* jsonString(char* p, std::string_view s)
{
    *p++ = '"';
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = ch;
        } else if (c < 0x20 || c >= 0x7f) {
            p = hexEscape(p, "\\u00", c); // only printable ASCII reaches here in practice
        } else {
            *p++ = ch;
        }
    }
    *p++ = '"';
    return p;
}

// The input as a CSV field: quoted, with quotes doubled, only when it holds a comma, quote or line end.
char* csvString(char* p, std::string_view s)
{
    // Which bytes make a field quoted: a table, no early exit, so the loop is one load a character.
    static constexpr struct Special {
        bool of[256] = {};
        constexpr Special() { of[','] = of['"'] = of['\r'] = of['\n'] = true; }
    } kSpecial;
    bool special = false;
    for (const char c : s)
        special |= kSpecial.of[static_cast<unsigned char>(c)];
    if (!special) return text(p, s.data(), s.size());
    *p++ = '"';
    for (const char ch : s) {
        if (ch == '"') *p++ = '"';
        *p++ = ch;
    }
    *p++ = '"';
    return p;
}

constexpr std::size_t kFieldCount = sizeof kFieldNames / sizeof kFieldNames[0];

} // namespace

ResultWriter::ResultWriter(Format format, std::FILE* out)
    : format_(format), out_(out), buffer_(gBuffer), end_(buffer_), lastOffset_(0.0)
{
    offsetText_[0] = '0';
    offsetLength_ = 1;
    if (format_ == Format::csv) {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (i != 0) *end_++ = ',';
            end_ = text(end_, kFieldNames[i], std::strlen(kFieldNames[i]));
        }
        *end_++ = '\n';
    }
}

ResultWriter::~ResultWriter() = default;

bool ResultWriter::flush()
{
    const std::size_t n = static_cast<std::size_t>(end_ - buffer_);
    if (n != 0 && !failed_ && std::fwrite(buffer_, 1, n, out_) != n) {
        failed_ = true;
        writeError_ = errno;
    }
    end_ = buffer_;
    return !failed_;
}

void ResultWriter::write(std::string_view input, const timelib::Notations& n)
{
    if (static_cast<std::size_t>(buffer_ + kBufferSize - end_) < kMaxRow) flush();
    end_ = row(end_, input.substr(0, kMaxInputLength), n);
    ++rows_;
}

namespace {

// Text labels, padded to one width, and JSON keys with the separator before them.
constexpr const char kLabels[][18] = {
    "input:           ",
    "gps_week:        ",
    "gps_seconds:     ",
    "utc:             ",
    "jd:              ",
    "mjd:             ",
    "gmt:             ",
    "shuttle_year:    ",
    "shuttle_seconds: ",
    "unix:            ",
    "tai:             ",
    "gps_minus_utc:   ",
    "day_of_week:     ",
    "week_10bit:      ",
    "rollovers:       ",
    "gal_week:        ",
    "gal_seconds:     ",
    "bds_week:        ",
    "bds_seconds:     "};
constexpr const char* kKeys[] = {
    "{\"input\":",
    ",\"gps_week\":",
    ",\"gps_seconds\":",
    ",\"utc\":",
    ",\"jd\":",
    ",\"mjd\":",
    ",\"gmt\":",
    ",\"shuttle_year\":",
    ",\"shuttle_seconds\":",
    ",\"unix\":",
    ",\"tai\":",
    ",\"gps_minus_utc\":",
    ",\"day_of_week\":",
    ",\"week_10bit\":",
    ",\"rollovers\":",
    ",\"gal_week\":",
    ",\"gal_seconds\":",
    ",\"bds_week\":",
    ",\"bds_seconds\":"};

constexpr std::size_t length(const char* s) { return *s == '\0' ? 0 : 1 + length(s + 1); }

// What goes before field I.
template <Format F, int I>
char* lead(char* p)
{
    if constexpr (F == Format::csv) {
        if constexpr (I != 0) *p++ = ',';
        return p;
    } else if constexpr (F == Format::json) {
        constexpr std::size_t n = length(kKeys[I]);
        std::memcpy(p, kKeys[I], n);
        return p + n;
    } else {
        std::memcpy(p, kLabels[I], 17);
        return p + 17;
    }
}

// What goes after field I.
template <Format F, int I>
char* close(char* p)
{
    if constexpr (F == Format::text) *p++ = '\n';
    return p;
}

// A field that JSON quotes.
template <Format F>
char* quote(char* p)
{
    if constexpr (F == Format::json) *p++ = '"';
    return p;
}

template <Format F>
char* formatRow(char* p, std::string_view input, const timelib::Notations& n, const char* offset, std::size_t offsetLength)
{
    p = lead<F, 0>(p);
    if constexpr (F == Format::json) {
        p = jsonString(p, input);
    } else if constexpr (F == Format::csv) {
        p = csvString(p, input);
    } else {
        p = text(p, input.data(), input.size());
    }
    p = close<F, 0>(p);
    p = close<F, 1>(integer(lead<F, 1>(p), n.gpsWeek));
    // Fields that repeat the text of another are copied from it: the seconds of the GPS and Galileo
    // weeks, and the year, date and time of day that the UTC, GMT and TAI fields share.
    char* const gpsSeconds = lead<F, 2>(p);
    p = fixed3(gpsSeconds, n.gpsMs);
    const std::size_t gpsSecondsLength = static_cast<std::size_t>(p - gpsSeconds);
    p = close<F, 2>(p);
    char* const utc = quote<F>(lead<F, 3>(p));
    char* const utcTime = isoDate(utc, n.utc); // YYYY-MM-DDT, then HH:MM:SS.sss
    p = timeOfDay(utcTime, n.utc);
    const std::size_t utcDateLength = static_cast<std::size_t>(utcTime - utc);
    const std::size_t utcTimeLength = static_cast<std::size_t>(p - utcTime); // 12, or more past second 99
    *p++ = 'Z';
    p = quote<F>(p);
    p = close<F, 3>(p);
    p = close<F, 4>(fixed8(lead<F, 4>(p), n.jdE8));
    p = close<F, 5>(fixed8(lead<F, 5>(p), n.jdE8 - 240000050000000));
    p = quote<F>(lead<F, 6>(p));
    p = text(p, utc, utcDateLength - 7); // the year
    *p++ = '/';
    p = three(p, static_cast<unsigned>(n.dayOfYear));
    *p++ = ':';
    p = close<F, 6>(quote<F>(text(p, utcTime, utcTimeLength)));
    p = close<F, 7>(integer(lead<F, 7>(p), n.shuttleYear));
    p = close<F, 8>(fixed3(lead<F, 8>(p), n.shuttleMs));
    p = close<F, 9>(fixed3(lead<F, 9>(p), n.unixMs));
    p = quote<F>(lead<F, 10>(p));
    if (n.tai.year == n.utc.year && n.tai.month == n.utc.month && n.tai.day == n.utc.day) {
        p = timeOfDay(text(p, utc, utcDateLength), n.tai);
    } else {
        p = isoTime(p, n.tai);
    }
    p = close<F, 10>(quote<F>(p));
    p = close<F, 11>(text(lead<F, 11>(p), offset, offsetLength));
    p = close<F, 12>(integer(lead<F, 12>(p), n.dayOfWeek));
    p = close<F, 13>(integer(lead<F, 13>(p), n.week10bit));
    p = close<F, 14>(integer(lead<F, 14>(p), n.rollovers));
    p = close<F, 15>(integer(lead<F, 15>(p), n.galWeek));
    p = close<F, 16>(text(lead<F, 16>(p), gpsSeconds, gpsSecondsLength)); // galMs is gpsMs
    p = close<F, 17>(integer(lead<F, 17>(p), n.bdsWeek));
    p = close<F, 18>(fixed3(lead<F, 18>(p), n.bdsMs));
    if constexpr (F == Format::json) *p++ = '}';
    if constexpr (F != Format::text) *p++ = '\n';
    return p;
}

} // namespace

char* ResultWriter::row(char* p, std::string_view input, const timelib::Notations& n)
{
    if (n.gpsMinusUtc != lastOffset_ || std::signbit(n.gpsMinusUtc) != std::signbit(lastOffset_)) {
        lastOffset_ = n.gpsMinusUtc;
        const double v = n.gpsMinusUtc;
        // Whole seconds, as from 1972 on, are written as integers; other values in the shortest
        // decimal that reads back as the same double.
        if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<std::int64_t>(v)) && !(v == 0 && std::signbit(v))) {
            offsetLength_ = static_cast<std::size_t>(integer(offsetText_, static_cast<std::int64_t>(v)) - offsetText_);
        } else {
            offsetLength_ = shortest(offsetText_, sizeof offsetText_, v);
        }
    }
    if (format_ == Format::text && rows_ != 0) *p++ = '\n';
    switch (format_) {
    case Format::csv:
        return formatRow<Format::csv>(p, input, n, offsetText_, offsetLength_);
    case Format::json:
        return formatRow<Format::json>(p, input, n, offsetText_, offsetLength_);
    case Format::text:
        break;
    }
    return formatRow<Format::text>(p, input, n, offsetText_, offsetLength_);
}

} // namespace cli
