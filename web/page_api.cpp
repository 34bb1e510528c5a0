// What the web page calls in the WebAssembly module: the notations layer's readers and field
// formatters (notations/), unchanged, behind a few C functions that take and give plain text. Every notation,
// every field, its description and its text, and every reason come from the shared code; the
// page's script only lays them out.
//
// Each text returned lives in one buffer, valid until the next call.
#include <cstdint>
#include <cstring>
#include <string_view>

#include <emscripten/emscripten.h>

#include "notations/fields.h"
#include "notations/leap_summary.h"
#include "notations/notation_input.h"
#include "timelib/instant.h"
#include "timelib/leap_source.h"

namespace {

char gText[8192];

class Text {
public:
    Text() { gText[0] = '\0'; }
    Text& operator<<(std::string_view s)
    {
        for (const char c : s) {
            if (n_ + 1 < sizeof gText) gText[n_++] = c;
        }
        gText[n_] = '\0';
        return *this;
    }
    const char* str() const { return gText; }

private:
    std::size_t n_ = 0;
};

// The table the command line uses when no leapsec.dat is at hand: the published steps, built in.
// A page has no working directory; nothing is read and nothing reported.
void useBuiltInTable()
{
    static bool done = false;
    if (done) return;
    done = true;
    timelib::usePublishedLeapTable();
}

// The --from names in their order, read from the list the command line's messages show.
std::size_t notationNames(std::string_view (&names)[16])
{
    std::string_view all = notations::kInputNotationNames;
    std::size_t count = 0;
    while (!all.empty() && count < 16) {
        std::size_t end = all.find_first_of(", ");
        std::string_view name = all.substr(0, end);
        if (!name.empty() && name != "or") names[count++] = name;
        all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
    }
    return count;
}

// The notation of a --from name.
bool named(std::string_view name, notations::InputNotation& out)
{
    char text[16] = {};
    if (name.size() >= sizeof text) return false;
    std::memcpy(text, name.data(), name.size());
    return notations::inputNotationNamed(text, out);
}

// The notations (comma-separated) whose bare form reads input.
void bareReaders(Text& t, std::string_view input, const std::string_view* names, std::size_t count,
                 notations::ReadOptions options)
{
    std::size_t found = 0;
    options.prefixes = false;
    for (std::size_t i = 0; i < count; ++i) {
        timelib::Notations n;
        notations::Refusal no;
        if (named(names[i], options.from) && notations::readInput(options, input.data(), input.data() + input.size(), n, no))
            t << (found++ ? "," : "") << names[i];
    }
}

// The date near which broadcast weeks resolve (nearLength bytes at near; none: not asked), read into
// options as --near reads it; nowWhole is the clock's POSIX second, for "now". False when it is
// neither a date nor "now".
bool readNear(const char* near, int nearLength, std::int64_t nowWhole, notations::ReadOptions& options)
{
    if (nearLength <= 0) return true;
    switch (notations::nearValueOf(near, near + nearLength, options.nearDay)) {
    case notations::NearValue::now:
        options.nearDay = nowWhole / 86400 - (nowWhole % 86400 < 0);
        break;
    case notations::NearValue::date:
        break;
    case notations::NearValue::invalid:
        return false;
    }
    options.near = true;
    return true;
}

// One input, or "now" (the clock at nowWhole s and nowNs ns), read as options say: to the millisecond
// into n, or with exact at options.precision into instant.
bool readOne(const notations::ReadOptions& options, std::string_view input, std::int64_t nowWhole, long nowNs,
             bool exact, timelib::Notations& n, timelib::ExactInstant& instant, notations::Refusal& why)
{
    if (input == "now")
        return exact ? timelib::exactFromClock(nowWhole, nowNs, options.precision, instant)
                     : timelib::notationsFromUnix(nowWhole, nowNs, n);
    if (exact) return notations::readInputExact(options, input.data(), input.data() + input.size(), instant, why);
    return notations::readInput(options, input.data(), input.data() + input.size(), n, why);
}

// The epoch (epochLength bytes at epoch; none: not asked) read as --epoch reads it, into options for
// met: and into the formatter for elapsed; false, with why, when it is refused.
bool readEpoch(const char* epoch, int epochLength, std::int64_t nowWhole, long nowNs, bool exact,
               notations::ReadOptions& options, notations::FieldFormatter& formatter, notations::Refusal& why)
{
    const char* begin = epoch;
    const char* end = epoch + (epochLength > 0 ? epochLength : 0);
    if (begin == end) return true;
    if (!notations::inputOfText(begin, end)) return false; // why has no fault: too long
    notations::ReadOptions e = options;
    e.from = notations::InputNotation::any;
    e.prefixes = true;
    timelib::Notations ms{};
    timelib::ExactInstant at{};
    if (!readOne(e, std::string_view(begin, static_cast<std::size_t>(end - begin)), nowWhole, nowNs, exact, ms, at, why))
        return false;
    options.epoch = true;
    options.epochGpsMs = ms.gpsWeek * 604800000 + ms.gpsMs;
    options.epochGps = timelib::gpsAttoseconds(at);
    formatter.setEpoch(ms);
    formatter.setEpoch(at);
    return true;
}

} // namespace

