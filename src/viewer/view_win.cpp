// CHILDWNDPROC: the view. Geometry and scrolling come from the portable ViewState
// arithmetic, what a band of rows shows from the paint plan; this file applies them with
// scroll bars and GDI.
#include "viewer/view_win.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>
#include <windowsx.h>

#include "app/appcontext_win.h"
#include "base/trace_win.h"
#include "document/filelist.h"
#include "base/ids.h"
#include "base/handles_win.h"
#include "viewer/encoding_win.h"
#include "viewer/lock_win.h"
#include "viewer/margin_win.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/ruler_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/textout_win.h"
#include "base/translate.h"
#include "base/unicode.h"

// The portable view takes the scroll bars' codes as they arrive.
static_assert(ScrollLineUp == SB_LINEUP && ScrollLineDown == SB_LINEDOWN && ScrollPageUp == SB_PAGEUP &&
              ScrollPageDown == SB_PAGEDOWN && ScrollThumbPosition == SB_THUMBPOSITION &&
              ScrollThumbTrack == SB_THUMBTRACK && ScrollTop == SB_TOP && ScrollBottom == SB_BOTTOM &&
              ScrollEndScroll == SB_ENDSCROLL);

namespace {

constexpr UINT_PTR RightClickTimerId = 2;

// Every view window, in the order they were made.
std::vector<ViewWindow*> Views;

ViewContent Content(const ViewWindow& v) {
    ViewContent c;
    c.hexMode = v.hexMode;
    if (v.Open()) {
        c.lineCount = v.doc->doc.Index.LineCount;
        c.fileSize = v.doc->doc.Cache.FileSize;
        // A line shows its first MaxLineChars characters: the view scrolls that far.
        c.longestLine = std::min<int64_t>(v.doc->doc.Index.LongestLine, MaxLineChars);
    }
    return c;
}

// The ruler follows the frame's own view.
void RulerFollows(const ViewWindow& v) {
    if (Options.Ruler && ViewFont.fixedPitch && Frame.ruler && v.hwnd == Frame.view)
        InvalidateRect(Frame.ruler, nullptr, TRUE);
}

void OnSize(ViewWindow& v, int width, int height) {
    HWND hwnd = v.hwnd;
    const unsigned generation = ++v.sizeGeneration;
    const bool bars = Options.ScrollBars != 0;
    ViewContent content = Content(v);
    if (Wrapped(v)) {
        // The last top position comes from the rows of the last lines at the new size.
        v.state.clientWidth = width;
        v.state.clientHeight = height;
        // A compressed file's last lines would be decompressed at every size message: its
        // view may scroll until the last row is at the top instead.
        const bool compressed = v.doc->compression.Kind != Compression::None;
        const RowPos last = compressed ? RowPos{std::max<int64_t>(content.lineCount, 1), INT32_MAX}
                                       : LastTopRow(v.state, content.lineCount, BreaksOf(v));
        content.wrap = true;
        content.lastTopLine = last.line;
        content.lastTopRow = last.row;
    }
    const ScrollBarSetup s = ResizeView(v.state, content, width, height, bars);
    // Showing or hiding a bar changes the client area: the size message that causes has
    // already set everything from the new size, so this one stops.
    SetScrollRange(hwnd, SB_VERT, s.vMin, s.vMax, FALSE);
    if (generation != v.sizeGeneration) return;
    if (bars) SetScrollPos(hwnd, SB_VERT, s.vPos, TRUE);
    SetScrollRange(hwnd, SB_HORZ, s.hMin, s.hMax, FALSE);
    if (generation != v.sizeGeneration) return;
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
void MoveRows(ViewWindow& v, const ScrollStep& step) {
    HWND hwnd = v.hwnd;
    RECT area{step.areaLeft, step.areaTop, v.state.clientWidth, v.state.clientHeight};
    if (step.scrollPixels) ScrollWindow(hwnd, 0, ClampInt(step.pixels), &area, &area);
    else InvalidateRect(hwnd, &area, TRUE);
    if (Options.ScrollBars) SetBarPos(hwnd, SB_VERT, step.barPos);
    UpdateWindow(hwnd);
    RefreshStatus();
}

void OnVerticalScroll(ViewWindow& v, int code, int64_t arg) {
    HWND hwnd = v.hwnd;
    const int64_t oldTopLine = v.state.topLine, oldTopRow = v.state.topRow;
    const ScrollStep step = Wrapped(v) ? WrapVerticalScroll(v.state, code, arg, v.doc->doc.Index.LineCount, BreaksOf(v))
                                       : VerticalScroll(v.state, code, arg);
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
    // A compressed file decompresses as far as the new top first, showing the progress of
    // a long way there; stopped by Esc, the view stays where it was.
    if (v.Open() && !MakeRowReady(v.doc->doc, v.state.topLine, v.hexMode)) {
        // A wrapped step's delta counts rows: the place it left is put back whole.
        v.state.topLine = oldTopLine;
        v.state.topRow = oldTopRow;
        return;
    }
    MoveRows(v, step);
    // A selection being dragged follows the text that moved under the mouse.
    if (v.sel.dragging) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
}

void OnHorizontalScroll(ViewWindow& v, int code, int64_t arg) {
    const ScrollStep step = HorizontalScroll(v.state, code, arg);
    if (step.outcome == ScrollOutcome::Beep) MessageBeep(0);
    if (step.outcome != ScrollOutcome::Moved) return;
    RECT area{step.areaLeft, 0, v.state.clientWidth, v.state.clientHeight};
    ScrollWindow(v.hwnd, ClampInt(step.pixels), 0, &area, &area);
    RepaintMarkSigns(v);
    if (Options.ScrollBars) SetBarPos(v.hwnd, SB_HORZ, step.barPos);
    RulerFollows(v);
    RefreshStatus();
}

void OnLeftDoubleClick(ViewWindow& v, int y) {
    if (!v.Open()) return;
    if (Wrapped(v)) {
        // The row clicked goes below the headings, and its line becomes the bookmark.
        const int64_t rows = v.state.lineHeight > 0 ? y / v.state.lineHeight - v.state.lockedRows : 0;
        if (rows <= 0) return;
        RowPos to = TopOf(v.state);
        StepRows(to, rows, v.doc->doc.Index.LineCount, BreaksOf(v));
        const RowPos last{v.state.maxTopLine + 1, v.state.maxTopRow};
        if (to > last) {
            MessageBeep(0);
            return;
        }
        ShowRowAtTop(v, to);
        v.state.bookmarkLine = v.state.returnLine = v.state.toggleLine = v.state.topLine;
        return;
    }
    const ScrollStep step = DoubleClickRow(v.state, y);
    if (step.outcome == ScrollOutcome::Beep) MessageBeep(0);
    if (step.outcome == ScrollOutcome::Moved) MoveRows(v, step);
}

void OnRightClickTimer(ViewWindow& v) {
    KillTimer(v.hwnd, RightClickTimerId);
    switch (RightClickTimer(v.state.rightDoubleClicked, v.walk ? v.walk->at.count : 0)) {
    case RightClickAction::None:
        break;
    case RightClickAction::SelectFile:
        PostMessageW(GetParent(v.hwnd), WM_COMMAND, IDM_SELECTFILE, 0);
        break;
    case RightClickAction::Beep:
        MessageBeep(0);
        break;
    }
}

// Builds the plan of the band's rows and draws it on dc, which holds the view's pixels at
// their client coordinates.
void DrawView(ViewWindow& v, HDC dc, const RECT& band) {
    // Without a document the text painter draws nothing: the background is filled here.
    const bool open = v.Open();
    if (!open) FillRect(dc, &band, RegionBrush[RegionOutputWindow]);
    SelectedObject font(dc, ViewFont.viewFont);
    SetRegionColours(dc, PaintRegion::Normal);
    const Selection& sel = v.sel;
    const SelectionMarks marks{sel.startLine, sel.endLine, sel.anchorLine, sel.anchorColumn, sel.endColumn};
    if (v.hexMode) {
        std::optional<DocumentRows> rows;
        if (open) rows.emplace(v.doc->doc);
        BuildHexPlan(v.plan, v.state, marks, open ? v.doc->doc.Cache.FileSize : 0, band.top, band.bottom,
                     rows ? &*rows : nullptr, HexRowFormatter(EbcdicToAscii));
    } else if (open && Wrapped(v)) {
        DocumentLines lines(v.doc->doc, ShownTranslation());
        BuildWrappedPlan(v.plan, v.state, marks, v.doc->doc.Index.LineCount, band.top, band.bottom, lines, BreaksOf(v),
                         v.foundMarks, &v.doc->marks, RuleColoursFor(v.doc->doc));
    } else if (open) {
        DocumentLines lines(v.doc->doc, ShownTranslation());
        BuildTextPlan(v.plan, v.state, marks, v.doc->doc.Index.LineCount, band.top, band.bottom, lines, v.foundMarks,
                      UnicodeCell(v) > 0, &v.doc->marks, RuleColoursFor(v.doc->doc));
    } else {
        v.plan.rows.clear();
        v.plan.runs.clear();
    }
    // Hex rows show bytes whatever the encoding; their character column is read as ANSI,
    // whichever 8-bit view the text has.
    CharPen pen(dc, open && !v.hexMode && IsUnicode(v.doc->doc.Encoding), v.hexMode ? CP_ACP : ShownCodePage());
    pen.cell = UnicodeCell(v);
    // Locked columns are cells of a fixed-pitch font; each piece stays in its own cell.
    DrawPlan(dc, v.state, v.plan, pen, ETO_OPAQUE | (!v.hexMode && v.state.lockedColumns > 0 ? ETO_CLIPPED : 0));
    if (!v.hexMode) DrawMarkSigns(dc, v.state, v.plan);
    if (!v.hexMode) DrawContinuationMarks(dc, v.state, v.plan);
}

// What a paint of a view draws before one copy to the window. One serves every view (each
// tab has one): they paint one at a time, and only the front tab's is on the screen, so a
// client-sized bitmap for each tab would be memory held for nothing.
BackBuffer ViewsBackBuffer;

void PaintView(ViewWindow& v) {
    HWND hwnd = v.hwnd;
    PaintDC paint(hwnd);
    if (PrintInProgress) return;   // the document is being read for the printer
    const RECT band = paint.ps.rcPaint;
    RECT client{};
    GetClientRect(hwnd, &client);
    OwnedDC memory(CreateCompatibleDC(paint.dc));
    HBITMAP bitmap = memory.dc ? ViewsBackBuffer.For(paint.dc, client.right, client.bottom) : nullptr;
    if (bitmap) {
        SelectedObject target(memory.dc, bitmap);
        DrawView(v, memory.dc, band);
        BitBlt(paint.dc, band.left, band.top, band.right - band.left, band.bottom - band.top, memory.dc, band.left,
               band.top, SRCCOPY);
    } else {
        DrawView(v, paint.dc, band);
    }
    TracePainted(v.Open());
}

}   // namespace

ViewWindow* ViewOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto* v = reinterpret_cast<ViewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return v && v->hwnd == hwnd && std::find(Views.begin(), Views.end(), v) != Views.end() ? v : nullptr;
}

