// The readers of every notation (week and seconds, UTC calendar and ISO 8601, day of year, the
// counts, TAI, Galileo and BeiDou weeks), the notation an input's prefix or form names, and the
// reasons of refusals in words.
#include "notations/notation_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "notations/plain_iso.h"
#include "timelib/c_locale.h"
#include "timelib/time_converter.h"

namespace notations {

namespace {

const Field kWeek{"week", "a week"};
const Field kSeconds{"seconds", "seconds"};
const Field kYear{"year", "a year"};
const Field kMonth{"month", "a month"};
const Field kDay{"day", "a day"};
const Field kDayOfYear{"day of year", "a day of year"};
const Field kHour{"hour", "an hour"};
const Field kMinute{"minute", "a minute"};
const Field kSecond{"second", "a second"};
const Field kOffset{"UTC offset", "a UTC offset"};
const Field kTaiSecond{"second", "a second"}; // of TAI, which has no inserted seconds
const Field kTtSecond{"second", "a second"};  // of TT, which has none either
const Field kJulianDate{"Julian date", "a Julian date"};
const Field kModifiedJulianDate{"modified Julian date", "a modified Julian date"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// An ISO 8601 field: digits only, no sign.
bool unsignedField(Scan& s, int& out, const Field& field)
{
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
    iso = !s.atEnd() && s.peek() == '-';
    const char separator = iso ? '-' : '/';
    return s.separator(separator, kYear, kMonth, iso ? "\"-\"" : "\"/\" or \"-\"") &&
           dateOrTimeField(s, iso, month, kMonth) && s.separator(separator, kMonth, kDay, iso ? "\"-\"" : "\"/\"") &&
           dateOrTimeField(s, iso, day, kDay);
}

// A date, a blank or T, and the hours and minutes of the time of day with the colon after them: the
// scan then stands at the second. In ISO 8601 the seconds may be left out ("2026-12-23T07:30Z"):
// seconds is then false and the scan stands after the minute.
bool readDateAndTime(Scan& s, int& year, int& month, int& day, int& hour, int& minute, bool& iso, bool& seconds)
{
    if (!readDate(s, year, month, day, iso)) return false;
    if (s.atEnd()) return s.refuse(Fault::missing, kHour);
    if (s.peek() == 'T' || s.peek() == 't') {
        ++s.p;
    } else if (isBlank(s.peek())) {
        while (!s.atEnd() && isBlank(s.peek()))
            ++s.p;
    } else {
        return s.refuse(Fault::separator, kDay, "a blank or T");
    }
    if (!(dateOrTimeField(s, iso, hour, kHour) && s.separator(':', kHour, kMinute, "\":\"") &&
          dateOrTimeField(s, iso, minute, kMinute)))
        return false;
    seconds = !(iso && (s.atEnd() || s.peek() == 'Z' || s.peek() == 'z' || s.peek() == '+' || s.peek() == '-'));
    if (!seconds) return true;
    if (!s.separator(':', kMinute, kSecond, "\":\"")) return false;
    if (iso && !s.atEnd() && !isDigit(s.peek()) && s.peek() != '.') return s.refuse(Fault::notNumber, kSecond);
    return true;
}

bool outOfRange(Scan& s, const Field& last) { return s.refuse(Fault::outOfRange, last); }

// The strict rule for dates: a field outside its range is refused, naming the field, its value and
// its range.
bool outside(Refusal& why, const Field& field, double value, int year = 0, int month = 0)
{
    why.fault = Fault::fieldRange;
    why.field = &field;
    why.expected = nullptr;
    why.value = value;
    why.year = year;
    why.month = month;
    return false;
}

// Two digits of a UTC offset.
bool offsetDigits(Scan& s, int& out)
{
    if (s.end() - s.p < 2 || !isDigit(s.p[0]) || !isDigit(s.p[1])) return s.refuse(Fault::notNumber, kOffset);
    out = (s.p[0] - '0') * 10 + (s.p[1] - '0');
    s.p += 2;
    return true;
}

// What may follow the time of day: "Z" or "z" for UTC, or, after an ISO 8601 date, a UTC offset
// "+HH:MM", "+HHMM" or "+HH" (or with "-"), the local time's minutes ahead of UTC in offsetMinutes.
bool readZone(Scan& s, Refusal& why, bool iso, int& offsetMinutes)
{
    offsetMinutes = 0;
    if (s.optional('Z') || s.optional('z')) return true;
    if (!iso || s.atEnd() || (s.peek() != '+' && s.peek() != '-')) return true;
    const int sign = *s.p++ == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (!offsetDigits(s, hours)) return false;
    if (!s.atEnd() && (s.peek() == ':' || isDigit(s.peek()))) {
        s.optional(':');
        if (!offsetDigits(s, minutes)) return false;
    }
    offsetMinutes = sign * (hours * 60 + minutes);
    // The offset as typed, HHMM with its sign, for the message.
    return (hours <= 23 && minutes <= 59) || outside(why, kOffset, sign * (hours * 100 + minutes));
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The time of day in range: hour 0 to 23, minute 0 to 59, second 0 to below 60, or from 60 on in
// the last minute of a day (where it may lie in an inserted second, which the caller checks).
// With a UTC offset, the last minute of the UTC day is the local minute offsetMinutes later.
bool timeInRange(Refusal& why, int hour, int minute, double second, const Field& secondField, int offsetMinutes = 0)
{
    if (hour < 0 || hour > 23) return outside(why, kHour, hour);
    if (minute < 0 || minute > 59) return outside(why, kMinute, minute);
    const int utcMinute = ((hour * 60 + minute - offsetMinutes) % 1440 + 1440) % 1440;
    if (!(second >= 0 && (second < 60 || utcMinute == 1439))) return outside(why, secondField, second);
    return true;
}

bool dateInRange(Refusal& why, int year, int month, int day)
{
    if (month < 1 || month > 12) return outside(why, kMonth, month);
    if (day < 1 || day > daysInMonth(year, month)) return outside(why, kDay, day, year, month);
    return true;
}

// The whole second that s (0 or more) starts in; beyond 2^53 every double is whole. Truncated by
// hand: floor would bring in the maths library, which the programs do not load.
double wholeSecond(double s) { return s < 9007199254740992.0 ? static_cast<double>(static_cast<long long>(s)) : s; }

// A second from 60 on in the last minute of a day is accepted only inside an inserted interval:
// the whole second it starts in (60 for 60.5) must still show as second 60 or beyond of that day.
// The probe gives the notations of that label.
bool insertedSecondHolds(Refusal& why, double second, const timelib::Notations& probe, const Field& secondField)
{
    if (probe.utc.hour == 23 && probe.utc.minute == 59 && probe.utc.secondMs >= 60000) return true;
    return outside(why, secondField, second);
}

// The step of TAI-UTC at the midnight that ends the UTC day unixDay (days since 1970-01-01), in
// seconds to the microsecond: positive where time was inserted at the end of the day, negative where
// it was skipped, 0 on most days. The value before the step is taken a microday before midnight,
// where the drift of the 1960s moves it by less than a nanosecond.
double stepAfter(std::int64_t unixDay)
{
    const double midnight = 2440588.5 + static_cast<double>(unixDay);
    const double step = timelib::taiMinusUtc(midnight) - timelib::taiMinusUtc(midnight - 1e-6);
    const double micro = step * 1e6;
    return static_cast<double>(static_cast<long long>(micro + (micro < 0 ? -0.5 : 0.5))) / 1e6;
}

// Whether a label lies in the last minute of a day from its second 59 on (its minutes carried, as
// those of a UTC offset are), where a step of TAI-UTC may have inserted or skipped time: the cheap
// test before labelExists.
bool inLastMinute(int hour, int minute, double second)
{
    const std::int64_t minutes = static_cast<std::int64_t>(hour) * 60 + minute;
    return second >= 59 && (minutes % 1440 + 1440) % 1440 == 1439;
}

// A label of the last minute of a day at or past 60 + the step at its end is none: past the end of a
// shorter inserted interval (60.5 when 0.107758 s were inserted) or, after a step down, in the
// seconds that were skipped (59.96 when 0.05 s were). unixDay is the label's day; its hour and
// minute may run into the day before or after (the minutes of a UTC offset).
bool labelExists(Refusal& why, int hour, int minute, double second, std::int64_t unixDay, const Field& secondField)
{
    const std::int64_t minutes = static_cast<std::int64_t>(hour) * 60 + minute;
    const std::int64_t days = (minutes >= 0 ? minutes : minutes - 1439) / 1440;
    unixDay += days;
    if (minutes - days * 1440 != 1439 || second < 59) return true;
    const double step = stepAfter(unixDay);
    if (step == 0 || second < 60 + step || (step >= 1 && second < 61)) return true;
    std::int64_t z = unixDay + 719468; // the date of the day (days from civil, inverted)
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    why.fault = Fault::noLabel;
    why.field = &secondField;
    why.value = second;
    why.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    why.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    why.year = static_cast<int>(yoe + era * 400 + (why.month <= 2));
    why.step = step;
    return false;
}

// Whether a number may start at p: a digit, a sign or a decimal point.
bool startsNumber(const char* p, const char* end)
{
    return p != end && (isDigit(*p) || *p == '+' || *p == '-' || *p == '.');
}

// The week, then "/" or blanks, as a receiver prints a week and its seconds ("2450 286218.000").
bool readWeekAndSeparator(Scan& s, int& week)
{
    if (!s.integer(week, kWeek)) return false;
    if (!s.atEnd() && isBlank(s.peek())) {
        const char* q = s.p;
        while (q != s.end() && isBlank(*q))
            ++q;
        if (startsNumber(q, s.end())) {
            s.p = q;
            return true;
        }
    }
    return s.separator('/', kWeek, kSeconds, "\"/\"");
}

// A week read modulo the system's broadcast width when a date to resolve it near is given.
std::int64_t fullWeek(const ReadOptions& options, timelib::WeekSystem system, int week)
{
    return options.near ? timelib::nearestFullWeek(system, week, options.nearDay) : week;
}

bool readGpsWeek(const ReadOptions& options, const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    int week;
    double seconds;
    if (!(readWeekAndSeparator(s, week) && s.seconds(seconds, kSeconds) && s.finished(kSeconds))) return false;
    const std::int64_t full = fullWeek(options, timelib::WeekSystem::gps, week);
    return (full >= INT32_MIN && full <= INT32_MAX && timelib::notationsFromGps(static_cast<int>(full), seconds, out)) ||
           outOfRange(s, kSeconds);
}

// Galileo and BeiDou week and seconds: the seconds read exactly.
bool readSystemWeek(const ReadOptions& options, timelib::WeekSystem system, const char* begin, const char* end,
                    timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    int week;
    std::int64_t ms;
    timelib::Extended rest;
    if (!(readWeekAndSeparator(s, week) && s.exact(ms, rest, 1, 3, kSeconds) && s.finished(kSeconds))) return false;
    return timelib::notationsFromWeek(system, fullWeek(options, system, week), ms, rest, out) || outOfRange(s, kSeconds);
}

// 1970-01-01 0h UTC, where POSIX time starts, as a Julian date and a modified Julian date, in
// milliseconds: JD 2440587.5, MJD 40587.
constexpr std::int64_t kUnixEpochJdMs = 210866760000000;
constexpr std::int64_t kUnixEpochMjdMs = 3506716800000;

// A count on its own: GPS or POSIX seconds, or a Julian or modified Julian date.
bool readCount(InputNotation notation, const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    const bool days = notation == InputNotation::jd || notation == InputNotation::mjd;
    const Field& field = notation == InputNotation::jd ? kJulianDate : notation == InputNotation::mjd ? kModifiedJulianDate : kSeconds;
    std::int64_t ms;
    timelib::Extended rest;
    if (!(s.exact(ms, rest, days ? 864 : 1, days ? 5 : 3, field) && s.finished(field))) return false;
    bool converted;
    switch (notation) {
    case InputNotation::gps:
        converted = timelib::notationsFromGpsMs(ms, rest, out);
        break;
    case InputNotation::jd:
        converted = timelib::notationsFromUnixMs(ms - kUnixEpochJdMs, rest, out);
        break;
    case InputNotation::mjd:
        converted = timelib::notationsFromUnixMs(ms - kUnixEpochMjdMs, rest, out);
        break;
    default:
        converted = timelib::notationsFromUnixMs(ms, rest, out);
        break;
    }
    return converted || outOfRange(s, field);
}

// TT calendar date and time: TAI 32.184 s earlier, read as readTai reads TAI.
constexpr std::int64_t kTtMinusTaiMs = 32184;

// TAI calendar date and time, the second read exactly; no Z, which would say UTC. As TT, the
// instant 32.184 s before the label on TAI.
bool readTai(const char* begin, const char* end, timelib::Notations& out, Refusal& why, bool carry, bool tt = false)
{
    Scan s(begin, end, why);
    int year, month, day, hour, minute;
    bool iso, seconds;
    std::int64_t ms = 0;
    timelib::Extended rest = 0;
    if (!(readDateAndTime(s, year, month, day, hour, minute, iso, seconds) &&
          (!seconds || s.exact(ms, rest, 1, 3, kSecond)) && s.finished(seconds ? kSecond : kMinute)))
        return false;
    // TAI has no inserted seconds: its second is below 60 in every minute.
    if (!carry && !(dateInRange(why, year, month, day) && timeInRange(why, hour, minute, 0, kSecond))) return false;
    // The second as read is below 60 even where it rounds to 60.000 (59.9996 is the next minute, as
    // in UTC).
    if (!carry && !(ms >= 0 && (ms < 60000 || (ms == 60000 && rest < 0))))
        return outside(why, tt ? kTtSecond : kTaiSecond, static_cast<double>(ms) / 1000);
    return timelib::notationsFromTai(year, month, day, hour, minute, ms - (tt ? kTtMinusTaiMs : 0), rest, out) ||
           outOfRange(s, kSecond);
}

// Mission elapsed time: SI seconds after the epoch (before it when negative), read exactly.
bool readMet(const ReadOptions& options, const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    Scan s(begin, end, why);
    std::int64_t ms;
    timelib::Extended rest;
    if (!(s.exact(ms, rest, 1, 3, kSeconds) && s.finished(kSeconds))) return false;
    if (!options.epoch) return s.refuse(Fault::noEpoch, kSeconds);
    return (ms > -(INT64_C(1) << 60) && ms < (INT64_C(1) << 60) &&
            timelib::notationsFromGpsMs(options.epochGpsMs + ms, rest, out)) ||
           outOfRange(s, kSeconds);
}

} // namespace

bool readWeekInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    return readGpsWeek(ReadOptions{}, begin, end, out, why);
}

bool isDateAlone(const char* begin, const char* end)
{
    Refusal ignored;
    Scan s(begin, end, ignored);
    int year, month, day;
    bool iso;
    return readDate(s, year, month, day, iso) && s.atEnd();
}

bool isWholeNumber(const char* begin, const char* end)
{
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end) return false;
    for (; p != end; ++p) {
        if (!isDigit(*p)) return false;
    }
    return true;
}

namespace {

using plain::ByteUnits;
using plain::WideUnits;

// Whether the fields of the plain form lie in their ranges with the second before 59 in at most
// three decimals, far from any step of TAI-UTC, as most texts are: every check of the general
// reader passes, and the conversion takes the milliseconds as read.
bool plainInRange(int year, int month, int day, int hour, int minute, std::uint64_t digits, int places)
{
    static constexpr std::uint64_t kBefore59[] = {59, 590, 5900, 59000};
    return places <= 3 && digits < kBefore59[places] && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour <= 23 && minute <= 59;
}

// A text of the plain form in range, read and converted: false for every other text and one beyond
// the supported range (which the general reader then refuses with its reason).
template <class Units>
bool readPlainUtc(Units unit, std::size_t size, timelib::Notations& out)
{
    plain::Head h;
    int places;
    std::uint64_t digits;
    return plain::readPlainIso(unit, size, h, digits, places) &&
           plainInRange(h.year, h.month, h.day, h.hour, h.minute, digits, places) &&
           timelib::notationsFromUtcDecimal(h.year, h.month, h.day, h.hour, h.minute, digits, places, out);
}

double secondOf(std::uint64_t digits, int places)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
    return static_cast<double>(digits) / kPow10[places];
}

} // namespace

