#include "search/searchengine.h"

#include <algorithm>
#include <cstring>
#include "base/translate.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The pattern as a search compares it: folded to upper case when case does not matter,
// with the bytes that can stand for its first byte in the text (the byte itself and,
// for a letter, its lower case), so that candidates are found without folding the text.
struct Pattern {
    std::string bytes;
    const uint8_t* fold = nullptr;   // the upper-case table, or none for exact comparison
    uint8_t first = 0;
    uint8_t firstAlt = 0;

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    int size() const { return static_cast<int>(bytes.size()); }
};

void Prepare(Pattern& p, bool foldCase) {
    p.fold = foldCase ? AnsiUpperTable.data() : nullptr;
    if (foldCase)
        for (char& c : p.bytes) c = static_cast<char>(AnsiUpperTable[static_cast<uint8_t>(c)]);
    if (p.bytes.empty()) return;
    p.first = p.firstAlt = p.data()[0];
    if (foldCase)
        for (int b = 0; b < 256; ++b)
            if (b != p.first && AnsiUpperTable[b] == p.first) p.firstAlt = static_cast<uint8_t>(b);
}

// First byte in [p, e) equal to a or b; e when none.
inline const uint8_t* FindEither(const uint8_t* p, const uint8_t* e, uint8_t a, uint8_t b) {
    if (a == b) {
        const void* q = std::memchr(p, a, static_cast<size_t>(e - p));
        return q ? static_cast<const uint8_t*>(q) : e;
    }
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
        if (m) return p + __builtin_ctz(m);
        p += 16;
    }
#endif
    while (p < e && *p != a && *p != b) ++p;
    return p;
}

// Last byte in [s, p] equal to a or b; s - 1 when none (p >= s - 1).
inline const uint8_t* FindEitherBack(const uint8_t* s, const uint8_t* p, uint8_t a, uint8_t b) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    while (p - s >= 15) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 15));
        const unsigned m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
        if (m) return p - 15 + (31 - __builtin_clz(m));
        p -= 16;
    }
#endif
    while (p >= s && *p != a && *p != b) --p;
    return p;
}

inline bool Equal(const uint8_t* t, const uint8_t* pat, int n, const uint8_t* fold) {
    if (!fold) return std::memcmp(t, pat, static_cast<size_t>(n)) == 0;
    for (int j = 0; j < n; ++j)
        if (fold[t[j]] != pat[j]) return false;
    return true;
}

// The first match beginning at or after start.
int64_t Forward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start) {
    const int n = pat.size();
    if (n < 1) return NoMatch;
    start = std::max<int64_t>(start, 0);
    if (length - n < start) return NoMatch;
    const uint8_t* p = s + start;
    const uint8_t* end = s + (length - n) + 1;   // one past the last candidate
    while (p < end) {
        p = FindEither(p, end, pat.first, pat.firstAlt);
        if (p == end) break;
        if (Equal(p + 1, pat.data() + 1, n - 1, pat.fold)) return p - s;
        ++p;
    }
    return NoMatch;
}

// The rightmost match whose last byte is at or before start. A start past the text's
// end is taken as its last byte: nothing beyond the length is ever read.
int64_t Backward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start) {
    const int n = pat.size();
    if (n < 1) return NoMatch;
    start = std::min(start, length - 1);
    if (start < n - 1) return NoMatch;
    const uint8_t* p = s + (start - (n - 1));
    while (p >= s) {
        p = FindEitherBack(s, p, pat.first, pat.firstAlt);
        if (p < s) break;
        if (Equal(p + 1, pat.data() + 1, n - 1, pat.fold)) return p - s;
        --p;
    }
    return NoMatch;
}

bool SearchLines(Document& doc, const Pattern& pat, bool translate, const SearchRequest& r,
                 SearchMatch& match) {
    const int64_t count = doc.Index.LineCount;
    const int64_t step = r.backwards ? -1 : 1;
    for (int64_t line = r.startLine; line >= 1 && line <= count; line += step) {
        int len = 0;
        char* text = GetLine(doc, line, len);
        auto* bytes = reinterpret_cast<uint8_t*>(text);
        // EBCDIC never turns a byte other than zero into zero, so the line keeps its length.
        if (translate) TranslateEbcdicBytes(bytes, static_cast<size_t>(len));
        const int64_t column = line == r.startLine ? r.startColumn : (r.backwards ? len - 1 : 0);
        const int64_t i = r.backwards ? Backward(bytes, len, pat, column) : Forward(bytes, len, pat, column);
        if (i != NoMatch) {
            match.line = line;
            match.column = static_cast<int32_t>(i);
            match.length = pat.size();
            return true;
        }
    }
    return false;
}

