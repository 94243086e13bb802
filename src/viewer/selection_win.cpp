// The left button in the view: a drag selects, a mouse held outside the view scrolls it
// every 40 ms, and the release decides whether Copy and Save As have something to take.
#include "viewer/selection_win.h"

#include <algorithm>
#include <windowsx.h>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "base/translate.h"
#include "viewer/view_win.h"

namespace {

// The last line (text) or row (hex) of the document; 0 when there is nothing to select.
int64_t LastLine(const ViewWindow& v) {
    if (!v.Open()) return 0;
    ViewContent c;
    c.hexMode = v.hexMode;
    c.lineCount = v.doc->doc.Index.LineCount;
    c.fileSize = v.doc->doc.Cache.FileSize;
    return ContentRows(c);
}

LONG ClampLong(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -0x40000000, 0x40000000)); }

void StopAutoScroll(ViewWindow& v) {
    if (!v.sel.autoScrolling) return;
    KillTimer(v.hwnd, AutoScrollTimerId);
    v.sel.autoScrolling = false;
}

void EndDrag(ViewWindow& v, bool releaseCapture) {
    Selection& sel = v.sel;
    if (IsRealSelection(sel, v.hexMode)) {
        AnnounceSelection(v, true);
    } else {
        ClearSelection(v, sel.startLine, sel.endLine);
        AnnounceSelection(v, false);
    }
    // Cleared before the capture goes, so the WM_CAPTURECHANGED it causes finds no drag.
    sel.dragging = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (releaseCapture) ReleaseCapture();
    RefreshStatus();
    StopAutoScroll(v);
}

// One column sideways towards a mouse left or right of the view.
void ScrollColumns(ViewWindow& v, int32_t step) {
    ViewState& vs = v.state;
    vs.leftColumn += step;
    ScrollWindow(v.hwnd, -step * vs.charWidth, 0, nullptr, nullptr);
    RepaintMarkSigns(v);
    if (Options.ScrollBars) SetScrollPos(v.hwnd, SB_HORZ, vs.leftColumn, TRUE);
    if (Options.Ruler && ViewFont.fixedPitch && Frame.ruler && v.hwnd == Frame.view)
        InvalidateRect(Frame.ruler, nullptr, TRUE);
    RefreshStatus();
}

// One line up or down towards a mouse above or below the view.
void ScrollLines(ViewWindow& v, int64_t step) {
    ViewState& vs = v.state;
    RECT area{0, vs.lockedPixelHeight, vs.clientWidth, vs.clientHeight};
    ScrollWindow(v.hwnd, 0, ClampLong(-step * vs.lineHeight), &area, &area);
    vs.topLine += step;
    if (Options.ScrollBars)
        SetScrollPos(v.hwnd, SB_VERT, static_cast<int>(vs.topLine / std::max<int64_t>(vs.scrollScale, 1)), TRUE);
    RefreshStatus();
}

// Wrapped: one row up or down towards a mouse above or below the view, silent at the ends.
void StepWrappedRow(ViewWindow& v, int64_t step) {
    const ViewState& vs = v.state;
    RowPos to = TopOf(vs);
    StepRows(to, step, v.doc->doc.Index.LineCount, BreaksOf(v));
    const RowPos last{vs.maxTopLine + 1, vs.maxTopRow}, first{vs.lockedFirstLine + 1, 0};
    ShowRowAtTop(v, std::clamp(to, first, last));
}

// Wrapped: the selection's end follows the mouse to the line and column under it, the view
// stepping a row at a time while the mouse is above or below it.
void WrappedMouseMove(ViewWindow& v, int x, int y) {
    Selection& sel = v.sel;
    const int bottom = std::max(v.state.clientHeight - 1, 0);
    const int64_t step = y < 0 ? -1 : y > bottom ? 1 : 0;
    if (step != 0) StepWrappedRow(v, step);
    const WrapPoint hit = WrapHit(v, x, std::clamp(y, 0, bottom));
    if (hit.line < 1) return;
    sel.endColumn = hit.column;
    UpdateSelection(v, hit.line);
    if (step != 0) {
        UpdateWindow(v.hwnd);
        if (!sel.autoScrolling && SetTimer(v.hwnd, AutoScrollTimerId, 40, nullptr)) sel.autoScrolling = true;
    } else {
        StopAutoScroll(v);
    }
}

}   // namespace

