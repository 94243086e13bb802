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

Selection Sel;

namespace {

// The last line (text) or row (hex) of the document; 0 when there is nothing to select.
int64_t LastLine() {
    if (!Session.open) return 0;
    ViewContent c;
    c.hexMode = Commands.hexMode;
    c.lineCount = Session.doc.Index.LineCount;
    c.fileSize = Session.doc.Cache.FileSize;
    return ContentRows(c);
}

LONG ClampLong(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -0x40000000, 0x40000000)); }

void StopAutoScroll(HWND view) {
    if (!Sel.autoScrolling) return;
    KillTimer(view, AutoScrollTimerId);
    Sel.autoScrolling = false;
}

void EndDrag(HWND view, bool releaseCapture) {
    if (IsRealSelection(Sel, Commands.hexMode)) {
        SetSelectionMenuState(true);
    } else {
        ClearSelection(Sel.startLine, Sel.endLine);
        SetSelectionMenuState(false);
    }
    // Cleared before the capture goes, so the WM_CAPTURECHANGED it causes finds no drag.
    Sel.dragging = false;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (releaseCapture) ReleaseCapture();
    RefreshStatus();
    StopAutoScroll(view);
}

// One column sideways towards a mouse left or right of the view.
void ScrollColumns(HWND view, int32_t step) {
    View.leftColumn += step;
    ScrollWindow(view, -step * View.charWidth, 0, nullptr, nullptr);
    if (Options.ScrollBars) SetScrollPos(view, SB_HORZ, View.leftColumn, TRUE);
    if (Options.Ruler && ViewFont.fixedPitch && Frame.ruler) InvalidateRect(Frame.ruler, nullptr, TRUE);
    RefreshStatus();
}

// One line up or down towards a mouse above or below the view.
void ScrollLines(HWND view, int64_t step) {
    RECT area{0, View.lockedPixelHeight, View.clientWidth, View.clientHeight};
    ScrollWindow(view, 0, ClampLong(-step * View.lineHeight), &area, &area);
    View.topLine += step;
    if (Options.ScrollBars)
        SetScrollPos(view, SB_VERT, static_cast<int>(View.topLine / std::max<int64_t>(View.scrollScale, 1)), TRUE);
    RefreshStatus();
}

}   // namespace

void UpdateSelection(HWND view, int64_t newEnd) {
    const SelectionRepaint r = UpdateSelectionArea(Sel, View, Commands.hexMode, newEnd);
    if (!r.any) return;
    RECT rc{ClampLong(r.left), ClampLong(r.top), ClampLong(r.right), ClampLong(r.bottom)};
    InvalidateRect(view, &rc, FALSE);
}

void SelectionButtonDown(HWND view, int x, int y) {
    if (Sel.startLine != 0) ClearSelection(Sel.startLine, Sel.endLine);
    const int64_t last = LastLine();
    if (ViewLocked(View) || last == 0) {
        // The old selection is gone: its commands go with it.
        SetSelectionMenuState(false);
        return;
    }
    Sel.dragging = true;
    ForgetMeasuredLine();
    SetCapture(view);
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    // y comes from a 16-bit word: taken as unsigned, so a press can never anchor above line 1.
    Sel.anchorLine = LineAtY(View, static_cast<uint16_t>(y), last);
    Sel.anchorColumn = Sel.endColumn = ColumnFromX(view, Sel.anchorLine, x);
    Sel.prevEndColumn = Sel.endColumn;
    Sel.lastMouseX = Sel.prevMouseX = x;
    Sel.prevBottomLine = 0;
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, IDS_SELECTING, 0);
}

void SelectionMouseMove(HWND view, int x, int y) {
    if (!Sel.dragging) return;
    ClearHighlight();
    if (Sel.endLine == 0) Sel.startLine = Sel.endLine = Sel.anchorLine;
    Sel.lastMouseX = x;

    const DragTarget t = DragTargetAt(View, x, y, LastLine());
    if (t.inside) {
        StopAutoScroll(view);
        Sel.endColumn = ColumnFromX(view, t.line, x);
        UpdateSelection(view, t.line);
        return;
    }
    if (t.outsideX) {
        if (t.columnStep != 0) ScrollColumns(view, t.columnStep);
        Sel.endColumn = ColumnFromX(view, t.line, x);
        UpdateSelection(view, t.line);
    }
    if (t.lineStep != 0) ScrollLines(view, t.lineStep);
    if (t.line != Sel.endLine) UpdateSelection(view, t.line);
    // Steps refused at the ends of the document stay silent here.
    if (t.lineStep != 0 || t.columnStep != 0) {
        UpdateWindow(view);
        if (!Sel.autoScrolling && SetTimer(view, AutoScrollTimerId, 40, nullptr)) Sel.autoScrolling = true;
    } else {
        StopAutoScroll(view);
    }
}

void SelectionButtonUp(HWND view) {
    if (Sel.dragging) EndDrag(view, true);
}

void SelectionCaptureLost(HWND view) {
    if (Sel.dragging) EndDrag(view, false);
}

void SelectionAutoScroll(HWND view) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(view, &p);
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void SelectAll(HWND view) {
    const int64_t last = LastLine();
    if (last == 0) return;   // an empty file has nothing to select
    Sel.anchorLine = Sel.startLine = 1;
    Sel.anchorColumn = 0;
    Sel.endLine = last;
    int64_t width = Session.doc.Index.LongestLine;
    if (!Commands.hexMode) {
        // LongestLine counts bytes; the last line as shown may be longer (tabs expanded).
        DocumentLines lines(Session.doc, TextTranslation{});
        width = std::max<int64_t>(width, static_cast<int64_t>(lines.Line(last).size()));
    }
    Sel.endColumn = static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
    InvalidateRect(view, nullptr, FALSE);
    SetSelectionMenuState(true);
}