bool readCalendarInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why, bool carry)
{
    Scan s(begin, end, why);
    int year, month, day, hour, minute, offset = 0;
    double second = 0;
    std::uint64_t digits;
    int places;
    plain::Head h;
    if (plain::readPlainIso(ByteUnits{begin}, static_cast<std::size_t>(end - begin), h, digits, places)) {
        year = h.year, month = h.month, day = h.day, hour = h.hour, minute = h.minute;
        if (plainInRange(year, month, day, hour, minute, digits, places))
            return timelib::notationsFromUtcDecimal(year, month, day, hour, minute, digits, places, out) ||
                   outOfRange(s, kSecond);
        second = secondOf(digits, places);
    } else {
        bool iso, seconds;
        if (!readDateAndTime(s, year, month, day, hour, minute, iso, seconds) ||
            (seconds && !s.seconds(second, kSecond)))
            return false;
        const char* zone = s.p;
        if (!readZone(s, why, iso, offset) || !s.finished(s.p != zone ? kOffset : seconds ? kSecond : kMinute))
            return false;
    }
    if (!carry && !(dateInRange(why, year, month, day) && timeInRange(why, hour, minute, second, kSecond, offset)))
        return false;
    // The local time of an offset is the UTC label offset minutes earlier; the label's minutes carry
    // into the day before or after.
    minute -= offset;
    if (!carry && second >= 60) {
        timelib::Notations probe;
        if (!timelib::notationsFromUtc(year, month, day, hour, minute, wholeSecond(second), probe) ||
            !insertedSecondHolds(why, second, probe, kSecond))
            return outside(why, kSecond, second);
    }
    std::int64_t unixDay;
    if (!carry && inLastMinute(hour, minute, second) && timelib::unixDayOfDate(year, month, day, unixDay) &&
        !labelExists(why, hour, minute, second, unixDay, kSecond))
        return false;
    return timelib::notationsFromUtc(year, month, day, hour, minute, second, out) || outOfRange(s, kSecond);
}

