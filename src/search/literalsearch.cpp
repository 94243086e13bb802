// The literal search: text and byte strings found through their rarest bytes with the
// vector scans, in text rows, tab-expanded or translated lines, and hex rows.
#include "search/searchengine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include "base/bytescan.h"
#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"
#include "document/lineends16.h"
#include "search/scanpieces.h"
#include "search/searchdetail.h"

namespace {

// How often bytes turn up in ordinary files (prose, program text, logs, and the zeros and
// 0xFF of binary ones), most frequent first. A search scans for the pattern's rarest
// bytes, so that few places need a closer look.
constexpr char FrequencyOrder[] =
    " etaoinsrhldcumfpgwyb.01,v2k\n=-/\"_:\rTESAI354986"
    "\x00"
    "CRONPDLMx)(\tBFHWUG';><jqzVYK{}[]*#+!?&%@|$\\~^`"
    "XJQZ"
    "\xff";

struct Frequencies {
    uint8_t rank[256] = {};   // higher: more frequent
    constexpr Frequencies() {
        for (int i = 0; i < static_cast<int>(sizeof FrequencyOrder) - 1; ++i)
            rank[static_cast<uint8_t>(FrequencyOrder[i])] = static_cast<uint8_t>(255 - i);
    }
};
constexpr Frequencies ByteFrequency;

// The pattern as a search compares it: a byte of the document compares as as[byte] (folded
// to upper case when case does not matter, a zero as the blank a line shows for it) with
// the pattern's bytes, folded the same way. Its two rarest places and the bytes that can
// stand there find the candidates without folding the text.
struct Pattern {
    std::string bytes;
    uint8_t as[256] = {};
    bool plain = true;       // as is the identity: compare with memcmp
    bool possible = true;    // false: some byte of the pattern can never match
    bool filtered = false;   // scan holds (else every byte has more than 3 stand-ins)
    PairPattern scan;
    // A Unicode document: a match begins on a unit (2 bytes in UTF-16) and, with case
    // ignored (folded), compares character by character with the folded pattern.
    TextEncoding encoding = TextEncoding::Ansi;
    int unit = 1;
    std::u32string folded;
    // Folded 8-bit text of a two-byte code page: read in its characters.
    const ByteCase* cases = nullptr;

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    int64_t size() const { return static_cast<int64_t>(bytes.size()); }

