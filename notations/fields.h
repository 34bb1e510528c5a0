// The output fields of every face of the converters: one table of them in their order (the CSV
// header, the JSON keys, the text labels, --fields), the text of one field of an instant exactly as
// CSV shows it, and its value as a number. No input or output here: the formatters write into the
// caller's buffer, so the programs, the Python module and the web page share them.
#pragma once

// The GNU dialects (-std=gnu++17, as some builds of the Python module and the web page use)
// predefine the macro unix, which would stand for the notation and the field of that name.
#ifdef unix
#undef unix
#endif

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "timelib/exact_instant.h"
#include "timelib/instant.h"

namespace notations {

enum class FieldKind : unsigned char {
    text,    // a string (JSON quotes it): input, utc, gmt, tai
    integer, // a whole number
    fixed,   // a count of units of 10^-places, written with that many decimals
    real,    // a double, written as the shortest decimal that reads back as it (gps_minus_utc)
};

enum class FieldId : unsigned char {
    input, gpsWeek, gpsSeconds, utc, jd, mjd, gmt, shuttleYear, shuttleSeconds, unix, tai, gpsMinusUtc,
    dayOfWeek, week10bit, rollovers, galWeek, galSeconds, bdsWeek, bdsSeconds, gpsTime,
    // Written only when a list of fields names them (--fields, all of them with --fields all).
    elapsed, tt, ttJd,
};

struct FieldInfo {
    const char* name;        // "gps_week"
    const char* description; // one line, for --help, the docs and the web page
    FieldKind kind;
    int places;              // decimals of a fixed field (3 or 8), 0 otherwise
};

inline constexpr FieldInfo kFields[] = {
    {"input", "the input as given, without the blanks around it", FieldKind::text, 0},
    {"gps_week", "GPS week since 1980-01-06 0h UTC, in full (negative before)", FieldKind::integer, 0},
    {"gps_seconds", "seconds of the GPS week, 0 to below 604800", FieldKind::fixed, 3},
    {"utc", "UTC date and time, 23:59:60 inside an inserted second", FieldKind::text, 0},
    {"jd", "Julian date of the UTC instant: 2440587.5 + unix / 86400", FieldKind::fixed, 8},
    {"mjd", "modified Julian date: jd - 2400000.5", FieldKind::fixed, 8},
    {"gmt", "UTC year, day of year and time of day, YYYY/DDD:HH:MM:SS.sss", FieldKind::text, 0},
    {"shuttle_year", "the UTC year", FieldKind::integer, 0},
    {"shuttle_seconds", "seconds since 0h UTC of day 0, 31 December of the year before", FieldKind::fixed, 3},
    {"unix", "POSIX seconds: 86400 a day since 1970-01-01 0h UTC", FieldKind::fixed, 3},
    {"tai", "TAI date and time, GPS time + 19 s", FieldKind::text, 0},
    {"gps_minus_utc", "GPS-UTC in seconds (TAI-UTC - 19)", FieldKind::real, 0},
    {"day_of_week", "day of the GPS week, 0 Sunday to 6 Saturday", FieldKind::integer, 0},
    {"week_10bit", "gps_week modulo 1024, as a satellite broadcasts it", FieldKind::integer, 0},
    {"rollovers", "how often the 10-bit week has wrapped: floor(gps_week / 1024)", FieldKind::integer, 0},
    {"gal_week", "Galileo week: gps_week - 1024", FieldKind::integer, 0},
    {"gal_seconds", "Galileo seconds of week, the same as gps_seconds", FieldKind::fixed, 3},
    {"bds_week", "BeiDou week: BDT = GPS - 14 s, week 0 from 2006-01-01 0h BDT", FieldKind::integer, 0},
    {"bds_seconds", "BeiDou seconds of week, 0 to below 604800", FieldKind::fixed, 3},
    {"gps_time", "continuous GPS seconds since 1980-01-06 0h UTC", FieldKind::fixed, 3},
    {"elapsed", "SI seconds since --epoch, every inserted second counted", FieldKind::fixed, 3},
    {"tt", "Terrestrial Time date and time, TAI + 32.184 s", FieldKind::text, 0},
    {"tt_jd", "Julian date of TT, as ephemerides take it", FieldKind::fixed, 8},
};

// The fields written by default, in their order: all up to gps_time.
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(FieldId::gpsTime) + 1;
// Every field, those written only when named too.
inline constexpr std::size_t kAllFieldCount = sizeof kFields / sizeof kFields[0];
static_assert(static_cast<std::size_t>(FieldId::ttJd) + 1 == kAllFieldCount, "one entry a field, in order");

inline constexpr const FieldInfo& fieldInfo(FieldId id) { return kFields[static_cast<std::size_t>(id)]; }

// The field of that name, or false.
bool fieldNamed(std::string_view name, FieldId& id);

// A choice of fields in their order: the default ones, or a --fields list.
struct FieldList {
    FieldId ids[kAllFieldCount];
    std::size_t count = 0;
    static FieldList all();   // the fields written by default, in order
    static FieldList every(); // every field, in order (--fields all)
    bool has(FieldId id) const;
    // The groups of timelib::Notations the fields read (for Notations::wanted).
    unsigned groups() const;
};

// The groups of timelib::Notations (timelib::NotationGroup) that the text and the number of field
// id are made from: a conversion that works out only those gives the field the same text.
unsigned notationGroups(FieldId id);

// Reads a comma-separated list of field names ("utc,gps_week"), each name at most once, at least
// one, or "all", every field. On a fault gives false and the offending name in bad (empty for an
// empty list or name).
enum class FieldListFault : unsigned char { none, unknown, repeated, empty };
FieldListFault parseFieldList(std::string_view text, FieldList& out, std::string_view& bad);

// The names of every field, ", " between them, into text (size bytes; 512 hold them).
const char* fieldNameList(char* text, std::size_t size);

// Room that the text of one field other than the input may take, with the 8 bytes that the number
// writers may store past their text.
inline constexpr std::size_t kMaxFieldText = 64;

// Writes fields as text. Keeps the text of the last gps_minus_utc, which changes only at a step of
// TAI-UTC, so a batch writes it once a step.
class FieldFormatter {
public:
    FieldFormatter();

