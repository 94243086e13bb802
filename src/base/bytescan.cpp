// The byte scans, compiled for SSE2, AVX2 and AVX-512 (the code is bytescan_kernels.inc,
// included once per instruction set) and picked by what the processor reports; the
// scans for one pattern stop at AVX2.
#include "base/bytescan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Only x86 builds get the SSE2, AVX2 and AVX-512 namespaces below; any other processor uses the
// plain scans alone.
#define LCX_X86 1
#endif

namespace {

// The multi-pattern scan is written for at most eight patterns, so changing MaxAnyPatterns stops
// the build until that scan is changed with it.
static_assert(MaxAnyPatterns == 8, "FindAnyPatternImpl has a case for each count");

// A pattern's two places as the one-pass scan of several patterns compares them in the
// vector registers: a byte x stands there when (x | fold) == want. That holds a set of one
// byte (fold 0), or of two that differ in one bit: a letter's two cases, a blank and the
// zero shown as one.
struct AnyPlaces {
    // fold1 and want1 test the byte at the pattern's offset k1; fold2 and want2 test the byte at
    // offset k2.
    uint8_t fold1 = 0, want1 = 0, fold2 = 0, want2 = 0;
    // False when a set is neither.
    bool From(const PairPattern& p) { return Of(p.s1, fold1, want1) && Of(p.s2, fold2, want2); }
    // t is the candidate start of a match; both places must pass. For example, with k1 = 0 and
    // fold1 = 0x20, want1 = 0x61, the byte at t may be 0x41 or 0x61.
    bool Has(const uint8_t* t, const PairPattern& p) const {
        return (t[p.k1] | fold1) == want1 && (t[p.k2] | fold2) == want2;
    }
    // Folds a set of up to three bytes into one mask test. For {0x61, 0x41, 0x61}: other becomes
    // 0x41, fold = 0x20, want = 0x61, and fold has one bit, so the result is true. For {0x41,
    // 0x42}: fold = 0x03 has two bits, so the result is false. A set of one byte gives fold 0,
    // want = that byte, and true.
    static bool Of(ByteSet s, uint8_t& fold, uint8_t& want) {
        uint8_t other = s.a;
        for (const uint8_t x : {s.b, s.c}) {
            if (x == s.a || x == other) continue;
            // A third distinct byte cannot be expressed as a single OR-and-compare.
            if (other != s.a) return false;   // three bytes
            other = x;
        }
        fold = static_cast<uint8_t>(s.a ^ other);
        want = static_cast<uint8_t>(s.a | fold);
        return (fold & (fold - 1)) == 0;
    }
};

// Portable fallback, also the reference the vector forms must agree with.
namespace plain {
#define LCX_TARGET
// Bit i of the result is set when p[i] equals x; 64 bytes from p must be readable. Every level's
// Eq64 uses this same bit layout.
inline uint64_t Eq64(const uint8_t* p, uint8_t x) {
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i) m |= static_cast<uint64_t>(p[i] == x) << i;
    return m;
}
inline uint64_t In64(const uint8_t* p, ByteSet s) {
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i) m |= static_cast<uint64_t>(s.Has(p[i])) << i;
    return m;
}
// ORing 0x20 maps an ASCII capital onto its small letter, so x is given in its small form. For
// example, 0x41 | 0x20 = 0x61 matches x = 0x61.
inline uint64_t Folded64(const uint8_t* p, uint8_t x) {
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i) m |= static_cast<uint64_t>((p[i] | 0x20) == x) << i;
    return m;
}
#include "base/bytescan_kernels.inc"
#undef LCX_TARGET
}   // namespace plain

