// The time records and conversions on arbitrary field values, with the built-in TAI-UTC history.
// Every input the supported-range checks accept is converted (the sanitizers watch the arithmetic),
// and for inputs in normal form the results are checked against an independent day count and
// against each other: calendar to Julian date and back, UTC to GPS and back, GPS to UTC and back,
// shuttle time to UTC and GPS.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "civil_days.h"
#include "fuzz_support.h"
#include "timelib/leap_table.h"
#include "timelib/supported_range.h"
#include "timelib/time_converter.h"
#include "timelib/time_records.h"

using namespace timelib;
using fuzzsupport::fail;
using testsupport::civilFromDays;
using testsupport::daysFromCivil;

namespace {

const TimeConverter kConverter;
constexpr double kSecondsPerDay = 86400.0;

constexpr int64_t kJdnOf1970 = 2440588;

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int64_t y, int m)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
}

struct Fields {
    int year, month, day, hour, minute;
    double second;
};

std::string show(const Fields& f)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%d:%.17g", f.year, f.month, f.day, f.hour, f.minute, f.second);
    return buf;
}

std::string showJd(double a, double b)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.17g vs %.17g", a, b);
    return buf;
}

Fields fieldsOf(const UtcTime& u)
{
    Fields f;
    u.get(f.year, f.month, f.day, f.hour, f.minute, f.second);
    return f;
}

// The form every conversion to UTC must give: a real calendar date and a time of day short of the
// next minute (a second just under 60 stays uncarried and prints as 60.000).
bool normalForm(const Fields& f)
{
    return f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= daysInMonth(f.year, f.month) && f.hour >= 0 &&
           f.hour <= 23 && f.minute >= 0 && f.minute <= 59 && f.second >= 0.0 && f.second < 60.0;
}

// The Julian date of calendar fields whose month is 1 to 12, from the independent day count, by the
// sum and rounding the records promise: extended precision throughout, one rounding to double.
double referenceJd(const Fields& f)
{
    const long double J = static_cast<long double>(daysFromCivil(f.year, f.month, 1) + (f.day - 1) + kJdnOf1970);
    return static_cast<double>((((J - 0.5L) + f.hour * (1.0L / 24.0L)) + f.minute * (1.0L / 1440.0L)) +
                               f.second * (1.0L / 86400.0L));
}

// Seconds from a to b, both in normal form, exact in the whole seconds.
double secondsBetween(const Fields& a, const Fields& b)
{
    const int64_t whole = (daysFromCivil(b.year, b.month, b.day) - daysFromCivil(a.year, a.month, a.day)) * 86400 +
                          (b.hour - a.hour) * 3600 + (b.minute - a.minute) * 60;
    return static_cast<double>(whole) + (b.second - a.second);
}

// What a double Julian date resolves near jd, in seconds, plus the margin the trip allows.
double tolerance(double jd) { return 1e-4 + 2 * (std::nextafter(jd, INFINITY) - jd) * kSecondsPerDay; }

// From 1961 to 1972 TAI-UTC drifts and steps by fractions of a second, some of them backwards, so an
// instant within GPS-UTC of such a step may come back shifted by the step (at most 0.11 s).
bool inDriftYears(double jd) { return jd >= 2437299.5 && jd < 2441318.5; }
constexpr double kDriftStepAllowance = 0.11;

// The size of the TT-UTC step, if any, within two seconds of jd.
double stepNear(double jd)
{
    return std::fabs(kConverter.ttMinusUtc(jd + 2.0 / 86400) - kConverter.ttMinusUtc(jd - 2.0 / 86400));
}

