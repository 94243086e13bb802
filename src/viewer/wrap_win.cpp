// The wrapped view's rows: which lines are broken into rows at the view's width, the
// breaks (kept for the lines in sight), and where a row or a point of the window lies.
#include "viewer/view_win.h"

#include <algorithm>
#include <vector>

#include "base/handles_win.h"
#include "base/unicode.h"
#include "viewer/encoding_win.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/textout_win.h"

bool Wrapped(const ViewWindow& v) { return Options.WrapLines && !v.hexMode && v.Open() && v.doc->doc.Index.IsText; }

namespace {

// What the kept rows were broken for: the width, the font and the document as shown.
uint64_t WrapKey(const ViewWindow& v) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
    mix(static_cast<uint64_t>(v.state.clientWidth));
    mix(static_cast<uint64_t>(v.state.charWidth));
    mix(reinterpret_cast<uintptr_t>(ViewFont.viewFont));
    mix(ViewFont.fixedPitch);
    mix(v.wrapGeneration);
    mix(reinterpret_cast<uintptr_t>(v.doc));
    if (v.Open()) {
        const Document& d = v.doc->doc;
        mix(static_cast<uint64_t>(d.Index.LineCount));
        mix(static_cast<uint64_t>(d.Cache.FileSize));
        mix(static_cast<uint64_t>(d.Encoding));
        mix(static_cast<uint64_t>(d.Settings.Ptabs * 256 + d.Settings.TabSize));
        mix(Options.OemToAnsi * 2 + EbcdicToAscii);
    }
    return h;
}

// Breaks line into rows at the view's width: a fixed-pitch font by character counts (a
// Unicode line by the columns each character takes), any other by the font's measures.
void MakeBreaks(ViewWindow& v, int64_t line, RowBreaks& out) {
    DocumentLines lines(v.doc->doc, ShownTranslation());
    const std::u32string_view text = lines.Line(line);
    const int cell = UnicodeCell(v);
    if (ViewFont.fixedPitch && cell == 0) {
        BreakFixed(text, WrapColumns(v.state), out);
        return;
    }
    std::vector<int64_t> edges(text.size() + 1, 0);
    int64_t width = WrapPixels(v.state);
    if (cell > 0) {
        for (size_t i = 0; i < text.size(); ++i) edges[i + 1] = edges[i] + DisplayWidth(text[i]);
        width = WrapColumns(v.state);
    } else {
        WindowDC dc(v.hwnd);
        SelectedObject font(dc.dc, ViewFont.viewFont);
        CharPen pen(dc.dc, IsUnicode(v.doc->doc.Encoding), ShownCodePage());
        pen.measuredPiece = 16384;
        pen.Lay(text);
        for (size_t i = 0; i <= text.size(); ++i) edges[i] = pen.Edge(i);
    }
    const auto n = static_cast<int64_t>(text.size());
    const auto edge = [&edges](int64_t i) { return edges[static_cast<size_t>(i)]; };
    BreakRows(
        text, [&](int64_t start) { return FitByEdges(edge, n, start, width); }, out);
}

}   // namespace

LineBreaks BreaksOf(ViewWindow& v) {
    const uint64_t key = WrapKey(v);
    if (key != v.wrapCache.key) v.wrapCache.Forget(key);
    ViewWindow* w = &v;
    return [w](int64_t line) -> const RowBreaks& {
        return w->wrapCache.Get(line, [w](int64_t n, RowBreaks& out) { MakeBreaks(*w, n, out); });
    };
}

WrapPoint WrapHit(ViewWindow& v, int32_t x, int32_t y) {
    WrapPoint hit;
    if (!v.Open() || v.state.lineHeight <= 0) return hit;
    const int64_t count = v.doc->doc.Index.LineCount;
    if (count <= 0) return hit;
    const int64_t row = std::max<int64_t>(y, 0) / v.state.lineHeight;
    LayScreenRows(v.state, count, row + 1, BreaksOf(v), v.screenRows);
    ScreenRow s = v.screenRows[static_cast<size_t>(row)];
    if (s.line < 1) {
        // Below the document's last row: the end of the last line.
        for (auto it = v.screenRows.rbegin(); it != v.screenRows.rend(); ++it)
            if (it->line >= 1 && !it->heading) {
                hit.line = it->line;
                hit.column = static_cast<int32_t>(it->end);
                return hit;
            }
        hit.line = count;
        hit.column = 0;
        return hit;
    }
    hit.line = s.line;
    DocumentLines lines(v.doc->doc, ShownTranslation());
    const std::u32string_view text = CachedLine(v.columnCache, lines, s.line);
    const auto end = std::min<int64_t>(s.end, static_cast<int64_t>(text.size()));
    const auto start = std::min<int64_t>(s.start, end);
    const std::u32string_view part = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    WindowDC dc(v.hwnd);
    SelectedObject font(dc.dc, ViewFont.viewFont);
    CharPen pen(dc.dc, IsUnicode(v.doc->doc.Encoding), ShownCodePage());
    pen.cell = UnicodeCell(v);
    pen.Lay(part);
    ViewState flat = v.state;
    flat.leftColumn = 0;
    hit.column =
        static_cast<int32_t>(start + ColumnFromX(flat, static_cast<int64_t>(part.size()), x,
                                                 [&pen](int64_t m) { return pen.Edge(static_cast<size_t>(m)); }));
    return hit;
}