    Pattern() = default;
    Pattern(const Pattern&) = delete;   // scan points into it
    Pattern& operator=(const Pattern&) = delete;
};

// The scan's set for a byte place matched by k document bytes m (up to three; fewer
// repeat the first).
ByteSet SetOf(const uint8_t* m, int k) { return ByteSet{m[0], m[k > 1 ? 1 : 0], m[k > 2 ? 2 : 0]}; }

// The scan looks for the pattern's two rarest byte places first, then compares the rest.
void AimScan(Pattern& p, int best, ByteSet bestSet, int second, ByteSet secondSet) {
    p.scan.k1 = best;
    p.scan.k2 = second;
    p.scan.s1 = bestSet;
    p.scan.s2 = secondSet;
    p.scan.bytes = p.data();
    p.scan.n = p.size();
}

// fold: the upper case of each byte when case does not matter, else nullptr.
void Prepare(Pattern& p, const std::array<uint8_t, 256>* fold, bool zeroAsBlank) {
    p.plain = true;
    for (int x = 0; x < 256; ++x) {
        uint8_t y = zeroAsBlank && x == 0 ? ' ' : static_cast<uint8_t>(x);
        if (fold) y = (*fold)[y];
        p.as[x] = y;
        p.plain = p.plain && y == x;
    }
    if (fold)
        for (char& c : p.bytes) c = static_cast<char>((*fold)[static_cast<uint8_t>(c)]);
    // For each value a pattern byte can have: the document bytes that compare equal to it.
    uint8_t members[256][4];
    int count[256] = {};
    for (int x = 0; x < 256; ++x) {
        int& k = count[p.as[x]];
        if (k < 4) members[p.as[x]][k] = static_cast<uint8_t>(x);
        ++k;
    }
    int best = -1, second = -1, bestScore = 1 << 30, secondScore = 1 << 30;
    const uint8_t* b = p.data();
    for (int64_t j = 0; j < p.size(); ++j) {
        const int k = count[b[j]];
        if (k == 0) p.possible = false;
        if (k == 0 || k > 3) continue;
        int score = 0;
        for (int m = 0; m < k; ++m) score += ByteFrequency.rank[members[b[j]][m]];
        if (score < bestScore) {
            if (best >= 0 && b[best] != b[j]) second = best, secondScore = bestScore;
            best = static_cast<int>(j), bestScore = score;
        } else if (score < secondScore && b[j] != b[best]) {
            second = static_cast<int>(j), secondScore = score;
        }
    }
    p.filtered = best >= 0 && p.size() <= (int64_t{1} << 30);
    if (!p.filtered) return;
    if (second < 0) second = p.size() > 1 && best == 0 ? 1 : 0;
    if (count[b[second]] > 3) second = best;
    AimScan(p, best, SetOf(members[b[best]], count[b[best]]), second, SetOf(members[b[second]], count[b[second]]));
    p.scan.as = p.plain ? nullptr : p.as;
}

// The n bytes at t, decoded, fold to the folded pattern.
bool FoldedEqual(const uint8_t* t, const Pattern& pat) {
    const std::string_view text(reinterpret_cast<const char*>(t), pat.bytes.size());
    size_t pos = 0;
    for (const char32_t f : pat.folded) {
        if (pos >= text.size()) return false;
        const char32_t c = pat.cases ? NextCodePageChar(*pat.cases, text, pos) : NextChar(pat.encoding, text, pos);
        if (FoldCase(c) != f) return false;
    }
    return pos == text.size();
}

// The bytes of the pattern's characters as they may stand in the text with case ignored:
// each byte place gets the bytes of the case forms there (those of the character's own
// length: a two-byte code page may write a letter's other case in one byte, or not at all).
void PrepareFolded(Pattern& p, const std::u32string& chars) {
    std::vector<std::array<uint8_t, 3>> sets;
    std::vector<int> counts;
    p.bytes.clear();
    p.folded.clear();
    for (const char32_t c : chars) {
        const char32_t f = FoldCase(c);
        p.folded += f;
        char32_t forms[3];
        int k = CaseVariants(f, forms);
        std::string enc[3], own;
        if (p.cases) AppendInCodePage(*p.cases, c, own);
        else AppendEncoded(p.encoding, c, own);
        int kept = 0;
        for (int v = 0; v < k; ++v) {
            std::string e;
            const bool held =
                p.cases ? AppendInCodePage(*p.cases, forms[v], e) : (AppendEncoded(p.encoding, forms[v], e), true);
            if (held && e.size() == own.size()) enc[kept++] = e;
        }
        k = kept;
        for (size_t j = 0; j < own.size(); ++j) {
            std::array<uint8_t, 3> set{};
            int n = 0;
            for (int v = 0; v < k; ++v) {
                const auto b = static_cast<uint8_t>(enc[v][j]);
                if (std::find(set.begin(), set.begin() + n, b) == set.begin() + n) set[static_cast<size_t>(n++)] = b;
            }
            sets.push_back(set);
            counts.push_back(n);
        }
        p.bytes += own;
    }
    int best = -1, second = -1, bestScore = 1 << 30, secondScore = 1 << 30;
    for (size_t j = 0; j < sets.size(); ++j) {
        int score = 0;
        for (int m = 0; m < counts[j]; ++m) score += ByteFrequency.rank[sets[j][static_cast<size_t>(m)]];
        if (score < bestScore) second = best, secondScore = bestScore, best = static_cast<int>(j), bestScore = score;
        else if (score < secondScore) second = static_cast<int>(j), secondScore = score;
    }
    p.plain = false;
    p.filtered = best >= 0;
    if (!p.filtered) return;
    if (second < 0) second = best;
    const auto bi = static_cast<size_t>(best), si = static_cast<size_t>(second);
    AimScan(p, best, SetOf(sets[bi].data(), counts[bi]), second, SetOf(sets[si].data(), counts[si]));
}

inline bool Equal(const uint8_t* t, const Pattern& pat) {
    const int64_t n = pat.size();
    const uint8_t* b = pat.data();
    if (!pat.folded.empty()) return FoldedEqual(t, pat);
    if (pat.plain) return std::memcmp(t, b, static_cast<size_t>(n)) == 0;
    for (int64_t j = 0; j < n; ++j)
        if (pat.as[t[j]] != b[j]) return false;
    return true;
}

// A candidate found by the scan that really is a match: on a unit, and equal when folded.
inline bool Accept(const uint8_t* s, int64_t p, const Pattern& pat, int64_t origin) {
    if ((origin + p) % pat.unit != 0) return false;
    return pat.folded.empty() || FoldedEqual(s + p, pat);
}

// The first match beginning at or after start; origin is the offset in the file of s[0].
int64_t Forward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start, int64_t origin = 0) {
    const int64_t n = pat.size();
    if (n < 1 || !pat.possible) return NoMatch;
    start = std::max<int64_t>(start, 0);
    if (length - n < start) return NoMatch;
    const int64_t to = length - n + 1;   // one past the last candidate
    const PairPattern& k = pat.scan;
    for (int64_t from = start; from < to; ++from) {
        int64_t p = from;
        if (!pat.filtered) {
            while (p < to && !Equal(s + p, pat)) ++p;
            if (p == to) return NoMatch;
        } else {
            p = pat.folded.empty() ? FindPattern(s, from, to, k) : FindPair(s, from, to, k.k1, k.s1, k.k2, k.s2);
            if (p < 0) return NoMatch;
        }
        if (Accept(s, p, pat, origin)) return p;
        from = p;
    }
    return NoMatch;
}

