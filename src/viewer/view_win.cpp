// CHILDWNDPROC: the view. Geometry and scrolling come from the portable ViewState
// arithmetic, what a band of rows shows from the paint plan; this file applies them with
// scroll bars and GDI.
#include "viewer/view_win.h"

#include <algorithm>
#include <windowsx.h>

#include "app/appcontext_win.h"
#include "base/trace_win.h"
#include "document/filelist.h"
#include "base/ids.h"
#include "base/handles_win.h"
#include "viewer/encoding_win.h"
#include "viewer/lock_win.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/ruler_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/textout_win.h"
#include "base/translate.h"

ViewState View;

// The portable view takes the scroll bars' codes as they arrive.
static_assert(ScrollLineUp == SB_LINEUP && ScrollLineDown == SB_LINEDOWN && ScrollPageUp == SB_PAGEUP &&
              ScrollPageDown == SB_PAGEDOWN && ScrollThumbPosition == SB_THUMBPOSITION &&
              ScrollThumbTrack == SB_THUMBTRACK && ScrollTop == SB_TOP && ScrollBottom == SB_BOTTOM &&
              ScrollEndScroll == SB_ENDSCROLL);

namespace {

constexpr UINT_PTR RightClickTimerId = 2;

PaintPlan plan;                // the last paint's rows and runs, reused between paints
ColumnCache columnCache;       // the line ColumnFromX measured last
unsigned sizeGeneration = 0;   // counts size messages, so a nested one can be noticed
BackBuffer backBuffer;         // what a paint draws before one copy to the window

ViewContent Content() {
    ViewContent c;
    c.hexMode = Commands.hexMode;
    if (Session.open) {
        c.lineCount = Session.doc.Index.LineCount;
        c.fileSize = Session.doc.Cache.FileSize;
        c.longestLine = Session.doc.Index.LongestLine;
    }
    return c;
}

int ClampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

void OnSize(HWND hwnd, int width, int height) {
    const unsigned generation = ++sizeGeneration;
    const bool bars = Options.ScrollBars != 0;
    const ScrollBarSetup s = ResizeView(View, Content(), width, height, bars);
    // Showing or hiding a bar changes the client area: the size message that causes has
    // already set everything from the new size, so this one stops.
    SetScrollRange(hwnd, SB_VERT, s.vMin, s.vMax, FALSE);
    if (generation != sizeGeneration) return;
    if (bars) SetScrollPos(hwnd, SB_VERT, s.vPos, TRUE);
    SetScrollRange(hwnd, SB_HORZ, s.hMin, s.hMax, FALSE);
    if (generation != sizeGeneration) return;
    if (bars) SetScrollPos(hwnd, SB_HORZ, s.hPos, TRUE);
    RefreshStatus();
}

// Puts a scroll bar's thumb at pos. Drawing the bar again costs Wine more than a page of
// text, and on a long file most steps leave the thumb on the same pixels: then the bar
// keeps what it shows.
void SetBarPos(HWND hwnd, int bar, int pos) {
    const LONG object = bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL;
    SCROLLBARINFO before{};
    before.cbSize = sizeof before;
    if (!GetScrollBarInfo(hwnd, object, &before)) {
        SetScrollPos(hwnd, bar, pos, TRUE);
        return;
    }
    const int old = SetScrollPos(hwnd, bar, pos, FALSE);
    SCROLLBARINFO after{};
    after.cbSize = sizeof after;
    if (GetScrollBarInfo(hwnd, object, &after) && after.xyThumbTop == before.xyThumbTop &&
        after.xyThumbBottom == before.xyThumbBottom &&
        std::equal(std::begin(after.rgstate), std::end(after.rgstate), std::begin(before.rgstate)))
        return;
    // The bar draws itself only when its position changes.
    SetScrollPos(hwnd, bar, old, FALSE);
    SetScrollPos(hwnd, bar, pos, TRUE);
}

// Moves the rows below the headings after a vertical step: by pixels when most of the
// window stays, by a repaint otherwise.
void MoveRows(HWND hwnd, const ScrollStep& step) {
    RECT area{step.areaLeft, step.areaTop, View.clientWidth, View.clientHeight};
    if (step.scrollPixels) ScrollWindow(hwnd, 0, ClampInt(step.pixels), &area, &area);
    else InvalidateRect(hwnd, &area, TRUE);
    if (Options.ScrollBars) SetBarPos(hwnd, SB_VERT, step.barPos);
    UpdateWindow(hwnd);
    RefreshStatus();
}

void OnVerticalScroll(HWND hwnd, int code, int64_t arg) {
    const ScrollStep step = VerticalScroll(View, code, arg);
    // The indicator goes before the text moves.
    if (step.destroyIndicator) CloseScrollIndicator();
    switch (step.outcome) {
    case ScrollOutcome::Beep:
        MessageBeep(0);
        return;
    case ScrollOutcome::Moved:
        break;
    case ScrollOutcome::ShowIndicator:
        ShowScrollIndicator(hwnd, arg);
        return;
    default:
        return;
    }
    MoveRows(hwnd, step);
    // A selection being dragged follows the text that moved under the mouse.
    if (Sel.dragging) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
}

void OnHorizontalScroll(HWND hwnd, int code, int64_t arg) {
    const ScrollStep step = HorizontalScroll(View, code, arg);
    if (step.outcome == ScrollOutcome::Beep) MessageBeep(0);
    if (step.outcome != ScrollOutcome::Moved) return;
    RECT area{step.areaLeft, 0, View.clientWidth, View.clientHeight};
    ScrollWindow(hwnd, ClampInt(step.pixels), 0, &area, &area);
    if (Options.ScrollBars) SetBarPos(hwnd, SB_HORZ, step.barPos);
    if (Options.Ruler && ViewFont.fixedPitch && Frame.ruler) InvalidateRect(Frame.ruler, nullptr, TRUE);
    RefreshStatus();
}

void OnLeftDoubleClick(HWND hwnd, int y) {
    if (!Session.open) return;
    const ScrollStep step = DoubleClickRow(View, y);
    if (step.outcome == ScrollOutcome::Beep) MessageBeep(0);
    if (step.outcome == ScrollOutcome::Moved) MoveRows(hwnd, step);
}

void OnRightClickTimer(HWND hwnd) {
    KillTimer(hwnd, RightClickTimerId);
    switch (RightClickTimer(View.rightDoubleClicked, Walk.count)) {
    case RightClickAction::None:
        break;
    case RightClickAction::SelectFile:
        PostMessageW(GetParent(hwnd), WM_COMMAND, IDM_SELECTFILE, 0);
        break;
    case RightClickAction::Beep:
        MessageBeep(0);
        break;
    }
}

// The matches the view marks while the match list is open.
MarkSource* foundMarks = nullptr;

// Builds the plan of the band's rows and draws it on dc, which holds the view's pixels at
// their client coordinates.
void DrawView(HDC dc, const RECT& band) {
    // Without a document the text painter draws nothing: the background is filled here.
    if (!Session.open) FillRect(dc, &band, RegionBrush[RegionOutputWindow]);
    SelectedObject font(dc, ViewFont.viewFont);
    SetRegionColours(dc, PaintRegion::Normal);
    const SelectionMarks marks{Sel.startLine, Sel.endLine, Sel.anchorLine, Sel.anchorColumn, Sel.endColumn};
    if (Commands.hexMode) {
        DocumentRows rows(Session.doc);
        BuildHexPlan(plan, View, marks, Session.open ? Session.doc.Cache.FileSize : 0, band.top, band.bottom,
                     Session.open ? &rows : nullptr, HexRowFormatter(EbcdicToAscii));
    } else if (Session.open) {
        DocumentLines lines(Session.doc, ShownTranslation());
        BuildTextPlan(plan, View, marks, Session.doc.Index.LineCount, band.top, band.bottom, lines, foundMarks,
                      UnicodeCell() > 0);
    } else {
        plan.rows.clear();
        plan.runs.clear();
    }
    // Hex rows show bytes whatever the encoding; their character column is read as ANSI,
    // whichever 8-bit view the text has.
    CharPen pen(dc, Session.open && !Commands.hexMode && IsUnicode(Session.doc.Encoding),
                Commands.hexMode ? CP_ACP : ShownCodePage());
    pen.cell = UnicodeCell();
    // Locked columns are cells of a fixed-pitch font; each piece stays in its own cell.
    DrawPlan(dc, View, plan, pen, ETO_OPAQUE | (!Commands.hexMode && View.lockedColumns > 0 ? ETO_CLIPPED : 0));
}

void PaintView(HWND hwnd) {
    PaintDC paint(hwnd);
    if (PrintInProgress) return;   // the document is being read for the printer
    const RECT band = paint.ps.rcPaint;
    RECT client{};
    GetClientRect(hwnd, &client);
    OwnedDC memory(CreateCompatibleDC(paint.dc));
    HBITMAP bitmap = memory.dc ? backBuffer.For(paint.dc, client.right, client.bottom) : nullptr;
    if (bitmap) {
        SelectedObject target(memory.dc, bitmap);
        DrawView(memory.dc, band);
        BitBlt(paint.dc, band.left, band.top, band.right - band.left, band.bottom - band.top, memory.dc, band.left,
               band.top, SRCCOPY);
    } else {
        DrawView(paint.dc, band);
    }
    TracePainted(Session.open);
}

}   // namespace

