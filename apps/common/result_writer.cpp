#include "result_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace cli {

namespace {

constexpr std::size_t kBufferSize = 1 << 16;
// Room that one result may take: the input escaped (six characters a byte at worst), the labels and
// twenty fields.
constexpr std::size_t kMaxRow = 6 * kMaxInputLength + 1024;

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

char* two(char* p, unsigned v) // v < 100
{
    std::memcpy(p, kDigitPairs + 2 * v, 2);
    return p + 2;
}

char* three(char* p, unsigned v) // v < 1000
{
    *p = static_cast<char>('0' + v / 100);
    return two(p + 1, v % 100);
}

char* digits(char* p, std::uint64_t v)
{
    char tmp[20];
    char* t = tmp + sizeof tmp;
    while (v >= 100) {
        t -= 2;
        std::memcpy(t, kDigitPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        t -= 2;
        std::memcpy(t, kDigitPairs + 2 * v, 2);
    } else {
        *--t = static_cast<char>('0' + v);
    }
    const std::size_t n = static_cast<std::size_t>(tmp + sizeof tmp - t);
    std::memcpy(p, t, n);
    return p + n;
}

std::uint64_t magnitude(std::int64_t v) { return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v); }

char* integer(char* p, std::int64_t v)
{
    if (v < 0) *p++ = '-';
    return digits(p, magnitude(v));
}

// A count of thousandths as a decimal with three places: -1500 is -1.500.
char* fixed3(char* p, std::int64_t thousandths)
{
    if (thousandths < 0) *p++ = '-';
    const std::uint64_t m = magnitude(thousandths);
    p = digits(p, m / 1000);
    *p++ = '.';
    return three(p, static_cast<unsigned>(m % 1000));
}

// A count of units of 1e-8 as a decimal with eight places.
char* fixed8(char* p, std::int64_t e8)
{
    if (e8 < 0) *p++ = '-';
    const std::uint64_t m = magnitude(e8);
    p = digits(p, m / 100000000);
    *p++ = '.';
    const unsigned f = static_cast<unsigned>(m % 100000000);
    p = two(p, f / 1000000);
    p = two(p, f / 10000 % 100);
    p = two(p, f / 100 % 100);
    return two(p, f % 100);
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

// HH:MM:SS.sss; the second may reach 60 and beyond inside an inserted interval.
char* timeOfDay(char* p, const timelib::CalendarMs& c)
{
    p = two(p, static_cast<unsigned>(c.hour));
    *p++ = ':';
    p = two(p, static_cast<unsigned>(c.minute));
    *p++ = ':';
    p = two(p, static_cast<unsigned>(c.secondMs / 1000));
    *p++ = '.';
    return three(p, static_cast<unsigned>(c.secondMs % 1000));
}

// YYYY-MM-DDTHH:MM:SS.sss
char* isoTime(char* p, const timelib::CalendarMs& c)
{
    p = year(p, c.year);
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.month));
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.day));
    *p++ = 'T';
    return timeOfDay(p, c);
}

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
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) return text(p, s.data(), s.size());
    *p++ = '"';
    for (const char ch : s) {
        if (ch == '"') *p++ = '"';
        *p++ = ch;
    }
    *p++ = '"';
    return p;
}

constexpr std::size_t kFieldCount = sizeof kFieldNames / sizeof kFieldNames[0];
constexpr int kLabelWidth = 17;

} // namespace

ResultWriter::ResultWriter(Format format, std::FILE* out)
    : format_(format), out_(out), buffer_(static_cast<char*>(std::malloc(kBufferSize))), end_(buffer_),
      lastOffset_(0.0)
{
    if (buffer_ == nullptr) std::abort();
    offsetLength_ = static_cast<std::size_t>(std::to_chars(offsetText_, offsetText_ + sizeof offsetText_, 0.0).ptr - offsetText_);
    if (format_ == Format::csv) {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (i != 0) *end_++ = ',';
            end_ = text(end_, kFieldNames[i], std::strlen(kFieldNames[i]));
        }
        *end_++ = '\n';
    }
}

