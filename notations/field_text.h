// The text of each output field, one inline function a field, for the formatter of one field at a
// time (fields.cpp) and for the writers, which inline every field of a whole row (result_writer.cpp);
// and each field's value as a number, for the writers of numbers (the Python module's records).
// Not installed; no input or output.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "notations/decimal_text.h"
#include "notations/fields.h"

namespace notations::fieldtext {

using namespace decimal;

inline constexpr std::int64_t kMsPerWeek = 604800000;
inline constexpr std::int64_t kMjdOffsetE8 = 240000050000000; // 2400000.5 days in units of 1e-8

// Continuous GPS time in milliseconds.
inline std::int64_t gpsTimeMs(const timelib::Notations& n) { return n.gpsWeek * kMsPerWeek + n.gpsMs; }

// ISO 8601 year: four digits from 0 to 9999, otherwise a sign and at least four digits.
TIMECONV_INLINE char* year(char* p, std::int64_t y)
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
TIMECONV_INLINE char* timeOfDay(char* p, const timelib::CalendarMs& c)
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
TIMECONV_INLINE char* isoTime(char* p, const timelib::CalendarMs& c)
{
    p = year(p, c.year);
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.month));
    *p++ = '-';
    p = two(p, static_cast<unsigned>(c.day));
    *p++ = 'T';
    return timeOfDay(p, c);
}

// Text that fields of one row have in common, where a row writes every field in order: the gps_seconds
// (which gal_seconds repeats), and the date and time of day of utc (which gmt and tai repeat),
// pointing into the row written so far. Empty: each field works its text out itself.
struct Shared {
    const char* gpsSeconds = nullptr;
    std::size_t gpsSecondsLength = 0;
    const char* utc = nullptr;     // YYYY-MM-DDT
    std::size_t utcDateLength = 0; // with the T
    const char* utcTime = nullptr; // HH:MM:SS.sss
    std::size_t utcTimeLength = 0;
};

TIMECONV_INLINE char* copy(char* p, const char* text, std::size_t n)
{
    std::memcpy(p, text, n);
    return p + n;
}

// The fields that the notations to the millisecond and the exact ones hold alike: the whole
// numbers and gps_minus_utc.
constexpr bool isCommon(FieldId id)
{
    return id == FieldId::gpsWeek || id == FieldId::shuttleYear || id == FieldId::dayOfWeek ||
           id == FieldId::week10bit || id == FieldId::rollovers || id == FieldId::galWeek ||
           id == FieldId::bdsWeek || id == FieldId::gpsMinusUtc;
}

template <FieldId Id, typename Notations>
TIMECONV_INLINE char* common(char* p, const Notations& n, FieldFormatter& f)
{
    if constexpr (Id == FieldId::gpsWeek) {
        return integer(p, n.gpsWeek);
    } else if constexpr (Id == FieldId::shuttleYear) {
        return integer(p, n.shuttleYear);
    } else if constexpr (Id == FieldId::dayOfWeek) {
        return integer(p, n.dayOfWeek);
    } else if constexpr (Id == FieldId::week10bit) {
        return integer(p, n.week10bit);
    } else if constexpr (Id == FieldId::rollovers) {
        return integer(p, n.rollovers);
    } else if constexpr (Id == FieldId::galWeek) {
        return integer(p, n.galWeek);
    } else if constexpr (Id == FieldId::bdsWeek) {
        return integer(p, n.bdsWeek);
    } else {
        static_assert(Id == FieldId::gpsMinusUtc, "the common fields");
        std::size_t length;
        const char* text = f.offsetText(n.gpsMinusUtc, length);
        return copy(p, text, length);
    }
}

