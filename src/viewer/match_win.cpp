// A search match shown in a view: the view's state changes here, in its own layer.
#include "viewer/match_win.h"

#include <algorithm>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/translate.h"
#include "viewer/selection.h"

namespace {

// The rows the match covers, from the match's line down; a hex match longer than the
// rest of its row runs into the rows below.
RECT MatchRect(const ViewWindow& v, int64_t line, int32_t column, int32_t length) {
    const ViewState& vs = v.state;
    RECT r;
    r.left = 0;
    r.right = vs.clientWidth;
    const int64_t top = (line - vs.topLine - 1) * static_cast<int64_t>(vs.lineHeight);
    int64_t bottom = top + vs.lineHeight;
    if (v.hexMode && column + length > HexRowBytes)
        bottom += ((length - (HexRowBytes - column) + HexRowBytes - 1) * vs.lineHeight) / HexRowBytes;
    r.top = static_cast<LONG>(std::clamp<int64_t>(top, INT32_MIN / 2, INT32_MAX / 2));
    r.bottom = static_cast<LONG>(std::clamp<int64_t>(bottom, INT32_MIN / 2, INT32_MAX / 2));
    return r;
}

// The highlight's rows, while they are in sight, painted again.
void RepaintHighlight(ViewWindow& v, bool erase) {
    const ViewState& vs = v.state;
    const int64_t line = vs.highlightLine;
    const int64_t h = vs.lineHeight > 0 ? vs.clientHeight / vs.lineHeight : 0;
    if (line != 0 && Wrapped(v)) {
        // Which rows hold it depends on the rows above: the window is painted again.
        InvalidateRect(v.hwnd, nullptr, erase);
        return;
    }
    if (line == 0 || !(vs.topLine < line && line <= vs.topLine + h)) return;
    RECT r = MatchRect(v, line, vs.highlightColumn, vs.highlightLength);
    InvalidateRect(v.hwnd, &r, erase);
}

// Brings the match's end into sight sideways, in the columns the line is drawn in (a wide
// character takes two). A line wider than the document's longest count widens the scroll
// range to it first.
void ScrollToColumns(ViewWindow& v, int64_t line, int64_t column, int32_t length) {
    ViewState& vs = v.state;
    int64_t end = std::min<int64_t>(HexFirstPairColumn + 3 * column + length, HexLineWidth);
    if (!v.hexMode) {
        const ShownSpan shown = ShownColumns(v, line, column, length);
        end = shown.end + 1;
        if (shown.width > vs.widestShown) {
            vs.widestShown = shown.width;
            SendMessageW(v.hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(vs.clientWidth, vs.clientHeight));
        }
    }
    const int64_t visibleColumns = vs.charWidth > 0 ? vs.clientWidth / vs.charWidth : 0;
    const int64_t first = vs.leftColumn;
    if (end > first + visibleColumns || end < first) {
        const int64_t pos = std::max<int64_t>(end - visibleColumns / 2, 0);
        SendMessageW(v.hwnd, WM_HSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(std::min<int64_t>(pos, 0xFFFF))), 0);
    }
}

// Wrapped: brings the row that holds the match's start into sight (two rows below the
// headings), or where placement asks.
void ScrollToRow(ViewWindow& v, int64_t line, int32_t column, MatchPlacement placement) {
    const ViewState& vs = v.state;
    const LineBreaks breaks = BreaksOf(v);
    const int64_t count = v.doc->doc.Index.LineCount;
    const int64_t h = vs.lineHeight > 0 ? vs.clientHeight / vs.lineHeight : 0;
    if (placement == MatchPlacement::IntoSight && RowInSight(vs, line, column, count, breaks)) return;
    const int64_t above = placement == MatchPlacement::Top      ? 0
                          : placement == MatchPlacement::Middle ? std::max<int64_t>(h / 2 - vs.lockedRows, 0)
                                                                : 1;
    ShowRowAtTop(v, TopForRow(vs, line, column, above, count, breaks));
}

// Brings the match's line into sight, or where placement asks.
void ScrollToLine(ViewWindow& v, int64_t line, MatchPlacement placement) {
    const ViewState& vs = v.state;
    const int64_t t = vs.topLine;
    const int64_t h = vs.lineHeight > 0 ? vs.clientHeight / vs.lineHeight : 0;
    const int64_t locked = vs.lockedRows;
    int64_t target = t;
    if (placement != MatchPlacement::IntoSight) {
        target = placement == MatchPlacement::Middle ? line - h / 2 : line - 1 - locked;
        target = std::clamp<int64_t>(target, 0, std::max<int64_t>(vs.maxTopLine, 0));
    } else if (!(t < line && line <= t + h)) {
        target = std::max<int64_t>(line - 2 - locked, 0);
    }
    if (target != t) SendMessageW(v.hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(target));
}

}   // namespace

void ShowFoundMatch(ViewWindow& v, const ViewMatch& m, MatchPlacement placement) {
    ClearFoundMatch(v);
    v.match = m;
    v.match.exists = true;
    ViewState& vs = v.state;
    v.pointedLine = m.line;   // the marks act on the line found
    vs.highlightLine = m.line;
    vs.highlightColumn = m.column;
    vs.highlightLength = m.length;
    if (v.sel.startLine) {
        ClearSelection(v, v.sel.startLine, v.sel.endLine);
        AnnounceSelection(v, false);
    }
    if (Wrapped(v)) {
        ScrollToRow(v, m.line, m.column, placement);
    } else {
        ScrollToColumns(v, m.line, m.column, m.length);
        ScrollToLine(v, m.line, placement);
    }
    RepaintHighlight(v, FALSE);
    if (v.hwnd == Frame.view) SetMatchMenuState(true);
}

void ClearFoundMatch(ViewWindow& v) {
    RepaintHighlight(v, TRUE);
    ClearHighlight(v);
    UpdateWindow(v.hwnd);
}
