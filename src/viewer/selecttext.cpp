#include "viewer/selecttext.h"

#include <algorithm>
#include <cstdint>
#include <span>

LineSpan SelectedSpan(const SelectionMarks& sel, int64_t line, int64_t n) {
    const int64_t lo = std::min(sel.startLine, sel.endLine), hi = std::max(sel.startLine, sel.endLine);
    n = std::max<int64_t>(n, 0);
    if (line < lo || line > hi) return {};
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
    std::string row, piece;
    if (hexMode) rows.Seek((lo - 1) * 16);
    for (int64_t line = lo; line <= hi; ++line) {
        SelectedLine out;
        out.last = line == hi;
        if (hexMode) {
            uint8_t bytes[16];
            const int64_t count = rows.Read(bytes, 16);
            if (count <= 0) return;   // the file ended before the selection did
            format(std::span<const uint8_t>(bytes, static_cast<size_t>(count)), line - 1, row);
            piece = row;
            out.length = static_cast<int64_t>(row.size());
            out.whole = true;
        } else {
            const std::string_view text = lines.Line(line);
            const LineSpan span = SelectedSpan(sel, line, static_cast<int64_t>(text.size()));
            piece.assign(text.substr(static_cast<size_t>(span.start), static_cast<size_t>(span.count)));
            out.length = static_cast<int64_t>(text.size());
            out.whole = span.count == out.length;
        }
        for (char& c : piece)
            if (c == '\0' || c == '\r' || c == '\n' || (hexMode && c == '\t')) c = ' ';
        out.piece = piece;
        if (!visit(out)) return;
    }
}

ClipboardText CollectClipboardText(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                                   const HexFormatter& format, size_t limit) {
    ClipboardText result;
    WalkSelection(sel, hexMode, lines, rows, format, [&](const SelectedLine& l) {
        if (result.text.size() + static_cast<size_t>(l.length) + 2 > limit) {
            result.truncated = true;
            return false;
        }
        result.text.append(l.piece);
        if (l.whole || !l.last) result.text.append("\r\n");
        return true;
    });
    return result;
}

bool WriteSelectionText(const SelectionMarks& sel, bool hexMode, LineSource& lines, RowSource& rows,
                        const HexFormatter& format, const std::function<bool(std::string_view)>& write,
                        size_t chunk) {
    std::string buffer;
    bool ok = true;
    WalkSelection(sel, hexMode, lines, rows, format, [&](const SelectedLine& l) {
        if (!buffer.empty() && buffer.size() + static_cast<size_t>(l.length) + 2 > chunk) {
            if (!write(buffer)) {
                ok = false;
                return false;
            }
            buffer.clear();
        }
        buffer.append(l.piece);
        if (!l.last) buffer.append("\r\n");
        return true;
    });
    if (ok && !buffer.empty()) ok = write(buffer);
    return ok;
}