// Splits jd into calendar fields the way the conversions do, with a fraction from either side.
Fields calendarOf(double jd, bool fromTruncation)
{
    double fraction;
    if (fromTruncation) { // as gpsToUtc: (-0.5, 0.5]
        const int n = static_cast<int>(jd);
        fraction = static_cast<double>(static_cast<long double>(jd) - n);
        if (fraction > 0.5) fraction = static_cast<double>(static_cast<long double>(fraction) - 1);
    } else { // as shuttleToUtc: [-0.5, 0.5)
        const int n = static_cast<int>(static_cast<long double>(jd) + 0.5L);
        fraction = static_cast<double>(static_cast<long double>(jd) - n);
    }
    Fields f;
    kConverter.jdToCalendar(jd, fraction, f.year, f.month, f.day, f.hour, f.minute, f.second);
    return f;
}

void checkUtcResult(const UtcTime& u, const char* what)
{
    const Fields f = fieldsOf(u);
    if (!normalForm(f)) fail(what, "not in normal form: " + show(f));
    // Before year 0 the truncating day arithmetic leaves the Gregorian calendar, by design.
    if (f.year >= 0 && u.jd != referenceJd(f)) fail(what, "jd does not follow from the fields: " + show(f));
}

// The Julian date of calendar fields, and the way back.
void checkCalendar(const Fields& in)
{
    UtcTime u;
    u.set(in.year, in.month, in.day, in.hour, in.minute, in.second);
    const double expected = referenceJd(in);
    if (u.jd != expected) fail("calendarToJd differs from the reference", show(in) + ": " + showJd(u.jd, expected));
    if (!normalForm(in) || in.year < 0) return;

    for (bool fromTruncation : {true, false}) {
        const Fields back = calendarOf(u.jd, fromTruncation);
        if (!normalForm(back)) fail("jdToCalendar not in normal form", show(in) + " -> " + show(back));
        const double error = std::fabs(secondsBetween(in, back));
        if (error > tolerance(u.jd)) fail("jdToCalendar does not return the instant", show(in) + " -> " + show(back));
        // A midnight is a half-integral jd, exact in a double: it must come back exact.
        if (in.hour == 0 && in.minute == 0 && in.second == 0.0 &&
            (back.year != in.year || back.month != in.month || back.day != in.day || back.hour != 0 ||
             back.minute != 0 || back.second != 0.0))
            fail("a midnight does not come back exact", show(in) + " -> " + show(back));
    }
}

// UTC to GPS and back: the same instant, whole-second steps included.
void checkUtcRoundTrip(const Fields& in)
{
    UtcTime u, back;
    GpsTime g;
    u.set(in.year, in.month, in.day, in.hour, in.minute, in.second);
    kConverter.utcToGps(u, g);
    // The week is the truncated count of whole weeks since the epoch on the UTC scale.
    const double sinceWeek = g.seconds - (kConverter.ttMinusUtc(u.jd) - kTtMinusGps);
    const double tol = tolerance(u.jd) + tolerance(g.jd);
    const bool weekOk = u.jd >= kGpsEpochJd ? sinceWeek >= -tol && sinceWeek < 604800 + tol
                                            : sinceWeek > -604800 - tol && sinceWeek <= tol;
    if (!weekOk) fail("utcToGps week not truncated toward zero", show(in));

    kConverter.gpsToUtc(g, back);
    checkUtcResult(back, "gpsToUtc");
    const double error = std::fabs(secondsBetween(in, fieldsOf(back)));
    const double allowed = inDriftYears(u.jd) ? kDriftStepAllowance : tol;
    if (error > allowed) fail("UTC -> GPS -> UTC moved the instant", show(in) + " -> " + show(fieldsOf(back)));
}

