// The three output formats of the command line, a row of chosen fields at a time into a large buffer.
#include "cli/result_writer.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "notations/decimal_text.h"
#include "notations/field_text.h"
#include "notations/fields.h"

namespace cli {

namespace {

using namespace decimal;

constexpr std::size_t kBufferSize = 1 << 16;
char gBuffer[kBufferSize]; // one writer a run
// Room that one result may take: the input escaped (six characters a byte at worst), and the
// labels and text of the other fields.
constexpr std::size_t kMaxRow = 6 * kMaxInputLength + kAllFieldCount * (kMaxFieldText + 24);
// Text labels: the name, a colon and blanks to this width.
constexpr std::size_t kLabelWidth = 17;

constexpr std::int64_t tenTo(int p) { return p == 0 ? 1 : 10 * tenTo(p - 1); }

char* text(char* p, const char* s, std::size_t n)
{
    std::memcpy(p, s, n);
    return p + n;
}

char* hexEscape(char* p, const char* prefix, unsigned char c)
{
    static const char hex[] = "0123456789abcdef";
    p = text(p, prefix, std::strlen(prefix));
    *p++ = hex[c >> 4];
    *p++ = hex[c & 15];
    return p;
}

// The input as a JSON string, quotes included.
char* jsonString(char* p, std::string_view s)
{
    *p++ = '"';
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = ch;
        } else if (c < 0x20 || c >= 0x7f) {
            p = hexEscape(p, "\\u00", c); // only printable ASCII reaches here in practice
        } else {
            *p++ = ch;
        }
    }
    *p++ = '"';
    return p;
}

// The input as a CSV field: quoted, with quotes doubled, only when it holds a comma, quote or line end.
char* csvString(char* p, std::string_view s)
{
    // Which bytes make a field quoted: a table, no early exit, so the loop is one load a character.
    static constexpr struct Special {
        bool of[256] = {};
        constexpr Special() { of[','] = of['"'] = of['\r'] = of['\n'] = true; }
    } kSpecial;
    bool special = false;
    for (const char c : s)
        special |= kSpecial.of[static_cast<unsigned char>(c)];
    if (!special) return text(p, s.data(), s.size());
    *p++ = '"';
    for (const char ch : s) {
        if (ch == '"') *p++ = '"';
        *p++ = ch;
    }
    *p++ = '"';
    return p;
}

} // namespace

ResultWriter::ResultWriter(Format format, std::FILE* out, const FieldList& fields)
    : format_(format), out_(out), fields_(fields), buffer_(gBuffer), end_(buffer_)
{
    static_assert(static_cast<int>(FieldId::input) == 0, "the input first");
    allInOrder_ = fields_.count == kFieldCount;
    for (std::size_t i = 0; i < fields_.count; ++i)
        allInOrder_ = allInOrder_ && fields_.ids[i] == static_cast<FieldId>(i);
    // What comes before and after each field's text, worked out once: the comma, the JSON key and
    // the quotes of a string, or the padded text label and the line end; the row's end after the last.
    for (std::size_t i = 0; i < fields_.count; ++i) {
        const FieldInfo& info = fieldInfo(fields_.ids[i]);
        const std::size_t length = std::strlen(info.name);
        const bool quoted = format_ == Format::json && info.kind == FieldKind::text && fields_.ids[i] != FieldId::input;
        char* lead = lead_[i].text;
        char* at = lead;
        switch (format_) {
        case Format::csv:
            if (i != 0) *at++ = ',';
            break;
        case Format::json:
            *at++ = i == 0 ? '{' : ',';
            *at++ = '"';
            at = text(at, info.name, length);
            *at++ = '"';
            *at++ = ':';
            if (quoted) *at++ = '"';
            break;
        case Format::text:
            std::memset(at, ' ', kLabelWidth);
            std::memcpy(at, info.name, length);
            at[length] = ':';
            at += length + 1 < kLabelWidth ? kLabelWidth : length + 2;
            break;
        }
        lead_[i].length = static_cast<unsigned char>(at - lead);
        char* trail = trail_[i].text;
        at = trail;
        if (quoted) *at++ = '"';
        if (format_ == Format::text) *at++ = '\n';
        if (i + 1 == fields_.count && format_ == Format::json) *at++ = '}';
        if (i + 1 == fields_.count && format_ != Format::text) *at++ = '\n';
        trail_[i].length = static_cast<unsigned char>(at - trail);
    }
    if (format_ == Format::csv) {
        for (std::size_t i = 0; i < fields_.count; ++i) {
            if (i != 0) *end_++ = ',';
            const char* name = fieldInfo(fields_.ids[i]).name;
            end_ = text(end_, name, std::strlen(name));
        }
        *end_++ = '\n';
    }
}

