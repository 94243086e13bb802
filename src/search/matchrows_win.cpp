// The match list's rows: painted with the view's painter and font, moved through with the
// keys, the wheel and the bars, copied with their line numbers.
#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "app/message_win.h"
#include "base/handles_win.h"
#include "base/ids.h"
#include "base/unicode.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "document/format.h"
#include "search/matchlist_parts_win.h"
#include "search/matchlist_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/selection_win.h"

namespace matchlist {
namespace {

// ---- painting the rows --------------------------------------------------------------

// Where a row's pieces go: the text's character 0, the number column's right edge, the
// window's width, and the highest line number (the number column's width).
struct RowColumns {
    // Pixels except highest; origin already has the horizontal scroll subtracted, so it can lie
    // left of gutter.
    int64_t origin, gutter, width, highest;
};

// One listed line: its text (chosen rows marked, the others' matches in Found colours),
// then its number over whatever scrolled under it.
void PlanListedRow(PaintPlan& plan, int64_t row, int64_t line, bool chosen, DocumentLines& lines, const RowColumns& at,
                   ColourSource* rules, LineColouring& coloured) {
    // Each listed line gives two plan rows, text then number; the number's run comes later so it
    // is drawn over text scrolled under the gutter.
    PlanRow& text = plan.rows.emplace_back();
    text.row = row;
    text.line = line;
    text.text.assign(lines.Line(line));
    // An index rather than the reference is kept, since the number row's emplace_back below can
    // move the rows.
    const size_t textRow = plan.rows.size() - 1;
    PaintRun run;
    run.planRow = textRow;
    run.count = static_cast<int64_t>(plan.rows[textRow].text.size());
    run.origin = at.origin;
    // The text is clipped to the right of the number column.
    run.left = at.gutter;
    run.right = at.width;
    run.region = chosen ? PaintRegion::Marked : PaintRegion::Normal;
    // The colour rules colour the rows as they colour the view's lines.
    coloured.whole = false;
    coloured.spans.clear();
    // Chosen rows skip the colour rules so their marked colours show.
    if (!chosen && rules) rules->Colours(line, coloured);
    // A rule colouring the whole line replaces the run's region and colours.
    if (coloured.whole) {
        run.region = PaintRegion::Rule;
        run.colours = coloured.line;
    }
    plan.runs.push_back(run);
    if (!coloured.spans.empty()) AddRuleSpans(plan, textRow, at.origin, coloured.spans);
    // Found marks go only on unchosen rows of a matching list; lines listed for lacking a match
    // have none.
    if (!chosen && !L.list->excluding) {
        std::vector<ColumnSpan> spans;
        ListMarks().Marks(line, spans);
        AddFoundMarks(plan, textRow, at.origin, spans);
    }
    PlanRow& number = plan.rows.emplace_back();
    number.row = row;
    number.line = line;
    // The line's number in a column as wide as the highest line number's.
    for (char c : NumberColumn(line, at.highest)) number.text.push_back(static_cast<char32_t>(c));
    PaintRun num;
    num.planRow = plan.rows.size() - 1;
    num.count = static_cast<int64_t>(number.text.size());
    // The number run sits at the left margin with no horizontal scroll, clipped to the gutter.
    num.x = ViewState::leftMargin;
    num.left = 0;
    num.right = at.gutter;
    num.region = PaintRegion::Locked;
    plan.runs.push_back(num);
}

void PaintRows(HWND hwnd) {
    PaintDC paint(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    OwnedDC memory(CreateCompatibleDC(paint.dc));
    // Drawn into a cached back bitmap when one is had; otherwise straight onto the window.
    HBITMAP bitmap = memory.dc ? L.back.For(paint.dc, client.right, client.bottom) : nullptr;
    HDC dc = bitmap ? memory.dc : paint.dc;
    std::optional<SelectedObject> target;
    if (bitmap) target.emplace(memory.dc, bitmap);
    // The background is filled first, so an empty list or no usable view still paints.
    FillRect(dc, &client, RegionBrush[RegionOutputWindow]);
    // A line height of 0 would divide by zero below.
    if (Usable() && MainView().state.lineHeight > 0) {
        SelectedObject font(dc, ViewFont.viewFont);
        CharPen pen(dc, IsUnicode(ListedDoc().doc.Encoding), ShownCodePage());
        pen.cell = UnicodeCell(MainView());
        ViewState vs;
        vs.clientWidth = client.right;
        vs.clientHeight = client.bottom;
        vs.lineHeight = MainView().state.lineHeight;
        vs.charWidth = MainView().state.charWidth;
        // The number column: as wide as the file's highest line number, and two blanks.
        const int64_t highest = ListedDoc().doc.Index.LineCount;
        // Digits are the same characters in every code page the view reads.
        std::u32string digits;
        for (char c : NumberColumn(highest, highest) + " ") digits.push_back(static_cast<char32_t>(c));
        // The gutter is the left margin plus the width of the highest number and a blank in the
        // pen's font.
        const int64_t gutter = ViewState::leftMargin + pen.Extent(digits);
        // Text starts 4 scaled pixels right of the gutter, moved left by the horizontal scroll.
        const int64_t origin = gutter + Scaled(4) - L.list->leftPixels;

        PaintPlan plan;
        DocumentLines lines(ListedDoc().doc, ShownTranslation());
        const RowColumns columns{origin, gutter, vs.clientWidth, highest};
        // The chosen rows run from anchor to current in either order.
        const int64_t lo = std::min(L.list->cursor.anchor, L.list->cursor.current);
        const int64_t hi = std::max(L.list->cursor.anchor, L.list->cursor.current);
        // One more than fit whole, so a partly shown row at the bottom is painted too.
        const int64_t visible = client.bottom / MainView().state.lineHeight + 1;
        ColourSource* rules = RuleColoursFor(ListedDoc().doc);
        LineColouring coloured;
        for (int64_t row = 0; row < visible && L.list->cursor.top + row < L.list->lines.Size(); ++row) {
            const int64_t idx = L.list->cursor.top + row;
            PlanListedRow(plan, row, L.list->lines[idx], L.list->cursor.current >= 0 && lo <= idx && idx <= hi, lines,
                          columns, rules, coloured);
        }
        SetRegionColours(dc, PaintRegion::Normal);
        DrawPlan(dc, vs, plan, pen, ETO_OPAQUE | ETO_CLIPPED);
    }
    // Only the invalid rectangle is copied to the screen.
    if (bitmap)
        BitBlt(paint.dc, paint.ps.rcPaint.left, paint.ps.rcPaint.top, paint.ps.rcPaint.right - paint.ps.rcPaint.left,
               paint.ps.rcPaint.bottom - paint.ps.rcPaint.top, memory.dc, paint.ps.rcPaint.left, paint.ps.rcPaint.top,
               SRCCOPY);
    // The keyboard's row, while the rows have the keyboard.
    if (GetFocus() == hwnd && L.list->cursor.current >= L.list->cursor.top && MainView().state.lineHeight > 0) {
        const int64_t y = (L.list->cursor.current - L.list->cursor.top) * MainView().state.lineHeight;
        if (y < client.bottom) {
            RECT focus{0, static_cast<LONG>(y), client.right, static_cast<LONG>(y + MainView().state.lineHeight)};
            DrawFocusRect(paint.dc, &focus);
        }
    }
}

// ---- Copy and Save As ---------------------------------------------------------------

void CopyRows(HWND owner) {
    // Nothing to copy without a chosen row.
    if (!Usable() || L.list->cursor.current < 0) return;
    const int64_t lo = std::min(L.list->cursor.anchor, L.list->cursor.current);
    const int64_t hi = std::max(L.list->cursor.anchor, L.list->cursor.current);
    DocumentLines lines(ListedDoc().doc, ShownTranslation());
    const bool unicode = IsUnicode(ListedDoc().doc.Encoding);
    const UINT codePage = ShownCodePage();
    std::wstring units;
    std::string bytes;
    const int64_t highest = ListedDoc().doc.Index.LineCount;
    // Also bounded by the row count, in case the cursor lies past the rows.
    for (int64_t i = lo; i <= hi && i < L.list->lines.Size(); ++i) {
        const int64_t line = L.list->lines[i];
        // Each line copies as its number, two blanks, its text and CRLF.
        units += Wide(NumberColumn(line, highest) + "  ");
        const std::u32string_view chars = lines.Line(line);
        // Unicode documents go straight to UTF-16; others go back to bytes and are read in the
        // shown code page.
        if (unicode) {
            std::u16string u;
            for (char32_t c : chars) AppendUtf16(u, c);
            units.append(u.begin(), u.end());
        } else {
            CharsToBytes(chars, bytes);
            units += UnitsFromCodePage(bytes, codePage);
        }
        units += L"\r\n";
    }
    PutClipboardText(owner, units);
}

// ---- the rows window ----------------------------------------------------------------

void ScrollRowsTo(int64_t top) {
    // ClampTop keeps top within the rows for the rows that fit.
    L.list->cursor.top = ClampTop(top, L.list->lines.Size(), VisibleRows());
    RowsChanged();
}

void ScrollColumns(int32_t pixels) {
    RECT r{};
    GetClientRect(L.rows, &r);
    // The farthest scroll: the longest line (at most 100,000 characters) times the character
    // width, less half the window; 200 characters at 8 pixels in a 600 pixel window give 1,600 -
    // 300 = 1,300; never below 0.
    const int32_t most = std::max<int32_t>(
        static_cast<int32_t>(std::min<int64_t>(ListedDoc().open ? ListedDoc().doc.Index.LongestLine : 0, 100000)) *
                std::max(MainView().state.charWidth, 1) -
            r.right / 2,
        0);
    L.list->leftPixels = std::clamp(pixels, 0, most);
    RowsChanged();
}

void OnRowsKey(HWND hwnd, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const int64_t page = std::max<int64_t>(VisibleRows() - 1, 1);
    // With no chosen row, at is the row above the top, so Down chooses the top row.
    const int64_t at = L.list->cursor.current < 0 ? L.list->cursor.top - 1 : L.list->cursor.current;
    switch (key) {
    case VK_UP:
        MoveTo(at - 1, shift);
        break;
    case VK_DOWN:
        MoveTo(at + 1, shift);
        break;
    case VK_PRIOR:
        MoveTo(at - page, shift);
        break;
    case VK_NEXT:
        MoveTo(at + page, shift);
        break;
    case VK_HOME:
        // Home first scrolls back to the left edge; Ctrl+Home, or Home when already there, goes to
        // the first row.
        if (control || L.list->leftPixels == 0) MoveTo(0, shift);
        else ScrollColumns(0);
        break;
    case VK_END:
        MoveTo(L.list->lines.Size() - 1, shift);
        break;
    case VK_LEFT:
        ScrollColumns(L.list->leftPixels - 8 * std::max(MainView().state.charWidth, 1));
        break;
    case VK_RIGHT:
        ScrollColumns(L.list->leftPixels + 8 * std::max(MainView().state.charWidth, 1));
        break;
    case VK_RETURN:
        ShowRow(L.list->cursor.current);
        break;
    case VK_ESCAPE:
        // Esc stops a fill; else the keyboard goes back to the view.
        if (!StopMatchList()) SetFocus(GetParent(GetParent(hwnd)));
        break;
    case VK_F5:
        ResumeMatchList();
        break;
    case VK_F3:
        // Otherwise F3 is the view's Find Next, which the accelerators took.
        if (L.list->findInRows) MatchListFindAgain(GetParent(GetParent(hwnd)), shift);
        break;
    case VK_TAB:
    case VK_F6:
        SetFocus(GetParent(GetParent(hwnd)));
        break;
    case 'C':
    case VK_INSERT:
        // 'C' and Insert copy only with Ctrl held.
        if (control) CopyRows(GetParent(GetParent(hwnd)));
        break;
    case 'A':
        if (control && L.list->lines.Size() > 0) {
            // Anchor at the first row and extending to the last chooses every row.
            L.list->cursor.anchor = 0;
            MoveTo(L.list->lines.Size() - 1, true);
        }
        break;
    }
}

// The rows' vertical scroll bar: up or down by rows or pages, or where the thumb is.
void ScrollRowsBar(int code, const SCROLLINFO& si) {
    const int64_t page = std::max<int64_t>(VisibleRows() - 1, 1);
    int64_t top = L.list->cursor.top;
    switch (code) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= page;
        break;
    case SB_PAGEDOWN:
        top += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The thumb's 32-bit position, whose range UpdateBars keeps within an int.
        top = si.nTrackPos;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        // Past the last top, which ScrollRowsTo clamps.
        top = L.list->lines.Size();
        break;
    default:
        return;
    }
    ScrollRowsTo(top);
}

// The horizontal scroll bar: left or right by eight characters or a page, or where the
// thumb is.
void ScrollColumnsBar(int code, const SCROLLINFO& si) {
    // A line step is eight characters; a page is nPage, which UpdateBars sets to the client width.
    const int32_t step = 8 * std::max(MainView().state.charWidth, 1);
    int32_t x = L.list->leftPixels;
    switch (code) {
    case SB_LINELEFT:
        x -= step;
        break;
    case SB_LINERIGHT:
        x += step;
        break;
    case SB_PAGELEFT:
        x -= static_cast<int32_t>(si.nPage);
        break;
    case SB_PAGERIGHT:
        x += static_cast<int32_t>(si.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        x = si.nTrackPos;
        break;
    default:
        return;
    }
    ScrollColumns(x);
}

void OnRowsScroll(int bar, int code) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // The scroll info supplies nTrackPos for the thumb and nPage for page steps.
    GetScrollInfo(L.rows, bar, &si);
    if (bar == SB_VERT) ScrollRowsBar(code, si);
    else ScrollColumnsBar(code, si);
}

int64_t RowAt(int y) {
    // -1 without a line height, which every caller rejects.
    return MainView().state.lineHeight > 0 ? L.list->cursor.top + y / MainView().state.lineHeight : -1;
}

void ShowContextMenu(HWND hwnd, int x, int y) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    // Copy is greyed without a chosen row, Save without any rows.
    const UINT copyFlags = MF_STRING | (L.list->cursor.current >= 0 ? 0 : MF_GRAYED);
    const UINT saveFlags = MF_STRING | (L.list->lines.Size() > 0 ? 0 : MF_GRAYED);
    AppendMenuW(menu, copyFlags, IDM_COPY, Wide(LoadText(App.instance, IDS_LISTCOPY)).c_str());
    AppendMenuW(menu, saveFlags, IDM_SAVEAS, Wide(LoadText(App.instance, IDS_LISTSAVE)).c_str());
    POINT p{x, y};
    // (-1, -1) comes from the keyboard, not the mouse; the menu then opens at the rows' top left
    // corner.
    if (x == -1 && y == -1) {
        p = POINT{0, 0};
        ClientToScreen(hwnd, &p);
    }
    const UINT id =
        static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    // The main window's commands, which hand them to the list while it has the keyboard.
    if (id == IDM_COPY || id == IDM_SAVEAS) SendMessageW(GetParent(GetParent(hwnd)), WM_COMMAND, id, 0);
}

// The wheel scrolls the rows by the system's lines a notch.
void OnRowsWheel(WPARAM wParam) {
    // 3 stays when the system setting cannot be read.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Whole notches only: a delta under WHEEL_DELTA scrolls nothing; a positive delta, rolled away
    // from the user, scrolls up.
    const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
    ScrollRowsTo(L.list->cursor.top - notches * static_cast<int64_t>(std::max<UINT>(lines, 1)));
}

// A click on the row at y makes it current (Shift extends the selection); a right click
// inside the selection keeps it for the context menu.
void OnRowsClick(bool right, WPARAM wParam, int y) {
    const int64_t row = RowAt(y);
    if (row < 0 || row >= L.list->lines.Size()) return;
    // A right click inside the chosen rows keeps them, so the context menu acts on all of them.
    const bool keep = right && L.list->cursor.current >= 0 &&
                      std::min(L.list->cursor.anchor, L.list->cursor.current) <= row &&
                      row <= std::max(L.list->cursor.anchor, L.list->cursor.current);
    // A right click elsewhere chooses its row without extending, even with Shift held.
    if (!keep) MoveTo(row, !right && (wParam & MK_SHIFT));
}

// A double click shows the row's line in the view.
void OnRowsDoubleClick(int y) {
    const int64_t row = RowAt(y);
    if (row < 0 || row >= L.list->lines.Size()) return;
    // The row is chosen first, then its line shown in the view.
    MoveTo(row, false);
    ShowRow(row);
}

}   // namespace