#if LCX_X86
namespace sse2 {
// The target attribute lets these functions use SSE2 without the whole file being compiled for it.
#define LCX_TARGET __attribute__((target("sse2")))
// The 16-bit compare mask is returned as uint64_t, so callers can shift it by up to 48 bits
// without losing bits.
LCX_TARGET inline uint64_t Mask16(__m128i v, uint8_t x) {
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(x)))));
}
LCX_TARGET inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
LCX_TARGET inline uint64_t Eq64(const uint8_t* p, uint8_t x) {
    // The four 16-byte masks land at bits 0, 16, 32 and 48, so bit i still means byte i, as in the
    // plain form.
    return Mask16(Load(p), x) | Mask16(Load(p + 16), x) << 16 | Mask16(Load(p + 32), x) << 32 |
           Mask16(Load(p + 48), x) << 48;
}
// A byte belongs to the set when it equals a, b or c, so the three equality masks are ORed
// together.
LCX_TARGET inline uint64_t In16(const uint8_t* p, ByteSet s) {
    const __m128i v = Load(p);
    const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(s.a))),
                                                _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(s.b)))),
                                   _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(s.c))));
    return static_cast<uint16_t>(_mm_movemask_epi8(m));
}
LCX_TARGET inline uint64_t In64(const uint8_t* p, ByteSet s) {
    return In16(p, s) | In16(p + 16, s) << 16 | In16(p + 32, s) << 32 | In16(p + 48, s) << 48;
}
LCX_TARGET inline uint64_t Folded16(const uint8_t* p, uint8_t x) {
    const __m128i v = _mm_or_si128(Load(p), _mm_set1_epi8(0x20));
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(x)))));
}
LCX_TARGET inline uint64_t Folded64(const uint8_t* p, uint8_t x) {
    return Folded16(p, x) | Folded16(p + 16, x) << 16 | Folded16(p + 32, x) << 32 | Folded16(p + 48, x) << 48;
}
#define LCX_ANY_VECTORS
using Vec = __m128i;
using HitMask = __m128i;
// VecBytes is the width each step of the included kernels advances by at this level.
constexpr int VecBytes = 16;
LCX_TARGET inline Vec Splat(uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
template <bool Fold>
LCX_TARGET inline HitMask Hits(const uint8_t* p, Vec fold, Vec want) {
    // Fold is known at compile time; with fold 0 the OR changes nothing, so it is left out.
    if (!Fold) return _mm_cmpeq_epi8(Load(p), want);
    return _mm_cmpeq_epi8(_mm_or_si128(Load(p), fold), want);
}
LCX_TARGET inline uint64_t Bits(HitMask m) { return static_cast<uint16_t>(_mm_movemask_epi8(m)); }
#include "base/bytescan_kernels.inc"
#undef LCX_ANY_VECTORS
#undef LCX_TARGET
}   // namespace sse2

namespace avx2 {
// This level needs AVX2 and only runs when Best has found it.
#define LCX_TARGET __attribute__((target("avx2")))
LCX_TARGET inline __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
LCX_TARGET inline uint64_t Mask32(__m256i m) { return static_cast<uint32_t>(_mm256_movemask_epi8(m)); }
// Two 32-byte compares fill the low and high halves of the 64-bit mask.
LCX_TARGET inline uint64_t Eq64(const uint8_t* p, uint8_t x) {
    const __m256i vx = _mm256_set1_epi8(static_cast<char>(x));
    return Mask32(_mm256_cmpeq_epi8(Load(p), vx)) | Mask32(_mm256_cmpeq_epi8(Load(p + 32), vx)) << 32;
}
LCX_TARGET inline uint64_t In32(const uint8_t* p, ByteSet s) {
    const __m256i v = Load(p);
    return Mask32(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(s.a))),
                                                  _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(s.b)))),
                                  _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(s.c)))));
}
LCX_TARGET inline uint64_t In64(const uint8_t* p, ByteSet s) { return In32(p, s) | In32(p + 32, s) << 32; }
LCX_TARGET inline uint64_t Folded32(const uint8_t* p, uint8_t x) {
    const __m256i v = _mm256_or_si256(Load(p), _mm256_set1_epi8(0x20));
    return Mask32(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(x))));
}
LCX_TARGET inline uint64_t Folded64(const uint8_t* p, uint8_t x) { return Folded32(p, x) | Folded32(p + 32, x) << 32; }
#define LCX_ANY_VECTORS
using Vec = __m256i;
using HitMask = __m256i;
constexpr int VecBytes = 32;
LCX_TARGET inline Vec Splat(uint8_t x) { return _mm256_set1_epi8(static_cast<char>(x)); }
template <bool Fold>
LCX_TARGET inline HitMask Hits(const uint8_t* p, Vec fold, Vec want) {
    if (!Fold) return _mm256_cmpeq_epi8(Load(p), want);
    return _mm256_cmpeq_epi8(_mm256_or_si256(Load(p), fold), want);
}
LCX_TARGET inline uint64_t Bits(HitMask m) { return Mask32(m); }
#include "base/bytescan_kernels.inc"
#undef LCX_ANY_VECTORS
#undef LCX_TARGET
}   // namespace avx2