// GPS to UTC and back, and the shuttle view of the same GPS instant. A GPS time inside an inserted
// second has no UTC of its own and comes back at the step's edge, off by at most the step.
void checkGpsRoundTrip(int week, double seconds)
{
    if (!gpsSupported(week, seconds)) return;
    GpsTime g, again;
    UtcTime u;
    ShuttleTime s;
    g.set(week, seconds);
    kConverter.gpsToUtc(g, u);
    checkUtcResult(u, "gpsToUtc");
    if (u.year < 0) return; // the record's jd of fields before year 0 is not the Gregorian one
    kConverter.utcToGps(u, again);
    const double error = std::fabs(again.jd - g.jd) * kSecondsPerDay;
    const double tol = tolerance(g.jd) + tolerance(u.jd);
    double allowed = inDriftYears(u.jd) ? kDriftStepAllowance : tol;
    if (error > allowed) allowed = stepNear(u.jd) + tol;
    if (error > allowed) {
        char detail[160];
        std::snprintf(detail, sizeof detail, "%d/%.17g -> %s -> %d/%.17g", week, seconds, show(fieldsOf(u)).c_str(),
                      again.week, again.seconds);
        fail("GPS -> UTC -> GPS moved the instant", detail);
    }

    kConverter.gpsToShuttle(g, s);
    int year;
    double shuttleSeconds;
    s.get(year, shuttleSeconds);
    if (year != u.year) fail("shuttle year differs from the UTC year", show(fieldsOf(u)));
    if ((shuttleSeconds < 86400 || shuttleSeconds >= (isLeap(year) ? 367 : 366) * 86400.0))
        fail("shuttle seconds outside the year", show(fieldsOf(u)) + " " + std::to_string(shuttleSeconds));
    if (std::fabs(s.jd - u.jd) * kSecondsPerDay > tol) fail("shuttle and UTC views differ", show(fieldsOf(u)));
}

// Shuttle time (the day-of-year notation) to UTC, to GPS, and back to UTC.
void checkShuttle(int year, double seconds)
{
    if (!shuttleSupported(year, seconds)) return;
    ShuttleTime s;
    UtcTime u, back;
    GpsTime g;
    s.set(year, seconds);
    kConverter.shuttleToUtc(s, u);
    checkUtcResult(u, "shuttleToUtc");
    if (u.year < 0) return; // the record's jd of fields before year 0 is not the Gregorian one
    const double tol = tolerance(s.jd) + tolerance(u.jd);
    if (std::fabs(u.jd - s.jd) * kSecondsPerDay > tol) fail("shuttleToUtc moved the instant", show(fieldsOf(u)));
    kConverter.shuttleToGps(s, g);
    kConverter.gpsToUtc(g, back);
    checkUtcResult(back, "gpsToUtc");
    const double allowed = inDriftYears(s.jd) ? kDriftStepAllowance : tol + tolerance(g.jd);
    if (std::fabs(back.jd - u.jd) * kSecondsPerDay > allowed)
        fail("shuttle -> GPS -> UTC moved the instant", show(fieldsOf(u)) + " -> " + show(fieldsOf(back)));
}

// jdToCalendar of the double nearest a noon plus a fraction, with the fraction that jd really has.
// Near the first Julian dates a double resolves far below the carry's 1e-9 s, so a time just short
// of a whole minute carries into the minute, the hour and the next day.
void checkCarries(int noon, double wanted)
{
    const double jd = static_cast<double>(static_cast<long double>(noon) + wanted);
    const double fraction = jd - noon; // exact: jd lies within half a day of noon
    if (!(fraction >= -0.5 && fraction <= 0.5)) return;
    Fields f;
    kConverter.jdToCalendar(jd, fraction, f.year, f.month, f.day, f.hour, f.minute, f.second);
    if (!normalForm(f)) fail("jdToCalendar not in normal form", std::to_string(noon) + " " + showJd(jd, fraction));
    Fields at0h;
    int64_t y;
    civilFromDays(noon - kJdnOf1970, y, at0h.month, at0h.day);
    at0h.year = static_cast<int>(y);
    at0h.hour = at0h.minute = 0;
    at0h.second = 0.0;
    // The fraction's instant, counted from 0h of the noon's day; steps of 1e-9 s are the carry's.
    long double expected = (static_cast<long double>(fraction) + 0.5L) * 86400;
    // A time carried up to 12:00 takes its date from the truncated jd, which is still the day
    // before: the documented rule, reachable only where a double resolves below 1e-9 s (jd < 64).
    if (fraction < 0 && f.hour == 12 && f.minute == 0 && f.second == 0.0) expected -= 86400;
    // A morning takes its date from jd + 1 rounded to double, as the calendar's steps say: one ulp
    // below a power of two that sum rounds up to the next whole number (127.99999999999999 + 1 is
    // 129), and the date is that of the day after.
    if (f.hour < 12 && static_cast<int>(jd + 1.0) != static_cast<int>(jd) + 1) expected += 86400;
    const double error = std::fabs(static_cast<double>(secondsBetween(at0h, f) - expected));
    if (error > 1e-7)
        fail("jdToCalendar misplaces the fraction",
             std::to_string(noon) + " " + showJd(jd, fraction) + " -> " + show(f));
}

