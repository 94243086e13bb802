#include "print/pagination.h"

#include <algorithm>
#include <span>
#include <string>

#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"

PageLayout ComputePageLayout(int32_t pageHeight, int32_t top, int32_t bottom, int32_t lineHeight,
                             int32_t headerLineHeight, bool printHF, bool hasHeader, bool hasFooter) {
    int64_t usable = pageHeight;
    int64_t y0 = top;
    const int64_t band = int64_t{headerLineHeight} + lineHeight;
    if (printHF && hasHeader) {
        usable -= band;
        y0 += band;
    }
    if (printHF && hasFooter) usable -= band;
    PageLayout layout;
    layout.y0 = static_cast<int32_t>(y0);
    const int64_t room = usable - top - bottom;
    layout.lines =
        lineHeight > 0 ? static_cast<int32_t>(std::clamp<int64_t>(room / lineHeight, INT32_MIN, INT32_MAX)) : 0;
    return layout;
}

namespace {

bool IsBlank(char32_t c) { return c == U' '; }

}   // namespace

PrintPiece NextPrintLine(std::u32string_view piece, int32_t width, bool wrap, const MeasureText& measure) {
    if (!wrap || measure(piece) <= width) return {piece.size(), piece.size()};

    // The last end of a word, followed by a blank, up to which the piece still fits.
    size_t fits = 0;
    size_t i = 0;
    const size_t n = piece.size();
    while (i < n) {
        while (i < n && IsBlank(piece[i])) ++i;
        if (i == n) break;
        while (i < n && !IsBlank(piece[i])) ++i;
        if (i == n) break;   // the word ends the piece
        if (measure(piece.substr(0, i)) > width) break;
        fits = i;
    }
    size_t length = fits;
    if (length == 0) {
        // No word fits: the longest start that does, but at least one character.
        size_t lo = 1, hi = n;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo + 1) / 2;
            if (measure(piece.substr(0, mid)) <= width) lo = mid;
            else hi = mid - 1;
        }
        length = lo;
    }
    size_t rest = length;
    while (rest < n && IsBlank(piece[rest])) ++rest;
    return {length, rest};
}

namespace {

// The current line's characters, kept as a copy: the page loop lets other windows run
// while a page spools, and they may fetch lines of their own.
struct LineCursor {
    Document& doc;
    const PrintPass& pass;
    int64_t line;
    int64_t last;
    std::u32string text;
    size_t pos = 0;

    // Fetches the current line; true when it began with a form feed (which is skipped).
    bool Fetch() {
        int len = 0;
        char* p = GetLine(doc, line, len);
        const size_t n = static_cast<size_t>(std::max(len, 0));
        int tabSize = 0;
        if (IsUnicode(doc.Encoding)) {
            tabSize = doc.Settings.Ptabs ? doc.Settings.TabSize : 0;
        } else {
            auto* bytes = reinterpret_cast<uint8_t*>(p);
            if (pass.ebcdic) TranslateEbcdicBytes(bytes, n);
            if (pass.oemToAnsi) OemToAnsi(std::span<uint8_t>(bytes, n));
        }
        text.clear();
        DecodeLine(doc.Encoding, std::string_view(p, n), tabSize, MaxLineChars, text);
        pos = 0;
        if (!text.empty() && text[0] == FormFeed) {
            pos = 1;
            return true;
        }
        return false;
    }
    bool Past() const { return line > last; }
};

int32_t RowY(const PrintPass& pass, int i) {
    return static_cast<int32_t>(int64_t{pass.y0} + int64_t{i} * pass.lineHeight);
}

}   // namespace

PrintOutcome PrintTextPages(Document& doc, int64_t first, int64_t last, const PrintPass& pass, PrintSurface& surface) {
    PrintOutcome out;
    const int32_t perPage = std::max(pass.linesPerPage, 1);
    LineCursor cur{doc, pass, std::max<int64_t>(first, 1), std::min(last, doc.Index.LineCount), {}};
    LineColouring colours;
    // The rules read the line themselves: after the cursor has its copy.
    auto fetch = [&] {
        const bool formFeed = cur.Fetch();
        if (pass.rules) pass.rules->Colours(cur.line, colours);
        return formFeed;
    };
    if (!cur.Past()) fetch();
    const MeasureText measure = [&](std::u32string_view s) {
        if (pass.cell > 0) return static_cast<int32_t>(std::min<int64_t>(DisplayColumns(s) * pass.cell, INT32_MAX));
        return surface.TextWidth(s);
    };

    for (int page = 1; !cur.Past(); ++page) {
        bool pageBreak = false;
        for (int i = 0; i < perPage && !cur.Past() && !pageBreak; ++i) {
            if (i == 0) surface.BeginPage(page);
            const std::u32string_view piece = std::u32string_view(cur.text).substr(cur.pos);
            const PrintPiece next = NextPrintLine(piece, pass.width, pass.wrap, measure);
            if (pass.rules && (colours.whole || !colours.spans.empty()))
                surface.WriteColouredRow(RowY(pass, i), piece.substr(0, next.length), colours, cur.pos);
            else surface.WriteRow(RowY(pass, i), piece.substr(0, next.length));
            if (next.rest >= piece.size()) {
                ++cur.line;
                // A form feed at the start of a line starts a new page when asked; it
                // is never printed.
                if (!cur.Past() && fetch() && pass.processFormFeeds) pageBreak = true;
            } else {
                cur.pos += next.rest;
            }
        }
        if (!surface.FinishPage(page)) {
            out.failed = true;
            return out;
        }
        out.pages = page;
        if (surface.Cancelled()) {
            out.cancelled = true;
            break;
        }
    }
    surface.EndDocument();
    return out;
}

PrintOutcome PrintHexPages(Document& doc, int64_t firstRow, int64_t lastRow, const PrintPass& pass,
                           PrintSurface& surface) {
    PrintOutcome out;
    const int32_t perPage = std::max(pass.linesPerPage, 1);
    const int64_t size = doc.Cache.FileSize;
    int64_t offset = 0, end = size, row = 0;
    if (firstRow > 0) {
        offset = HexRowBytes * (firstRow - 1);
        end = std::min(size, HexRowBytes * (lastRow - 1) + 1);
        row = firstRow - 1;
    }
    int page = 1, i = 0;
    char line[HexLineCapacity];
    uint8_t bytes[HexRowBytes];
    std::u32string chars;
    while (offset < end) {
        if (i == 0) surface.BeginPage(page);
        // Sought at every row: other windows may read the document while a page spools.
        SeekOffset(doc, offset);
        int len = 0;
        const char* data = ReadBytes(doc, len, HexRowBytes);
        // A file cut short while it prints ends the job at what could be read.
        const bool shortRead = len <= 0;
        if (!shortRead) {
            std::copy(data, data + len, bytes);
            const size_t n = FormatHexLine(bytes, static_cast<size_t>(len), row, pass.ebcdic, line);
            chars.clear();
            DecodeLine(TextEncoding::Ansi, std::string_view(line, n), 0, n, chars);
            surface.WriteRow(RowY(pass, i), chars);
        }
        ++i;
        const bool lastRowOfRange = shortRead || offset + HexRowBytes >= end;
        if (i == perPage || lastRowOfRange) {
            if (!surface.FinishPage(page)) {
                out.failed = true;
                return out;
            }
            out.pages = page;
            if (surface.Cancelled()) {
                out.cancelled = true;
                break;
            }
            if (shortRead) break;
            ++page;
            i = 0;
        }
        offset += HexRowBytes;
        ++row;
    }
    surface.EndDocument();
    return out;
}
