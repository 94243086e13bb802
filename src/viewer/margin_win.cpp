// The view's left margin: the signs of marked lines and of wrapped rows, and a click
// there, which marks a line.
#include "viewer/margin_win.h"

#include <algorithm>
#include <cstdlib>

#include "base/handles_win.h"
#include "base/ids.h"
#include "viewer/palette_win.h"
#include "viewer/selection_win.h"

// The sign of a marked line in the left margin: a small arrow at the line, on the marked
// lines' background, over whatever a row scrolled sideways shows there.
void DrawMarkSigns(HDC dc, const ViewState& vs, const PaintPlan& plan) {
    const int lh = vs.lineHeight;
    const int half = std::clamp(lh / 2 - 2, 1, ViewState::leftMargin / 2);
    SelectedObject brush(dc, GetStockObject(DC_BRUSH));
    SelectedObject pen(dc, GetStockObject(DC_PEN));
    for (const PlanRow& row : plan.rows) {
        if (!row.marked || row.continued) continue;
        const int top = ClampInt(row.row * lh);
        RECT margin{0, top, ViewState::leftMargin, top + lh};
        SetDCBrushColor(dc, RegionBackground(RegionMarkedLines));
        FillRect(dc, &margin, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        const int mid = top + lh / 2;
        const POINT arrow[3] = {{1, mid - half}, {1, mid + half}, {1 + half, mid}};
        SetDCBrushColor(dc, RegionForeground(RegionMarkedLines));
        SetDCPenColor(dc, RegionForeground(RegionMarkedLines));
        Polygon(dc, arrow, 3);
    }
}

// The mark of a wrapped line's row after its first, in the left margin: a small arrow
// that comes down and turns right into the row, drawn with lines so that it shows in
// any font.
void DrawContinuationMarks(HDC dc, const ViewState& vs, const PaintPlan& plan) {
    const int lh = vs.lineHeight;
    if (lh <= 0) return;
    SelectedObject pen(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, RegionForeground(RegionOutputWindow));
    for (const PlanRow& row : plan.rows) {
        if (!row.continued) continue;
        const int top = ClampInt(row.row * lh);
        const int mid = top + lh / 2;
        const int x0 = 1, x1 = ViewState::leftMargin - 2;
        const int reach = std::min(3, lh / 4);
        MoveToEx(dc, x0, mid - reach, nullptr);
        LineTo(dc, x0, mid);
        LineTo(dc, x1 + 1, mid);
        MoveToEx(dc, x1 - 2, mid - 2, nullptr);
        LineTo(dc, x1, mid);
        LineTo(dc, x1 - 3, mid + 3);
    }
}

// A left click in the margin of a line marks it or takes its mark away, through Mark Line
// with the line made current (the selection goes, as with any click). False: no line
// there, or the hex view.
bool MarginClick(ViewWindow& v, int x, int y) {
    if (x >= ViewState::leftMargin || x < 0 || v.hexMode || !v.Open() || v.state.lineHeight <= 0) return false;
    const int64_t line =
        Wrapped(v) ? WrapHit(v, x, y).line : LineOfRow(v.state, static_cast<uint16_t>(y) / v.state.lineHeight);
    if (line < 1 || line > v.doc->doc.Index.LineCount) return false;
    if (v.sel.startLine) {
        ClearSelection(v, v.sel.startLine, v.sel.endLine);
        AnnounceSelection(v, false);
    }
    v.pointedLine = line;
    SendMessageW(GetParent(v.hwnd), WM_COMMAND, IDM_MARKLINE, 0);
    return true;
}

// The button goes down: in the margin a click may follow, which marks on release.
void NoteMarginPress(ViewWindow& v, int x, int y) {
    v.marginPressed = !v.hexMode && v.Open() && x >= 0 && x < ViewState::leftMargin;
    v.marginPress = {x, y};
}

// Moved farther than a drag begins: the press in the margin is a selection, not a click.
void NoteMarginMove(ViewWindow& v, int x, int y) {
    if (v.marginPressed && (std::abs(x - v.marginPress.x) > GetSystemMetrics(SM_CXDRAG) ||
                            std::abs(y - v.marginPress.y) > GetSystemMetrics(SM_CYDRAG)))
        v.marginPressed = false;
}

// Let go: a click in the margin marks the line it was pressed at.
void TakeMarginClick(ViewWindow& v) {
    if (!v.marginPressed) return;
    v.marginPressed = false;
    MarginClick(v, v.marginPress.x, v.marginPress.y);
}
