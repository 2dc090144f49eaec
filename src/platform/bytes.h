// Searches of text for a few bytes at once, with the processor's vector compares (SSE2) where it
// has them, 16 bytes a compare, and byte by byte elsewhere: the line source tells a block that
// needs no filtering with one pass over it, and its filter finds the next mark it must act on
// in a few operations rather than a step per byte.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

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

// Where the digits, the blanks and the bytes equal to each of the chars stand in 16 * windows
// bytes at p (windows of 1 to 4), one bit a byte: bit i for p[i]. For reading a line of fixed
// columns in a few operations: all 16 * windows bytes are read.
template <size_t count>
struct ByteMasks {
    uint64_t digits = 0;
    uint64_t blanks = 0;
    uint64_t marks[count] = {};  // in the order of the chars
};
template <int windows, char... chars>
[[gnu::always_inline]] inline ByteMasks<sizeof...(chars)> byte_masks(const char* p) {
    static_assert(windows >= 1 && windows <= 4);
    constexpr char wanted[] = {chars...};
    ByteMasks<sizeof...(chars)> m;
#if defined(__SSE2__)
    // Every window and every char in a line of code of its own (the folds below), so the masks
    // stay in registers.
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9), blank = _mm_set1_epi8(' ');
    auto mask = [](__m128i hits) { return uint64_t(unsigned(_mm_movemask_epi8(hits))); };
    auto window = [&](int w) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * w));
        const __m128i d = _mm_sub_epi8(x, zero);  // the digits become 0 to 9, unsigned
        const unsigned shift = 16 * unsigned(w);
        m.digits |= mask(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d)) << shift;
        m.blanks |= mask(_mm_cmpeq_epi8(x, blank)) << shift;
        [&]<size_t... k>(std::index_sequence<k...>) {
            ((m.marks[k] |= mask(_mm_cmpeq_epi8(x, _mm_set1_epi8(wanted[k]))) << shift), ...);
        }
        (std::make_index_sequence<sizeof...(chars)>{});
    };
    [&]<int... w>(std::integer_sequence<int, w...>) { (window(w), ...); }
    (std::make_integer_sequence<int, windows>{});
#else
    for (int i = 0; i < 16 * windows; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        m.digits |= unsigned(p[i] - '0') <= 9 ? bit : 0;
        m.blanks |= p[i] == ' ' ? bit : 0;
        for (size_t k = 0; k < sizeof...(chars); ++k) m.marks[k] |= p[i] == wanted[k] ? bit : 0;
    }
#endif
    return m;
}

// The first byte c in [p, p + n), or nullptr when there is none. Reads whole windows of 16
// bytes: up to 15 bytes past p + n, which the caller's buffer must hold. For short lines, where
// a call of the library's search costs more than the search.
inline const char* find_byte_padded(const char* p, size_t n, char c) {
#if defined(__SSE2__)
    const __m128i vc = _mm_set1_epi8(c);
    for (size_t at = 0; at < n; at += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        if (const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, vc)))) {
            const size_t hit = at + size_t(std::countr_zero(m));
            return hit < n ? p + hit : nullptr;
        }
    }
    return nullptr;
#else
    return static_cast<const char*>(std::memchr(p, c, n));
#endif
}