void ForEachView(const std::function<void(ViewWindow& v)>& fn) {
    for (ViewWindow* v : Views)
        if (ViewOf(v->hwnd) == v) fn(*v);
}

const PaintPlan& LastViewPaint(const ViewWindow& v) { return v.plan; }

// Unicode text in a fixed-pitch font is laid out in columns of display width; a
// proportional font keeps its own advances.
int UnicodeCell(const ViewWindow& v) {
    return ViewFont.fixedPitch && v.Open() && IsUnicode(v.doc->doc.Encoding) ? v.state.charWidth : 0;
}

void SetFoundMarks(ViewWindow& v, MarkSource* marks) {
    // The same source may mark other matches now (a new pattern): drawn again all the same.
    if (!marks && !v.foundMarks) return;
    v.foundMarks = marks;
    InvalidateRect(v.hwnd, nullptr, FALSE);
}

TextTranslation ShownTranslation() {
    // OEM text keeps its bytes: it is read through the OEM code page where it is drawn or
    // copied (ShownCodePage), which is right under every system's code pages.
    return TextTranslation{EbcdicToAscii};
}

int32_t ColumnFromX(ViewWindow& v, int64_t line, int32_t x) {
    if (v.hexMode || !v.Open() || line < 1 || line > v.doc->doc.Index.LineCount) return 0;
    WindowDC dc(v.hwnd);
    SelectedObject font(dc.dc, ViewFont.viewFont);
    DocumentLines lines(v.doc->doc, ShownTranslation());
    CharPen pen(dc.dc, IsUnicode(v.doc->doc.Encoding), ShownCodePage());
    pen.cell = UnicodeCell(v);
    // The line laid out as the view draws it: the mouse finds the characters where they are.
    pen.Lay(CachedLine(v.columnCache, lines, line));
    return ColumnAtX(v.state, v.hexMode, v.doc->doc.Index.LineCount, line, x, v.columnCache, lines,
                     [&pen](std::u32string_view prefix) { return pen.Edge(prefix.size()); });
}