    // The instant that elapsed counts from (--epoch): to the millisecond, and read exactly at the
    // precision of the results. Without one, elapsed is written as 0.
    void setEpoch(const timelib::Notations& epoch);
    void setEpoch(const timelib::ExactInstant& epoch);
    std::int64_t epochGpsMs() const { return epochGpsMs_; }
    const timelib::ExactInstant& epoch() const { return epoch_; }

    // The text of field id of n at p, exactly as CSV shows it unquoted, and the end of what it wrote
    // (with up to 8 bytes stored past that end). The input field is the input's text as it is.
    char* format(char* p, FieldId id, std::string_view input, const timelib::Notations& n);

    // The text of field id (not the input) of an exact instant: the seconds of gps_seconds, utc,
    // gmt, tai, unix, shuttle_seconds, gal_seconds, bds_seconds and gps_time with n.precision
    // decimals (no point at 0), jd and mjd with n.precision + 5; the other fields as format() has them.
    char* formatExact(char* p, FieldId id, const timelib::ExactNotations& n);
    // The writer formatExact uses for a precision (0 to 9), for a row of many fields to look up once.
    using ExactWriter = char* (*)(char* p, FieldId id, const timelib::ExactNotations& n, FieldFormatter& f);
    static ExactWriter exactWriter(int precision);

    // The text of a gps_minus_utc value and its length.
    const char* offsetText(double offset, std::size_t& length)
    {
        if (offset != lastOffset_ || std::signbit(offset) != std::signbit(lastOffset_)) newOffset(offset);
        length = offsetLength_;
        return offsetText_;
    }

private:
    void newOffset(double offset);
    double lastOffset_;
    std::int64_t epochGpsMs_ = 0;
    timelib::ExactInstant epoch_{};
    char offsetText_[32];
    std::size_t offsetLength_;
};

// A field's value as a number: count / 10^places for integer (places 0) and fixed fields, real for
// the real field (count 0). False for a text field.
struct FieldNumber {
    std::int64_t count = 0;
    int places = 0;
    double real = 0;
};
// fieldNumber(id, n, out): field_text.h, inline, for a writer of one number at a time.

} // namespace notations