// f(std::integral_constant<FieldId, Id>()) for the field id chosen at run time, the writer of that
// field with its code known to the compiler; p for the input, which has no writer here.
template <typename F>
TIMECONV_INLINE char* byField(char* p, FieldId id, F&& f)
{
    switch (id) {
    case FieldId::input: break;
    case FieldId::gpsWeek: return f(std::integral_constant<FieldId, FieldId::gpsWeek>());
    case FieldId::gpsSeconds: return f(std::integral_constant<FieldId, FieldId::gpsSeconds>());
    case FieldId::utc: return f(std::integral_constant<FieldId, FieldId::utc>());
    case FieldId::jd: return f(std::integral_constant<FieldId, FieldId::jd>());
    case FieldId::mjd: return f(std::integral_constant<FieldId, FieldId::mjd>());
    case FieldId::gmt: return f(std::integral_constant<FieldId, FieldId::gmt>());
    case FieldId::shuttleYear: return f(std::integral_constant<FieldId, FieldId::shuttleYear>());
    case FieldId::shuttleSeconds: return f(std::integral_constant<FieldId, FieldId::shuttleSeconds>());
    case FieldId::unix: return f(std::integral_constant<FieldId, FieldId::unix>());
    case FieldId::tai: return f(std::integral_constant<FieldId, FieldId::tai>());
    case FieldId::gpsMinusUtc: return f(std::integral_constant<FieldId, FieldId::gpsMinusUtc>());
    case FieldId::dayOfWeek: return f(std::integral_constant<FieldId, FieldId::dayOfWeek>());
    case FieldId::week10bit: return f(std::integral_constant<FieldId, FieldId::week10bit>());
    case FieldId::rollovers: return f(std::integral_constant<FieldId, FieldId::rollovers>());
    case FieldId::galWeek: return f(std::integral_constant<FieldId, FieldId::galWeek>());
    case FieldId::galSeconds: return f(std::integral_constant<FieldId, FieldId::galSeconds>());
    case FieldId::bdsWeek: return f(std::integral_constant<FieldId, FieldId::bdsWeek>());
    case FieldId::bdsSeconds: return f(std::integral_constant<FieldId, FieldId::bdsSeconds>());
    case FieldId::gpsTime: return f(std::integral_constant<FieldId, FieldId::gpsTime>());
    case FieldId::elapsed: return f(std::integral_constant<FieldId, FieldId::elapsed>());
    case FieldId::tt: return f(std::integral_constant<FieldId, FieldId::tt>());
    case FieldId::ttJd: return f(std::integral_constant<FieldId, FieldId::ttJd>());
    }
    return p;
}

// The text of field Id (not the input) of n at p, as CSV shows it; its end. With share, the text
// of earlier fields of the row is noted and used again.
template <FieldId Id>
TIMECONV_INLINE char* field(char* p, const timelib::Notations& n, FieldFormatter& f, Shared* share = nullptr)
{
    if constexpr (isCommon(Id)) {
        return common<Id>(p, n, f);
    } else if constexpr (Id == FieldId::gpsSeconds) {
        char* const start = p;
        p = fixed3(p, n.gpsMs);
        if (share != nullptr) share->gpsSeconds = start, share->gpsSecondsLength = static_cast<std::size_t>(p - start);
        return p;
    } else if constexpr (Id == FieldId::utc) {
        char* const start = p;
        p = year(p, n.utc.year);
        *p++ = '-';
        p = two(p, static_cast<unsigned>(n.utc.month));
        *p++ = '-';
        p = two(p, static_cast<unsigned>(n.utc.day));
        *p++ = 'T';
        char* const time = p;
        p = timeOfDay(p, n.utc);
        if (share != nullptr) {
            share->utc = start, share->utcDateLength = static_cast<std::size_t>(time - start);
            share->utcTime = time, share->utcTimeLength = static_cast<std::size_t>(p - time);
        }
        *p++ = 'Z';
        return p;
    } else if constexpr (Id == FieldId::jd) {
        return fixed8(p, n.jdE8);
    } else if constexpr (Id == FieldId::mjd) {
        return fixed8(p, n.jdE8 - kMjdOffsetE8);
    } else if constexpr (Id == FieldId::gmt) {
        // The year is the date's text before "-MM-DDT".
        p = share != nullptr && share->utc != nullptr ? copy(p, share->utc, share->utcDateLength - 7) : year(p, n.utc.year);
        *p++ = '/';
        p = three(p, static_cast<unsigned>(n.dayOfYear));
        *p++ = ':';
        return share != nullptr && share->utcTime != nullptr ? copy(p, share->utcTime, share->utcTimeLength)
                                                             : timeOfDay(p, n.utc);
    } else if constexpr (Id == FieldId::shuttleSeconds) {
        return fixed3(p, n.shuttleMs);
    } else if constexpr (Id == FieldId::unix) {
        return fixed3(p, n.unixMs);
    } else if constexpr (Id == FieldId::tai) {
        if (share != nullptr && share->utc != nullptr && n.tai.year == n.utc.year && n.tai.month == n.utc.month &&
            n.tai.day == n.utc.day)
            return timeOfDay(copy(p, share->utc, share->utcDateLength), n.tai);
        return isoTime(p, n.tai);
    } else if constexpr (Id == FieldId::galSeconds) {
        // The Galileo seconds of week are the GPS ones.
        if (share != nullptr && share->gpsSeconds != nullptr && n.galMs == n.gpsMs)
            return copy(p, share->gpsSeconds, share->gpsSecondsLength);
        return fixed3(p, n.galMs);
    } else if constexpr (Id == FieldId::bdsSeconds) {
        return fixed3(p, n.bdsMs);
    } else if constexpr (Id == FieldId::gpsTime) {
        return fixed3(p, gpsTimeMs(n));
    } else if constexpr (Id == FieldId::elapsed) {
        return fixed3(p, gpsTimeMs(n) - f.epochGpsMs()); // GPS differs from TAI by 19 s exactly
    } else if constexpr (Id == FieldId::tt) {
        return isoTime(p, n.tt);
    } else {
        static_assert(Id == FieldId::ttJd, "every field but the input has its text here");
        return fixed8(p, n.ttJdE8);
    }
}