// Any fields at all: whatever the range checks accept must convert without undefined behaviour, and
// every conversion to UTC must give normal form.
void convertRaw(const Fields& in)
{
    if (!calendarSupported(in.year, in.month, in.day, in.hour, in.minute, in.second)) return;
    if (in.year >= 0 && in.month >= 1 && in.month <= 12) checkCalendar(in);
    UtcTime u, back;
    GpsTime g;
    ShuttleTime s;
    u.set(in.year, in.month, in.day, in.hour, in.minute, in.second);
    kConverter.utcToGps(u, g);
    kConverter.gpsToShuttle(g, s);
    kConverter.gpsToUtc(g, back);
    checkUtcResult(back, "gpsToUtc");
}

// Starts of the built-in history's rows and the GPS epoch: where the offsets change.
struct Step {
    int year, month, day;
};
const Step kSteps[] = {
    {1961, 1, 1}, {1961, 8, 1}, {1962, 1, 1}, {1963, 11, 1}, {1964, 1, 1}, {1964, 4, 1}, {1964, 9, 1}, {1965, 1, 1},
    {1965, 3, 1}, {1965, 7, 1}, {1965, 9, 1}, {1966, 1, 1},  {1968, 2, 1}, {1972, 1, 1}, {1972, 7, 1}, {1973, 1, 1},
    {1974, 1, 1}, {1975, 1, 1}, {1976, 1, 1}, {1977, 1, 1},  {1978, 1, 1}, {1979, 1, 1}, {1980, 1, 1}, {1980, 1, 6},
    {1981, 7, 1}, {1982, 7, 1}, {1983, 7, 1}, {1985, 7, 1},  {1988, 1, 1}, {1990, 1, 1}, {1991, 1, 1}, {1992, 7, 1},
    {1993, 7, 1}, {1994, 7, 1}, {1996, 1, 1}, {1997, 7, 1},  {1999, 1, 1}};

// Calendar fields in normal form of the instant offset seconds (|offset| < 86400) after 0h of day.
Fields fieldsNear(int64_t day, double offset)
{
    if (offset < 0) {
        --day;
        offset += 86400;
    }
    Fields f;
    int64_t y;
    civilFromDays(day, y, f.month, f.day);
    f.year = static_cast<int>(y);
    f.hour = static_cast<int>(offset / 3600);
    f.minute = static_cast<int>((offset - 3600.0 * f.hour) / 60);
    f.second = offset - 3600.0 * f.hour - 60.0 * f.minute;
    if (!(f.second >= 0.0 && f.second < 60.0)) f.second = 0.0;
    return f;
}

double consumeSecond(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return in.ConsumeIntegralInRange<int>(0, 59);
    case 1:
        return in.ConsumeIntegralInRange<int>(0, 59999) / 1000.0;
    default: {
        const double s = in.ConsumeFloatingPointInRange<double>(0.0, 60.0);
        return s < 60.0 ? s : 0.0;
    }
    }
}