// The rightmost match whose last byte is at or before start. A start past the text's
// end is taken as its last byte: nothing beyond the length is ever read.
int64_t Backward(const uint8_t* s, int64_t length, const Pattern& pat, int64_t start, int64_t origin = 0) {
    const int64_t n = pat.size();
    if (n < 1 || !pat.possible) return NoMatch;
    start = std::min(start, length - 1);
    if (start < n - 1) return NoMatch;
    const PairPattern& k = pat.scan;
    for (int64_t to = start - (n - 1) + 1; to > 0; --to) {   // one past the last candidate
        int64_t p = to - 1;
        if (!pat.filtered) {
            while (p >= 0 && !Equal(s + p, pat)) --p;
            if (p < 0) return NoMatch;
        } else {
            p = pat.folded.empty() ? FindPatternBack(s, 0, to, k) : FindPairBack(s, 0, to, k.k1, k.s1, k.k2, k.s2);
            if (p < 0) return NoMatch;
        }
        if (Accept(s, p, pat, origin)) return p;
        to = p + 1;
    }
    return NoMatch;
}

// A search's progress, reported about every half megabyte read; the caller may stop it
// there.
struct Job {
    const SearchRequest& request;
    int64_t total = 0;
    int64_t done = 0;
    int64_t unreported = 0;
    bool cancelled = false;

    // Counts bytes looked at; false once the caller has asked to stop.
    bool Step(int64_t bytes) {
        done += bytes;
        unreported += bytes;
        if (unreported < (int64_t{1} << 19) || !request.progress) return !cancelled;
        unreported = 0;
        if (!request.progress(std::min(done, total), total)) cancelled = true;
        return !cancelled;
    }
};

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The document's bytes piece by piece, from the block holding from: the first match that
// begins at or after from and ends at or before end. A match across a seam is looked for
// in the last n - 1 bytes before the piece and the first n - 1 of it, so that a pattern
// of any length is found wherever it lies.
int64_t ScanForward(Document& doc, const Pattern& pat, int64_t from, int64_t end, Job& job) {
    const int64_t n = pat.size();
    std::string carry, seam;
    std::vector<uint8_t> span;
    int64_t count = BlockSize;
    for (int64_t base = from / BlockSize * BlockSize; base < end; base += count, count = NextPiece(count)) {
        const uint8_t* d = nullptr;
        const int64_t got = ReadPiece(doc, base, count, span, d);
        const int64_t bytes = std::min(got, end - base);
        if (bytes <= 0) break;
        if (!carry.empty()) {
            seam.assign(carry).append(reinterpret_cast<const char*>(d), static_cast<size_t>(std::min(n - 1, bytes)));
            const int64_t origin = base - static_cast<int64_t>(carry.size());
            const int64_t i = Forward(Bytes(seam), static_cast<int64_t>(seam.size()), pat, 0, origin);
            if (i != NoMatch) return base - static_cast<int64_t>(carry.size()) + i;
        }
        const int64_t first = std::max<int64_t>(from - base, 0);
        const int64_t i = Forward(d, bytes, pat, first, base);
        if (i != NoMatch) {
            job.done += i - first;
            return base + i;
        }
        if (got < count) break;
        // The progress function may paint, which moves the document: d is done with.
        KeepTail(carry, d + first, bytes - first, n - 1);
        if (!job.Step(bytes - first)) break;
    }
    return NoMatch;
}

