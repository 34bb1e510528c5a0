// The command line's input readers on arbitrary bytes, with the published leap-second table. Each of
// the readers (the three programs' notations, and the one entry point of every notation with each
// --from and with --near) either refuses the input with a fault, the field it concerns (none for a
// form that fits no notation or several) and a one-line reason, or gives notations that are in range
// and agree with one another; it reads nothing outside
// the input (the bytes sit in a heap block of their exact size); an accepted input reads the same
// again, and the UTC, GPS and day-of-year fields it prints read back as the same instant. The writers
// give every accepted result, and any input text at all, as one well-formed CSV row of 20 fields and
// one JSON line. The exact reader (--precision) refuses what they refuse, and prints what they print
// where both read the digits exactly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli_checks.h"
#include "fuzz_support.h"
#include "notations/notation_input.h"
#include "cli/result_writer.h"
#include "timelib/instant.h"
#include "timelib/leap_source.h"

using clichecks::checkCsvRow;
using clichecks::checkJsonRow;
using clichecks::checkNotations;
using clichecks::checkTextBlock;
using clichecks::written;
using fuzzsupport::fail;

namespace {

// The reason text of a refusal.
std::string reasonOf(const cli::Refusal& why)
{
    char text[128];
    return cli::describe(why, text, sizeof text);
}

} // namespace

namespace {

using Reader = bool (*)(const char*, const char*, timelib::Notations&, cli::Refusal&);

struct NamedReader {
    const char* name;
    Reader read;
};

// readInput with --from N (any: every notation by its form and prefix) and, when near, --near 2019-04-07.
template <cli::InputNotation N, bool Near = false>
bool readAs(const char* begin, const char* end, timelib::Notations& n, cli::Refusal& why)
{
    cli::ReadOptions options;
    options.from = N;
    static constexpr char kNear[] = "2019-04-07";
    if (Near && !cli::nearDateOf(kNear, kNear + sizeof kNear - 1, options.nearDay)) fail("--near 2019-04-07", "");
    options.near = Near;
    return cli::readInput(options, begin, end, n, why);
}

const NamedReader kReaders[] = {
    {"week", cli::readWeekInput},
    {"calendar", cli::readCalendarInput},
    {"day of year", cli::readDayOfYearInput},
    {"any notation", readAs<cli::InputNotation::any>},
    {"any notation near 2019-04-07", readAs<cli::InputNotation::any, true>},
    {"gps-week", readAs<cli::InputNotation::gpsWeek>},
    {"gps", readAs<cli::InputNotation::gps>},
    {"unix", readAs<cli::InputNotation::unix>},
    {"jd", readAs<cli::InputNotation::jd>},
    {"mjd", readAs<cli::InputNotation::mjd>},
    {"tai", readAs<cli::InputNotation::tai>},
    {"gal", readAs<cli::InputNotation::gal>},
    {"bds near 2019-04-07", readAs<cli::InputNotation::bds, true>},
};

// The input in a heap block of exactly its size, so that any read past either end is seen.
class ExactCopy {
public:
    explicit ExactCopy(std::string_view s) : bytes_(new char[s.size()]), size_(s.size())
    {
        if (!s.empty()) std::memcpy(bytes_.get(), s.data(), s.size());
    }
    const char* begin() const { return bytes_.get(); }
    const char* end() const { return bytes_.get() + size_; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

bool readCopy(Reader read, std::string_view s, timelib::Notations& n, cli::Refusal& why)
{
    const ExactCopy copy(s);
    return read(copy.begin(), copy.end(), n, why);
}

void checkRefusal(const char* reader, const cli::Refusal& why, const std::string& input)
{
    const std::string context = std::string(reader) + " reader, \"" + input + "\"";
    if (why.fault == cli::Fault::none) fail("a refusal without a fault", context);
    const bool form = why.fault == cli::Fault::noNotation || why.fault == cli::Fault::bareNumber ||
                      why.fault == cli::Fault::bareWeek;
    if (form != (why.field == nullptr)) fail("a refusal of the form names a field, or another names none", context);
    if (!form && (why.field->name == nullptr || why.field->indefinite == nullptr || *why.field->name == '\0'))
        fail("a refusal names no field", context);
    if (why.fault == cli::Fault::separator && (why.expected == nullptr || *why.expected == '\0'))
        fail("a separator refusal does not say what was expected", context);
    const std::string reason = reasonOf(why);
    if (reason.empty()) fail("an empty reason", context);
    for (const char c : reason) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            fail("a reason that is not one line of printable text", context + ": " + reason);
    }
    if (reason == "is not an input") fail("a refusal whose reason is the fallback", context);
}

// The CSV row of n (after the header), checked, split into its fields.
std::vector<std::string> csvFields(std::string_view input, const timelib::Notations& n)
{
    const std::string csv = written(cli::Format::csv, input, n);
    const std::size_t headerEnd = csv.find('\n');
    if (headerEnd == std::string::npos) fail("CSV output without a header line", csv);
    std::vector<std::string> header;
    if (!clichecks::splitCsv(std::string_view(csv).substr(0, headerEnd), header) ||
        header.size() != clichecks::kFieldCount)
        fail("the CSV header does not name the 20 fields", csv);
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] != cli::kFields[i].name) fail("the CSV header does not name the 20 fields", csv);
    }
    std::vector<std::string> fields;
    checkCsvRow(std::string_view(csv).substr(headerEnd + 1), input, fields);
    clichecks::checkCsvValues(fields, n);
    return fields;
}

