/*
 * Reads the text of one instant in one of three forms, week and seconds, calendar date or day of
 * year, and passes the numbers to timelib for conversion. Each reader walks a Scan over the
 * characters in a chain that stops at the first failed step, which leaves its fault and field in
 * the Refusal for describe to put into words. Text that scans well can still be refused, when
 * timelib finds the instant out of range. readInput selects the reader, from the option or from
 * the form of the text.
 */
#include "notation_input.h"

#include <cstring>

namespace cli {

namespace {

const Field kWeek{"week", "a week"};
// Name and indefinite form are the same here, which is how describe tells the plural and says
// "that are".
const Field kSeconds{"seconds", "seconds"};
const Field kYear{"year", "a year"};
const Field kMonth{"month", "a month"};
const Field kDay{"day", "a day"};
const Field kDayOfYear{"day of year", "a day of year"};
const Field kHour{"hour", "an hour"};
const Field kMinute{"minute", "a minute"};
const Field kSecond{"second", "a second"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An ISO 8601 field: digits only, no sign.
bool unsignedField(Scan& s, int& out, const Field& field)
{
    // The end of the input is not judged here but left to s.integer.
    if (!s.atEnd() && !isDigit(s.peek())) return s.refuse(Fault::notNumber, field);
    return s.integer(out, field);
}

// A field of the date or the time of day: signed as the classic formats allow, or, in ISO 8601,
// digits only.
bool dateOrTimeField(Scan& s, bool iso, int& out, const Field& field)
{
    return iso ? unsignedField(s, out, field) : s.integer(out, field);
}

// The date part. Leaves iso set when the date is written with hyphens.
bool readDate(Scan& s, int& year, int& month, int& day, bool& iso)
{
    if (!s.integer(year, kYear)) return false;
    // The character after the year decides for the whole input: the second separator has to match
    // it, and a hyphen also bars signs in the later fields. Otherwise "2026--1-5" could be read as
    // month -1.
    iso = !s.atEnd() && s.peek() == '-';
    const char separator = iso ? '-' : '/';
    return s.separator(separator, kYear, kMonth, iso ? "\"-\"" : "\"/\" or \"-\"") &&
           dateOrTimeField(s, iso, month, kMonth) && s.separator(separator, kMonth, kDay, iso ? "\"-\"" : "\"/\"") &&
           dateOrTimeField(s, iso, day, kDay);
}

// Lets a reader end with "converted || outOfRange", which keeps the refusal and the false result
// in one expression.
bool outOfRange(Scan& s, const Field& last) { return s.refuse(Fault::outOfRange, last); }

} // namespace

bool readWeekInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    int week;
    double seconds;
    // For "2000/345600" this takes 2000, the slash and 345600, and then requires the end of the
    // input.
    if (!(s.integer(week, kWeek) && s.separator('/', kWeek, kSeconds, "\"/\"") && s.seconds(seconds, kSeconds) &&
          s.finished(kSeconds)))
        return false;
    return timelib::notationsFromGps(week, seconds, out) || outOfRange(s, kSeconds);
}

bool isDateAlone(const char* begin, const char* end)
{
    // Only the yes or no matters to the caller, so the reason is thrown away.
    Refusal ignored;
    Scan s(begin, end, ignored);
    int year, month, day;
    bool iso;
    // A test of form, not of range: "2026/13/40" passes here and is left for the conversion to
    // judge.
    return readDate(s, year, month, day, iso) && s.atEnd();
}

bool readCalendarInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    int year, month, day, hour, minute;
    double second;
    bool iso;
    if (!readDate(s, year, month, day, iso)) return false;
    // A date alone is no instant, so the hour is named as what is missing.
    if (s.atEnd()) return s.refuse(Fault::missing, kHour);
    if (s.peek() == 'T' || s.peek() == 't') {
        // Exactly one T is taken, while blanks may be repeated.
        ++s.p;
    } else if (isBlank(s.peek())) {
        while (!s.atEnd() && isBlank(s.peek()))
            ++s.p;
    } else {
        return s.refuse(Fault::separator, kDay, "a blank or T");
    }
    if (!(dateOrTimeField(s, iso, hour, kHour) && s.separator(':', kHour, kMinute, "\":\"") &&
          dateOrTimeField(s, iso, minute, kMinute) && s.separator(':', kMinute, kSecond, "\":\"")))
        return false;
    // A sign would otherwise reach s.seconds; a leading point is let through to it. As with the
    // other fields, the end of the input is not judged here.
    if (iso && !s.atEnd() && !isDigit(s.peek()) && s.peek() != '.') return s.refuse(Fault::notNumber, kSecond);
    if (!s.seconds(second, kSecond)) return false;
    // The short circuit takes one Z of either case at most, so a second one is left for s.finished
    // to refuse. Having none is no fault.
    s.optional('Z') || s.optional('z');
    if (!s.finished(kSecond)) return false;
    return timelib::notationsFromUtc(year, month, day, hour, minute, second, out) || outOfRange(s, kSecond);
}

bool readDayOfYearInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    int year, dayOfYear, hour, minute;
    double seconds;
    // The form is "2026:357:07:30:00", with colons throughout, where day 357 is 23 December.
    if (!(s.integer(year, kYear) && s.separator(':', kYear, kDayOfYear, "\":\"") && s.integer(dayOfYear, kDayOfYear) &&
          s.separator(':', kDayOfYear, kHour, "\":\"") && s.integer(hour, kHour) &&
          s.separator(':', kHour, kMinute, "\":\"") && s.integer(minute, kMinute) &&
          s.separator(':', kMinute, kSeconds, "\":\"") && s.seconds(seconds, kSeconds) && s.finished(kSeconds)))
        return false;
    return timelib::notationsFromDayOfYear(year, dayOfYear, hour, minute, seconds, out) || outOfRange(s, kSeconds);
}