// The text of the fields of an exact instant with `places` decimals, unit = 10^places units a
// second: given as constants (ExactText<P>), so that each division by a power of ten is a
// multiplication, or at run time (ExactText<-1>, the smaller code of the web page).
template <int P>
struct ExactText {
    int places;
    std::int64_t unit;

    // HH:MM:SS[.s...], the second (60 and on inside an inserted interval) with its places.
    TIMECONV_INLINE char* timeOfDay(char* p, const timelib::CalendarExact& c) const
    {
        p = two(p, static_cast<unsigned>(c.hour));
        *p++ = ':';
        p = two(p, static_cast<unsigned>(c.minute));
        *p++ = ':';
        const std::uint64_t second = static_cast<std::uint64_t>(c.second) / static_cast<std::uint64_t>(unit);
        p = second < 100 ? two(p, static_cast<unsigned>(second)) : digits(p, second);
        if (places == 0) return p;
        *p++ = '.';
        return fixedDigits(p, static_cast<std::uint64_t>(c.second) % static_cast<std::uint64_t>(unit), places);
    }

    // YYYY-MM-DDT
    static char* date(char* p, const timelib::CalendarExact& c)
    {
        p = year(p, c.year);
        *p++ = '-';
        p = two(p, static_cast<unsigned>(c.month));
        *p++ = '-';
        p = two(p, static_cast<unsigned>(c.day));
        *p++ = 'T';
        return p;
    }

    // A count of units from 0 on.
    TIMECONV_INLINE char* seconds(char* p, std::int64_t count) const
    {
        const std::uint64_t m = static_cast<std::uint64_t>(count), u = static_cast<std::uint64_t>(unit);
        return fixedParts(p, static_cast<std::int64_t>(m / u), m % u, places, u);
    }

    TIMECONV_INLINE char* parts(char* p, const timelib::DecimalParts& d, int extra) const
    {
        const std::uint64_t one = static_cast<std::uint64_t>(unit) * (extra == 0 ? 1 : 100000);
        return fixedParts(p, d.whole, static_cast<std::uint64_t>(d.fraction), places + extra, one);
    }

    // The text of field Id (not the input) of n at p; its end. With share, as field() above has it,
    // the text of earlier fields of the row is noted and used again.
    template <FieldId Id>
    TIMECONV_INLINE char* at(char* p, const timelib::ExactNotations& n, FieldFormatter& f, Shared* share = nullptr) const
    {
        if constexpr (isCommon(Id)) {
            return common<Id>(p, n, f);
        } else if constexpr (Id == FieldId::gpsSeconds) {
            char* const start = p;
            p = seconds(p, n.gpsSeconds);
            if (share != nullptr) share->gpsSeconds = start, share->gpsSecondsLength = static_cast<std::size_t>(p - start);
            return p;
        } else if constexpr (Id == FieldId::utc) {
            char* const start = p;
            char* const time = date(p, n.utc);
            p = timeOfDay(time, n.utc);
            if (share != nullptr) {
                share->utc = start, share->utcDateLength = static_cast<std::size_t>(time - start);
                share->utcTime = time, share->utcTimeLength = static_cast<std::size_t>(p - time);
            }
            *p++ = 'Z';
            return p;
        } else if constexpr (Id == FieldId::jd) {
            return parts(p, n.jd, 5);
        } else if constexpr (Id == FieldId::mjd) {
            return parts(p, n.mjd, 5);
        } else if constexpr (Id == FieldId::gmt) {
            // The year is the date's text before "-MM-DDT".
            p = share != nullptr && share->utc != nullptr ? copy(p, share->utc, share->utcDateLength - 7)
                                                          : year(p, n.utc.year);
            *p++ = '/';
            p = three(p, static_cast<unsigned>(n.dayOfYear));
            *p++ = ':';
            return share != nullptr && share->utcTime != nullptr ? copy(p, share->utcTime, share->utcTimeLength)
                                                                 : timeOfDay(p, n.utc);
        } else if constexpr (Id == FieldId::shuttleSeconds) {
            return seconds(p, n.shuttleSeconds);
        } else if constexpr (Id == FieldId::unix) {
            return parts(p, n.unixTime, 0);
        } else if constexpr (Id == FieldId::tai) {
            if (share != nullptr && share->utc != nullptr && n.tai.year == n.utc.year && n.tai.month == n.utc.month &&
                n.tai.day == n.utc.day)
                return timeOfDay(copy(p, share->utc, share->utcDateLength), n.tai);
            return timeOfDay(date(p, n.tai), n.tai);
        } else if constexpr (Id == FieldId::galSeconds) {
            // The Galileo seconds of week are the GPS ones.
            if (share != nullptr && share->gpsSeconds != nullptr && n.galSeconds == n.gpsSeconds)
                return copy(p, share->gpsSeconds, share->gpsSecondsLength);
            return seconds(p, n.galSeconds);
        } else if constexpr (Id == FieldId::bdsSeconds) {
            return seconds(p, n.bdsSeconds);
        } else if constexpr (Id == FieldId::gpsTime) {
            return parts(p, n.gpsTime, 0);
        } else if constexpr (Id == FieldId::elapsed) {
            return parts(p, timelib::elapsedSeconds(f.epoch(), n.instant), 0);
        } else if constexpr (Id == FieldId::tt) {
            return timeOfDay(date(p, n.tt), n.tt);
        } else {
            static_assert(Id == FieldId::ttJd, "every field but the input has its text here");
            return parts(p, n.ttJd, 5);
        }
    }

