/*
 * Turns a selection's marks into its text. WalkSelection visits each selected line or hex row with
 * its selected span, and the others build on it. CollectClipboardText gathers the characters up to
 * a limit; WriteSelectionText sends bytes in chunks to a writer. Spans are in shown columns with
 * tabs expanded, so BytesOfColumns maps them back to a line's raw bytes in the file's encoding.
 */
#include "viewer/selecttext.h"
#include "base/translate.h"

#include <algorithm>
#include <cstdint>
#include <span>

// first is the start of the first character whose columns pass start, so a tab that is partly
// inside is taken whole. last is the end of the last character read before column reaches start +
// count. With tab size 8, "a\tb", start 3 and count 6, the result is "\tb".
std::string_view BytesOfColumns(const FileBytes& file, std::string_view raw, int64_t start, int64_t count) {
    if (count <= 0) return {};
    const int64_t end = start + count;
    size_t first = raw.size(), last = raw.size();
    int64_t column = 0;
    for (size_t pos = 0; pos < raw.size() && column < end;) {
        const size_t at = pos;
        const char32_t c = NextChar(file.encoding, raw, pos);
        const int64_t width = file.tabSize > 0 && c == U'\t' ? file.tabSize - column % file.tabSize : 1;
        if (first == raw.size() && column + width > start) first = at;
        column += width;
        last = pos;
    }
    return first < last ? raw.substr(first, last - first) : std::string_view{};
}

// Returns {start, count} of line's selected columns; a line outside the selection gets an empty
// span.
LineSpan SelectedSpan(const SelectionMarks& sel, int64_t line, int64_t n) {
    const int64_t lo = std::min(sel.startLine, sel.endLine), hi = std::max(sel.startLine, sel.endLine);
    n = std::max<int64_t>(n, 0);
    if (line < lo || line > hi) return {};
    // On the anchor line the edge is the anchor column, on the other end line the end column. This
    // holds whichever way the drag went.
    const int64_t edge = line == sel.anchorLine ? sel.anchorColumn : sel.endColumn;
    // Columns may lie beyond a shorter line (Select All takes the longest line's length):
    // every span is clipped to the line.
    auto clip = [n](int64_t c) { return std::clamp<int64_t>(c, 0, n); };
    if (lo == hi) {
        const int64_t a = clip(std::min(sel.anchorColumn, sel.endColumn));
        const int64_t b = clip(std::max(sel.anchorColumn, sel.endColumn));
        return {a, b - a};
    }
    if (line == lo) return {clip(edge), n - clip(edge)};
    if (line == hi) return {0, clip(edge)};
    return {0, n};
}

void WalkSelection(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                   const HexFormatter& format, const std::function<bool(const SelectedLine&)>& visit) {
    if (sel.startLine == 0 || sel.endLine == 0) return;
    const int64_t lo = std::min(sel.startLine, sel.endLine), hi = std::max(sel.startLine, sel.endLine);
    std::string row;
    std::u32string piece;
    // Rows are then read one after another: row k holds bytes from (k-1)·HexRowBytes.
    if (hexMode) rows.Seek((lo - 1) * HexRowBytes);
    for (int64_t line = lo; line <= hi; ++line) {
        SelectedLine out;
        out.line = line;
        out.last = line == hi;
        if (hexMode) {
            uint8_t bytes[HexRowBytes];
            const int64_t count = rows.Read(bytes, HexRowBytes);
            if (count <= 0) return;   // the file ended before the selection did
            format(std::span<const uint8_t>(bytes, static_cast<size_t>(count)), line - 1, row);
            BytesToChars(row, piece);
            out.length = static_cast<int64_t>(row.size());
            out.span = {0, out.length};
            out.whole = true;
        } else {
            const std::u32string_view text = lines.Line(line);
            out.span = SelectedSpan(sel, line, static_cast<int64_t>(text.size()));
            piece.assign(text.substr(static_cast<size_t>(out.span.start), static_cast<size_t>(out.span.count)));
            out.length = static_cast<int64_t>(text.size());
            out.whole = out.span.count == out.length;
        }
        // No NUL, CR or LF is left inside a piece, and in hex mode no tab; each becomes a space.
        for (char32_t& c : piece)
            if (c == U'\0' || c == U'\r' || c == U'\n' || (hexMode && c == U'\t')) c = U' ';
        out.piece = piece;
        // A visitor that returns false ends the walk.
        if (!visit(out)) return;
    }
}

ClipboardText CollectClipboardText(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                                   const HexFormatter& format, size_t limit) {
    ClipboardText result;
    WalkSelection(sel, hexMode, lines, rows, format, [&](const SelectedLine& l) {
        // Each line reserves its full length plus CR LF even when only part of it is taken. The
        // walk stops at the first line that does not fit, keeping the lines before it.
        if (result.text.size() + static_cast<size_t>(l.length) + 2 > limit) {
            result.truncated = true;
            return false;
        }
        result.text.append(l.piece);
        // A line end follows every line but the last, and the last too when it was taken whole.
        if (l.whole || !l.last) result.text.append(U"\r\n");
        return true;
    });
    return result;
}

bool WriteSelectionText(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                        const HexFormatter& format, const std::function<bool(std::string_view)>& write, size_t chunk,
                        const FileBytes* file) {
    // The file's own bytes are written only in text mode with a file given; otherwise the shown
    // characters are converted with CharsToBytes.
    const bool own = file && !hexMode;
    // CR LF in the file's own encoding when its bytes are written.
    std::string lineEnd = "\r\n";
    if (own) {
        lineEnd.clear();
        AppendEncoded(file->encoding, U'\r', lineEnd);
        AppendEncoded(file->encoding, U'\n', lineEnd);
    }
    std::string buffer, shown;
    bool ok = true;
    WalkSelection(sel, hexMode, lines, rows, format, [&](const SelectedLine& l) {
        std::string_view bytes;
        if (own) {
            if (l.span.count > 0) bytes = BytesOfColumns(*file, file->raw(l.line), l.span.start, l.span.count);
        } else {
            CharsToBytes(l.piece, shown);
            bytes = shown;
        }
        // Sized by the larger of the line's length and its bytes.
        const size_t need = std::max(static_cast<size_t>(l.length), bytes.size()) + lineEnd.size();
        // The buffer is written out before it would pass chunk, but an empty buffer never is, so a
        // line longer than chunk still goes out in one write.
        if (!buffer.empty() && buffer.size() + need > chunk) {
            if (!write(buffer)) {
                ok = false;
                return false;
            }
            buffer.clear();
        }
        buffer.append(bytes);
        // The file's own ending of that line when lineEnd is given, else CR LF. Unlike the
        // clipboard text, the last line never gets one.
        if (!l.last) buffer.append(own && file->lineEnd ? file->lineEnd(l.line) : lineEnd);
        return true;
    });
    // Whatever remains goes out last; a failed write ends the walk and the result is false.
    if (ok && !buffer.empty()) ok = write(buffer);
    return ok;
}
