#include "result_writer.h"

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "decimal_text.h"
#include "fields.h"

namespace cli {

namespace {

using namespace decimal;

constexpr std::size_t kBufferSize = 1 << 16;
char gBuffer[kBufferSize]; // one writer a run
// Room that one result may take: the input escaped (six characters a byte at worst), and the
// labels and text of the other fields.
constexpr std::size_t kMaxRow = 6 * kMaxInputLength + kFieldCount * (kMaxFieldText + 24);
// Text labels: the name, a colon and blanks to this width.
constexpr std::size_t kLabelWidth = 17;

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

char* ResultWriter::row(char* p, std::string_view input, const timelib::Notations& n)
{
    if (format_ == Format::text && rows_ != 0) *p++ = '\n';
    if (format_ == Format::json) *p++ = '{';
    for (std::size_t i = 0; i < fields_.count; ++i) {
        const FieldId id = fields_.ids[i];
        const FieldInfo& info = fieldInfo(id);
        switch (format_) {
        case Format::csv:
            if (i != 0) *p++ = ',';
            break;
        case Format::json: {
            if (i != 0) *p++ = ',';
            *p++ = '"';
            const std::size_t length = std::strlen(info.name);
            p = text(p, info.name, length);
            *p++ = '"';
            *p++ = ':';
            break;
        }
        case Format::text: {
            // The name and a colon, padded with blanks to one width.
            const std::size_t length = std::strlen(info.name);
            std::memcpy(p, "                  ", kLabelWidth);
            std::memcpy(p, info.name, length);
            p[length] = ':';
            p += length + 1 < kLabelWidth ? kLabelWidth : length + 2;
            break;
        }
        }
        if (id == FieldId::input) {
            if (format_ == Format::json) {
                p = jsonString(p, input);
            } else if (format_ == Format::csv) {
                p = csvString(p, input);
            } else {
                p = text(p, input.data(), input.size());
            }
        } else if (format_ == Format::json && info.kind == FieldKind::text) {
            *p++ = '"';
            p = formatter_.format(p, id, input, n);
            *p++ = '"';
        } else {
            p = formatter_.format(p, id, input, n);
        }
        if (format_ == Format::text) *p++ = '\n';
    }
    if (format_ == Format::json) *p++ = '}';
    if (format_ != Format::text) *p++ = '\n';
    return p;
}

} // namespace cli