bool readPlainUtc(const ReadOptions& options, WideText text, timelib::Notations& out)
{
    return options.from == InputNotation::utc && !options.prefixes && readPlainUtc(WideUnits{text.units}, text.size, out);
}

bool readCalendarInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    return readCalendarInput(begin, end, out, why, true);
}

bool readDayOfYearInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    return readDayOfYearInput(begin, end, out, why, true);
}

bool readDayOfYearInput(const char* begin, const char* end, timelib::Notations& out, Refusal& why, bool carry)
{
    Scan s(begin, end, why);
    int year, dayOfYear, hour, minute;
    double seconds;
    if (!(s.integer(year, kYear) && s.separator(':', kYear, kDayOfYear, "\":\"") && s.integer(dayOfYear, kDayOfYear) &&
          s.separator(':', kDayOfYear, kHour, "\":\"") && s.integer(hour, kHour) &&
          s.separator(':', kHour, kMinute, "\":\"") && s.integer(minute, kMinute) &&
          s.separator(':', kMinute, kSeconds, "\":\"") && s.seconds(seconds, kSeconds) && s.finished(kSeconds)))
        return false;
    if (!carry) {
        const int days = isLeapYear(year) ? 366 : 365;
        if (dayOfYear < 1 || dayOfYear > days) return outside(why, kDayOfYear, dayOfYear, year);
        if (!timeInRange(why, hour, minute, seconds, kSeconds)) return false;
    }
    if (!carry && seconds >= 60) {
        timelib::Notations probe;
        if (!timelib::notationsFromDayOfYear(year, dayOfYear, hour, minute, wholeSecond(seconds), probe) ||
            !insertedSecondHolds(why, seconds, probe, kSeconds))
            return outside(why, kSeconds, seconds);
    }
    std::int64_t newYear;
    if (!carry && inLastMinute(hour, minute, seconds) && timelib::unixDayOfDate(year, 1, 1, newYear) &&
        !labelExists(why, hour, minute, seconds, newYear + dayOfYear - 1, kSeconds))
        return false;
    return timelib::notationsFromDayOfYear(year, dayOfYear, hour, minute, seconds, out) || outOfRange(s, kSeconds);
}

