/*
 * Turns an instant already held as timelib::Notations into the text or number of one output field,
 * and field names into ids. A field list goes through parseFieldList, which looks up each name
 * with fieldNamed; the ids then select a case in FieldFormatter::format for text or in fieldNumber
 * for a number. The formatter writes at the caller's pointer and returns the new end, adding no
 * terminator and checking no bounds. field_text.h spells out the same texts for whole rows, so a
 * change to a field's form belongs in both places.
 */
#include "fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "decimal_text.h"

namespace cli {

namespace {

using namespace decimal;

// ISO 8601 year: four digits from 0 to 9999, otherwise a sign and at least four digits.
char* year(char* p, std::int64_t y)
{
    // 2026 is written as 20 and 26. -44 goes past this branch with a magnitude of 44 and gets two
    // zeros, giving -0044; 12345 becomes +12345.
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
    // secondMs counts whole and fractional seconds together: 60500 gives second 60 and a remainder
    // of 500, written 60.500.
    const unsigned second = static_cast<unsigned>(c.secondMs / 1000);
    p = second < 100 ? two(p, second) : digits(p, second);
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

// The shortest decimal that reads back as v (%g with the fewest significant digits that do), as
// std::to_chars gives it for the offsets between the scales, which are never whole here.
std::size_t shortest(char* text, std::size_t size, double v)
{
    int n = 0;
    // Seventeen significant digits restore any finite double, so the last pass leaves a usable
    // text even without the break. For 1.5 one digit gives 2, which reads back differently; two
    // digits give 1.5.
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(text, size, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return static_cast<std::size_t>(n);
}

// 7 * 86400 * 1000; the 64-bit type also makes the product with a week number 64-bit.
constexpr std::int64_t kMsPerWeek = 604800000;
constexpr std::int64_t kMjdOffsetE8 = 240000050000000; // 2400000.5 days in units of 1e-8

} // namespace

bool fieldNamed(std::string_view name, FieldId& id)
{
    // The index in kFields is taken as the enumerator's value, so the table must keep the order of
    // FieldId. The comparison is exact, and id is left alone when nothing matches.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (name == kFields[i].name) {
            id = static_cast<FieldId>(i);
            return true;
        }
    }
    return false;
}

FieldList FieldList::all()
{
    FieldList list;
    for (std::size_t i = 0; i < kFieldCount; ++i)
        list.ids[i] = static_cast<FieldId>(i);
    list.count = kFieldCount;
    return list;
}

FieldListFault parseFieldList(std::string_view text, FieldList& out, std::string_view& bad)
{
    // Built in a local and copied to out only at the end, so a fault leaves the caller's list as
    // it was.
    FieldList list;
    bad = {};
    std::size_t start = 0;
    for (;;) {
        // For "jd,utc" the first pass finds the comma at 2 and takes "jd"; the second starts at 3,
        // finds none and takes the rest. A trailing comma sets start to the size, which substr
        // accepts, and the empty name is refused just as an empty text is.
        const std::size_t comma = text.find(',', start);
        const std::string_view name = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (name.empty()) return FieldListFault::empty;
        FieldId id;
        if (!fieldNamed(name, id)) {
            // A view into text, so it lasts no longer than the caller's string.
            bad = name;
            return FieldListFault::unknown;
        }
        // Refusing repeats also bounds the count: distinct ids cannot outnumber kFieldCount, the
        // number of places that FieldList::all fills.
        for (std::size_t i = 0; i < list.count; ++i) {
            if (list.ids[i] == id) {
                bad = name;
                return FieldListFault::repeated;
            }
        }
        list.ids[list.count++] = id;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    out = list;
    return FieldListFault::none;
}

const char* fieldNameList(char* text, std::size_t size)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        // n + 1 < size keeps the last place for the terminator, so a short buffer gets a cut list;
        // size has to be at least 1.
        for (const char* c = i == 0 ? "" : ", "; *c != '\0' && n + 1 < size; ++c)
            text[n++] = *c;
        for (const char* c = kFields[i].name; *c != '\0' && n + 1 < size; ++c)
            text[n++] = *c;
    }
    text[n] = '\0';
    return text;
}

// The cache starts out consistent, 0.0 with the text "0", so a first offset of zero needs no
// formatting.
FieldFormatter::FieldFormatter() : lastOffset_(0.0), offsetLength_(1) { offsetText_[0] = '0'; }