extern "C" {

// The fields in their order: "name\tdescription" lines.
EMSCRIPTEN_KEEPALIVE const char* tc_fields()
{
    Text t;
    for (const notations::FieldInfo& f : notations::kFields)
        t << f.name << "\t" << f.description << "\n";
    return t.str();
}

// The notations that may be chosen, in the order tc_convert numbers them from 1: "name" lines.
EMSCRIPTEN_KEEPALIVE const char* tc_notations()
{
    std::string_view names[16];
    const std::size_t count = notationNames(names);
    Text t;
    for (std::size_t i = 0; i < count; ++i)
        t << names[i] << "\n";
    return t.str();
}

// The longest input, then the reason a longer one is refused with: "256\tREASON". The script refuses
// a longer text itself (the blanks around it dropped, as inputOfText does), before it is copied
// into the module's memory.
EMSCRIPTEN_KEEPALIVE const char* tc_input_limit()
{
    char digits[24];
    std::size_t n = sizeof digits;
    for (std::size_t v = notations::kMaxInputLength; n == sizeof digits || v != 0; v /= 10)
        digits[--n] = static_cast<char>('0' + v % 10);
    return (Text() << std::string_view(digits + n, sizeof digits - n) << "\t" << notations::kTooLongReason).str();
}

// Converts one input as the command line reads it: the length bytes at text (a NUL among them is
// a byte of the input, refused as the programs refuse it); notation 0 lets its form decide, k reads
// it in the k-th notation of tc_notations, and one that is not there is refused; "now" is nowMs, the
// milliseconds of the POSIX clock. carry lets date fields run out of range (--carry); near (nearLength
// bytes), when not empty, is the date YYYY-MM-DD, or "now", near which weeks read modulo their
// broadcast width resolve (--near). precision, from 0 to 9, reads the input exactly and writes the
// fields with that many decimals (--precision); -1: to the millisecond. epoch (epochLength bytes),
// when not empty, is the instant (any notation, or "now") that elapsed and met: count from
// (--epoch); without it elapsed is empty.
// Gives "ok\tNOTATION\tHOW\n" and the text of every field, one a line, HOW being "prefix", "form",
// "chosen" or, for "now", "clock"; or "error\tREASON\tNOTATIONS\n", NOTATIONS naming
// (comma-separated) the notations that would read the input when its form alone does not tell.
EMSCRIPTEN_KEEPALIVE const char* tc_convert(const char* text, int length, int notation, double nowMs, int carry,
                                             const char* near, int nearLength, int precision, const char* epoch,
                                             int epochLength)
{
    useBuiltInTable();
    std::string_view names[16];
    const std::size_t count = notationNames(names);
    const char* begin = text;
    const char* end = text + (length > 0 ? length : 0);
    if (!notations::inputOfText(begin, end)) return (Text() << "error\t" << notations::kTooLongReason << "\t\n").str();
    const std::string_view input(begin, static_cast<std::size_t>(end - begin));
    notations::ReadOptions options;
    if (notation < 0 || static_cast<std::size_t>(notation) > count ||
        (notation > 0 && !named(names[notation - 1], options.from)))
        return (Text() << "error\tcannot be read in a notation that is not one of " << notations::kInputNotationNames << "\t\n").str();
    options.carry = carry != 0;
    const double nowSeconds = nowMs / 1000;
    const std::int64_t nowWhole = static_cast<std::int64_t>(nowSeconds) - (nowSeconds < 0);
    if (!readNear(near, nearLength, nowWhole, options))
        return (Text() << "error\tcannot be read near that date, which is not a date YYYY-MM-DD or now\t\n").str();
    const bool exact = precision >= 0 && precision <= timelib::kMaxPrecision;
    options.precision = exact ? precision : 0;
    const long nowNs = static_cast<long>((nowMs - nowWhole * 1000.0) * 1e6);
    notations::FieldFormatter formatter;
    notations::Refusal why;
    const bool counted = epochLength > 0;
    if (!readEpoch(epoch, epochLength, nowWhole, nowNs, exact, options, formatter, why)) {
        char reason[128];
        return (Text() << "error\tcannot count from that epoch, which "
                       << (why.fault == notations::Fault::none ? notations::kTooLongReason
                                                               : notations::describe(why, reason, sizeof reason))
                       << "\t\n")
            .str();
    }
    why = notations::Refusal{};
    timelib::Notations n;
    timelib::ExactInstant instant;
    const bool ok = readOne(options, input, nowWhole, nowNs, exact, n, instant, why);
    Text t;
    if (!ok) {
        char reason[128];
        t << "error\t" << notations::describe(why, reason, sizeof reason) << "\t";
        if (options.from == notations::InputNotation::any) bareReaders(t, input, names, count, options);
        return (t << "\n").str();
    }
    t << "ok\t";
    notations::InputNotation read;
    bool prefix = false;
    notations::Refusal ignored;
    if (input == "now") {
        t << "now\tclock";
    } else if (notations::notationOf(options, input.data(), input.data() + input.size(), read, prefix, ignored)) {
        for (std::size_t i = 0; i < count; ++i) {
            notations::InputNotation name;
            if (named(names[i], name) && name == read) t << names[i];
        }
        t << (prefix ? "\tprefix" : options.from != notations::InputNotation::any ? "\tchosen" : "\tform");
    }
    t << "\n";
    char field[notations::kMaxInputLength + notations::kMaxFieldText];
    timelib::ExactNotations fields;
    if (exact) timelib::exactNotations(instant, fields);
    for (std::size_t i = 0; i < notations::kAllFieldCount; ++i) {
        const auto id = static_cast<notations::FieldId>(i);
        char* end = id == notations::FieldId::elapsed && !counted ? field // nothing to count from
                    : !exact || id == notations::FieldId::input     ? formatter.format(field, id, input, n)
                                                                    : formatter.formatExact(field, id, fields);
        t << std::string_view(field, static_cast<std::size_t>(end - field)) << "\n";
    }
    return t.str();
}

EMSCRIPTEN_KEEPALIVE const char* tc_leap_table()
{
    useBuiltInTable();
    return notations::describeLeapTable(timelib::leapStatus(), gText, sizeof gText);
}

} // extern "C"