// A printed field read back by a reader gives the same notations.
void checkReadsBack(Reader read, const char* what, const std::string& text, const timelib::Notations& n,
                    const std::string& input)
{
    timelib::Notations again;
    cli::Refusal why;
    if (!readCopy(read, text, again, why))
        fail("a printed field does not read back",
             std::string(what) + " \"" + text + "\" of \"" + input + "\": " + reasonOf(why));
    if (!clichecks::same(again, n))
        fail("a printed field reads back as another instant", std::string(what) + " \"" + text + "\" of \"" + input +
                                                                  "\": " + clichecks::show(n) + " / " +
                                                                  clichecks::show(again));
}

void checkAccepted(const NamedReader& reader, const timelib::Notations& n, const cli::Refusal& why,
                   const std::string& input)
{
    if (why.fault != cli::Fault::none) fail("an accepted input left a refusal behind", input);
    checkNotations(n, input, 61000);

    // The same bytes at another place read the same.
    timelib::Notations again;
    cli::Refusal whyAgain;
    if (!readCopy(reader.read, input, again, whyAgain) || !clichecks::same(again, n))
        fail("an accepted input reads differently the second time", input);

    // The readers take any length; every face refuses a text longer than the limit before it reads
    // it, so the writers, which keep that much of an input, see no longer one.
    if (input.size() > cli::kMaxInputLength) return;
    const std::vector<std::string> fields = csvFields(input, n);
    const std::string json = written(cli::Format::json, input, n);
    checkJsonRow(json, input);
    checkTextBlock(written(cli::Format::text, input, n), input);

    // The printed UTC, GPS and GMT fields denote the same instant. Outside the whole-second era of
    // TAI-UTC a label and the GPS time are a rounding apart (the unit tests read labels of every year
    // back, before year 0 too); near the end of the supported range the other scale may lie beyond it.
    if (n.utc.year < 1972 || n.utc.year > 1464000) return;
    checkReadsBack(cli::readCalendarInput, "utc", fields[3], n, input);
    checkReadsBack(cli::readWeekInput, "gps week/seconds", fields[1] + "/" + fields[2], n, input);
    std::string gmt = fields[6];
    const std::size_t slash = gmt.find('/');
    if (slash == std::string::npos) fail("a GMT field without its \"/\"", gmt);
    gmt[slash] = ':';
    checkReadsBack(cli::readDayOfYearInput, "gmt", gmt, n, input);
}

timelib::Notations gSample;