void ForgetMeasuredLine(ViewWindow& v) { v.columnCache = ColumnCache{}; }

ShownSpan ShownColumns(ViewWindow& v, int64_t line, int64_t column, int64_t length) {
    ShownSpan s{column, column + length, 0};
    const int32_t cw = v.state.charWidth;
    if (v.hexMode || !v.Open() || line < 1 || line > v.doc->doc.Index.LineCount || cw <= 0) return s;
    WindowDC dc(v.hwnd);
    SelectedObject font(dc.dc, ViewFont.viewFont);
    DocumentLines lines(v.doc->doc, ShownTranslation());
    // 8-bit text too: far into a long line, a font's own advances part from the average.
    CharPen pen(dc.dc, IsUnicode(v.doc->doc.Encoding), ShownCodePage());
    pen.cell = UnicodeCell(v);
    const std::u32string_view text = lines.Line(line);
    pen.Lay(text);
    // Pixels from the line's start, in columns of the average width; past the line's end a
    // column is one character.
    const int64_t n = static_cast<int64_t>(text.size());
    auto at = [&](int64_t c) {
        const int64_t k = std::clamp<int64_t>(c, 0, n);
        return (pen.Edge(static_cast<size_t>(k)) + cw / 2) / cw + (c - k);
    };
    s.start = at(column);
    s.end = std::max(at(column + length), s.start);
    s.width = at(n);
    return s;
}

