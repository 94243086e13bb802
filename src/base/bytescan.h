// Byte scans of the hot loops (counting lines, finding a pattern's candidates), run with
// the widest vectors the processor has: AVX-512, AVX2 or SSE2, chosen once at first use.
// The scans for one pattern run with AVX2 at the AVX-512 level, where they are faster.
#ifndef LECTORIX_BASE_BYTESCAN_H
#define LECTORIX_BASE_BYTESCAN_H

#include <cstdint>

// Up to three bytes that all stand for one byte of a pattern (the byte, its case partner,
// a zero shown as a blank); repeat a byte to fill the set.
struct ByteSet {
    uint8_t a = 0, b = 0, c = 0;
    bool Has(uint8_t x) const { return x == a || x == b || x == c; }
};

// Where a match may begin: d[p + k1] in s1 and d[p + k2] in s2 (k1, k2 >= 0). The first
// such p in [from, to), or -1. d must be readable up to to - 1 + max(k1, k2).
int64_t FindPair(const uint8_t* d, int64_t from, int64_t to, int k1, ByteSet s1, int k2, ByteSet s2);
// The last such p in [from, to), or -1.
int64_t FindPairBack(const uint8_t* d, int64_t from, int64_t to, int k1, ByteSet s1, int k2, ByteSet s2);

// A pattern of n bytes looked for through its pair of places: a byte x of the text
// compares as as[x] (as null: as itself) with the pattern's byte.
struct PairPattern {
    int k1 = 0, k2 = 0;
    ByteSet s1, s2;   // every x with as[x] equal to bytes[k1], bytes[k2]
    const uint8_t* bytes = nullptr;
    int64_t n = 0;
    const uint8_t* as = nullptr;
};
// The first (last) p in [from, to) where the whole pattern matches, or -1. d must be
// readable up to to - 1 + n - 1.
int64_t FindPattern(const uint8_t* d, int64_t from, int64_t to, const PairPattern& p);
int64_t FindPatternBack(const uint8_t* d, int64_t from, int64_t to, const PairPattern& p);
// The first p in [from, length) where one of count (1..MaxAnyPatterns) patterns matches
// whole, read in one pass for all of them, or -1; which: the pattern (the first of those
// matching at p). Nothing at or past length is read.
constexpr int MaxAnyPatterns = 8;
int64_t FindAnyPattern(const uint8_t* d, int64_t from, int64_t length, const PairPattern* ps, int count, int& which);

// Line ends in a run of bytes: an LF, or a CR not followed by LF (a CR as the run's last
// byte is an end). Lengths leave the CR of a CR LF out.
struct LineEndScan {
    int64_t lineStart = 0;       // in: start of the line in progress, relative to the run (may
                                 // be negative); out: just after the last end
    int64_t longest = 0;         // in and out: the longest line seen
    int64_t limit = INT64_MAX;   // the scan stops at the first line longer than this
    int64_t ends = 0;            // out: the ends in the run (not meaningful once tooLong)
    bool tooLong = false;
    // When set, out: entry j - 1 is the number of ends among the run's first
    // j * LineEndStepBytes bytes, for every such multiple short of the run's length.
    uint16_t* stepEnds = nullptr;
};
constexpr int64_t LineEndStepBytes = 4096;
void ScanLineEnds(const uint8_t* d, int64_t n, LineEndScan& scan);

// The offset just after each line end of d[0, n), in order, at most max of them; returns
// how many were written.
int64_t LineStartsAfterEnds(const uint8_t* d, int64_t n, uint16_t* starts, int64_t max);
// The offset just after the k-th line end (k >= 1) of d[0, n), or -1 when there are fewer.
int64_t NthLineStart(const uint8_t* d, int64_t n, int64_t k);

// "avx512", "avx2" or "sse2" (or "plain" off x86): what the scans above run with.
const char* ByteScanLevel();
// Forces a narrower level ("sse2", "avx2"; anything else: the best the processor has), so
// that tests run every implementation.
void SetByteScanLevel(const char* level);

#endif