void UpdateSelection(ViewWindow& v, int64_t newEnd) {
    const SelectionRepaint r = UpdateSelectionArea(v.sel, v.state, v.hexMode, newEnd);
    if (Wrapped(v)) {
        // A line's rows are not the window's rows: what moved is painted again whole.
        InvalidateRect(v.hwnd, nullptr, FALSE);
        return;
    }
    if (!r.any) return;
    RECT rc{ClampLong(r.left), ClampLong(r.top), ClampLong(r.right), ClampLong(r.bottom)};
    InvalidateRect(v.hwnd, &rc, FALSE);
}

void SelectionButtonDown(ViewWindow& v, int x, int y) {
    Selection& sel = v.sel;
    if (sel.startLine != 0) ClearSelection(v, sel.startLine, sel.endLine);
    const int64_t last = LastLine(v);
    // The line clicked is the current line for the marks, a locked view's too.
    const bool wrapped = Wrapped(v);
    const WrapPoint hit = wrapped ? WrapHit(v, x, static_cast<uint16_t>(y)) : WrapPoint{};
    if (last > 0 && v.state.lineHeight > 0)
        v.pointedLine =
            wrapped ? hit.line : std::min(LineOfRow(v.state, static_cast<uint16_t>(y) / v.state.lineHeight), last);
    if (ViewLocked(v.state) || last == 0) {
        // The old selection is gone: its commands go with it.
        AnnounceSelection(v, false);
        return;
    }
    sel.dragging = true;
    ForgetMeasuredLine(v);
    SetCapture(v.hwnd);
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    // y comes from a 16-bit word: taken as unsigned, so a press can never anchor above line 1.
    if (wrapped) {
        sel.anchorLine = std::clamp<int64_t>(hit.line, 1, last);
        sel.anchorColumn = sel.endColumn = hit.column;
    } else {
        sel.anchorLine = LineAtY(v.state, static_cast<uint16_t>(y), last);
        sel.anchorColumn = sel.endColumn = ColumnFromX(v, sel.anchorLine, x);
    }
    sel.prevEndColumn = sel.endColumn;
    sel.lastMouseX = sel.prevMouseX = x;
    sel.prevBottomLine = 0;
    if (Frame.status && v.hwnd == Frame.view) SendMessageW(Frame.status, UM_STATUSTEXT, IDS_SELECTING, 0);
}

void SelectionMouseMove(ViewWindow& v, int x, int y) {
    Selection& sel = v.sel;
    if (!sel.dragging) return;
    ClearHighlight(v);
    if (sel.endLine == 0) sel.startLine = sel.endLine = sel.anchorLine;
    sel.lastMouseX = x;
    if (Wrapped(v)) {
        WrappedMouseMove(v, x, y);
        return;
    }

    const DragTarget t = DragTargetAt(v.state, x, y, LastLine(v));
    if (t.inside) {
        StopAutoScroll(v);
        sel.endColumn = ColumnFromX(v, t.line, x);
        UpdateSelection(v, t.line);
        return;
    }
    if (t.outsideX) {
        if (t.columnStep != 0) ScrollColumns(v, t.columnStep);
        sel.endColumn = ColumnFromX(v, t.line, x);
        UpdateSelection(v, t.line);
    }
    if (t.lineStep != 0) ScrollLines(v, t.lineStep);
    if (t.line != sel.endLine) UpdateSelection(v, t.line);
    // Steps refused at the ends of the document stay silent here.
    if (t.lineStep != 0 || t.columnStep != 0) {
        UpdateWindow(v.hwnd);
        if (!sel.autoScrolling && SetTimer(v.hwnd, AutoScrollTimerId, 40, nullptr)) sel.autoScrolling = true;
    } else {
        StopAutoScroll(v);
    }
}

void SelectionButtonUp(ViewWindow& v) {
    if (v.sel.dragging) EndDrag(v, true);
}

void SelectionCaptureLost(ViewWindow& v) {
    if (v.sel.dragging) EndDrag(v, false);
}

void SelectionAutoScroll(ViewWindow& v) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(v.hwnd, &p);
    SendMessageW(v.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void SelectAll(ViewWindow& v) {
    const int64_t last = LastLine(v);
    if (last == 0) return;   // an empty file has nothing to select
    Selection& sel = v.sel;
    sel.anchorLine = sel.startLine = 1;
    sel.anchorColumn = 0;
    sel.endLine = last;
    Document& doc = v.doc->doc;
    int64_t width = doc.Index.LongestLine;
    if (!v.hexMode) {
        // LongestLine counts bytes; the last line as shown may be longer (tabs expanded).
        DocumentLines lines(doc, TextTranslation{});
        width = std::max<int64_t>(width, static_cast<int64_t>(lines.Line(last).size()));
    }
    sel.endColumn = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    InvalidateRect(v.hwnd, nullptr, FALSE);
    AnnounceSelection(v, true);
}