void ResetForDocument(ViewWindow& v) {
    v.state.widestShown = 0;
    StartViewAt(v, v.state.lockedFirstLine);
    v.state.bookmarkLine = v.state.returnLine = v.state.toggleLine = 0;
    v.pointedLine = 0;
}

void StartViewAt(ViewWindow& v, int64_t top) {
    v.state.topLine = top;
    v.state.topRow = 0;
    ++v.wrapGeneration;
    v.state.leftColumn = v.state.lockedFirstColumn;
    ClearHighlight(v);
}

void ClearHighlight(ViewWindow& v) {
    v.state.highlightLine = 0;
    v.state.highlightLength = 0;
}

void ApplyLock(ViewWindow& v, const HeadingLock& lock) {
    v.state.lockedFirstColumn = static_cast<int32_t>(lock.firstColumn);
    v.state.lockedFirstLine = lock.firstLine;
    v.state.lockedColumns = lock.columns;
    v.state.lockedRows = lock.rows;
}

void AnnounceSelection(ViewWindow& v, bool on) {
    v.selectionShown = on;
    if (v.hwnd == Frame.view) SetSelectionMenuState(on);
}

void DropSelection(ViewWindow& v) {
    v.sel.startLine = 0;
    v.sel.endLine = 0;
    AnnounceSelection(v, false);
}

void ClearSelection(ViewWindow& v, int64_t a, int64_t b) {
    v.sel.startLine = 0;
    v.sel.endLine = 0;
    if (Wrapped(v)) {
        InvalidateRect(v.hwnd, nullptr, FALSE);
        return;
    }
    const SelectionRepaint area = ClearSelectionArea(v.state, a, b);
    if (!area.any) return;
    RECT r{0, ClampInt(area.top), ClampInt(area.right), ClampInt(area.bottom)};
    InvalidateRect(v.hwnd, &r, TRUE);
}

void SetViewMode(ViewWindow& v, bool hex) {
    v.hexMode = hex;
    v.state.topRow = 0;
    ++v.wrapGeneration;
    v.match = ViewMatch{};
    v.pointedLine = 0;   // a line in one view is a row in the other
    if (v.hwnd == Frame.view) SetMatchMenuState(false);
}

void RelayoutView(ViewWindow& v) {
    ++v.wrapGeneration;   // the lines may have changed (a followed file grew, a reload)
    SendMessageW(v.hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(v.state.clientWidth, v.state.clientHeight));
    InvalidateRect(v.hwnd, nullptr, TRUE);
}

void RepaintMarkSigns(ViewWindow& v) {
    if (v.hexMode || !v.Open() || v.doc->marks.lines.empty()) return;
    RECT margin{0, 0, ViewState::leftMargin, v.state.clientHeight};
    InvalidateRect(v.hwnd, &margin, FALSE);
}

int64_t CurrentLine(const ViewWindow& v) {
    if (!v.Open()) return 0;
    ViewContent c = Content(v);
    return CurrentLineOf(v.state, v.sel, v.pointedLine, ContentRows(c));
}