bool nearDateOf(const char* begin, const char* end, std::int64_t& unixDay)
{
    Refusal ignored;
    Scan s(begin, end, ignored);
    int year, month, day;
    bool iso;
    if (end - begin != 10 || !readDate(s, year, month, day, iso) || !iso || !s.atEnd() || begin[4] != '-' ||
        !isDigit(begin[0]))
        return false;
    return timelib::unixDayOfDate(year, month, day, unixDay);
}

bool inputOfText(const char*& begin, const char*& end)
{
    while (begin != end && isBlank(*begin))
        ++begin;
    while (end != begin && isBlank(end[-1]))
        --end;
    return static_cast<std::size_t>(end - begin) <= kMaxInputLength;
}

NearValue nearValueOf(const char* begin, const char* end, std::int64_t& unixDay)
{
    if (!inputOfText(begin, end)) return NearValue::invalid;
    if (end - begin == 3 && std::memcmp(begin, "now", 3) == 0) return NearValue::now;
    return nearDateOf(begin, end, unixDay) ? NearValue::date : NearValue::invalid;
}

bool inputNotationNamed(const char* name, InputNotation& out)
{
    static constexpr struct {
        const char* name;
        InputNotation notation;
    } kNames[] = {{"gps-week", InputNotation::gpsWeek}, {"utc", InputNotation::utc}, {"doy", InputNotation::doy},
                  {"gps", InputNotation::gps},          {"unix", InputNotation::unix}, {"jd", InputNotation::jd},
                  {"mjd", InputNotation::mjd},          {"tai", InputNotation::tai},   {"gal", InputNotation::gal},
                  {"bds", InputNotation::bds},          {"tt", InputNotation::tt},     {"met", InputNotation::met}};
    for (const auto& n : kNames) {
        if (std::strcmp(name, n.name) == 0) {
            out = n.notation;
            return true;
        }
    }
    return false;
}

