// The text of each output field, one inline function a field, for the formatter of one field at a
// time (fields.cpp) and for the writers, which inline every field of a whole row (result_writer.cpp).
// Not installed; no input or output.
#pragma once

#include <cstdint>
#include <cstring>

#include "decimal_text.h"
#include "fields.h"

namespace cli::fieldtext {

using namespace decimal;

inline constexpr std::int64_t kMsPerWeek = 604800000;
inline constexpr std::int64_t kMjdOffsetE8 = 240000050000000; // 2400000.5 days in units of 1e-8

// Continuous GPS time in milliseconds.
inline std::int64_t gpsTimeMs(const timelib::Notations& n) { return n.gpsWeek * kMsPerWeek + n.gpsMs; }

// ISO 8601 year: four digits from 0 to 9999, otherwise a sign and at least four digits.
inline char* year(char* p, std::int64_t y)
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
inline char* timeOfDay(char* p, const timelib::CalendarMs& c)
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

// YYYY-MM-DDTHH:MM:SS.sss
inline char* isoTime(char* p, const timelib::CalendarMs& c)
{
    p = year(p, c.year);
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.month));
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.day));
    *p++ = 'T';
    return timeOfDay(p, c);
}

// The text of field Id (not the input) of n at p, as CSV shows it; its end.
template <FieldId Id>
inline char* field(char* p, const timelib::Notations& n, FieldFormatter& f)
{
    if constexpr (Id == FieldId::gpsWeek) {
        return integer(p, n.gpsWeek);
    } else if constexpr (Id == FieldId::gpsSeconds) {
        return fixed3(p, n.gpsMs);
    } else if constexpr (Id == FieldId::utc) {
        p = isoTime(p, n.utc);
        *p++ = 'Z';
        return p;
    } else if constexpr (Id == FieldId::jd) {
        return fixed8(p, n.jdE8);
    } else if constexpr (Id == FieldId::mjd) {
        return fixed8(p, n.jdE8 - kMjdOffsetE8);
    } else if constexpr (Id == FieldId::gmt) {
        p = year(p, n.utc.year);
        *p++ = '/';
        p = three(p, static_cast<unsigned>(n.dayOfYear));
        *p++ = ':';
        return timeOfDay(p, n.utc);
    } else if constexpr (Id == FieldId::shuttleYear) {
        return integer(p, n.shuttleYear);
    } else if constexpr (Id == FieldId::shuttleSeconds) {
        return fixed3(p, n.shuttleMs);
    } else if constexpr (Id == FieldId::unix) {
        return fixed3(p, n.unixMs);
    } else if constexpr (Id == FieldId::tai) {
        return isoTime(p, n.tai);
    } else if constexpr (Id == FieldId::gpsMinusUtc) {
        std::size_t length;
        const char* text = f.offsetText(n.gpsMinusUtc, length);
        std::memcpy(p, text, length);
        return p + length;
    } else if constexpr (Id == FieldId::dayOfWeek) {
        return integer(p, n.dayOfWeek);
    } else if constexpr (Id == FieldId::week10bit) {
        return integer(p, n.week10bit);
    } else if constexpr (Id == FieldId::rollovers) {
        return integer(p, n.rollovers);
    } else if constexpr (Id == FieldId::galWeek) {
        return integer(p, n.galWeek);
    } else if constexpr (Id == FieldId::galSeconds) {
        return fixed3(p, n.galMs);
    } else if constexpr (Id == FieldId::bdsWeek) {
        return integer(p, n.bdsWeek);
    } else if constexpr (Id == FieldId::bdsSeconds) {
        return fixed3(p, n.bdsMs);
    } else {
        static_assert(Id == FieldId::gpsTime, "every field but the input has its text here");
        return fixed3(p, gpsTimeMs(n));
    }
}

// Field id (not the input), chosen at run time.
inline char* any(char* p, FieldId id, const timelib::Notations& n, FieldFormatter& f)
{
    switch (id) {
    case FieldId::input:
        break;
    case FieldId::gpsWeek: return field<FieldId::gpsWeek>(p, n, f);
    case FieldId::gpsSeconds: return field<FieldId::gpsSeconds>(p, n, f);
    case FieldId::utc: return field<FieldId::utc>(p, n, f);
    case FieldId::jd: return field<FieldId::jd>(p, n, f);
    case FieldId::mjd: return field<FieldId::mjd>(p, n, f);
    case FieldId::gmt: return field<FieldId::gmt>(p, n, f);
    case FieldId::shuttleYear: return field<FieldId::shuttleYear>(p, n, f);
    case FieldId::shuttleSeconds: return field<FieldId::shuttleSeconds>(p, n, f);
    case FieldId::unix: return field<FieldId::unix>(p, n, f);
    case FieldId::tai: return field<FieldId::tai>(p, n, f);
    case FieldId::gpsMinusUtc: return field<FieldId::gpsMinusUtc>(p, n, f);
    case FieldId::dayOfWeek: return field<FieldId::dayOfWeek>(p, n, f);
    case FieldId::week10bit: return field<FieldId::week10bit>(p, n, f);
    case FieldId::rollovers: return field<FieldId::rollovers>(p, n, f);
    case FieldId::galWeek: return field<FieldId::galWeek>(p, n, f);
    case FieldId::galSeconds: return field<FieldId::galSeconds>(p, n, f);
    case FieldId::bdsWeek: return field<FieldId::bdsWeek>(p, n, f);
    case FieldId::bdsSeconds: return field<FieldId::bdsSeconds>(p, n, f);
    case FieldId::gpsTime: return field<FieldId::gpsTime>(p, n, f);
    }
    return p;
}

} // namespace cli::fieldtext