Fields consumeNormalFields(FuzzedDataProvider& in)
{
    Fields f;
    f.year = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(1955, 2100) : in.ConsumeIntegralInRange<int>(0, 1464996);
    f.month = in.ConsumeIntegralInRange<int>(1, 12);
    f.day = in.ConsumeIntegralInRange<int>(1, daysInMonth(f.year, f.month));
    f.hour = in.ConsumeIntegralInRange<int>(0, 23);
    f.minute = in.ConsumeIntegralInRange<int>(0, 59);
    f.second = consumeSecond(in);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::enterPrivateDir(); // no "leapsec.dat" there; the load is marked as tried anyway
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::resetLeapTable();
    leapTable().loadTried = 1; // the built-in history only, and no wait on standard input

    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 6)) {
    case 0: { // a calendar time in normal form
        const Fields f = consumeNormalFields(in);
        if (!calendarSupported(f.year, f.month, f.day, f.hour, f.minute, f.second)) break;
        checkCalendar(f);
        checkUtcRoundTrip(f);
        break;
    }
    case 1: { // a calendar time within a minute of a change of offset
        const Step& step = kSteps[in.ConsumeIntegralInRange<size_t>(0, sizeof kSteps / sizeof kSteps[0] - 1)];
        const Fields f = fieldsNear(daysFromCivil(step.year, step.month, step.day),
                                    in.ConsumeFloatingPointInRange<double>(-60.0, 60.0));
        checkCalendar(f);
        checkUtcRoundTrip(f);
        break;
    }
    case 2: { // any GPS week and seconds
        const int week = in.ConsumeIntegral<int>();
        checkGpsRoundTrip(week, in.ConsumeFloatingPoint<double>());
        break;
    }
    case 3: { // a GPS time within a minute of a change of offset, whole seconds likely
        const Step& step = kSteps[in.ConsumeIntegralInRange<size_t>(0, sizeof kSteps / sizeof kSteps[0] - 1)];
        const int64_t days = daysFromCivil(step.year, step.month, step.day) + kJdnOf1970 - 2444245; // from the epoch
        const int64_t week = days >= 0 ? days / 7 : -((-days + 6) / 7);
        const double offset = in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-60, 60)
                                               : in.ConsumeFloatingPointInRange<double>(-60.0, 60.0);
        checkGpsRoundTrip(static_cast<int>(week), static_cast<double>(days - 7 * week) * 86400 + offset);
        break;
    }
    case 4: { // any shuttle (day-of-year) time
        const int year = in.ConsumeIntegral<int>();
        checkShuttle(year, in.ConsumeFloatingPoint<double>());
        break;
    }
    case 5: { // a day's noon and a fraction at or near a whole minute, or anywhere in the day
        int noon;
        switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            noon = in.ConsumeIntegralInRange<int>(4, 64);
            break;
        case 1:
            noon = in.ConsumeIntegralInRange<int>(2400000, 2500000);
            break;
        default:
            noon = in.ConsumeIntegralInRange<int>(4, 536800000);
            break;
        }
        double fraction;
        if (in.ConsumeBool()) {
            const int minute = in.ConsumeIntegralInRange<int>(-720, 720);
            const double nudge = std::ldexp(in.ConsumeBool() ? 1.0 : -1.0, -in.ConsumeIntegralInRange<int>(20, 60));
            fraction = static_cast<double>(minute * (1.0L / 1440.0L)) + (in.ConsumeBool() ? nudge : 0.0);
        } else {
            fraction = in.ConsumeFloatingPointInRange<double>(-0.5, 0.5);
        }
        if (fraction >= -0.5 && fraction <= 0.5) checkCarries(noon, fraction);
        break;
    }
    default: { // any calendar fields
        Fields f;
        f.year = in.ConsumeIntegral<int>();
        f.month = in.ConsumeIntegral<int>();
        f.day = in.ConsumeIntegral<int>();
        f.hour = in.ConsumeIntegral<int>();
        f.minute = in.ConsumeIntegral<int>();
        f.second = in.ConsumeFloatingPoint<double>();
        convertRaw(f);
        break;
    }
    }
    return 0;
}