namespace {

// The prefixes that name a notation.
constexpr struct {
    const char* text;
    std::size_t length;
    InputNotation notation;
} kPrefixes[] = {{"gps:", 4, InputNotation::gps}, {"unix:", 5, InputNotation::unix}, {"@", 1, InputNotation::unix},
                 {"jd:", 3, InputNotation::jd},   {"mjd:", 4, InputNotation::mjd},   {"tai:", 4, InputNotation::tai},
                 {"gal:", 4, InputNotation::gal}, {"bds:", 4, InputNotation::bds}, {"tt:", 3, InputNotation::tt},
                 {"met:", 4, InputNotation::met}};

// The notation a prefix names, with begin moved past it; false when there is none.
bool notationOfPrefix(const char*& begin, const char* end, InputNotation& out)
{
    if (begin == end || isDigit(*begin)) return false;
    for (const auto& prefix : kPrefixes) {
        if (static_cast<std::size_t>(end - begin) >= prefix.length && std::memcmp(begin, prefix.text, prefix.length) == 0) {
            begin += prefix.length;
            out = prefix.notation;
            return true;
        }
    }
    return false;
}

// The notation that the form of an input without a prefix shows: the separator after its first
// number tells the week and seconds ("/" once), a date ("/" twice, or "-") and a day of year (":").
// A bare number, or a week and seconds with blanks between, fits more than one notation.
bool notationOfForm(const char* begin, const char* end, InputNotation& out, Refusal& why)
{
    const char* p = begin;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* digits = p;
    while (p != end && isDigit(*p))
        ++p;
    if (p == digits && (p == end || *p != '.')) {
        why.fault = Fault::noNotation;
        return false;
    }
    if (p == end) {
        why.fault = Fault::bareNumber;
        return false;
    }
    switch (*p) {
    case '/':
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        while (p != end && isDigit(*p))
            ++p;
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
        why.fault = Fault::bareNumber;
        return false;
    case ' ':
    case '\t':
        // A week and seconds, or a date with blanks (read as a week, which then refuses it).
        while (p != end && isBlank(*p))
            ++p;
        if (!startsNumber(p, end)) {
            why.fault = Fault::noNotation;
            return false;
        }
        why.fault = Fault::bareWeek;
        return false;
    default:
        why.fault = Fault::noNotation;
        return false;
    }
}

} // namespace

bool hasNotationPrefix(const char* begin, const char* end)
{
    InputNotation ignored;
    return notationOfPrefix(begin, end, ignored);
}

bool notationOf(const ReadOptions& options, const char* begin, const char* end, InputNotation& out, bool& prefix,
                Refusal& why)
{
    out = options.from;
    prefix = options.prefixes && notationOfPrefix(begin, end, out);
    return prefix || out != InputNotation::any || notationOfForm(begin, end, out, why);
}

namespace {

// The notation an input is read in, with begin moved past its prefix; false, and why, when its form
// fits none or several.
bool notationToRead(const ReadOptions& options, const char*& begin, const char* end, InputNotation& notation,
                    Refusal& why)
{
    notation = options.from;
    return (options.prefixes && notationOfPrefix(begin, end, notation)) || notation != InputNotation::any ||
           notationOfForm(begin, end, notation, why);
}

} // namespace

bool readInput(const ReadOptions& options, const char* begin, const char* end, timelib::Notations& out, Refusal& why)
{
    InputNotation notation;
    if (!notationToRead(options, begin, end, notation, why)) return false;
    switch (notation) {
    case InputNotation::any: // not reached: the form has told the notation
    case InputNotation::gpsWeek:
        return readGpsWeek(options, begin, end, out, why);
    case InputNotation::utc:
        return readCalendarInput(begin, end, out, why, options.carry);
    case InputNotation::doy:
        return readDayOfYearInput(begin, end, out, why, options.carry);
    case InputNotation::gps:
    case InputNotation::unix:
    case InputNotation::jd:
    case InputNotation::mjd:
        return readCount(notation, begin, end, out, why);
    case InputNotation::tai:
        return readTai(begin, end, out, why, options.carry);
    case InputNotation::gal:
        return readSystemWeek(options, timelib::WeekSystem::galileo, begin, end, out, why);
    case InputNotation::bds:
        return readSystemWeek(options, timelib::WeekSystem::beidou, begin, end, out, why);
    case InputNotation::tt:
        return readTai(begin, end, out, why, options.carry, true);
    case InputNotation::met:
        return readMet(options, begin, end, out, why);
    }
    return false;
}

