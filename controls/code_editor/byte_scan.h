#pragma once
// Fast scans for one byte value, used for line breaks and by the search.
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tesk::code_editor {

// Calls f(offset) for each occurrence of c in [p, p + n), in order.
template <typename F> inline void ForEachByte(const char* p, int32_t n, char c, F&& f) {
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)));
        while (mask != 0) {
            f(i + __builtin_ctz(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (p[i] == c) f(i);
}

inline int32_t CountByte(const char* p, int32_t n, char c) {
    int32_t count = 0;
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        count += __builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle))));
    }
#endif
    for (; i < n; ++i) count += p[i] == c;
    return count;
}

// First occurrence of c in [p, p + n), or nullptr.
inline const char* FindByte(const char* p, int32_t n, char c) {
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)));
        if (mask != 0) return p + i + __builtin_ctz(mask);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == c) return p + i;
    return nullptr;
}

// Offset of the first c in [p, p + n), or n; the line feeds before it are added to *lines.
// One pass for what a search and a line count would read twice.
inline int32_t FindByteCountingLines(const char* p, int32_t n, char c, int32_t* lines) {
    int32_t i = 0, count = 0;
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c), lf = _mm_set1_epi8('\n');
    // Four blocks at a time while none holds c: the line feeds are summed in byte counters
    // (each compare gives -1), folded into count before they could wrap.
    const __m128i zero = _mm_setzero_si128();
    while (i + 64 <= n) {
        __m128i sums = zero;
        int rounds = 0;
        for (; rounds < 63 && i + 64 <= n; ++rounds, i += 64) {
            const __m128i* q = reinterpret_cast<const __m128i*>(p + i);
            const __m128i v0 = _mm_loadu_si128(q), v1 = _mm_loadu_si128(q + 1);
            const __m128i v2 = _mm_loadu_si128(q + 2), v3 = _mm_loadu_si128(q + 3);
            const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v0, needle), _mm_cmpeq_epi8(v1, needle)),
                                             _mm_or_si128(_mm_cmpeq_epi8(v2, needle), _mm_cmpeq_epi8(v3, needle)));
            if (_mm_movemask_epi8(any) != 0) break;
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v0, lf));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v1, lf));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v2, lf));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(v3, lf));
        }
        const __m128i wide = _mm_sad_epu8(sums, zero);
        count += _mm_cvtsi128_si32(wide) + _mm_cvtsi128_si32(_mm_srli_si128(wide, 8));
        if (rounds < 63) break; // c lies in the next 64 bytes (or fewer are left)
    }
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        unsigned hit = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)));
        unsigned breaks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        if (hit != 0) {
            const unsigned at = unsigned(__builtin_ctz(hit));
            *lines += count + __builtin_popcount(breaks & ((1u << at) - 1));
            return i + int32_t(at);
        }
        count += __builtin_popcount(breaks);
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == c) break;
        count += p[i] == '\n';
    }
    *lines += count;
    return i;
}

// First byte in [p, p + n) equal to a or b, or nullptr (case-insensitive search).
inline const char* FindEitherByte(const char* p, int32_t n, char a, char b) {
    int32_t i = 0;
#ifdef __SSE2__
    const __m128i na = _mm_set1_epi8(a), nb = _mm_set1_epi8(b);
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i eq = _mm_or_si128(_mm_cmpeq_epi8(v, na), _mm_cmpeq_epi8(v, nb));
        unsigned mask = unsigned(_mm_movemask_epi8(eq));
        if (mask != 0) return p + i + __builtin_ctz(mask);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b) return p + i;
    return nullptr;
}

// Last occurrence of c in [p, p + n), or nullptr.
inline const char* FindByteReverse(const char* p, int32_t n, char c) {
    int32_t i = n;
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    for (; i >= 16; i -= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, needle)));
        if (mask != 0) return p + i - 16 + (31 - __builtin_clz(mask));
    }
#endif
    while (i > 0) {
        --i;
        if (p[i] == c) return p + i;
    }
    return nullptr;
}

inline const char* FindEitherByteReverse(const char* p, int32_t n, char a, char b) {
    int32_t i = n;
#ifdef __SSE2__
    const __m128i na = _mm_set1_epi8(a), nb = _mm_set1_epi8(b);
    for (; i >= 16; i -= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
        __m128i eq = _mm_or_si128(_mm_cmpeq_epi8(v, na), _mm_cmpeq_epi8(v, nb));
        unsigned mask = unsigned(_mm_movemask_epi8(eq));
        if (mask != 0) return p + i - 16 + (31 - __builtin_clz(mask));
    }
#endif
    while (i > 0) {
        --i;
        if (p[i] == a || p[i] == b) return p + i;
    }
    return nullptr;
}

} // namespace tesk::code_editor