void MoveTo(int64_t row, bool extend) {
    // MoveCursor settles the anchor, current and top for the row count and the rows that fit.
    L.list->cursor = MoveCursor(L.list->cursor, row, extend, L.list->lines.Size(), VisibleRows());
    RowsChanged();
}

int64_t VisibleRows() {
    RECT r{};
    if (L.rows) GetClientRect(L.rows, &r);
    // Whole rows only, at least 1; also 1 without a rows window or line height.
    return MainView().state.lineHeight > 0 ? std::max<int64_t>(r.bottom / MainView().state.lineHeight, 1) : 1;
}

// The scroll bars after the rows changed in number or the pane in size.
void UpdateBars() {
    if (!L.rows) return;
    const int64_t visible = VisibleRows();
    // The top is clamped here, so a resize or a shorter list leaves it in range.
    L.list->cursor.top = ClampTop(L.list->cursor.top, L.list->lines.Size(), visible);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The last row index, held within the int range a scroll bar takes.
    si.nMax = static_cast<int>(std::min<int64_t>(std::max<int64_t>(L.list->lines.Size() - 1, 0), INT32_MAX - 1));
    si.nPage = static_cast<UINT>(std::min<int64_t>(visible, INT32_MAX));
    si.nPos = static_cast<int>(std::min<int64_t>(L.list->cursor.top, INT32_MAX));
    SetScrollInfo(L.rows, SB_VERT, &si, TRUE);
    RECT r{};
    GetClientRect(L.rows, &r);
    // The horizontal range in pixels: the longest line, at most 100,000 characters, times the
    // character width.
    si.nMax = std::max<int>(
        static_cast<int>(std::min<int64_t>(ListedDoc().open ? ListedDoc().doc.Index.LongestLine : 0, 100000)) *
            std::max(MainView().state.charWidth, 1),
        0);
    si.nPage = static_cast<UINT>(std::max<LONG>(r.right, 1));
    si.nPos = L.list->leftPixels;
    SetScrollInfo(L.rows, SB_HORZ, &si, TRUE);
}
}   // namespace matchlist