// The exact readers: the same grammar and the same refusals as the readers above, every number read
// from its digits to the attosecond, the instant rounded to 10^-precision s.
namespace {

constexpr timelib::Int128 kAttoSecond = 1000000000000000000;

// A count of attoseconds as a double, for messages.
double approximately(const timelib::Attoseconds& a)
{
    return static_cast<double>(static_cast<std::int64_t>(a.count / 1000000000000)) / 1000000;
}

// The text of a second, for the value that messages show: the double that seconds() reads.
struct SecondText {
    const char* begin;
    const char* end;
    double value() const
    {
        if (begin == nullptr) return 0; // no second written
        Refusal ignored;
        Scan s(begin, end, ignored);
        double v = 0;
        s.seconds(v, kSecond);
        return v;
    }
};

// The seconds read exactly, refused as seconds() refuses them: a text it refuses for its reason,
// and one it reads that is too large for atto() later, as outside the range, when the rest of the
// input has been read (it stands for 10^18 s, beyond every range).
bool exactSeconds(Scan& s, SecondText& text, timelib::Attoseconds& exact, const Field& field)
{
    const char* const start = s.p;
    if (s.atto(exact, 1, field)) {
        text = {start, s.p};
        return true;
    }
    s.p = start;
    double value;
    if (!s.seconds(value, field)) return false;
    text = {start, s.p};
    exact = {(value < 0 ? -1 : 1) * kAttoSecond * 1000000000000000000, false};
    return true;
}

// The plain forms most text is in, read in one pass: fields of fixed widths at fixed places, each
// separator the one given for its place, then the second "SS" with a point and 1 to 16 digits or
// none, its digits as one integer, and, where zone is set, "Z" or nothing. Gives the fields in order
// and the second and its text as the general scan gives them; false for every other text, which
// the general scan then reads (the checks after the scan are the same for both).
struct PlainForm {
    char separators[20];     // the form's text up to the second: its separators, blanks where digits go
    unsigned char places[8]; // where fields start; the last of them is the second
    unsigned char widths[8];
    int count;               // fields, the second included
    bool zone;
};

// "YYYY-MM-DDTHH:MM:SS" and "YYYY/MM/DD HH:MM:SS"; "YYYY:DDD:HH:MM:SS".
constexpr PlainForm kPlainIso{"    -  -  T  :  :", {0, 5, 8, 11, 14, 17}, {4, 2, 2, 2, 2, 2}, 6, true};
constexpr PlainForm kPlainDate{"    /  /     :  :", {0, 5, 8, 11, 14, 17}, {4, 2, 2, 2, 2, 2}, 6, true};
constexpr PlainForm kPlainDayOfYear{"    :   :  :  :", {0, 5, 9, 12, 15}, {4, 3, 2, 2, 2}, 5, false};

template <const PlainForm& form>
bool readPlainExact(const char* begin, const char* end, int* fields, timelib::Attoseconds& second, SecondText& text)
{
    const int secondAt = form.places[form.count - 1];
    if (end - begin < secondAt + 2) return false;
    const auto digit = [begin](int i) { return static_cast<unsigned>(static_cast<unsigned char>(begin[i]) - '0'); };
    int at = 0;
    for (int f = 0; f < form.count; ++f) {
        for (; at < form.places[f]; ++at) {
            if (begin[at] != form.separators[at]) return false;
        }
        unsigned v = 0;
        for (const int last = at + form.widths[f]; at < last; ++at) {
            if (digit(at) > 9) return false;
            v = v * 10 + digit(at);
        }
        fields[f] = static_cast<int>(v);
    }
    const char* q = begin + at;
    std::uint64_t m = static_cast<std::uint64_t>(fields[form.count - 1]);
    int fraction = 0;
    if (q != end && *q == '.') {
        for (++q; q != end && isDigit(*q) && fraction < 16; ++q, ++fraction)
            m = m * 10 + static_cast<unsigned>(*q - '0');
        if (fraction == 0 || (q != end && isDigit(*q))) return false;
    }
    text = {begin + secondAt, q};
    if (form.zone && q != end && (*q == 'Z' || *q == 'z')) ++q;
    if (q != end) return false;
    second = {static_cast<timelib::Int128>(m) * timelib::powerOfTen(18 - fraction), false};
    return true;
}

// Whether a label's minutes (any value, carried) are the last minute of a day, where the second
// decides whether it is in the last minute (inLastMinute): only then is its double worked out.
bool lastMinuteOfDay(int hour, int minute)
{
    const std::int64_t minutes = static_cast<std::int64_t>(hour) * 60 + minute;
    return (minutes % 1440 + 1440) % 1440 == 1439;
}

// The time of day in range, the second compared exactly (60 only in the last minute of a day).
bool exactTimeInRange(Refusal& why, int hour, int minute, const timelib::Attoseconds& second, const SecondText& text,
                      const Field& field, int offsetMinutes = 0)
{
    const double probe = second.count < 0 ? -1.0 : second.count < 60 * kAttoSecond ? 0.0 : 60.0;
    if (timeInRange(why, hour, minute, probe, field, offsetMinutes)) return true;
    why.value = why.field == &field ? text.value() : why.value;
    return false;
}

// A second from 60 on is accepted only inside an inserted interval: the whole second it starts in
// must still show as second 60 or beyond of the last minute of its day. probe converts a label.
template <typename Probe>
bool exactInsertedHolds(Refusal& why, const timelib::Attoseconds& second, const SecondText& text, const Field& field,
                        Probe probe)
{
    timelib::Attoseconds whole{second.count - second.count % kAttoSecond, false};
    timelib::ExactInstant instant;
    timelib::ExactNotations n;
    if (probe(whole, instant)) {
        timelib::exactNotations(instant, n);
        if (n.utc.hour == 23 && n.utc.minute == 59 && n.utc.second >= 60) return true;
    }
    return outside(why, field, text.value());
}

bool readGpsWeekExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                      Refusal& why)
{
    Scan s(begin, end, why);
    int week;
    SecondText text{nullptr, nullptr};
    timelib::Attoseconds seconds;
    if (!(readWeekAndSeparator(s, week) && exactSeconds(s, text, seconds, kSeconds) && s.finished(kSeconds)))
        return false;
    return timelib::exactFromWeek(timelib::WeekSystem::gps, fullWeek(options, timelib::WeekSystem::gps, week), seconds,
                                  options.precision, out) ||
           outOfRange(s, kSeconds);
}

bool readSystemWeekExact(const ReadOptions& options, timelib::WeekSystem system, const char* begin, const char* end,
                         timelib::ExactInstant& out, Refusal& why)
{
    Scan s(begin, end, why);
    int week;
    timelib::Attoseconds seconds;
    if (!(readWeekAndSeparator(s, week) && s.atto(seconds, 1, kSeconds) && s.finished(kSeconds))) return false;
    return timelib::exactFromWeek(system, fullWeek(options, system, week), seconds, options.precision, out) ||
           outOfRange(s, kSeconds);
}

bool readCountExact(const ReadOptions& options, InputNotation notation, const char* begin, const char* end,
                    timelib::ExactInstant& out, Refusal& why)
{
    Scan s(begin, end, why);
    const bool days = notation == InputNotation::jd || notation == InputNotation::mjd;
    const Field& field = notation == InputNotation::jd ? kJulianDate : notation == InputNotation::mjd ? kModifiedJulianDate : kSeconds;
    timelib::Attoseconds value;
    if (!(s.atto(value, days ? 86400 : 1, field) && s.finished(field))) return false;
    const int precision = options.precision;
    bool converted;
    switch (notation) {
    case InputNotation::gps: converted = timelib::exactFromGps(value, precision, out); break;
    case InputNotation::jd: converted = timelib::exactFromJd(value, precision, out); break;
    case InputNotation::mjd: converted = timelib::exactFromMjd(value, precision, out); break;
    default: converted = timelib::exactFromUnix(value, precision, out); break;
    }
    return converted || outOfRange(s, field);
}

