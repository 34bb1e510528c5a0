// Strict scanning of one input of the command-line interface: signed decimal integers of at most
// 32 bits, decimal seconds, and the separators between them. A scan either takes every character of
// the input or says which field went wrong and why; nothing is guessed and nothing is left over.
#pragma once

#include <cstddef>
#include <cstdint>

#include "timelib/exact_instant.h"
#include "timelib/extended.h"

namespace notations {

// Longest decimal the seconds may be written with (far longer than any input of the programs).
inline constexpr std::size_t kMaxSecondsLength = 500;

// A field of an input notation, as messages name it.
struct Field {
    const char* name;       // "week", "seconds", "day of year"
    const char* indefinite; // "a week", "seconds", "an hour"
};

enum class Fault : unsigned char {
    none,
    missing,    // the input ends where the field should start
    notNumber,  // no number where the field should start
    separator,  // the character after the field is not the one expected
    notDecimal, // a hexadecimal number, nan or inf
    beyond32,   // an integer beyond the 32-bit range
    trailing,   // text after the last field
    outOfRange, // an instant outside the supported range
    beyondDouble, // seconds beyond the range of a double
    fieldRange, // a field of a date or time of day outside its range (month 13, hour 24)
    noNotation, // a form that fits no notation
    bareNumber, // a number alone, which fits several notations
    bareWeek,   // a week and seconds with blanks between, which fits several notations
    noEpoch,    // mission elapsed time without the --epoch it counts from
    noLabel,    // a UTC label that never was: in an interval skipped by a step of TAI-UTC down, or
                // past the end of one inserted by a step up of less than a second (before 1972)
};

// Why an input was refused: the fault, the field it concerns, and for a separator fault what was
// expected (e.g. "\"/\"" or "a blank or T").
struct Refusal {
    Fault fault = Fault::none;
    const Field* field = nullptr;
    const char* expected = nullptr;
    // For a field outside its range: the value read, and for a day or a day of year the year (and
    // month) it was read in.
    double value = 0;
    int year = 0, month = 0;
    // For a label that never was: the day it names (with year and month) and the step of TAI-UTC at
    // the midnight after it, in seconds (to the microsecond; negative: skipped).
    int day = 0;
    double step = 0;
};

// A cursor over one input, [p, end). Each operation either consumes its part and returns true, or
// records the refusal in why and returns false (leaving p where the fault is).
class Scan {
public:
    Scan(const char* begin, const char* end, Refusal& why) : p(begin), end_(end), why_(why) {}

    // An optionally signed decimal integer in the 32-bit range; leading zeros are decimal.
    bool integer(int& out, const Field& field);

    // Optionally signed decimal seconds: digits with an optional fraction ("12", "12.5", ".5", "12.")
    // and an optional exponent ("1.5e1"). Hexadecimal numbers, nan and inf are refused. The value is
    // the double nearest to the decimal (as std::from_chars and strtod read it); a magnitude beyond the range of a double is
    // refused as out of range, one below the smallest subnormal reads as zero. A number of more than
    // kMaxSecondsLength characters is refused as out of range too.
    bool seconds(double& out, const Field& field);

    // Decimal digits read exactly, in the grammar of seconds(): the number times multiplier times
    // 10^shift, rounded to an integer (ties to even) in out, and how far the number lies beyond it in
    // rest (-0.5 to 0.5). Seconds to milliseconds are (1, 3), days to milliseconds (864, 5). A result
    // of 10^18 or more in magnitude, or a number of more than kMaxSecondsLength characters, is
    // refused as out of range.
    bool exact(std::int64_t& out, timelib::Extended& rest, unsigned multiplier, int shift, const Field& field);

    // Decimal digits read exactly, in the grammar of seconds(): the number times multiplier in
    // attoseconds (10^-18 s), floored, with whether digits beyond were not zero. A magnitude of
    // 10^15 s or more (10^33 attoseconds), or a number of more than kMaxSecondsLength characters,
    // is refused as out of range, as exact() refuses it.
    bool atto(timelib::Attoseconds& out, unsigned multiplier, const Field& field);

    // The character c directly here. after names the field it follows, next the one it leads to (the
    // input may end here: next is missing), expected how messages show c.
    bool separator(char c, const Field& after, const Field& next, const char* expected);

    // Consumes c when it comes next.
    bool optional(char c)
    {
        if (p != end_ && *p == c) {
            ++p;
            return true;
        }
        return false;
    }

    // Nothing left: after names the last field.
    bool finished(const Field& after);

    bool atEnd() const { return p == end_; }
    const char* end() const { return end_; }
    char peek() const { return *p; } // only when !atEnd()

    bool refuse(Fault fault, const Field& field, const char* expected = nullptr)
    {
        why_.fault = fault;
        why_.field = &field;
        why_.expected = expected;
        return false;
    }

    const char* p;

private:
    // The parts of a decimal number at p, in the grammar of seconds(): the digits before and after
    // the point, the exponent and the end; nothing consumed.
    struct DecimalParts {
        const char *intBegin, *intEnd, *fracBegin, *fracEnd, *end;
        std::int64_t exponent;
    };
    bool decimalParts(DecimalParts& d, const Field& field);
    // The significant digits of the number times multiplier times 10^shift, the most significant
    // first, into d (kMaxSecondsLength + 8 bytes), and their count; the number is 0.d[0]d[1]...
    // times 10^point.
    static std::size_t scaledDigits(const DecimalParts& parts, unsigned multiplier, int shift, unsigned char* d,
                                    std::int64_t& point);
    // The two ways of exact(): up to 18 digits and no exponent, in one integer division (false for
    // any other number), and any number, digit by digit (false when the whole part has more than
    // 18 digits).
    static bool exactFewDigits(const DecimalParts& parts, unsigned multiplier, int shift, bool negative,
                               std::int64_t& out, timelib::Extended& rest);
    static bool exactAnyDigits(const DecimalParts& parts, unsigned multiplier, int shift, bool negative,
                               std::int64_t& out, timelib::Extended& rest);

    // The seconds as a plain decimal of at most 15 digits (no exponent), read by one exact division;
    // false, consuming nothing, for any other text, which the general path then reads.
    bool shortDecimal(double& out);

    const char* end_;
    Refusal& why_;
};

// Whether [p, end) starts like a number that is not decimal: "nan", "inf" (any case, after an
// optional sign) or "0x".
bool startsNonDecimal(const char* p, const char* end);

} // namespace notations
