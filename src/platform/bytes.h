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