// Hex mode: windows of up to 32 rows of raw bytes, consecutive windows overlapping by
// n - 1 bytes so that a match across rows, lines and cache blocks is still seen.
bool SearchRows(Document& doc, const Pattern& pat, const SearchRequest& r, SearchMatch& match) {
    const int64_t size = doc.Cache.FileSize;
    const int n = pat.size();
    // A row number this large is outside any file; it would only overflow below.
    if (r.startLine < -(int64_t{1} << 40) || r.startLine > (int64_t{1} << 40)) return false;
    int64_t s = 16 * (r.startLine - 1) + r.startColumn;
    if (s < 0 || s > size) return false;
    if (r.backwards && s < n - 1) return false;
    int64_t found = NoMatch;
    for (;;) {
        const int64_t row = s / 16 + 1;
        const int64_t k = s % 16;
        int got = 0;
        if (!r.backwards) {
            SeekOffset(doc, 16 * (row - 1));
            const auto* w = reinterpret_cast<const uint8_t*>(ReadBytes(doc, got, HexWindowSize));
            const int64_t length = got - k;
            if (length < 1) return false;
            const int64_t i = Forward(w + k, length, pat, 0);
            if (i != NoMatch) {
                found = s + i;
                break;
            }
            s += length - (n - 1);
            if (s > size - n) return false;
        } else {
            const int64_t rows = std::min<int64_t>(row, HexWindowRows);
            const int64_t base = 16 * (row - rows);
            SeekOffset(doc, base);
            const auto* w = reinterpret_cast<const uint8_t*>(ReadBytes(doc, got, static_cast<int>(16 * rows)));
            const int64_t before = s - base;   // bytes ahead of the one at s
            // The window ends at s or at the last byte actually read, whichever is first.
            const int64_t last = std::min<int64_t>(before, got - 1);
            if (last < 0) return false;
            const int64_t i = Backward(w, last + 1, pat, last);
            if (i != NoMatch) {
                found = base + i;
                break;
            }
            s = base + (n - 1);
            if (s < n) return false;
        }
    }
    match.line = found / 16 + 1;
    match.column = static_cast<int32_t>(found % 16);
    match.length = n;
    return true;
}

}  // namespace

int64_t ScanText(std::string_view text, std::string_view pattern, int64_t start, bool backwards) {
    Pattern p;
    p.bytes.assign(pattern);
    Prepare(p, false);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto len = static_cast<int64_t>(text.size());
    return backwards ? Backward(s, len, p, start) : Forward(s, len, p, start);
}

int64_t ScanBytes(const uint8_t* bytes, int64_t length, const uint8_t* pattern, int n,
                  int64_t start, bool backwards) {
    if (n < 1 || length < 1) return NoMatch;
    Pattern p;
    p.bytes.assign(reinterpret_cast<const char*>(pattern), static_cast<size_t>(n));
    Prepare(p, false);
    return backwards ? Backward(bytes, length, p, start) : Forward(bytes, length, p, start);
}

bool ParseHexPattern(std::string_view hex, std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    bytes.clear();
    if (hex.empty() || hex.size() % 2 != 0) return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const char* hi = std::strchr(digits, hex[i]);
        const char* lo = std::strchr(digits, hex[i + 1]);
        if (!hex[i] || !hex[i + 1] || !hi || !lo) {
            bytes.clear();
            return false;
        }
        bytes += static_cast<char>((hi - digits) * 16 + (lo - digits));
    }
    return true;
}

bool SearchDocument(Document& doc, const SearchRequest& r, SearchMatch& match) {
    if (doc.Index.LineCount < 1) return false;
    Pattern pat;
    const bool hexPattern = !r.hex.empty();
    if (hexPattern) {
        if (!ParseHexPattern(r.hex, pat.bytes)) return false;
    } else {
        pat.bytes.assign(r.text);
    }
    if (pat.bytes.empty()) return false;
    Prepare(pat, !r.matchCase);
    if (r.hexMode) return SearchRows(doc, pat, r, match);
    return SearchLines(doc, pat, r.ebcdic && !hexPattern, r, match);
}

SearchStart FindCommandStart(Document& doc, bool hexMode, bool fromCurrent, bool backwards,
                             int64_t top, int64_t visible, int64_t locked) {
    SearchStart at;
    if (!backwards) {
        at.line = fromCurrent ? std::max<int64_t>(top + 1, 1) : locked + 1;
        at.column = 0;
        return at;
    }
    int len = 0;
    if (!hexMode) {
        const int64_t count = doc.Index.LineCount;
        at.line = fromCurrent ? std::min(count, top + visible + 1) : count;
        GetLine(doc, at.line, len);
        at.column = len - 1;
        return at;
    }
    const int64_t size = doc.Cache.FileSize;
    const int64_t rows = (size + 15) / 16;
    if (!fromCurrent) {
        at.line = rows;
        at.column = size - 16 * (rows - 1) - 1;
        return at;
    }
    at.line = std::min(std::max<int64_t>(rows, 1), top + visible + 1);
    SeekOffset(doc, 16 * (at.line - 1));
    ReadBytes(doc, len, 16);
    at.column = len - 1;
    return at;
}

SearchStart RepeatStart(const SearchMatch& match, int n, bool backwards) {
    SearchStart at;
    at.line = match.line;
    at.column = backwards ? int64_t{match.column} + n - 2 : int64_t{match.column} + 1;
    return at;
}

int RepeatPatternLength(const FindSettings& find) {
    const int hex = static_cast<int>(find.hexText.size() / 2);
    return hex ? hex : static_cast<int>(find.lastSearch.size());
}

void AddToHistory(FindHistory& history, const std::string& text) {
    for (int i = 0; i < history.count; ++i)
        if (history.entries[static_cast<size_t>(i)] == text) return;
    if (history.count < HistoryMax) ++history.count;
    for (int i = history.count - 1; i > 0; --i)
        history.entries[static_cast<size_t>(i)] = history.entries[static_cast<size_t>(i - 1)];
    history.entries[0] = text;
}