ResultWriter::~ResultWriter() { std::free(buffer_); }

bool ResultWriter::flush()
{
    const std::size_t n = static_cast<std::size_t>(end_ - buffer_);
    if (n != 0 && !failed_ && std::fwrite(buffer_, 1, n, out_) != n) failed_ = true;
    end_ = buffer_;
    return !failed_;
}

void ResultWriter::write(std::string_view input, const timelib::Notations& n)
{
    if (static_cast<std::size_t>(buffer_ + kBufferSize - end_) < kMaxRow) flush();
    end_ = row(end_, input.substr(0, kMaxInputLength), n);
    ++rows_;
}

char* ResultWriter::row(char* p, std::string_view input, const timelib::Notations& n)
{
    if (n.gpsMinusUtc != lastOffset_ || std::signbit(n.gpsMinusUtc) != std::signbit(lastOffset_)) {
        lastOffset_ = n.gpsMinusUtc;
        offsetLength_ = static_cast<std::size_t>(
            std::to_chars(offsetText_, offsetText_ + sizeof offsetText_, n.gpsMinusUtc).ptr - offsetText_);
    }
    if (format_ == Format::text && rows_ != 0) *p++ = '\n';
    if (format_ == Format::json) *p++ = '{';
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        // The field's lead: a separator, key or label.
        const bool quoted = i == 0 || i == 3 || i == 6 || i == 10; // input, utc, gmt, tai
        switch (format_) {
        case Format::csv:
            if (i != 0) *p++ = ',';
            break;
        case Format::json: {
            if (i != 0) *p++ = ',';
            *p++ = '"';
            p = text(p, kFieldNames[i], std::strlen(kFieldNames[i]));
            *p++ = '"';
            *p++ = ':';
            if (quoted && i != 0) *p++ = '"';
            break;
        }
        case Format::text: {
            const std::size_t len = std::strlen(kFieldNames[i]);
            p = text(p, kFieldNames[i], len);
            *p++ = ':';
            for (std::size_t k = len + 1; k < kLabelWidth; ++k)
                *p++ = ' ';
            break;
        }
        }
        switch (i) {
        case 0:
            p = format_ == Format::json ? jsonString(p, input)
                : format_ == Format::csv ? csvString(p, input)
                                         : text(p, input.data(), input.size());
            break;
        case 1: p = integer(p, n.gpsWeek); break;
        case 2: p = fixed3(p, n.gpsMs); break;
        case 3: p = isoTime(p, n.utc); *p++ = 'Z'; break;
        case 4: p = fixed8(p, n.jdE8); break;
        case 5: p = fixed8(p, n.jdE8 - 240000050000000); break;
        case 6:
            p = year(p, n.utc.year);
            *p++ = '/';
            p = three(p, static_cast<unsigned>(n.dayOfYear));
            *p++ = ':';
            p = timeOfDay(p, n.utc);
            break;
        case 7: p = integer(p, n.shuttleYear); break;
        case 8: p = fixed3(p, n.shuttleMs); break;
        case 9: p = fixed3(p, n.unixMs); break;
        case 10: p = isoTime(p, n.tai); break;
        case 11: p = text(p, offsetText_, offsetLength_); break;
        case 12: p = integer(p, n.dayOfWeek); break;
        case 13: p = integer(p, n.week10bit); break;
        case 14: p = integer(p, n.rollovers); break;
        case 15: p = integer(p, n.galWeek); break;
        case 16: p = fixed3(p, n.galMs); break;
        case 17: p = integer(p, n.bdsWeek); break;
        case 18: p = fixed3(p, n.bdsMs); break;
        }
        if (format_ == Format::json && quoted && i != 0) *p++ = '"';
        if (format_ == Format::text) *p++ = '\n';
    }
    if (format_ == Format::json) *p++ = '}';
    if (format_ != Format::text) *p++ = '\n';
    return p;
}

} // namespace cli