using namespace matchlist;

void MatchListShowLine(int64_t line) {
    if (!L.shown) return;
    // A match shown by the view's own Find hands F3 back to the view.
    L.list->findInRows = false;
    // The listed lines are kept in order, so a lower bound finds the row; only an exact hit moves
    // the cursor.
    const int64_t row = L.list->lines.LowerBound(line);
    if (row < L.list->lines.Size() && L.list->lines[row] == line) MoveTo(row, false);
}

bool MatchListKey(const MSG& msg) {
    // Only key presses in the rows window are claimed.
    if (!L.rows || msg.hwnd != L.rows || msg.message != WM_KEYDOWN) return false;
    // F3 is claimed only while Find searches the rows; otherwise it stays the view's Find Next.
    if (msg.wParam == VK_F3) return L.list->findInRows;
    if (GetKeyState(VK_CONTROL) >= 0) return false;
    return msg.wParam == 'C' || msg.wParam == VK_INSERT || msg.wParam == 'A';
}

bool MatchListHasKeyboard() { return L.shown && L.rows && GetFocus() == L.rows; }

bool MatchListFindsInRows() { return MatchListHasKeyboard() && L.list->findInRows; }

void CopyMatchList(HWND main) { CopyRows(main); }

LRESULT CALLBACK MATCHROWSPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // PaintRows fills the whole client area itself, so the erase is skipped.
        return 1;
    case WM_PAINT:
        PaintRows(hwnd);
        return 0;
    case WM_DESTROY:
        // The cached back bitmap is let go with the window.
        L.back.Forget();
        return 0;
    case WM_SIZE:
        UpdateBars();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // Arrows and characters come to the rows rather than to dialog navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // A focus change repaints so the focus rectangle shows or goes.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        OnRowsKey(hwnd, wParam);
        return 0;
    case WM_SYSCHAR:
        if (MatchListMnemonic(wParam)) return 0;
        break;
    case WM_VSCROLL:
        OnRowsScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnRowsScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnRowsWheel(wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click takes the keyboard first, so the chosen row gets its focus rectangle.
        SetFocus(hwnd);
        OnRowsClick(message == WM_RBUTTONDOWN, wParam, GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnRowsDoubleClick(GET_Y_LPARAM(lParam));
        return 0;
    case WM_CONTEXTMENU:
        ShowContextMenu(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool SaveMatchList(const char* path) {
    // Refuses with no rows, no path, or the path of the file being viewed.
    if (!Usable() || L.list->lines.Size() == 0 || !path || IsViewedFile(ListedDoc(), path)) {
        SetLastError(0);   // no reason of the system's to give
        return false;
    }
    NewFile file(Wide(path));
    // Finish reports the failure when the file could not be made.
    if (!file.valid()) return file.Finish(false);
    // Every listed row, from the first to the last, is written piece by piece through the file.
    return file.Finish(WriteListedLines(ListedDoc().doc, L.list->lines, 0, L.list->lines.Size() - 1,
                                        [&file](std::string_view piece) { return file.Write(piece); }));
}