const PaintPlan& LastViewPaint() { return plan; }

// Unicode text in a fixed-pitch font is laid out in columns of display width; a
// proportional font keeps its own advances.
int UnicodeCell() {
    return ViewFont.fixedPitch && Session.open && IsUnicode(Session.doc.Encoding) ? View.charWidth : 0;
}

void SetRegionColours(HDC dc, PaintRegion region) {
    int r = RegionOutputWindow;
    if (region == PaintRegion::Marked) r = RegionMarkedText;
    if (region == PaintRegion::Locked) r = RegionLockedText;
    if (region == PaintRegion::Found) r = RegionFoundText;
    SetTextColor(dc, RegionForeground(r));
    SetBkColor(dc, RegionBackground(r));
}

void DrawPlan(HDC dc, const ViewState& vs, const PaintPlan& plan, CharPen& pen, UINT options) {
    // The runs of a row place and draw its characters from one layout of the row.
    const TextExtent extent = [&pen](std::u32string_view prefix) { return pen.Edge(prefix.size()); };
    PaintRegion current = PaintRegion::Normal;
    size_t laid = SIZE_MAX;
    for (size_t k = 0; k < plan.runs.size(); ++k) {
        const PaintRun& run = plan.runs[k];
        const std::u32string_view text = plan.rows[run.planRow].text;
        if (run.planRow != laid) {
            // Measured as far as the window shows it from the row's leftmost origin.
            int64_t origin = run.origin;
            for (size_t j = k + 1; j < plan.runs.size() && plan.runs[j].planRow == run.planRow; ++j)
                origin = std::min(origin, plan.runs[j].origin);
            pen.Lay(text, vs.clientWidth - origin);
            laid = run.planRow;
        }
        const PixelRun px = ResolveRun(vs, plan, run, extent);
        if (run.region != current) {
            SetRegionColours(dc, run.region);
            current = run.region;
        }
        RECT r{ClampInt(px.left), ClampInt(px.top), ClampInt(px.right), ClampInt(px.bottom)};
        if (r.right < r.left) r.right = r.left;
        pen.Draw(ClampInt(px.x), ClampInt(px.y), options, &r, static_cast<size_t>(run.start),
                 static_cast<size_t>(run.start + run.count));
    }
    if (current != PaintRegion::Normal) SetRegionColours(dc, PaintRegion::Normal);
}