// The same backwards: the rightmost match whose last byte is at or before last. A piece
// that cannot be read whole ends the search.
int64_t ScanBackward(Document& doc, const Pattern& pat, int64_t last, Job& job) {
    const int64_t n = pat.size();
    std::string carry, seam;   // the n - 1 bytes after the piece, none past last
    std::vector<uint8_t> span;
    int64_t base = last / BlockSize * BlockSize;
    for (int64_t count = BlockSize; base >= 0 && count > 0; count = std::min(base, NextPiece(count)), base -= count) {
        const uint8_t* d = nullptr;
        const int64_t got = ReadPiece(doc, base, count, span, d);
        const int64_t bytes = std::min(got, last + 1 - base);
        if (bytes <= 0 || (got < count && base + got <= last)) break;
        if (!carry.empty()) {
            const int64_t tail = std::min(n - 1, bytes);
            seam.assign(reinterpret_cast<const char*>(d + bytes - tail), static_cast<size_t>(tail)).append(carry);
            const auto len = static_cast<int64_t>(seam.size());
            const int64_t i = Backward(Bytes(seam), len, pat, len - 1, base + bytes - tail);
            if (i != NoMatch) return base + bytes - tail + i;
        }
        const int64_t i = Backward(d, bytes, pat, bytes - 1, base);
        if (i != NoMatch) {
            job.done += bytes - i;
            return base + i;
        }
        KeepHead(carry, d, bytes, n - 1);
        if (!job.Step(bytes)) break;
    }
    return NoMatch;
}

// Lines as GetLine gives them, one by one: for expanded tabs and translated text.
bool SearchLines(Document& doc, const Pattern& pat, bool translate, const SearchRequest& r, Job& job,
                 SearchMatch& match) {
    const int64_t count = doc.Index.LineCount;
    job.total = doc.Cache.FileSize;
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
            match.length = static_cast<int32_t>(pat.size());
            return true;
        }
        if (!job.Step(len + 1)) return false;
    }
    return false;
}

// A fixed-length row's bytes: FixedLineLen code units of the encoding.
int FixedLength(const Document& doc) {
    return std::clamp(doc.Settings.FixedLineLen, 1, 255) * (IsUtf16(doc.Encoding) ? 2 : 1);
}