    // Field id (not the input), chosen at run time.
    TIMECONV_INLINE char* any(char* p, FieldId id, const timelib::ExactNotations& n, FieldFormatter& f) const
    {
        return byField(p, id, [&](auto k) TIMECONV_INLINE_LAMBDA { return at<k()>(p, n, f); });
    }
};

// Field id (not the input), chosen at run time.
inline char* any(char* p, FieldId id, const timelib::Notations& n, FieldFormatter& f)
{
    return byField(p, id, [&](auto k) TIMECONV_INLINE_LAMBDA { return field<k()>(p, n, f); });
}

} // namespace notations::fieldtext

namespace notations {

// The member of timelib::Notations that field id is a count of, unchanged, or nullptr: what a
// writer of many records may copy straight from the notations (fieldNumber gives the same count).
inline std::int64_t timelib::Notations::*countMember(FieldId id)
{
    switch (id) {
    case FieldId::gpsWeek: return &timelib::Notations::gpsWeek;
    case FieldId::gpsSeconds: return &timelib::Notations::gpsMs;
    case FieldId::jd: return &timelib::Notations::jdE8;
    case FieldId::shuttleYear: return &timelib::Notations::shuttleYear;
    case FieldId::shuttleSeconds: return &timelib::Notations::shuttleMs;
    case FieldId::unix: return &timelib::Notations::unixMs;
    case FieldId::week10bit: return &timelib::Notations::week10bit;
    case FieldId::rollovers: return &timelib::Notations::rollovers;
    case FieldId::galWeek: return &timelib::Notations::galWeek;
    case FieldId::galSeconds: return &timelib::Notations::galMs;
    case FieldId::bdsWeek: return &timelib::Notations::bdsWeek;
    case FieldId::bdsSeconds: return &timelib::Notations::bdsMs;
    case FieldId::ttJd: return &timelib::Notations::ttJdE8;
    default: return nullptr;
    }
}

// A field's value of n as a number, as FieldNumber holds it: false for a text field and for the
// fields that need more than n (elapsed, from the epoch; tt, whose text is its value).
inline bool fieldNumber(FieldId id, const timelib::Notations& n, FieldNumber& out)
{
    out = FieldNumber{};
    out.places = fieldInfo(id).places;
    if (std::int64_t timelib::Notations::*count = countMember(id)) {
        out.count = n.*count;
        return true;
    }
    switch (id) {
    case FieldId::mjd: out.count = n.jdE8 - fieldtext::kMjdOffsetE8; break;
    case FieldId::gpsMinusUtc: out.real = n.gpsMinusUtc; break;
    case FieldId::dayOfWeek: out.count = n.dayOfWeek; break;
    case FieldId::gpsTime: out.count = fieldtext::gpsTimeMs(n); break;
    default: return false; // the texts (input, utc, gmt, tai, tt) and elapsed, relative to an epoch
    }
    return true;
}

} // namespace notations