// The exact reader beside the millisecond one, with --from from. The same text is refused for the
// same reason, but where only the range or the double differs (a second that a double rounds to 60,
// an instant at the range's end that rounds into it at one precision and not the other). An input
// that the millisecond path also reads from its digits (a prefixed notation), from 1972 on, prints
// the same at P = 3 in every field; and at P = 9 the GPS time printed reads back as the same instant.
void checkExact(const std::string& input, const ExactCopy& copy, cli::InputNotation from, bool msRead,
                const cli::Refusal& msWhy, const timelib::Notations& ms)
{
    cli::ReadOptions options;
    options.from = from;
    for (const int precision : {3, 9}) {
        options.precision = precision;
        timelib::ExactInstant instant;
        cli::Refusal why;
        const bool read = cli::readInputExact(options, copy.begin(), copy.end(), instant, why);
        if (!read) {
            checkRefusal("exact", why, input);
            if (msRead) {
                if (why.fault != cli::Fault::outOfRange && why.fault != cli::Fault::fieldRange)
                    fail("the exact reader refuses what the millisecond one reads", input + ": " + reasonOf(why));
            } else if (msWhy.fault != cli::Fault::outOfRange && msWhy.fault != cli::Fault::fieldRange &&
                       reasonOf(why) != reasonOf(msWhy)) {
                fail("the exact reader refuses for another reason", input + ": " + reasonOf(why) + " / " + reasonOf(msWhy));
            }
            continue;
        }
        if (!msRead && msWhy.fault != cli::Fault::outOfRange && msWhy.fault != cli::Fault::fieldRange)
            fail("the exact reader reads what the millisecond one refuses", input + ": " + reasonOf(msWhy));
        timelib::ExactNotations n;
        timelib::exactNotations(instant, n);
        if (n.utc.year < 1972 || n.utc.year > 1464000) continue;
        cli::FieldFormatter formatter;
        char text[cli::kMaxFieldText], msText[cli::kMaxFieldText];
        if (precision == 3 && msRead && cli::hasNotationPrefix(copy.begin(), copy.end())) {
            for (std::size_t f = 1; f < cli::kFieldCount; ++f) {
                const auto id = static_cast<cli::FieldId>(f);
                const std::string exact(text, formatter.formatExact(text, id, n));
                const std::string milli(msText, formatter.format(msText, id, {}, ms));
                if (exact != milli)
                    fail("the exact reader at P = 3 prints another field", input + ": " + cli::kFields[f].name + " " +
                                                                               exact + " / " + milli);
            }
        }
        if (precision == 9) {
            const std::string gps = "gps:" + std::string(text, formatter.formatExact(text, cli::FieldId::gpsTime, n));
            const ExactCopy again(gps);
            timelib::ExactInstant back;
            cli::Refusal backWhy;
            if (!cli::readInputExact(options, again.begin(), again.end(), back, backWhy) || back.taiDay != instant.taiDay ||
                back.taiOfDay != instant.taiOfDay)
                fail("the GPS time printed at P = 9 does not read back as the same instant", input + ": " + gps);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::usePublishedLeapTable();
    if (!timelib::notationsFromGps(2450, 286218.0, gSample)) fail("the sample instant does not convert");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const ExactCopy copy(input);

    for (const NamedReader& reader : kReaders) {
        timelib::Notations n;
        cli::Refusal why;
        if (reader.read(copy.begin(), copy.end(), n, why)) {
            checkAccepted(reader, n, why, input);
        } else {
            checkRefusal(reader.name, why, input);
        }
    }
    for (const cli::InputNotation from : {cli::InputNotation::any, cli::InputNotation::gps, cli::InputNotation::utc,
                                          cli::InputNotation::doy, cli::InputNotation::jd}) {
        cli::ReadOptions options;
        options.from = from;
        timelib::Notations n;
        cli::Refusal why;
        const bool read = cli::readInput(options, copy.begin(), copy.end(), n, why);
        checkExact(input, copy, from, read, why, n);
    }

    // A date alone is refused as lacking its time of day, and joined with one it reads (unless the
    // date lies outside the supported range).
    if (cli::isDateAlone(copy.begin(), copy.end())) {
        timelib::Notations n;
        cli::Refusal why;
        if (cli::readCalendarInput(copy.begin(), copy.end(), n, why) || why.fault != cli::Fault::missing ||
            std::strcmp(why.field->name, "hour") != 0)
            fail("a date alone is not refused as lacking its hour", input);
        for (const char* time : {" 12:00:00", "T00:00:00"}) {
            cli::Refusal joined;
            if (!readCopy(cli::readCalendarInput, input + time, n, joined) && joined.fault != cli::Fault::outOfRange)
                fail("a date alone and a time of day do not read", input + time + ": " + reasonOf(joined));
        }
    }

    // Whatever the input text, the writers quote it so that a CSV row keeps its 20 fields and a JSON
    // result its one line, and both give the text back.
    if (input.size() <= cli::kMaxInputLength) {
        std::vector<std::string> fields;
        const std::string csv = written(cli::Format::csv, input, gSample);
        checkCsvRow(std::string_view(csv).substr(csv.find('\n') + 1), input, fields);
        checkJsonRow(written(cli::Format::json, input, gSample), input);
    }
    return 0;
}