// The line and column of a match at offset at, as GetLine shows them; false when the
// match does not lie inside one line as shown (past the 1024 bytes a line shows, across
// two fixed-length lines, or in bytes added after the lines were counted). A match in a
// Unicode line gets its column and length in characters.
bool Locate(Document& doc, int64_t at, int64_t n, SearchMatch& match) {
    LineIndex& x = doc.Index;
    if (!x.IsText) {
        const int fixed = FixedLength(doc);
        int64_t column = at % fixed, end = column + n;
        match.line = at / fixed + 1;
        if (IsUnicode(doc.Encoding)) {
            // The row shows the characters that begin in its bytes: the match's columns
            // count those, as the row is decoded.
            int len = 0;
            int64_t rowAt = 0;
            const char* text = GetUnicodeRow(doc, match.line, len, rowAt);
            const int64_t offset = at - rowAt;
            if (offset < 0 || offset + n > len) return false;
            const std::string_view shown(text, static_cast<size_t>(len));
            column = ColumnOf(doc, shown, offset);
            end = ColumnOf(doc, shown, offset + n);
        } else if (column + n > fixed) {
            return false;
        }
        match.column = static_cast<int32_t>(column);
        match.length = static_cast<int32_t>(end - column);
        return true;
    }
    // Line ends before the match in its block; the pattern holds no line end, so the byte
    // at the match decides nothing about them.
    const int64_t b = at / BlockSize + 1;
    if (b >= static_cast<int64_t>(x.LinesThrough.size())) return false;
    LoadBlock(doc, b);
    LineEndScan ends;
    const int64_t before = at - (b - 1) * BlockSize;
    if (IsUtf16(doc.Encoding))
        ScanLineEnds16(doc.Cache.Main->Data, before, doc.Encoding == TextEncoding::Utf16Be, ends);
    else ScanLineEnds(doc.Cache.Main->Data, before, ends);
    const int64_t line = x.LinesThrough[b - 1] + ends.ends + 1;
    if (line > x.LineCount) return false;
    SeekLine(doc, line);
    const int64_t offset = at - Position(doc);
    if (!IsUnicode(doc.Encoding)) {
        if (offset < 0 || offset + n > MaxLineChars) return false;
        match.line = line;
        match.column = static_cast<int32_t>(offset);
        match.length = static_cast<int32_t>(n);
        return true;
    }
    int len = 0;
    const char* text = NextLine(doc, len);
    if (offset < 0 || offset + n > len) return false;
    const std::string_view shown(text, static_cast<size_t>(len));
    const int64_t column = ColumnOf(doc, shown, offset);
    const int64_t end = ColumnOf(doc, shown, offset + n);
    if (end > MaxLineChars) return false;
    match.line = line;
    match.column = static_cast<int32_t>(column);
    match.length = static_cast<int32_t>(end - column);
    return true;
}

// Text mode without tab expansion or translation: the lines' bytes are searched where
// they lie in the blocks, and only a match's line and column are worked out by lines.
bool SearchText(Document& doc, const Pattern& pat, const SearchRequest& r, Job& job, SearchMatch& match) {
    const int64_t n = pat.size();
    if (r.startLine < 1 || r.startLine > doc.Index.LineCount) return false;
    // A line of a text document never holds its line end.
    if (doc.Index.IsText && r.text.find_first_of("\r\n") != std::string::npos && r.hex.empty()) return false;
    if (doc.Index.IsText && pat.bytes.find_first_of("\r\n") != std::string::npos && pat.unit == 1) return false;
    int64_t lineStart = 0;
    int len = 0;
    const char* text = nullptr;
    if (doc.Index.IsText) {
        SeekLine(doc, r.startLine);
        lineStart = Position(doc);
        text = NextLine(doc, len);
    } else if (IsUnicode(doc.Encoding)) {
        text = GetUnicodeRow(doc, r.startLine, len, lineStart);
    } else {
        lineStart = (r.startLine - 1) * FixedLength(doc);
        len = static_cast<int>(std::min<int64_t>(FixedLength(doc), doc.Cache.FileSize - lineStart));
    }
    int64_t from = 0, last = 0;
    if (IsUnicode(doc.Encoding)) {
        // The start column counts the characters the line shows.
        const std::string_view line(text, static_cast<size_t>(len));
        from = lineStart + OffsetOf(doc, line, std::max<int64_t>(r.startColumn, 0), false);
        last = lineStart + (r.startColumn < 0 ? -1 : OffsetOf(doc, line, r.startColumn, true));
    } else {
        from = lineStart + std::clamp<int64_t>(r.startColumn, 0, len);
        last = lineStart + std::clamp<int64_t>(r.startColumn, -1, len - 1);
    }
    job.total = r.backwards ? last + 1 : doc.Cache.FileSize - from;
    for (;;) {
        const int64_t at =
            r.backwards ? ScanBackward(doc, pat, last, job) : ScanForward(doc, pat, from, doc.Cache.FileSize, job);
        if (at == NoMatch) return false;
        if (Locate(doc, at, n, match)) return true;
        if (r.backwards) last = at + n - 2;
        else from = at + 1;
    }
}

