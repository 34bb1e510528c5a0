// The scan of one leap-table entry in memory, character by character as scanf reads a stream: a
// character that ends a field or a number is left for the next read, a mismatch inside "nan" or
// "infinity" is taken.
#include "timelib/entry_scan.h"

#include <cstdlib>

namespace timelib {

namespace {

// A stream over the text: get() gives the next character, or -1 (and sets atEnd) past the end.
class Text {
public:
    Text(char* text, long length, long at) : text_(text), length_(length), at_(at) {}
    int get()
    {
        if (at_ >= length_) {
            atEnd_ = true;
            return -1;
        }
        return static_cast<unsigned char>(text_[at_++]);
    }
    void unget(int c)
    {
        if (c >= 0) --at_;
    }
    long at() const { return at_; }
    bool atEnd() const { return atEnd_; }
    char* text() { return text_; }

private:
    char* text_;
    long length_;
    long at_;
    bool atEnd_ = false;
};

int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isHexDigit(int c) { return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f'); }
bool blank(int c) { return c >= 0 && isBlank(static_cast<char>(c)); }

// Passes over blanks; the first other character, or -1 at the end.
int firstAfterBlanks(Text& in)
{
    int c;
    do {
        c = in.get();
    } while (blank(c));
    return c;
}

// One field without storing it; false when the text ends before it.
bool passField(Text& in)
{
    int c = firstAfterBlanks(in);
    if (c < 0) return false;
    while (c >= 0 && !blank(c))
        c = in.get();
    in.unget(c);
    return true;
}

// Takes the characters of word after its first (already taken), case-insensitively; false at the
// first that differs, which is taken too.
bool takeRest(Text& in, const char* word)
{
    for (const char* w = word + 1; *w != '\0'; ++w) {
        if (lower(in.get()) != *w) return false;
    }
    return true;
}

// The digits, point and exponent of a number whose first character is c; whether it is hexadecimal.
bool takeDigits(Text& in, int c)
{
    bool hex = false, gotDigit = false, gotExponent = false, gotPoint = false;
    int exponentChar = 'e';
    int previous = 0;
    if (c == '0') {
        previous = c;
        c = in.get();
        if (lower(c) == 'x') {
            hex = true;
            exponentChar = 'p';
            previous = 'x';
            c = in.get();
        } else if (c >= 0) {
            gotDigit = true;
        }
    }
    for (;;) {
        if (isDigit(c) || (!gotExponent && hex && isHexDigit(c))) {
            gotDigit = true;
        } else if (gotExponent && previous == exponentChar && (c == '-' || c == '+')) {
            // the exponent's sign
        } else if (gotDigit && !gotExponent && lower(c) == exponentChar) {
            gotExponent = gotPoint = true;
            c = exponentChar;
        } else if (!gotPoint && c == '.') {
            gotPoint = true;
        } else {
            in.unget(c);
            return hex;
        }
        previous = c;
        c = in.get();
        if (c < 0) return hex;
    }
}

enum class Number { stored, refused, ended };

// One number as %lf reads it, into value.
Number takeNumber(Text& in, double& value)
{
    int c = firstAfterBlanks(in);
    if (c < 0) return Number::ended;
    const long start = in.at() - 1;
    const bool sign = c == '-' || c == '+';
    if (sign) {
        c = in.get();
        if (c < 0) return Number::refused;
    }
    if (lower(c) == 'n') {
        if (!takeRest(in, "nan")) return Number::refused;
    } else if (lower(c) == 'i') {
        if (!takeRest(in, "inf")) return Number::refused;
        const int next = in.get();
        if (lower(next) == 'i') {
            if (!takeRest(in, "inity")) return Number::refused;
        } else {
            in.unget(next);
        }
    } else {
        // Nothing but the sign, or nothing but a sign and "0x", is no number.
        const bool hex = takeDigits(in, c);
        const long taken = in.at() - start;
        if (taken == (sign ? 1 : 0) || (hex && taken == (sign ? 3 : 2))) return Number::refused;
    }
    // The characters taken, converted; refused when no number starts them.
    char* text = in.text();
    const long stop = in.at();
    const char kept = text[stop];
    text[stop] = '\0';
    char* end = nullptr;
    value = std::strtod(text + start, &end);
    text[stop] = kept;
    return end == text + start ? Number::refused : Number::stored;
}

} // namespace

EntryScan scanEntry(char* text, long length, long at)
{
    Text in(text, length, at);
    EntryScan scan{0, 0.0, 0.0, at, false};
    // Fields 1-4, the date, field 6, the value.
    const auto finish = [&](int stored) {
        scan.stored = stored;
        scan.stop = in.at();
        scan.atEnd = in.atEnd();
        return scan;
    };
    for (int field = 0; field < 4; ++field) {
        if (!passField(in)) return finish(-1);
    }
    switch (takeNumber(in, scan.date)) {
    case Number::ended: return finish(-1);
    case Number::refused: return finish(0);
    case Number::stored: break;
    }
    if (!passField(in)) return finish(1);
    switch (takeNumber(in, scan.value)) {
    case Number::ended: return finish(1);
    case Number::refused: return finish(1);
    case Number::stored: break;
    }
    return finish(2);
}

long nextLine(const char* text, long length, long at, bool& atEnd)
{
    while (at < length) {
        if (text[at++] == '\n') return at;
    }
    atEnd = true;
    return at;
}

} // namespace timelib