void SetFoundMarks(MarkSource* marks) {
    if (marks == foundMarks) return;
    foundMarks = marks;
    if (Frame.view) InvalidateRect(Frame.view, nullptr, FALSE);
}

TextTranslation ShownTranslation() {
    // OEM text keeps its bytes: it is read through the OEM code page where it is drawn or
    // copied (ShownCodePage), which is right under every system's code pages.
    return TextTranslation{EbcdicToAscii};
}

int32_t ColumnFromX(HWND hwnd, int64_t line, int32_t x) {
    if (Commands.hexMode || !Session.open || line < 1 || line > Session.doc.Index.LineCount) return 0;
    WindowDC dc(hwnd);
    SelectedObject font(dc.dc, ViewFont.viewFont);
    DocumentLines lines(Session.doc, ShownTranslation());
    CharPen pen(dc.dc, IsUnicode(Session.doc.Encoding), ShownCodePage());
    pen.cell = UnicodeCell();
    // The line laid out as the view draws it: the mouse finds the characters where they are.
    pen.Lay(CachedLine(columnCache, lines, line));
    return ColumnAtX(View, Commands.hexMode, Session.doc.Index.LineCount, line, x, columnCache, lines,
                     [&pen](std::u32string_view prefix) { return pen.Edge(prefix.size()); });
}

void ForgetMeasuredLine() { columnCache = ColumnCache{}; }