bool inputNotationNamed(const char* name, InputNotation& out)
{
    static constexpr struct {
        const char* name;
        InputNotation notation;
    } kNames[] = {{"gps-week", InputNotation::gpsWeek}, {"utc", InputNotation::utc}, {"doy", InputNotation::doy},
                  {"gps", InputNotation::gps},          {"unix", InputNotation::unix}, {"jd", InputNotation::jd},
                  {"mjd", InputNotation::mjd},          {"tai", InputNotation::tai},   {"gal", InputNotation::gal},
                  {"bds", InputNotation::bds}};
    // Exact match, case included. InputNotation::any has no name in the table, and out is left
    // alone when nothing matches.
    for (const auto& n : kNames) {
        if (std::strcmp(name, n.name) == 0) {
            out = n.notation;
            return true;
        }
    }
    return false;
}

namespace {

// The notation that the form of an input without a prefix shows: the separator after its first
// number tells the week and seconds ("/" once), a date ("/" twice, or "-") and a day of year (":").
// A bare number, or a week and seconds with blanks between, fits more than one notation.
bool notationOfForm(const char* begin, const char* end, InputNotation& out, Refusal& why)
{
    // Looks ahead on its own pointer and uses nothing up; the reader chosen starts again at begin.
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p != end && isDigit(*p))
        ++p;
    if (p == digits || p == end) {
        // No digits to start with, or digits alone.
        why.fault = p == digits ? Fault::noNotation : Fault::bareNumber;
        return false;
    }
    switch (*p) {
    case '/':
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        while (p != end && isDigit(*p))
            ++p;
        // In "2026/12/23" the digits after the first slash end at a second one, so it is a date.
        // In "2000/345600.5" they end at the point, so it is a week and seconds.
        out = p != end && *p == '/' ? InputNotation::utc : InputNotation::gpsWeek;
        return true;
    case '-':
        out = InputNotation::utc;
        return true;
    case ':':
        out = InputNotation::doy;
        return true;
    case '.':
    case 'e':
    case 'E':
        // "1.5" and "1e9" are numbers without a separator and get the same answer as digits alone.
        why.fault = Fault::bareNumber;
        return false;
    case ' ':
    case '\t':
        why.fault = Fault::bareWeek;
        return false;
    default:
        why.fault = Fault::noNotation;
        return false;
    }
}

} // namespace

bool readInput(const ReadOptions& options, const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    InputNotation notation = options.from;
    // A notation set in the options skips the look at the form, so the text has to fit that
    // notation.
    if (notation == InputNotation::any && !notationOfForm(begin, end, notation, why)) return false;
    switch (notation) {
    case InputNotation::gpsWeek:
        return readWeekInput(begin, end, out, why);
    case InputNotation::utc:
        return readCalendarInput(begin, end, out, why);
    case InputNotation::doy:
        return readDayOfYearInput(begin, end, out, why);
    default:
        why.fault = Fault::noNotation;
        return false;
    }
}

const char* describe(const Refusal& why, char* text, std::size_t size)
{
    const char* field = why.field != nullptr ? why.field->name : "input";
    const char* indefinite = why.field != nullptr ? why.field->indefinite : "a field";
    const char* that = std::strcmp(indefinite, field) == 0 ? " that are" : " that is"; // "seconds that are"
    // Places left null are skipped when the parts are joined, so each case fills only as many as
    // it needs.
    const char* parts[5] = {};
    switch (why.fault) {
    case Fault::none:
        break;
    case Fault::missing:
        parts[0] = "ends before the", parts[1] = " ", parts[2] = field;
        break;
    case Fault::notNumber:
        parts[0] = "has no number where the ", parts[1] = field, parts[2] = " should be";
        break;
    case Fault::separator:
        // With "\"/\"" expected after the week this reads: needs "/" after the week.
        parts[0] = "needs ", parts[1] = why.expected, parts[2] = " after the ", parts[3] = field;
        break;
    case Fault::notDecimal:
        parts[0] = "has ", parts[1] = indefinite, parts[2] = that, parts[3] = " not a decimal number";
        break;
    case Fault::beyond32:
        parts[0] = "has ", parts[1] = indefinite, parts[2] = " beyond the 32-bit range";
        break;
    case Fault::trailing:
        parts[0] = "has text after the ", parts[1] = field;
        break;
    case Fault::outOfRange:
        parts[0] = "is outside the supported range, Julian dates 4 to 536800000";
        break;
    case Fault::noNotation:
        parts[0] = "fits no notation of the inputs";
        break;
    case Fault::bareNumber:
        parts[0] = "is a bare number: say --from gps or unix";
        break;
    case Fault::bareWeek:
        parts[0] = "is a week and seconds without \"/\": say --from gps-week, gal or bds";
        break;
    }
    // Covers Fault::none, which sets no part, so the text is never empty for want of a reason.
    if (parts[0] == nullptr) parts[0] = "is not an input";
    std::size_t n = 0;
    for (const char* part : parts) {
        // Stops one short of size to keep a place for the terminator, cutting a long text; size
        // has to be at least 1.
        for (; part != nullptr && *part != '\0' && n + 1 < size; ++part)
            text[n++] = *part;
    }
    text[n] = '\0';
    return text;
}

} // namespace cli
