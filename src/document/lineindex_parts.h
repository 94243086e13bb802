// Pieces of the line index shared by its two files: counting (lineindex_count.cpp) and
// seeking and fetching (lineindex.cpp).
#ifndef LECTORIX_DOCUMENT_LINEINDEX_PARTS_H
#define LECTORIX_DOCUMENT_LINEINDEX_PARTS_H

#include <algorithm>
#include <cstdint>
#include "document/lineindex.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lineindex {

constexpr uint8_t CR = '\r';
constexpr uint8_t LF = '\n';

// First CR or LF in [p, e), or e. Sixteen bytes a step where the processor allows.
inline const uint8_t* FindLineEnd(const uint8_t* p, const uint8_t* e) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (m) return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    while (p < e && *p != CR && *p != LF) ++p;
    return p;
}

inline bool Wide(const Document& doc) { return IsUtf16(doc.Encoding); }
inline bool BigEndian(const Document& doc) { return doc.Encoding == TextEncoding::Utf16Be; }

inline int ClampedFixedLen(const Document& doc) { return std::clamp(doc.Settings.FixedLineLen, 1, 255); }

}  // namespace lineindex

#endif
