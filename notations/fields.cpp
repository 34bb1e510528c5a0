// The table of output fields (name, description, kind, places), --fields lists parsed against it, and
// one field at a time formatted or given as a number for the faces that take a field alone.
#include "notations/fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "notations/decimal_text.h"
#include "notations/field_text.h"
#include "timelib/c_locale.h"

namespace notations {

namespace {

using namespace decimal;

// The shortest decimal that reads back as v (%g with the fewest significant digits that do), as
// std::to_chars gives it for the offsets between the scales, which are never whole here.
std::size_t shortest(char* text, std::size_t size, double v)
{
    const timelib::CLocaleScope c;
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(text, size, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return static_cast<std::size_t>(n);
}


} // namespace

// Whether name is the field name `field`, compared a character at a time: string_view's own
// comparison and search call memcmp and memchr, two more functions for every run of a program to
// bind at start-up for the rare --fields.
static bool isName(std::string_view name, const char* field)
{
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        if (field[i] != name[i] || field[i] == '\0') return false;
    }
    return field[i] == '\0';
}

bool fieldNamed(std::string_view name, FieldId& id)
{
    for (std::size_t i = 0; i < kAllFieldCount; ++i) {
        if (isName(name, kFields[i].name)) {
            id = static_cast<FieldId>(i);
            return true;
        }
    }
    return false;
}

// The first n fields of the table, in its order.
static FieldList firstFields(std::size_t n)
{
    FieldList list;
    for (std::size_t i = 0; i < n; ++i)
        list.ids[i] = static_cast<FieldId>(i);
    list.count = n;
    return list;
}

FieldList FieldList::all() { return firstFields(kFieldCount); }

FieldList FieldList::every() { return firstFields(kAllFieldCount); }

bool FieldList::has(FieldId id) const
{
    for (std::size_t i = 0; i < count; ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}

unsigned notationGroups(FieldId id)
{
    switch (id) {
    case FieldId::input:
    case FieldId::gpsWeek:
    case FieldId::gpsSeconds:
    case FieldId::unix:
    case FieldId::gpsTime:
    case FieldId::elapsed: // GPS time less the epoch's
        return 0;
    case FieldId::utc:
    case FieldId::gmt:
    case FieldId::shuttleYear:
    case FieldId::shuttleSeconds:
        return timelib::kUtcGroup;
    case FieldId::jd:
    case FieldId::mjd:
        return timelib::kJulianGroup;
    case FieldId::tai: return timelib::kTaiGroup;
    case FieldId::gpsMinusUtc: return timelib::kOffsetGroup;
    case FieldId::dayOfWeek:
    case FieldId::week10bit:
    case FieldId::rollovers:
    case FieldId::galWeek:
    case FieldId::galSeconds:
    case FieldId::bdsWeek:
    case FieldId::bdsSeconds:
        return timelib::kWeeksGroup;
    case FieldId::tt:
    case FieldId::ttJd:
        return timelib::kTtGroup;
    }
    return timelib::kEveryGroup;
}

unsigned FieldList::groups() const
{
    unsigned groups = 0;
    for (std::size_t i = 0; i < count; ++i)
        groups |= notationGroups(ids[i]);
    return groups;
}

FieldListFault parseFieldList(std::string_view text, FieldList& out, std::string_view& bad)
{
    if (text == "all") {
        bad = {};
        out = FieldList::every();
        return FieldListFault::none;
    }
    FieldList list;
    bad = {};
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = start;
        while (comma < text.size() && text[comma] != ',')
            ++comma;
        if (comma == text.size()) comma = std::string_view::npos;
        // Not substr, whose range check would bring the C++ runtime's exceptions into the programs.
        const std::string_view name(text.data() + start, (comma == std::string_view::npos ? text.size() : comma) - start);
        if (name.empty()) return FieldListFault::empty;
        FieldId id;
        if (!fieldNamed(name, id)) {
            bad = name;
            return FieldListFault::unknown;
        }
        for (std::size_t i = 0; i < list.count; ++i) {
            if (list.ids[i] == id) {
                bad = name;
                return FieldListFault::repeated;
            }
        }
        list.ids[list.count++] = id;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    out = list;
    return FieldListFault::none;
}

const char* fieldNameList(char* text, std::size_t size)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < kAllFieldCount; ++i) {
        for (const char* c = i == 0 ? "" : ", "; *c != '\0' && n + 1 < size; ++c)
            text[n++] = *c;
        for (const char* c = kFields[i].name; *c != '\0' && n + 1 < size; ++c)
            text[n++] = *c;
    }
    text[n] = '\0';
    return text;
}

FieldFormatter::FieldFormatter() : lastOffset_(0.0), offsetLength_(1) { offsetText_[0] = '0'; }

void FieldFormatter::setEpoch(const timelib::Notations& epoch) { epochGpsMs_ = fieldtext::gpsTimeMs(epoch); }

void FieldFormatter::setEpoch(const timelib::ExactInstant& epoch) { epoch_ = epoch; }

void FieldFormatter::newOffset(double v)
{
    lastOffset_ = v;
    // Whole seconds, as from 1972 on, are written as integers; other values in the shortest decimal
    // that reads back as the same double.
    if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<std::int64_t>(v)) && !(v == 0 && std::signbit(v))) {
        offsetLength_ = static_cast<std::size_t>(integer(offsetText_, static_cast<std::int64_t>(v)) - offsetText_);
    } else {
        offsetLength_ = shortest(offsetText_, sizeof offsetText_, v);
    }
}

char* FieldFormatter::format(char* p, FieldId id, std::string_view input, const timelib::Notations& n)
{
    if (id == FieldId::input) {
        if (!input.empty()) std::memcpy(p, input.data(), input.size()); // an empty view may have no data
        return p + input.size();
    }
    return fieldtext::any(p, id, n, *this);
}

namespace {

using fieldtext::ExactText;

#if !defined(__EMSCRIPTEN__)
constexpr std::int64_t tenTo(int p) { return p == 0 ? 1 : 10 * tenTo(p - 1); }

template <int P>
char* exactField(char* p, FieldId id, const timelib::ExactNotations& n, FieldFormatter& f)
{
    return ExactText<P>{P, tenTo(P)}.any(p, id, n, f);
}
#endif

} // namespace

FieldFormatter::ExactWriter FieldFormatter::exactWriter(int precision)
{
#if defined(__EMSCRIPTEN__)
    (void)precision;
    return [](char* p, FieldId id, const timelib::ExactNotations& n, FieldFormatter& f) {
        return ExactText<-1>{n.precision, timelib::powerOfTen(n.precision)}.any(p, id, n, f);
    };
#else
    static constexpr ExactWriter kWriters[] = {exactField<0>, exactField<1>, exactField<2>, exactField<3>,
                                               exactField<4>, exactField<5>, exactField<6>, exactField<7>,
                                               exactField<8>, exactField<9>};
    return kWriters[precision >= 0 && precision <= 9 ? precision : 9];
#endif
}

char* FieldFormatter::formatExact(char* p, FieldId id, const timelib::ExactNotations& n)
{
    return exactWriter(n.precision)(p, id, n, *this);
}

} // namespace notations