bool readTaiExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                  Refusal& why, bool tt = false)
{
    Scan s(begin, end, why);
    int year, month, day, hour, minute;
    bool iso, seconds;
    timelib::Attoseconds second;
    if (!(readDateAndTime(s, year, month, day, hour, minute, iso, seconds) && (!seconds || s.atto(second, 1, kSecond)) &&
          s.finished(seconds ? kSecond : kMinute)))
        return false;
    // TAI has no inserted seconds: its second is below 60 in every minute.
    if (!options.carry && !(dateInRange(why, year, month, day) && timeInRange(why, hour, minute, 0, kSecond))) return false;
    if (!options.carry && !(second.count >= 0 && second.count < 60 * kAttoSecond))
        return outside(why, tt ? kTtSecond : kTaiSecond, approximately(second));
    if (tt) second.count -= static_cast<timelib::Int128>(kTtMinusTaiMs) * 1000000000000000;
    return timelib::exactFromTai(year, month, day, hour, minute, second, options.precision, out) || outOfRange(s, kSecond);
}

bool readMetExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                  Refusal& why)
{
    Scan s(begin, end, why);
    timelib::Attoseconds seconds;
    if (!(s.atto(seconds, 1, kSeconds) && s.finished(kSeconds))) return false;
    if (!options.epoch) return s.refuse(Fault::noEpoch, kSeconds);
    seconds.count += options.epochGps.count;
    return timelib::exactFromGps(seconds, options.precision, out) || outOfRange(s, kSeconds);
}

bool readCalendarExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                       Refusal& why)
{
    Scan s(begin, end, why);
    int year, month, day, hour, minute, offset = 0;
    SecondText text{nullptr, nullptr};
    timelib::Attoseconds second;
    int plain[6];
    if ((end - begin > 10 && begin[10] == 'T' ? readPlainExact<kPlainIso>(begin, end, plain, second, text)
                                              : readPlainExact<kPlainDate>(begin, end, plain, second, text))) {
        year = plain[0], month = plain[1], day = plain[2], hour = plain[3], minute = plain[4];
    } else {
        bool iso, seconds;
        if (!readDateAndTime(s, year, month, day, hour, minute, iso, seconds) ||
            (seconds && !exactSeconds(s, text, second, kSecond)))
            return false;
        const char* zone = s.p;
        if (!readZone(s, why, iso, offset) || !s.finished(s.p != zone ? kOffset : seconds ? kSecond : kMinute))
            return false;
    }
    const int precision = options.precision;
    if (!options.carry &&
        !(dateInRange(why, year, month, day) && exactTimeInRange(why, hour, minute, second, text, kSecond, offset)))
        return false;
    // The local time of an offset is the UTC label offset minutes earlier, as readCalendarInput has it.
    minute -= offset;
    if (!options.carry && second.count >= 60 * kAttoSecond &&
        !exactInsertedHolds(why, second, text, kSecond, [&](const timelib::Attoseconds& w, timelib::ExactInstant& i) {
            return timelib::exactFromUtc(year, month, day, hour, minute, w, 0, i);
        }))
        return false;
    // A label that never was, judged on the second as readCalendarInput reads it, as it refuses it.
    std::int64_t unixDay;
    if (!options.carry && lastMinuteOfDay(hour, minute) && inLastMinute(hour, minute, text.value()) &&
        timelib::unixDayOfDate(year, month, day, unixDay) &&
        !labelExists(why, hour, minute, text.value(), unixDay, kSecond))
        return false;
    return timelib::exactFromUtc(year, month, day, hour, minute, second, precision, out) || outOfRange(s, kSecond);
}

bool readDayOfYearExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                        Refusal& why)
{
    Scan s(begin, end, why);
    int year, dayOfYear, hour, minute;
    SecondText text{nullptr, nullptr};
    timelib::Attoseconds second;
    int plain[5];
    if (readPlainExact<kPlainDayOfYear>(begin, end, plain, second, text)) {
        year = plain[0], dayOfYear = plain[1], hour = plain[2], minute = plain[3];
    } else if (!(s.integer(year, kYear) && s.separator(':', kYear, kDayOfYear, "\":\"") && s.integer(dayOfYear, kDayOfYear) &&
          s.separator(':', kDayOfYear, kHour, "\":\"") && s.integer(hour, kHour) &&
          s.separator(':', kHour, kMinute, "\":\"") && s.integer(minute, kMinute) &&
          s.separator(':', kMinute, kSeconds, "\":\"") && exactSeconds(s, text, second, kSeconds) &&
          s.finished(kSeconds)))
        return false;
    if (!options.carry) {
        const int days = isLeapYear(year) ? 366 : 365;
        if (dayOfYear < 1 || dayOfYear > days) return outside(why, kDayOfYear, dayOfYear, year);
        if (!exactTimeInRange(why, hour, minute, second, text, kSeconds)) return false;
        if (second.count >= 60 * kAttoSecond &&
            !exactInsertedHolds(why, second, text, kSeconds, [&](const timelib::Attoseconds& w, timelib::ExactInstant& i) {
                return timelib::exactFromDayOfYear(year, dayOfYear, hour, minute, w, 0, i);
            }))
            return false;
    }
    std::int64_t newYear;
    if (!options.carry && lastMinuteOfDay(hour, minute) && inLastMinute(hour, minute, text.value()) &&
        timelib::unixDayOfDate(year, 1, 1, newYear) &&
        !labelExists(why, hour, minute, text.value(), newYear + dayOfYear - 1, kSeconds))
        return false;
    return timelib::exactFromDayOfYear(year, dayOfYear, hour, minute, second, options.precision, out) ||
           outOfRange(s, kSeconds);
}

} // namespace