// AVX-512 counts lines faster than AVX2, and scans for several patterns at once faster
// (its compares give masks that combine without leaving their registers), but its scans
// for one pattern were slower than AVX2's (bench_search prints both scans at each level):
// the AVX-512 set borrows those.
namespace avx512 {
// The using declarations put AVX2's single-pattern scans into this namespace, so the AVX-512 table
// calls AVX2 code for those four entries.
#define LCX_TARGET __attribute__((target("avx512f,avx512bw")))
#define LCX_BORROWED_PAIR_SCANS
using avx2::FindPairBackImpl;
using avx2::FindPairImpl;
using avx2::FindPatternBackImpl;
using avx2::FindPatternImpl;
LCX_TARGET inline __m512i Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
// AVX-512BW compares yield a 64-bit mask register directly, with no movemask step.
LCX_TARGET inline uint64_t Eq64(const uint8_t* p, uint8_t x) {
    return _mm512_cmpeq_epi8_mask(Load(p), _mm512_set1_epi8(static_cast<char>(x)));
}
LCX_TARGET inline uint64_t In64(const uint8_t* p, ByteSet s) {
    const __m512i v = Load(p);
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(s.a))) |
           _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(s.b))) |
           _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(s.c)));
}
LCX_TARGET inline uint64_t Folded64(const uint8_t* p, uint8_t x) {
    return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(p), _mm512_set1_epi8(0x20)),
                                  _mm512_set1_epi8(static_cast<char>(x)));
}
#define LCX_ANY_VECTORS
using Vec = __m512i;
using HitMask = __mmask64;
constexpr int VecBytes = 64;
LCX_TARGET inline Vec Splat(uint8_t x) { return _mm512_set1_epi8(static_cast<char>(x)); }
template <bool Fold>
LCX_TARGET inline HitMask Hits(const uint8_t* p, Vec fold, Vec want) {
    if (!Fold) return _mm512_cmpeq_epi8_mask(Load(p), want);
    return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(p), fold), want);
}
// The compare result already is the bit mask.
LCX_TARGET inline uint64_t Bits(HitMask m) { return m; }
#include "base/bytescan_kernels.inc"
#undef LCX_ANY_VECTORS
#undef LCX_BORROWED_PAIR_SCANS
#undef LCX_TARGET
}   // namespace avx512
#endif

// There is one table of entry points per instruction-set level; name is what ByteScanLevel
// reports.
struct Kernels {
    const char* name;
    void (*scanLineEnds)(const uint8_t*, int64_t, LineEndScan&);
    int64_t (*lineStarts)(const uint8_t*, int64_t, uint16_t*, int64_t);
    int64_t (*nthLineStart)(const uint8_t*, int64_t, int64_t);
    int64_t (*findPair)(const uint8_t*, int64_t, int64_t, int, ByteSet, int, ByteSet);
    int64_t (*findPairBack)(const uint8_t*, int64_t, int64_t, int, ByteSet, int, ByteSet);
    int64_t (*findPattern)(const uint8_t*, int64_t, int64_t, const PairPattern&);
    int64_t (*findPatternBack)(const uint8_t*, int64_t, int64_t, const PairPattern&);
    int64_t (*findAnyPattern)(const uint8_t*, int64_t, int64_t, const PairPattern*, int, int&);
};

// The macro builds a level's table from its namespace's Impl functions; #ns turns the namespace
// into the name string, such as "avx2".
#define LCX_KERNELS(ns)                                                                                              \
    Kernels {                                                                                                        \
#ns, ns::ScanLineEndsImpl, ns::LineStartsImpl, ns::NthLineStartImpl, ns::FindPairImpl, ns::FindPairBackImpl, \
            ns::FindPatternImpl, ns::FindPatternBackImpl, ns::FindAnyPatternImpl                                     \
    }

