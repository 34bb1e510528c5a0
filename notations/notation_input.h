// The inputs of every face (the programs, the Python module, the web page): readInput reads one whole
// input in any notation, as ReadOptions say, and gives every notation of the instant it denotes, or
// says why the input was refused; the readers of the three classic notations are its parts. No input
// or output here, and nothing that exits or throws.
#pragma once

// The GNU dialects (-std=gnu++17, as some builds of the Python module and the web page use)
// predefine the macro unix, which would stand for the notation and the field of that name.
#ifdef unix
#undef unix
#endif

#include <cstddef>
#include <cstdint>

#include "notations/input_scan.h"
#include "timelib/exact_instant.h"
#include "timelib/instant.h"

namespace notations {

// Longest input that any face reads; longer inputs are refused before they are copied anywhere.
inline constexpr std::size_t kMaxInputLength = 256;
// The reason a longer input is refused with.
inline constexpr const char* kTooLongReason = "is longer than 256 characters";
static_assert(kMaxInputLength == 256, "the reason names the length");

// The input that a text holds, as every face takes it (an argument, a line, a Python string, the
// page's field): the blanks (spaces and tabs) around it dropped and nothing else changed; a NUL or
// any other byte stays, for the readers to refuse. False when what is left is longer than
// kMaxInputLength, which is refused with kTooLongReason. begin and end are moved to the input.
bool inputOfText(const char*& begin, const char*& end);

// The notations an input may be written in. `any` tells them by their form and prefix.
enum class InputNotation : unsigned char { any, gpsWeek, utc, doy, gps, unix, jd, mjd, tai, gal, bds, tt, met };

// The notation of a --from name ("gps-week", "utc", "doy", "gps", "unix", "jd", "mjd", "tai", "gal",
// "bds", "tt", "met"), or false.
bool inputNotationNamed(const char* name, InputNotation& out);

// The --from names, ", " between them, "or" before the last: "gps-week, utc, ... or bds".
inline constexpr const char* kInputNotationNames = "gps-week, utc, doy, gps, unix, jd, mjd, tai, gal, bds, tt or met";

// How inputs are read.
struct ReadOptions {
    // The notation of inputs written without a prefix; `any` tells it by the form, and refuses a
    // form that fits more than one notation.
    InputNotation from = InputNotation::any;
    // Whether a prefix ("gps:", "unix:", "@", "jd:", "mjd:", "tai:", "gal:", "bds:") names the
    // notation of an input whatever `from` is; the classic programs read their one notation only.
    bool prefixes = true;
    // When set: the day number of a UTC date (days since 1970-01-01) near which GPS, Galileo and
    // BeiDou weeks, read modulo their broadcast width, resolve to the full week.
    bool near = false;
    std::int64_t nearDay = 0;
    // Whether the fields of a date and time of day carry over out of their range (30 February is 2
    // March); false: such a field is refused.
    bool carry = false;
    // For readInputExact: the decimals of the second the instant is rounded to, 0 to 9.
    int precision = 9;
    // When set (--epoch), the instant met: counts from: its GPS time in milliseconds (readInput)
    // and in attoseconds (readInputExact, read at the precision). Without it met: is refused.
    bool epoch = false;
    std::int64_t epochGpsMs = 0;
    timelib::Attoseconds epochGps{};
};

// A UTC date YYYY-MM-DD, each field in its range, as days since 1970-01-01 (for --near).
bool nearDateOf(const char* begin, const char* end, std::int64_t& unixDay);

// A --near value as every face reads it, blanks around it dropped as around an input: "now" (the
// caller takes the clock's day), a date (unixDay set, as nearDateOf) or neither.
enum class NearValue : unsigned char { date, now, invalid };
NearValue nearValueOf(const char* begin, const char* end, std::int64_t& unixDay);

// Whether the input starts with a prefix that names a notation ("gps:", "@", ...).
bool hasNotationPrefix(const char* begin, const char* end);

// The notation readInput reads [begin, end) in: the one its prefix names, else options.from, else the
// one its form shows; false, and why, when the form fits none or several. prefix tells which.
bool notationOf(const ReadOptions& options, const char* begin, const char* end, InputNotation& out, bool& prefix,
                Refusal& why);

// One whole input [begin, end) read as options say: its notations, or false and why.
bool readInput(const ReadOptions& options, const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// Text as 4-byte code units (UTF-32 in the host's byte order, as numpy holds str), size of them at
// units, which need not be aligned.
struct WideText {
    const char* units;
    std::size_t size;
};

// The form most UTC text is in, "YYYY-MM-DDTHH:MM:SS" with up to three decimals and "Z" or nothing,
// every field in its range and the second before 59, read where options read it as UTC alone (from
// utc, no prefixes): true, with out as readInput gives it. false for every other text and options
// (out then unspecified), which readInput reads as usual (from UTF-8 for wide text) with its
// refusals. A face that holds text so reads it without first copying it to UTF-8.
bool readPlainUtc(const ReadOptions& options, WideText text, timelib::Notations& out);

// The same input read exactly from its digits (no double on the way) and rounded once to
// 10^-options.precision s on its own scale: the notations of exact_instant.h, same grammar, same
// refusals.
bool readInputExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                    Refusal& why);

// "WEEK/SECONDS" or "WEEK SECONDS" (blanks between): GPS week and seconds of week; the seconds may
// lie outside the week.
bool readWeekInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// A UTC date and time of day: "YEAR/MONTH/DAY HOUR:MINUTE:SECOND" (one or more blanks, or a T,
// between date and time), or ISO 8601 "YYYY-MM-DDTHH:MM:SS[.sss][Z]" (a blank in place of the T).
// With carry, out-of-range fields carry over, as the calendar arithmetic does (30 February is 2
// March); without, each field must lie in its range: month 1 to 12, day within its month, hour 0 to
// 23, minute 0 to 59, second 0 to below 60 (below 61 in an inserted second).
bool readCalendarInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why, bool carry);
// The same, carrying (a reader of the form the fuzz targets and the batch checks take).
bool readCalendarInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// Whether the input is a date with no time of day, "YEAR/MONTH/DAY" or "YYYY-MM-DD": the first of a
// date and a time of day given as two arguments.
bool isDateAlone(const char* begin, const char* end);

// Whether the input is an integer alone ("2450"): the week of a week and seconds given as two arguments.
bool isWholeNumber(const char* begin, const char* end);

// "YEAR:DAY:HOUR:MINUTE:SECONDS": UTC year, day of year (1 January is 1) and time of day.
// With carry, day 0, days past the year and the other fields out of range carry over; without, the
// day of year must lie within its year and the time of day in range, as for a calendar date.
bool readDayOfYearInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why, bool carry);
bool readDayOfYearInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why);

// The reason for a refusal, as it follows the quoted input in a message: "has text after the seconds".
// Written into text (size bytes; 128 hold every reason), which it returns.
const char* describe(const Refusal& why, char* text, std::size_t size);

} // namespace notations