bool readInputExact(const ReadOptions& options, const char* begin, const char* end, timelib::ExactInstant& out,
                    Refusal& why)
{
    InputNotation notation;
    if (!notationToRead(options, begin, end, notation, why)) return false;
    switch (notation) {
    case InputNotation::any: // not reached: the form has told the notation
    case InputNotation::gpsWeek:
        return readGpsWeekExact(options, begin, end, out, why);
    case InputNotation::utc:
        return readCalendarExact(options, begin, end, out, why);
    case InputNotation::doy:
        return readDayOfYearExact(options, begin, end, out, why);
    case InputNotation::gps:
    case InputNotation::unix:
    case InputNotation::jd:
    case InputNotation::mjd:
        return readCountExact(options, notation, begin, end, out, why);
    case InputNotation::tai:
        return readTaiExact(options, begin, end, out, why);
    case InputNotation::gal:
        return readSystemWeekExact(options, timelib::WeekSystem::galileo, begin, end, out, why);
    case InputNotation::bds:
        return readSystemWeekExact(options, timelib::WeekSystem::beidou, begin, end, out, why);
    case InputNotation::tt:
        return readTaiExact(options, begin, end, out, why, true);
    case InputNotation::met:
        return readMetExact(options, begin, end, out, why);
    }
    return false;
}

namespace {

// "has day 2026; December has 31": the field, its value and its range.
const char* describeRange(const Refusal& why, char* text, std::size_t size)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const timelib::CLocaleScope c;
    const char* field = why.field->name;
    char value[40];
    std::snprintf(value, sizeof value, "%.15g", why.value);
    if (std::strtod(value, nullptr) != why.value) std::snprintf(value, sizeof value, "%.17g", why.value);
    if (why.field == &kDay) {
        if (why.month == 2) {
            std::snprintf(text, size, "has day %s; February %d has %d", value, why.year, daysInMonth(why.year, 2));
        } else {
            std::snprintf(text, size, "has day %s; %s has %d", value, kMonths[why.month - 1],
                          daysInMonth(why.year, why.month));
        }
    } else if (why.field == &kDayOfYear) {
        std::snprintf(text, size, "has day of year %s; %d has %d days", value, why.year, isLeapYear(why.year) ? 366 : 365);
    } else if (why.field == &kMonth) {
        std::snprintf(text, size, "has month %s; a month is 1 to 12", value);
    } else if (why.field == &kHour) {
        std::snprintf(text, size, "has hour %s; an hour is 0 to 23", value);
    } else if (why.field == &kMinute) {
        std::snprintf(text, size, "has minute %s; a minute is 0 to 59", value);
    } else if (why.field == &kOffset) {
        const int typed = static_cast<int>(why.value);
        const int magnitude = typed < 0 ? -typed : typed;
        std::snprintf(text, size, "has UTC offset %c%02d:%02d; an offset is -23:59 to +23:59", typed < 0 ? '-' : '+',
                      magnitude / 100, magnitude % 100);
    } else if (why.field == &kTtSecond) {
        std::snprintf(text, size, "has second %s; a TT second is 0 to below 60 (TT has no leap seconds)", value);
    } else if (why.field == &kTaiSecond) {
        std::snprintf(text, size, "has second %s; a TAI second is 0 to below 60 (TAI has no leap seconds)", value);
    } else {
        std::snprintf(text, size, "has %s %s; a second is 0 to below 60 (below 61 in an inserted second)", field, value);
    }
    return text;
}

// A decimal to the microsecond, without the zeros after the last digit: "0.107758", "59.95".
const char* micros(double v, char (&text)[40])
{
    std::snprintf(text, sizeof text, "%.6f", v);
    char* end = text + std::strlen(text);
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.') --end;
    *end = '\0';
    return text;
}

// "has second 60.5; 1971-12-31 had 0.107758 s inserted, 23:59:60 to 23:59:60.107758" or "has second
// 59.96; 1961-07-31 had 0.05 s skipped, 23:59:59.95 to 23:59:60".
const char* describeNoLabel(const Refusal& why, char* text, std::size_t size)
{
    const timelib::CLocaleScope c;
    char value[40], step[40], end[40];
    std::snprintf(value, sizeof value, "%.15g", why.value);
    const bool inserted = why.step > 0;
    std::snprintf(text, size, "has second %s; %04d-%02d-%02d had %s s %s, 23:59:%s to 23:59:%s", value, why.year,
                  why.month, why.day, micros(inserted ? why.step : -why.step, step), inserted ? "inserted" : "skipped",
                  inserted ? "60" : micros(60 + why.step, end), inserted ? micros(60 + why.step, end) : "60");
    return text;
}

} // namespace

const char* describe(const Refusal& why, char* text, std::size_t size)
{
    const char* field = why.field != nullptr ? why.field->name : "input";
    const char* indefinite = why.field != nullptr ? why.field->indefinite : "a field";
    const char* that = std::strcmp(indefinite, field) == 0 ? " that are" : " that is"; // "seconds that are"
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
    case Fault::beyondDouble:
        parts[0] = "has ", parts[1] = indefinite, parts[2] = " beyond the range of a double";
        break;
    case Fault::fieldRange:
        return describeRange(why, text, size);
    case Fault::noLabel:
        return describeNoLabel(why, text, size);
    case Fault::noNotation:
        parts[0] = "fits no notation of the inputs";
        break;
    case Fault::bareNumber:
        parts[0] = "is a bare number: say --from gps or unix";
        break;
    case Fault::bareWeek:
        parts[0] = "is a week and seconds without \"/\": say --from gps-week, gal or bds";
        break;
    case Fault::noEpoch:
        parts[0] = "is mission elapsed time: say --epoch, the instant it counts from";
        break;
    }
    if (parts[0] == nullptr) parts[0] = "is not an input";
    std::size_t n = 0;
    for (const char* part : parts) {
        for (; part != nullptr && *part != '\0' && n + 1 < size; ++part)
            text[n++] = *part;
    }
    text[n] = '\0';
    return text;
}

} // namespace notations
