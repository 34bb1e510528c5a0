// The form most text is in, "YYYY-MM-DDTHH:MM:SS", a point and 1 to 13 digits or none, then "Z" or
// nothing, read in one pass from its code units: bytes (the command line's lines) or numpy's 4-byte
// units. Its first sixteen units, the date, the hour and the minute, are checked and read at once
// where the processor has 16-byte vectors (SSE2, every x86-64); readPlainHeadOneByOne is the same
// reading a unit at a time, used elsewhere, and the reference the vector reading is tested against.
// (Internal to the notations layer and its tests.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#define NOTATIONS_PLAIN_VECTORS 1
#include <emmintrin.h>
#endif

// Each step written where it is used, so that the fields stay in registers (unless the build is
// for size, as the web page's is).
#if defined(__GNUC__) && !defined(__OPTIMIZE_SIZE__)
#define NOTATIONS_PLAIN_STEP inline __attribute__((always_inline))
#else
#define NOTATIONS_PLAIN_STEP inline
#endif

namespace notations::plain {

// The code units of a text as unsigned numbers: bytes, or 4-byte units (not necessarily aligned).
struct ByteUnits {
    const char* p;
    std::uint32_t operator[](std::size_t k) const { return static_cast<unsigned char>(p[k]); }
};
struct WideUnits {
    const char* p;
    std::uint32_t operator[](std::size_t k) const
    {
        std::uint32_t u;
        std::memcpy(&u, p + 4 * k, 4);
        return u;
    }
};

// The fields of "YYYY-MM-DDTHH:MM" (T or t), the text's first sixteen units (it has at least so
// many), or false.
struct Head {
    int year, month, day, hour, minute;
};

template <class Units>
bool readPlainHeadOneByOne(Units unit, Head& h)
{
    static constexpr unsigned char kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15};
    const auto digit = [unit](std::size_t i) { return unit[i] - '0'; }; // unsigned: above 9 unless a digit
    for (const unsigned char i : kDigits) {
        if (digit(i) > 9) return false;
    }
    if (unit[4] != '-' || unit[7] != '-' || (unit[10] != 'T' && unit[10] != 't') || unit[13] != ':') return false;
    h.year = static_cast<int>(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
    h.month = static_cast<int>(digit(5) * 10 + digit(6));
    h.day = static_cast<int>(digit(8) * 10 + digit(9));
    h.hour = static_cast<int>(digit(11) * 10 + digit(12));
    h.minute = static_cast<int>(digit(14) * 10 + digit(15));
    return true;
}

#if defined(NOTATIONS_PLAIN_VECTORS)
// The sixteen units as bytes in a vector: a unit below 256 as itself, any other as 0 (from 2^31 on,
// which the signed narrowing takes for negative) or 255. Neither is a digit, '-', 'T', 't' or ':',
// so each unit is one of those as a byte exactly when it is one as a unit.
NOTATIONS_PLAIN_STEP __m128i headBytes(ByteUnits u) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(u.p)); }
NOTATIONS_PLAIN_STEP __m128i headBytes(WideUnits u)
{
    const auto at = [&u](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(u.p + 16 * k)); };
    return _mm_packus_epi16(_mm_packs_epi32(at(0), at(1)), _mm_packs_epi32(at(2), at(3)));
}

// Which of the sixteen are digits, which separators (bit k: unit k).
constexpr int kHeadDigits = 0xDB6F; // 0-3, 5, 6, 8, 9, 11, 12, 14, 15
constexpr int kHeadSeparators = 0x2490; // 4, 7, 10, 13