// Hex mode: the raw bytes from the offset of (row, column).
bool SearchRows(Document& doc, const Pattern& pat, const SearchRequest& r, Job& job, SearchMatch& match) {
    const int64_t size = doc.Cache.FileSize;
    const int64_t n = pat.size();
    // A row number this large is outside any file; it would only overflow below.
    if (r.startLine < -(int64_t{1} << 40) || r.startLine > (int64_t{1} << 40)) return false;
    const int64_t s = HexRowBytes * (r.startLine - 1) + r.startColumn;
    if (s < 0 || s > size) return false;
    if (r.backwards && s < n - 1) return false;
    job.total = r.backwards ? s + 1 : size - s;
    const int64_t found =
        r.backwards ? ScanBackward(doc, pat, std::min(s, size - 1), job) : ScanForward(doc, pat, s, size, job);
    if (found == NoMatch) return false;
    match.line = found / HexRowBytes + 1;
    match.column = static_cast<int32_t>(found % HexRowBytes);
    match.length = static_cast<int32_t>(n);
    return true;
}

// Whether a two-byte code page's text holds characters of two bytes, each one the code page
// has: then its case is compared character by character.
bool FoldsInPairs(const ByteCase& cases, std::string_view bytes) {
    bool pairs = false;
    std::string back;
    for (size_t i = 0; i < bytes.size();) {
        const size_t at = i;
        const char32_t c = NextCodePageChar(cases, bytes, i);
        back.clear();
        if (c == 0xFFFD || !AppendInCodePage(cases, c, back) || back != bytes.substr(at, i - at)) return false;
        pairs = pairs || i - at == 2;
    }
    return pairs;
}

// The pattern of a request as Find looks for it: the hex bytes, or the text (in the
// document's encoding, folded when case does not matter). False when there is none.
bool PrepareRequest(Pattern& pat, const SearchRequest& r) {
    const bool hexPattern = !r.hex.empty();
    if (hexPattern) {
        if (!ParseHexPattern(r.hex, pat.bytes)) return false;
    } else {
        pat.bytes.assign(r.text);
    }
    if (pat.bytes.empty()) return false;
    const bool unicode = IsUnicode(r.encoding) && !hexPattern;
    if (!unicode) {
        const ByteCase& cases = r.byteCase ? *r.byteCase : AnsiByteCase();
        // A character the code page has no bytes for is nowhere in the text.
        if (!hexPattern && !HeldInCodePage(cases, r.utf8Text)) {
            pat.bytes.clear();
            return false;
        }
        if (!r.matchCase && !hexPattern && !cases.pairs.empty() && FoldsInPairs(cases, pat.bytes)) {
            // A two-byte code page: its letters' cases are pairs of bytes, compared as characters.
            pat.cases = &cases;
            std::u32string chars;
            for (size_t i = 0; i < pat.bytes.size();) chars += NextCodePageChar(cases, pat.bytes, i);
            PrepareFolded(pat, chars);
            return true;
        }
        Prepare(pat, r.matchCase ? nullptr : &cases.upper, !r.hexMode);
    } else {
        // The UTF-8 pattern in the document's encoding; zero bytes are part of characters.
        pat.encoding = r.encoding;
        pat.unit = IsUtf16(r.encoding) ? 2 : 1;
        if (r.matchCase) {
            pat.bytes.clear();
            for (size_t i = 0; i < r.text.size();) AppendEncoded(r.encoding, NextUtf8(r.text, i), pat.bytes);
            Prepare(pat, nullptr, false);
        } else {
            std::u32string chars;
            for (size_t i = 0; i < r.text.size();) chars += NextUtf8(r.text, i);
            PrepareFolded(pat, chars);
        }
    }
    return true;
}

}   // namespace

// Where the position of the document is, as an offset in the file.
int64_t Position(const Document& doc) { return (doc.Cache.CurrentBlock - 1) * BlockSize + doc.Cache.BlockOffset; }

int TabSize(const Document& doc) { return doc.Settings.Ptabs ? std::clamp(doc.Settings.TabSize, 2, 16) : 0; }

// The column of a Unicode line's byte offset as the view shows it: the characters that
// decoding the bytes before it gives, tabs expanded as the view expands them.
int64_t ColumnOf(const Document& doc, std::string_view line, int64_t offset) {
    std::u32string chars;
    DecodeLine(doc.Encoding, line.substr(0, static_cast<size_t>(offset)), TabSize(doc), MaxLineBytes, chars);
    return static_cast<int64_t>(chars.size());
}