ResultWriter::~ResultWriter() = default;

bool ResultWriter::flush()
{
    const std::size_t n = static_cast<std::size_t>(end_ - buffer_);
    if (n != 0 && !failed_ && std::fwrite(buffer_, 1, n, out_) != n) {
        failed_ = true;
        writeError_ = errno;
    }
    end_ = buffer_;
    return !failed_;
}

void ResultWriter::write(std::string_view input, const timelib::Notations& n)
{
    if (static_cast<std::size_t>(buffer_ + kBufferSize - end_) < kMaxRow) flush();
    end_ = row(end_, input.substr(0, kMaxInputLength), n);
    ++rows_;
}

namespace {

char* piece(char* p, const ResultWriter::Piece& piece);

} // namespace

void ResultWriter::write(std::string_view in, const timelib::ExactNotations& n)
{
    if (static_cast<std::size_t>(buffer_ + kBufferSize - end_) < kMaxRow) flush();
    char* p = end_;
    if (format_ == Format::text && rows_ != 0) *p++ = '\n';
    in = in.substr(0, kMaxInputLength);
    // Every field in its order, as most runs write them: one row's code for each precision.
    if (allInOrder_ && n.precision >= 0 && n.precision <= timelib::kMaxPrecision) {
        end_ = timelib::atPrecision(n.precision, [&](auto precision) { return exactRow<precision()>(p, in, n); });
        ++rows_;
        return;
    }
    const FieldFormatter::ExactWriter field = FieldFormatter::exactWriter(n.precision);
    for (std::size_t i = 0; i < fields_.count; ++i) {
        const FieldId id = fields_.ids[i];
        p = piece(p, lead_[i]);
        p = id == FieldId::input ? input(p, in) : field(p, id, n, formatter_);
        p = piece(p, trail_[i]);
    }
    end_ = p;
    ++rows_;
}

namespace {

char* piece(char* p, const ResultWriter::Piece& piece)
{
    std::memcpy(p, piece.text, sizeof piece.text); // the room is there; only piece.length counts
    return p + piece.length;
}

} // namespace

char* ResultWriter::input(char* p, std::string_view input) const
{
    if (format_ == Format::json) return jsonString(p, input);
    if (format_ == Format::csv) return csvString(p, input);
    return text(p, input.data(), input.size());
}

template <std::size_t... I>
char* ResultWriter::allFields(char* p, std::string_view in, const timelib::Notations& n, std::index_sequence<I...>)
{
    if (format_ == Format::csv) {
        // A comma before each field but the first, a line feed after the last.
        fieldtext::Shared share;
        p = csvString(p, in);
        ((*p++ = ',', p = fieldtext::field<static_cast<FieldId>(I + 1)>(p, n, formatter_, &share)), ...);
        *p++ = '\n';
        return p;
    }
    fieldtext::Shared share;
    p = piece(p, lead_[0]);
    p = piece(input(p, in), trail_[0]);
    ((p = piece(fieldtext::field<static_cast<FieldId>(I + 1)>(piece(p, lead_[I + 1]), n, formatter_, &share),
                trail_[I + 1])),
     ...);
    return p;
}

template <int P, std::size_t... I>
char* ResultWriter::allExactFields(char* p, std::string_view in, const timelib::ExactNotations& n,
                                   std::index_sequence<I...>)
{
    // One code for the three formats, the text around each field in its pieces (a few stores each):
    // a row of its own for CSV, as the default has, would double the code of ten precisions' rows.
    constexpr fieldtext::ExactText<P> text{P, tenTo(P)};
    fieldtext::Shared share;
    p = piece(p, lead_[0]);
    p = piece(input(p, in), trail_[0]);
    ((p = piece(text.template at<static_cast<FieldId>(I + 1)>(piece(p, lead_[I + 1]), n, formatter_, &share),
                trail_[I + 1])),
     ...);
    return p;
}

template <int P>
char* ResultWriter::exactRow(char* p, std::string_view in, const timelib::ExactNotations& n)
{
    return allExactFields<P>(p, in, n, std::make_index_sequence<kFieldCount - 1>());
}

char* ResultWriter::row(char* p, std::string_view in, const timelib::Notations& n)
{
    if (format_ == Format::text && rows_ != 0) *p++ = '\n';
    // Every field in its order, as most runs write them: each field's code inlined in one row.
    if (allInOrder_) return allFields(p, in, n, std::make_index_sequence<kFieldCount - 1>());
    for (std::size_t i = 0; i < fields_.count; ++i) {
        const FieldId id = fields_.ids[i];
        p = piece(p, lead_[i]);
        p = id == FieldId::input ? input(p, in) : fieldtext::any(p, id, n, formatter_);
        p = piece(p, trail_[i]);
    }
    return p;
}

} // namespace cli