void ShowCurrentLine(ViewWindow& v, int64_t line) {
    if (v.sel.startLine) {
        ClearSelection(v, v.sel.startLine, v.sel.endLine);
        AnnounceSelection(v, false);
    }
    v.pointedLine = line;
    const ViewState& vs = v.state;
    if (Wrapped(v)) {
        const LineBreaks breaks = BreaksOf(v);
        const int64_t count = v.doc->doc.Index.LineCount;
        if (!RowInSight(vs, line, 0, count, breaks)) ShowRowAtTop(v, TopForRow(vs, line, 0, 2, count, breaks));
        return;
    }
    if (LineInSight(vs, line)) return;
    // Into sight as Find brings a match: the second row below the headings.
    const int64_t target = std::clamp<int64_t>(line - 2 - vs.lockedRows, vs.lockedFirstLine,
                                               std::max<int64_t>(vs.maxTopLine, vs.lockedFirstLine));
    SendMessageW(v.hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(target));
}

void WrapChanged(ViewWindow& v) {
    v.state.topRow = 0;
    v.state.leftColumn = 0;
    ++v.wrapGeneration;
    RelayoutView(v);
    RulerFollows(v);
}

void ShowRowAtTop(ViewWindow& v, RowPos p) {
    ViewState& vs = v.state;
    const RowPos old = TopOf(vs);
    if (p == old || !v.Open()) return;
    vs.topLine = p.line - 1;
    vs.topRow = p.row;
    // A compressed file decompresses as far as the new top first; stopped, the view stays.
    if (!MakeRowReady(v.doc->doc, vs.topLine, false)) {
        vs.topLine = old.line - 1;
        vs.topRow = old.row;
        return;
    }
    ScrollStep step;
    step.areaTop = vs.lockedPixelHeight;
    step.barPos = static_cast<int32_t>(vs.topLine / std::max<int64_t>(vs.scrollScale, 1));
    MoveRows(v, step);
}

LRESULT CALLBACK CHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // A view whose window went without its last message (a frame refused at creation
        // takes its children along unasked) is no view any more.
        std::erase_if(Views, [](ViewWindow* old) {
            if (ViewOf(old->hwnd) == old) return false;
            delete old;
            return true;
        });
        auto* made = new ViewWindow;
        made->hwnd = hwnd;
        Views.push_back(made);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
        // The font's measures, as every view has them.
        made->state.charWidth = ViewFont.charWidth;
        made->state.maxCharWidth = ViewFont.maxCharWidth;
        made->state.lineHeight = ViewFont.lineHeight;
    }
    ViewWindow* found = ViewOf(hwnd);
    if (!found) return DefWindowProcW(hwnd, message, wParam, lParam);
    ViewWindow& v = *found;
    switch (message) {
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        Views.erase(std::find(Views.begin(), Views.end(), found));
        delete found;
        return DefWindowProcW(hwnd, message, wParam, lParam);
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
        ViewsBackBuffer.Forget();
        return 0;
    case WM_SIZE:
        OnSize(v, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        PaintView(v);
        return 0;
    case WM_VSCROLL:
        OnVerticalScroll(v, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case UM_SCROLLTO:
        // Code 99 carries the new top line itself; any other code is a scroll-bar code.
        OnVerticalScroll(v, static_cast<int>(wParam),
                         wParam == ScrollAbsolute ? static_cast<int64_t>(lParam) : LOWORD(lParam));
        return 0;
    case WM_HSCROLL:
        OnHorizontalScroll(v, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == RightClickTimerId) OnRightClickTimer(v);
        if (wParam == AutoScrollTimerId) SelectionAutoScroll(v);
        return 0;
    case WM_LBUTTONDOWN:
        NoteMarginPress(v, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        SelectionButtonDown(v, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        NoteMarginMove(v, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        SelectionMouseMove(v, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        SelectionButtonUp(v);
        TakeMarginClick(v);
        return 0;
    case WM_CAPTURECHANGED:
        // Taken away (Alt+Tab, a dialog): a drag or the lock chooser ends as if let go.
        SelectionCaptureLost(v);
        LockChooserCaptureLost();
        return 0;
    case WM_LBUTTONDBLCLK:
        // In the margin the second click of a pair marks again (or unmarks) on release, as a
        // click does.
        NoteMarginPress(v, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (!v.marginPressed) OnLeftDoubleClick(v, HIWORD(lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (!v.sel.dragging) {
            v.state.rightDoubleClicked = false;
            SetTimer(hwnd, RightClickTimerId, GetDoubleClickTime(), nullptr);
        }
        return 0;
    case WM_RBUTTONDBLCLK: {
        const int64_t line = RightDoubleClick(v.state, v.Open());
        if (line >= 0) SendMessageW(hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(line));
        return 0;
    }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