template <class Units>
NOTATIONS_PLAIN_STEP bool readPlainHead(Units unit, Head& h)
{
    const __m128i bytes = headBytes(unit);
    // Each digit less '0' is 0 to 9, as unsigned bytes, and any other byte more.
    const __m128i d = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    // The separators, the T folded to lower case: only 'T' and 't' give 't' with bit 5 set.
    const __m128i folded = _mm_or_si128(bytes, _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0));
    const __m128i separators =
        _mm_cmpeq_epi8(folded, _mm_setr_epi8(0, 0, 0, 0, '-', 0, 0, '-', 0, 0, 't', 0, 0, ':', 0, 0));
    if (((_mm_movemask_epi8(digits) & kHeadDigits) | (_mm_movemask_epi8(separators) & kHeadSeparators)) != 0xFFFF)
        return false;
    // The digits' values with the separators' bytes cleared, eight bytes to a word, byte k of a word
    // the unit 8w + k. In w * 10 + (w >> 8) byte k is 10 * digit k + digit k + 1, at most 99: no byte
    // carries into the next, so each pair of digits reads as one byte.
    const __m128i values = _mm_and_si128(d, _mm_setr_epi8(-1, -1, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1));
    const std::uint64_t lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
    const std::uint64_t hi = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(values, values)));
    const std::uint64_t pairsLo = lo * 10 + (lo >> 8); // bytes 0 and 2: the year's pairs; 5: the month
    const std::uint64_t pairsHi = hi * 10 + (hi >> 8); // bytes 0: the day; 3: the hour; 6: the minute
    h.year = static_cast<int>((pairsLo & 0xFF) * 100 + (pairsLo >> 16 & 0xFF));
    h.month = static_cast<int>(pairsLo >> 40 & 0xFF);
    h.day = static_cast<int>(pairsHi & 0xFF);
    h.hour = static_cast<int>(pairsHi >> 24 & 0xFF);
    h.minute = static_cast<int>(pairsHi >> 48 & 0xFF);
    return true;
}
#else
template <class Units>
NOTATIONS_PLAIN_STEP bool readPlainHead(Units unit, Head& h)
{
    return readPlainHeadOneByOne(unit, h);
}
#endif

// The rest of the text from unit 16, ":SS", then a point and 1 to 13 digits or none, then "Z" or
// nothing: the second as its decimal digits / 10^places (whose correctly rounded double is the one
// the general scan gives: one exact division as it does it), or false.
template <class Units>
NOTATIONS_PLAIN_STEP bool readPlainTail(Units unit, std::size_t size, std::uint64_t& digits, int& places)
{
    const auto digit = [unit](std::size_t i) { return unit[i] - '0'; };
    const auto isDigitAt = [&digit](std::size_t i) { return digit(i) <= 9; };
    if (unit[16] != ':' || !isDigitAt(17) || !isDigitAt(18)) return false;
    std::size_t q = 19;
    std::uint64_t m = digit(17) * 10 + digit(18);
    int fraction = 0;
    if (q != size && unit[q] == '.') {
        ++q;
        // Milliseconds, the most common fraction, at once; any other the digit at a time.
        if (size - q >= 3 && isDigitAt(q) && isDigitAt(q + 1) && isDigitAt(q + 2) &&
            (size - q == 3 || !isDigitAt(q + 3))) {
            m = m * 1000 + digit(q) * 100 + digit(q + 1) * 10 + digit(q + 2);
            q += 3;
            fraction = 3;
        }
        for (; q != size && isDigitAt(q) && fraction < 13; ++q, ++fraction)
            m = m * 10 + digit(q);
        if (fraction == 0) return false;
    }
    if (q != size && (unit[q] == 'Z' || unit[q] == 'z')) ++q;
    if (q != size) return false;
    digits = m;
    places = fraction;
    return true;
}

// The whole text of size units, a unit at a time: the head's fields and the second's decimal.
template <class Units>
bool readPlainIsoOneByOne(Units unit, std::size_t size, Head& h, std::uint64_t& digits, int& places)
{
    return size >= 19 && readPlainHeadOneByOne(unit, h) && readPlainTail(unit, size, digits, places);
}

// The whole text of size units: the head's fields and the second's decimal, or false for every
// other text, which the general scan then reads.
template <class Units>
NOTATIONS_PLAIN_STEP bool readPlainIso(Units unit, std::size_t size, Head& h, std::uint64_t& digits, int& places)
{
    return size >= 19 && readPlainHead(unit, h) && readPlainTail(unit, size, digits, places);
}

} // namespace notations::plain