// The byte of a Unicode line where a search from column starts: forwards the first
// character at or right of it, backwards the last byte of the last character that ends
// at or before it (-1: none).
int64_t OffsetOf(const Document& doc, std::string_view line, int64_t column, bool backwards) {
    const int tab = TabSize(doc);
    int64_t col = 0, lastEnd = 0, cells = 0;   // characters as shown, and their columns
    for (size_t pos = 0; pos < line.size();) {
        const size_t at = pos;
        const char32_t c = NextChar(doc.Encoding, line, pos);
        const bool tabbed = c == U'\t' && tab > 0;
        const int64_t width = tabbed ? tab - cells % tab : 1;
        cells += tabbed ? width : DisplayWidth(c);
        if (!backwards && col >= column) return static_cast<int64_t>(at);
        if (backwards && col + width - 1 > column) break;
        col += width;
        lastEnd = static_cast<int64_t>(pos);
    }
    return backwards ? lastEnd - 1 : static_cast<int64_t>(line.size());
}

struct LiteralScan::Impl {
    Pattern pat;
};

LiteralScan::LiteralScan(std::string_view bytes, bool caseless, bool zeroAsBlank) : impl_(std::make_unique<Impl>()) {
    impl_->pat.bytes.assign(bytes);
    Prepare(impl_->pat, caseless ? &AnsiUpperTable : nullptr, zeroAsBlank);
}

LiteralScan::~LiteralScan() = default;
LiteralScan::LiteralScan(LiteralScan&&) noexcept = default;

int64_t LiteralScan::First(const uint8_t* s, int64_t length) const { return Forward(s, length, impl_->pat, 0); }

int64_t LiteralScan::Last(const uint8_t* s, int64_t length) const {
    return length > 0 ? Backward(s, length, impl_->pat, length - 1) : NoMatch;
}

int64_t LiteralScan::Size() const { return impl_->pat.size(); }

LiteralScan::LiteralScan(const SearchRequest& r) : impl_(std::make_unique<Impl>()) {
    SearchRequest text = r;
    text.hex = {};
    text.hexMode = false;
    PrepareRequest(impl_->pat, text);
}

int64_t LiteralScan::Next(const uint8_t* s, int64_t length, int64_t start) const {
    return Forward(s, length, impl_->pat, start);
}

bool LiteralScan::Pair(PairPattern& out) const {
    const Pattern& p = impl_->pat;
    if (!p.filtered || !p.possible || !p.folded.empty() || p.unit != 1 || p.size() < 1) return false;
    out = p.scan;
    return true;
}

int64_t LiteralScan::Prev(const uint8_t* s, int64_t length, int64_t last) const {
    return length > 0 ? Backward(s, length, impl_->pat, last) : NoMatch;
}

int64_t ScanText(std::string_view text, std::string_view pattern, int64_t start, bool backwards) {
    Pattern p;
    p.bytes.assign(pattern);
    Prepare(p, nullptr, false);
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto len = static_cast<int64_t>(text.size());
    return backwards ? Backward(s, len, p, start) : Forward(s, len, p, start);
}

int64_t ScanBytes(const uint8_t* bytes, int64_t length, const uint8_t* pattern, int n, int64_t start, bool backwards) {
    if (n < 1 || length < 1) return NoMatch;
    Pattern p;
    p.bytes.assign(reinterpret_cast<const char*>(pattern), static_cast<size_t>(n));
    Prepare(p, nullptr, false);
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

bool SearchLiteral(Document& doc, const SearchRequest& r, SearchMatch& match, SearchOutcome* outcome) {
    if (doc.Index.LineCount < 1 || !doc.Cache.Main) return false;
    Pattern pat;
    if (!PrepareRequest(pat, r)) return false;
    const bool hexPattern = !r.hex.empty();
    const bool unicode = IsUnicode(r.encoding) && !hexPattern;
    Job job{r};
    const bool translate = r.ebcdic && !hexPattern && !unicode;
    bool found = false;
    if (r.hexMode) found = SearchRows(doc, pat, r, job, match);
    else if (!IsUnicode(doc.Encoding) && (doc.Settings.Ptabs || translate))
        found = SearchLines(doc, pat, translate, r, job, match);
    else found = SearchText(doc, pat, r, job, match);
    if (outcome) {
        outcome->cancelled = job.cancelled;
        outcome->bytes = job.done;
    }
    return found && !job.cancelled;
}
