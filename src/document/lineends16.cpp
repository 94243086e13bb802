// The UTF-16 line-end scans, sixteen bytes a step with SSE2 where the processor has it.
#include "document/lineends16.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint16_t CR = 0x0D;
constexpr uint16_t LF = 0x0A;

#if defined(__SSE2__)
// Bit 2i of the mask: unit i of the sixteen bytes at p is a CR or an LF.
inline unsigned EndMask(const uint8_t* p, __m128i cr, __m128i lf) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i m = _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
    return static_cast<unsigned>(_mm_movemask_epi8(m)) & 0x5555u;
}
inline __m128i Splat(uint16_t unit, bool bigEndian) {
    // The unit as a 16-bit lane of a little-endian load sees it.
    const auto lane = static_cast<uint16_t>(bigEndian ? unit << 8 : unit);
    return _mm_set1_epi16(static_cast<short>(lane));
}
#endif

}   // namespace

const uint8_t* FindLineEnd16(const uint8_t* p, const uint8_t* e, bool bigEndian) {
#if defined(__SSE2__)
    const __m128i cr = Splat(CR, bigEndian), lf = Splat(LF, bigEndian);
    while (e - p >= 16) {
        if (const unsigned m = EndMask(p, cr, lf)) return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    for (; e - p >= 2; p += 2) {
        const uint16_t u = Unit16(p, bigEndian);
        if (u == CR || u == LF) return p;
    }
    return e;
}

void ScanLineEnds16(const uint8_t* d, int64_t n, bool bigEndian, LineEndScan& scan) {
    const uint8_t* e = d + n;
    int64_t start = scan.lineStart;
    int64_t longest = scan.longest;
    int64_t ends = 0;
    for (const uint8_t* p = d;;) {
        const uint8_t* q = FindLineEnd16(p, e, bigEndian);
        if (q == e) break;
        int64_t endAt = q - d;   // where the line's text stops
        const uint16_t u = Unit16(q, bigEndian);
        p = q + 2;
        if (u == CR && e - p >= 2 && Unit16(p, bigEndian) == LF) p += 2;
        else if (u == LF && q - d >= 2 && Unit16(q - 2, bigEndian) == CR) endAt -= 2;
        const int64_t length = (endAt - start + 1) / 2;
        if (length > longest) longest = length;
        if (longest > scan.limit) {
            scan.tooLong = true;
            return;
        }
        ++ends;
        start = p - d;
    }
    // The line in progress counts too: a line too long is too long before it ends.
    const int64_t running = (n - start + 1) / 2;
    if (running > longest) longest = running;
    if (longest > scan.limit) {
        scan.tooLong = true;
        return;
    }
    scan.lineStart = start;
    scan.longest = longest;
    scan.ends = ends;
}

int64_t LineStartsAfterEnds16(const uint8_t* d, int64_t n, bool bigEndian, uint16_t* starts, int64_t max) {
    const uint8_t* e = d + n;
    int64_t count = 0;
    for (const uint8_t* p = d; count < max;) {
        const uint8_t* q = FindLineEnd16(p, e, bigEndian);
        if (q == e) break;
        p = q + 2;
        if (Unit16(q, bigEndian) == CR && e - p >= 2 && Unit16(p, bigEndian) == LF) p += 2;
        starts[count++] = static_cast<uint16_t>(p - d);
    }
    return count;
}
