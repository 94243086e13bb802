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
        const unsigned m =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (m) return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    while (p < e && *p != CR && *p != LF) ++p;
    return p;
}

// The line starting at p ends in [p, e): true with the length of its text, the bytes
// through its end (a CR LF whole) and how it ends. False when its end, or the LF that
// may follow a CR, lies beyond e; more says whether bytes follow e in the file.
inline bool LineEndWithin(const uint8_t* p, const uint8_t* e, bool more, int64_t& text, int64_t& used, LineEnd& end) {
    const uint8_t* q = FindLineEnd(p, e);
    if (q == e || (*q == CR && q + 1 == e && more)) return false;
    text = q - p;
    used = text + 1;
    end = *q == CR ? LineEnd::Cr : LineEnd::Lf;
    if (*q == CR && q + 1 < e && q[1] == LF) {
        ++used;
        end = LineEnd::CrLf;
    }
    return true;
}

inline bool Wide(const Document& doc) { return IsUtf16(doc.Encoding); }
inline bool BigEndian(const Document& doc) { return doc.Encoding == TextEncoding::Utf16Be; }

inline int ClampedFixedLen(const Document& doc) { return std::clamp(doc.Settings.FixedLineLen, 1, 255); }
// The bytes of a fixed-length row: FixedLineLen code units of the encoding.
inline int64_t RowBytes(const Document& doc) { return int64_t{ClampedFixedLen(doc)} * (Wide(doc) ? 2 : 1); }

// Appends n bytes at p to the len bytes in LineBuffer; returns the new length. 8-bit text
// shows zero bytes as blanks.
int AppendLineText(LineIndex& x, int len, const uint8_t* p, int64_t n, int cap, bool raw);
bool InSpare(const BlockCache& c, int64_t block);
// The block in which line end e >= 0 lies (e = 0: block 1).
int64_t BlockOfLineEnd(const LineIndex& x, int64_t current, int64_t e);
// Where to look for line end i (>= 1) of block k: the start of the last 4096-byte step
// with fewer ends before it, and how many ends come before that (0, 0: the block's
// start). False when the block's steps were not learnt.
bool StepBefore(const LineIndex& x, int64_t k, int64_t i, int64_t& from, int64_t& before);

// Serves line (sought, not the next in order) from a small read around it when its block
// is not in memory; the position is left alone. False (nothing served) when that cannot
// be done: the line is then sought as usual.
bool GlimpseLine(Document& doc, int64_t line, int& len);
// Makes the line after a glimpsed one the position (its block read whole); nothing when
// no glimpse waits.
void SettleGlimpse(Document& doc);
inline void DropGlimpse(Document& doc) { doc.Index.Glimpse.NextLine = 0; }

// Reads a compressed file that is not counted on to its end, so that its size is known
// (lineindex_count.cpp).
void ReadToEnd(Document& doc);
// After a count that found no text: where a compressed file's data is damaged, the text
// before the first line too long is made the document, to be counted again; false when
// it is not (lineindex_count.cpp).
bool TextBeforeDamage(Document& doc);

}   // namespace lineindex

#endif
