// The literal search: text and byte strings looked for through a document's blocks, in
// text rows, tab-expanded or translated lines, and hex rows.
#include "search/searchengine.h"

#include <algorithm>
#include <string>
#include <vector>
#include "base/translate.h"
#include "base/unicode.h"
#include "document/lineends16.h"
#include "search/literalsearch_parts.h"
#include "search/scanpieces.h"
#include "search/searchdetail.h"

using namespace literalsearch;

namespace {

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