const char* FieldFormatter::offsetText(double v, std::size_t& length)
{
    // The text is rebuilt only when the offset changes. -0.0 compares equal to 0.0 but is written
    // "-0", hence the sign test. The result points to the member buffer, which the next different
    // offset overwrites, so callers copy it at once and go by length.
    if (v != lastOffset_ || std::signbit(v) != std::signbit(lastOffset_)) {
        lastOffset_ = v;
        // Whole seconds, as from 1972 on, are written as integers; other values in the shortest
        // decimal that reads back as the same double.
        if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<std::int64_t>(v)) && !(v == 0 && std::signbit(v))) {
            offsetLength_ = static_cast<std::size_t>(integer(offsetText_, static_cast<std::int64_t>(v)) - offsetText_);
        } else {
            offsetLength_ = shortest(offsetText_, sizeof offsetText_, v);
        }
    }
    length = offsetLength_;
    return offsetText_;
}

char* FieldFormatter::format(char* p, FieldId id, std::string_view input, const timelib::Notations& n)
{
    switch (id) {
    case FieldId::input:
        // Copied byte for byte with no quoting or escaping, so p needs room for the whole input.
        std::memcpy(p, input.data(), input.size());
        return p + input.size();
    case FieldId::gpsWeek:
        return integer(p, n.gpsWeek);
    case FieldId::gpsSeconds:
        return fixed3(p, n.gpsMs);
    case FieldId::utc:
        p = isoTime(p, n.utc);
        *p++ = 'Z';
        return p;
    case FieldId::jd:
        return fixed8(p, n.jdE8);
    case FieldId::mjd:
        // Both counts are in 1e-8 days, so the subtraction is exact: JD 2440587.5 is
        // 244058750000000, which leaves 4058700000000, MJD 40587.
        return fixed8(p, n.jdE8 - kMjdOffsetE8);
    case FieldId::gmt:
        p = year(p, n.utc.year);
        *p++ = '/';
        p = three(p, static_cast<unsigned>(n.dayOfYear));
        *p++ = ':';
        return timeOfDay(p, n.utc);
    case FieldId::shuttleYear:
        return integer(p, n.shuttleYear);
    case FieldId::shuttleSeconds:
        return fixed3(p, n.shuttleMs);
    case FieldId::unix:
        return fixed3(p, n.unixMs);
    case FieldId::tai:
        return isoTime(p, n.tai);
    case FieldId::gpsMinusUtc: {
        std::size_t length;
        const char* text = offsetText(n.gpsMinusUtc, length);
        std::memcpy(p, text, length);
        return p + length;
    }
    case FieldId::dayOfWeek:
        return integer(p, n.dayOfWeek);
    case FieldId::week10bit:
        return integer(p, n.week10bit);
    case FieldId::rollovers:
        return integer(p, n.rollovers);
    case FieldId::galWeek:
        return integer(p, n.galWeek);
    case FieldId::galSeconds:
        return fixed3(p, n.galMs);
    case FieldId::bdsWeek:
        return integer(p, n.bdsWeek);
    case FieldId::bdsSeconds:
        return fixed3(p, n.bdsMs);
    case FieldId::gpsTime:
        return fixed3(p, n.gpsWeek * kMsPerWeek + n.gpsMs);
    }
    // Reached only by a value that is no enumerator; without a default case the compiler can warn
    // when a new FieldId is not handled.
    return p;
}

bool fieldNumber(FieldId id, const timelib::Notations& n, FieldNumber& out)
{
    out = FieldNumber{};
    // Set before the switch, so that the text fields, which return false, have it too.
    out.places = fieldInfo(id).places;
    switch (id) {
    case FieldId::input:
    case FieldId::utc:
    case FieldId::gmt:
    case FieldId::tai:
        return false;
    case FieldId::gpsWeek: out.count = n.gpsWeek; break;
    case FieldId::gpsSeconds: out.count = n.gpsMs; break;
    case FieldId::jd: out.count = n.jdE8; break;
    case FieldId::mjd: out.count = n.jdE8 - kMjdOffsetE8; break;
    case FieldId::shuttleYear: out.count = n.shuttleYear; break;
    case FieldId::shuttleSeconds: out.count = n.shuttleMs; break;
    case FieldId::unix: out.count = n.unixMs; break;
    // The one value passed on as a double; the others stay integer counts, such as milliseconds or
    // 1e-8 days.
    case FieldId::gpsMinusUtc: out.real = n.gpsMinusUtc; break;
    case FieldId::dayOfWeek: out.count = n.dayOfWeek; break;
    case FieldId::week10bit: out.count = n.week10bit; break;
    case FieldId::rollovers: out.count = n.rollovers; break;
    case FieldId::galWeek: out.count = n.galWeek; break;
    case FieldId::galSeconds: out.count = n.galMs; break;
    case FieldId::bdsWeek: out.count = n.bdsWeek; break;
    case FieldId::bdsSeconds: out.count = n.bdsMs; break;
    case FieldId::gpsTime: out.count = n.gpsWeek * kMsPerWeek + n.gpsMs; break;
    }
    return true;
}

} // namespace cli
