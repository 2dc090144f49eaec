// Searches of text for a few bytes at once, with the processor's vector compares (SSE2) where it
// has them, 16 bytes a compare, and byte by byte elsewhere: the line source tells a block that
// needs no filtering with one pass over it, and its filter finds the next mark it must act on
// in a few operations rather than a step per byte.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The position of the first byte in [p, end) that is a, b or c; end when there is none.
inline const char* find_first_of3(const char* p, const char* end, char a, char b, char c) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    auto marks = [&](const char* at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                         _mm_cmpeq_epi8(x, vc));
        return unsigned(_mm_movemask_epi8(hit));
    };
    // 64 bytes a step while they last: one test of the four windows together.
    while (end - p >= 64) {
        const unsigned m0 = marks(p), m1 = marks(p + 16), m2 = marks(p + 32), m3 = marks(p + 48);
        if ((m0 | m1 | m2 | m3) != 0) {
            const uint64_t all =
                uint64_t(m0) | uint64_t(m1) << 16 | uint64_t(m2) << 32 | uint64_t(m3) << 48;
            return p + std::countr_zero(all);
        }
        p += 64;
    }
    for (; end - p >= 16; p += 16)
        if (const unsigned m = marks(p)) return p + std::countr_zero(m);
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c) return p;
    return end;
}

// Where the digits, the blanks and the bytes equal to a, b and c stand in 16 * windows bytes at
// p (windows of 1 to 4), one bit a byte: bit i for p[i]. For reading a line of fixed columns
// in a few operations: all 16 * windows bytes are read.
struct ByteMasks {
    uint64_t digits = 0;
    uint64_t blanks = 0;
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t c = 0;
};
template <int windows>
inline ByteMasks byte_masks(const char* p, char a, char b, char c) {
    static_assert(windows >= 1 && windows <= 4);
    ByteMasks m;
#if defined(__SSE2__)
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), blank = _mm_set1_epi8(' ');
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    for (int w = 0; w < windows; ++w) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * w));
        const __m128i d = _mm_sub_epi8(x, zero);  // the digits become 0 to 9, unsigned
        const unsigned shift = 16 * unsigned(w);
        m.digits |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d))))
                    << shift;
        m.blanks |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)))) << shift;
        m.a |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, va)))) << shift;
        m.b |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, vb)))) << shift;
        m.c |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, vc)))) << shift;
    }
#else
    for (int i = 0; i < 16 * windows; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        m.digits |= unsigned(p[i] - '0') <= 9 ? bit : 0;
        m.blanks |= p[i] == ' ' ? bit : 0;
        m.a |= p[i] == a ? bit : 0;
        m.b |= p[i] == b ? bit : 0;
        m.c |= p[i] == c ? bit : 0;
    }
#endif
    return m;
}