ShownSpan ShownColumns(HWND hwnd, int64_t line, int64_t column, int64_t length) {
    ShownSpan s{column, column + length, 0};
    if (Commands.hexMode || !Session.open || !IsUnicode(Session.doc.Encoding) || line < 1 ||
        line > Session.doc.Index.LineCount || View.charWidth <= 0)
        return s;
    WindowDC dc(hwnd);
    SelectedObject font(dc.dc, ViewFont.viewFont);
    DocumentLines lines(Session.doc, ShownTranslation());
    CharPen pen(dc.dc, true, ShownCodePage());
    pen.cell = UnicodeCell();
    const std::u32string_view text = lines.Line(line);
    pen.Lay(text);
    // Pixels from the line's start, in columns of the average width; past the line's end a
    // column is one character.
    const int64_t n = static_cast<int64_t>(text.size());
    auto at = [&](int64_t c) {
        const int64_t k = std::clamp<int64_t>(c, 0, n);
        return (pen.Edge(static_cast<size_t>(k)) + View.charWidth / 2) / View.charWidth + (c - k);
    };
    s.start = at(column);
    s.end = std::max(at(column + length), s.start);
    s.width = at(n);
    return s;
}

void ResetForDocument() {
    View.widestShown = 0;
    StartViewAt(View.lockedFirstLine);
    View.bookmarkLine = View.returnLine = View.toggleLine = 0;
}

void StartViewAt(int64_t top) {
    View.topLine = top;
    View.leftColumn = View.lockedFirstColumn;
    ClearHighlight();
}

void ClearHighlight() {
    View.highlightLine = 0;
    View.highlightLength = 0;
}

void ApplyLock(const HeadingLock& lock) {
    View.lockedFirstColumn = static_cast<int32_t>(lock.firstColumn);
    View.lockedFirstLine = lock.firstLine;
    View.lockedColumns = lock.columns;
    View.lockedRows = lock.rows;
}

void DropSelection() {
    Sel.startLine = 0;
    Sel.endLine = 0;
    SetSelectionMenuState(false);
}

void ClearSelection(int64_t a, int64_t b) {
    Sel.startLine = 0;
    Sel.endLine = 0;
    const SelectionRepaint area = ClearSelectionArea(View, a, b);
    if (!Frame.view || !area.any) return;
    RECT r{0, ClampInt(area.top), ClampInt(area.right), ClampInt(area.bottom)};
    InvalidateRect(Frame.view, &r, TRUE);
}

LRESULT CALLBACK CHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_ERASEBKGND:
        // Never erased here: the painters fill every pixel (see PaintView).
        return 0;
    case WM_SETFOCUS:
        // Keys belong to the frame, which forwards the navigation keys as scrolling.
        if (HWND frame = GetParent(hwnd)) SetFocus(frame);
        return 0;
    case WM_DESTROY:
        backBuffer.Forget();
        return 0;
    case WM_SIZE:
        OnSize(hwnd, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        PaintView(hwnd);
        return 0;
    case WM_VSCROLL:
        OnVerticalScroll(hwnd, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case UM_SCROLLTO:
        // Code 99 carries the new top line itself; any other code is a scroll-bar code.
        OnVerticalScroll(hwnd, static_cast<int>(wParam),
                         wParam == ScrollAbsolute ? static_cast<int64_t>(lParam) : LOWORD(lParam));
        return 0;
    case WM_HSCROLL:
        OnHorizontalScroll(hwnd, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == RightClickTimerId) OnRightClickTimer(hwnd);
        if (wParam == AutoScrollTimerId) SelectionAutoScroll(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        SelectionButtonDown(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        SelectionMouseMove(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        SelectionButtonUp(hwnd);
        return 0;
    case WM_CAPTURECHANGED:
        // Taken away (Alt+Tab, a dialog): a drag or the lock chooser ends as if let go.
        SelectionCaptureLost(hwnd);
        LockChooserCaptureLost();
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLeftDoubleClick(hwnd, HIWORD(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (!Sel.dragging) {
            View.rightDoubleClicked = false;
            SetTimer(hwnd, RightClickTimerId, GetDoubleClickTime(), nullptr);
        }
        return 0;
    case WM_RBUTTONDBLCLK: {
        const int64_t line = RightDoubleClick(View, Session.open);
        if (line >= 0) SendMessageW(hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(line));
        return 0;
    }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