const Kernels PlainKernels = LCX_KERNELS(plain);
#if LCX_X86
const Kernels Sse2Kernels = LCX_KERNELS(sse2);
const Kernels Avx2Kernels = LCX_KERNELS(avx2);
const Kernels Avx512Kernels = LCX_KERNELS(avx512);
#endif

// Levels are tried from the widest down; any other x86 processor gets SSE2.
const Kernels* Best() {
#if LCX_X86
    // This call makes the feature checks valid even when they run during static initialization.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) return &Avx512Kernels;
    if (__builtin_cpu_supports("avx2")) return &Avx2Kernels;
    return &Sse2Kernels;
#else
    return &PlainKernels;
#endif
}

// The table is chosen once, on first use, and returned by reference so that SetByteScanLevel can
// replace it.
const Kernels*& Current() {
    static const Kernels* k = Best();
    return k;
}

}   // namespace

// An empty or reversed range gives -1 without entering a kernel.
int64_t FindPair(const uint8_t* d, int64_t from, int64_t to, int k1, ByteSet s1, int k2, ByteSet s2) {
    return from < to ? Current()->findPair(d, from, to, k1, s1, k2, s2) : -1;
}

int64_t FindPairBack(const uint8_t* d, int64_t from, int64_t to, int k1, ByteSet s1, int k2, ByteSet s2) {
    return from < to ? Current()->findPairBack(d, from, to, k1, s1, k2, s2) : -1;
}

// An empty pattern also gives -1.
int64_t FindPattern(const uint8_t* d, int64_t from, int64_t to, const PairPattern& p) {
    return from < to && p.n > 0 ? Current()->findPattern(d, from, to, p) : -1;
}

int64_t FindPatternBack(const uint8_t* d, int64_t from, int64_t to, const PairPattern& p) {
    return from < to && p.n > 0 ? Current()->findPatternBack(d, from, to, p) : -1;
}

// Every pattern must be non-empty and the count must lie between 1 and 8; otherwise -1 is returned
// and which is left untouched.
int64_t FindAnyPattern(const uint8_t* d, int64_t from, int64_t length, const PairPattern* ps, int count, int& which) {
    if (count < 1 || count > MaxAnyPatterns || from >= length) return -1;
    for (int i = 0; i < count; ++i)
        if (ps[i].n < 1) return -1;
    return Current()->findAnyPattern(d, from, length, ps, count, which);
}

// ends and tooLong describe only this call; the other fields carry over between calls.
void ScanLineEnds(const uint8_t* d, int64_t n, LineEndScan& scan) {
    scan.ends = 0;
    scan.tooLong = false;
    if (n > 0) {
        Current()->scanLineEnds(d, n, scan);
    } else if (-scan.lineStart > scan.longest) {
        // Nothing new, but the line in progress is as long as it is.
        scan.longest = -scan.lineStart;
        // A negative lineStart means the current line began -lineStart bytes before this chunk.
        // For example, with lineStart -500, longest 300 and limit 400, longest becomes 500 and
        // tooLong becomes true.
        scan.tooLong = scan.longest > scan.limit;
    }
}

// Zero input or zero room gives 0 starts.
int64_t LineStartsAfterEnds(const uint8_t* d, int64_t n, uint16_t* starts, int64_t max) {
    return n > 0 && max > 0 ? Current()->lineStarts(d, n, starts, max) : 0;
}

// k counts from 1; k of 0 or less, or no data, gives -1.
int64_t NthLineStart(const uint8_t* d, int64_t n, int64_t k) {
    return n > 0 && k > 0 ? Current()->nthLineStart(d, n, k) : -1;
}

const char* ByteScanLevel() { return Current()->name; }

// Starts from the best level for this processor: "plain" and "sse2" force those levels, and "avx2"
// can only step down from AVX-512. Any other name, including null, restores the best level. On an
// AVX2-only machine, "avx512" therefore gives AVX2.
void SetByteScanLevel(const char* level) {
    const std::string_view want = level ? level : "";
    const Kernels* k = Best();
    if (want == "plain") k = &PlainKernels;
#if LCX_X86
    if (want == "sse2") k = &Sse2Kernels;
    // This keeps the level from rising above what the processor reports.
    if (want == "avx2" && k == &Avx512Kernels) k = &Avx2Kernels;
#endif
    // Every later scan call in the process uses the new table.
    Current() = k;
}
