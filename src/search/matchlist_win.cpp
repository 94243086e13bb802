// The match list pane: fills itself a slice at a time from the search engine, paints its
// rows with the view's painter and font, and moves the view to the line chosen.
#include "search/matchlist_win.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/appcontext_win.h"
#include "app/message_win.h"
#include "base/dpi_win.h"
#include "base/handles_win.h"
#include "base/ids.h"
#include "base/trace_win.h"
#include "base/unicode.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "document/format.h"
#include "search/matchlist.h"
#include "search/matchlist_parts_win.h"
#include "search/search_win.h"
#include "search/searchengine.h"
#include "viewer/encoding_win.h"
#include "viewer/paintplan.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/selection_win.h"
#include "viewer/textout_win.h"
#include "viewer/match_win.h"
#include "viewer/view_win.h"

namespace matchlist {

// The pane's state, shared with the rows' code: its windows and font (null while no pane exists),
// whether it is shown or filling, the splitter drag, and L.list, which holds the filter rows, the
// listed line numbers, the cursor and the fill.
ListState L;

namespace {

// Ids of the heading's children; they come back as LOWORD(wParam) of the pane's WM_COMMAND.
constexpr int kExcludeId = 1;
constexpr int kCloseId = 2;
constexpr int kFiltersId = 3;
constexpr int kResumeId = 4;
// The limit handed to Matches for each line whose marks are asked for, so no more than 200 spans
// are marked on one line.
constexpr int64_t kMaxMatchesMarked = 200;

}   // namespace

// Both dereference without a check; call them only after Usable() or where the frame is known to
// have a view with a document.
ViewWindow& MainView() { return *ViewOf(Frame.view); }
DocumentSession& ListedDoc() { return *MainView().doc; }

// Null turns the view's found marks off; with no view nothing happens.
void MarkInView(MarkSource* marks) {
    if (ViewWindow* v = ViewOf(Frame.view)) SetFoundMarks(*v, marks);
}

// Pixels at 96 dpi to the frame's dpi: at 144 dpi, Scaled(24) is 24 * 144 / 96 = 36.
int Scaled(int px) { return MulDiv(px, Frame.dpi, 96); }
int SplitterHeight() { return Scaled(5); }
int HeadingHeight() { return Scaled(24); }

// The list is filled and shown only for an open view in text mode whose document has at least one
// line; most entry points below return early when this is false.
bool Usable() {
    const ViewWindow* v = ViewOf(Frame.view);
    return v && v->Open() && !v->hexMode && v->doc->doc.Index.LineCount > 0;
}

// A search set up the way the view shows the document: its byte case table, its encoding and the
// EBCDIC table, with hex mode always off.
SearchRequest DocumentRequest() {
    SearchRequest r;
    r.byteCase = &ShownByteCase();
    r.encoding = ListedDoc().doc.Encoding;
    r.ebcdic = EbcdicToAscii;
    r.hexMode = false;
    return r;
}

// The matches of a line, for the view's Mark all and the list's own rows.
struct MatcherMarks final : MarkSource {
    // Scratch buffer kept between calls and filled by Matches for one line at a time.
    std::vector<LineMatch> found;
    // Adds nothing without a filter, with a filter that has no marks, or with the document closed;
    // otherwise each match found becomes a column and length span appended to spans.
    void Marks(int64_t n, std::vector<ColumnSpan>& spans) override {
        if (!L.list->filter || !L.list->filter->Marks() || !ListedDoc().open) return;
        L.list->filter->Marks()->Matches(ListedDoc().doc, n, found, kMaxMatchesMarked);
        for (const LineMatch& m : found) spans.push_back(ColumnSpan{m.column, m.length});
    }
};
// The single instance that ListMarks returns.
MatcherMarks Marks;

MarkSource& ListMarks() { return Marks; }

// A string-table format with one argument.
template <typename T>
std::string Formatted(int id, T value) {
    // Loads the string-table entry and formats value into it.
    return FormatText(LoadText(App.instance, static_cast<UINT>(id)).c_str(), value);
}

// The heading: the count of listed lines, worded for one or many and for marked, excluding or
// matching lists; then the percent searched while filling, or the stopped note; then how many
// lines were skipped.
std::string CountText() {
    const bool one = L.list->lines.Size() == 1;
    if (L.list->marked)
        return Formatted(one ? IDS_LISTMARKEDONE : IDS_LISTMARKEDCOUNT, FormatThousands(L.list->lines.Size()).c_str());
    const int id = L.list->excluding ? (one ? IDS_LISTNOMATCHONE : IDS_LISTNOMATCHCOUNT)
                                     : (one ? IDS_LISTMATCHONE : IDS_LISTMATCHCOUNT);
    std::string text = Formatted(id, FormatThousands(L.list->lines.Size()).c_str());
    if (L.filling && ListedDoc().open) {
        // At least 1, so the division below never divides by zero.
        const int64_t count = std::max<int64_t>(ListedDoc().doc.Index.LineCount, 1);
        // Next() is the next line to search, so Next() - 1 lines are done: with Next() at 501 of
        // 2,000 lines, 500 * 100 / 2000 gives 25 percent; the min keeps it from going over 100.
        const int64_t done = L.list->filler ? std::min(L.list->filler->Next() - 1, count) : 0;
        text += Formatted(IDS_LISTSEARCHING, static_cast<int>(done * 100 / count));
    } else if (L.list->stopped) {
        text += LoadText(App.instance, IDS_LISTSTOPPED);
    }
    if (L.list->skipped > 0)
        text += Formatted(L.list->skipped == 1 ? IDS_LISTSKIPPEDONE : IDS_LISTSKIPPED,
                          FormatThousands(L.list->skipped).c_str());
    return text;
}

// The heading's buttons as the list stands: Resume while a stopped fill can go on, and
// Filters saying how many rows are on when there is more than one.
void UpdateHeadingButtons() {
    if (L.resume) {
        // Resumable only when a fill was stopped, none runs now, the list is of a find and not of
        // marks, and both the filler and the filter still exist (CloseMatchList resets them).
        const bool resumable = L.list->stopped && !L.filling && !L.list->marked && L.list->filler && L.list->filter;
        // Hiding the button that has the focus would leave the keyboard on a hidden window, so the
        // rows take it first.
        if (!resumable && GetFocus() == L.resume) SetFocus(L.rows);
        ShowWindow(L.resume, resumable ? SW_SHOWNA : SW_HIDE);
    }
    if (L.filters) {
        int on = 0;
        // Counts the filter rows switched on; with none or one the plain label shows.
        for (const FilterRow& row : L.list->query) on += row.on ? 1 : 0;
        const std::string text = on > 1 ? Formatted(IDS_LISTFILTERSCOUNT, on) : LoadText(App.instance, IDS_LISTFILTERS);
        // The text is set only when it differs from what the button already says.
        if (GetItemText(L.pane, kFiltersId, 100) != text) SetWindowTextW(L.filters, Wide(text).c_str());
        // Filters choose what a find lists, so a list of marked lines greys the button.
        EnableWindow(L.filters, !L.list->marked);
    }
}

void ShowCount() {
    if (!L.pane) return;
    UpdateHeadingButtons();
    // The heading is the pane's text too, for tools that read what a window says.
    SetWindowTextW(L.pane, Wide(CountText()).c_str());
    // Only the heading strip between the splitter and the rows is invalidated; the rows repaint
    // separately.
    RECT r{};
    GetClientRect(L.pane, &r);
    r.top = SplitterHeight();
    r.bottom = r.top + HeadingHeight();
    InvalidateRect(L.pane, &r, TRUE);
}

// The call after the rows, the cursor or the scroll change: scroll bars, a repaint of the rows
// without erasing, and the heading.
void RowsChanged() {
    UpdateBars();
    if (L.rows) InvalidateRect(L.rows, nullptr, FALSE);
    ShowCount();
}

// Moves the view to the line of row idx, its first match highlighted as Find shows one;
// F3 and Shift+F3 go on from there.
void ShowRow(int64_t idx) {
    // Ignores an index outside the listed rows, such as -1 for no chosen row.
    if (!Usable() || idx < 0 || idx >= L.list->lines.Size()) return;
    // Showing a row in the view hands F3 back to the view.
    L.list->findInRows = false;
    const int64_t line = L.list->lines[idx];
    SearchMatch m;
    m.line = line;
    std::vector<LineMatch> found;
    // Only the first match is asked for; a list of lines that do not match holds no match to
    // highlight.
    if (L.list->filter && L.list->filter->Marks() && !L.list->excluding)
        L.list->filter->Marks()->Matches(ListedDoc().doc, line, found, 1);
    if (!found.empty()) {
        m.column = found.front().column;
        m.length = std::max(found.front().length, 1);
    } else {
        // A line listed for what it lacks is marked whole, so the eye finds it.
        DocumentLines lines(ListedDoc().doc, ShownTranslation());
        // The line's length, held to the int32 range and at least 1, so an empty line still gets a
        // mark.
        m.length = std::max<int32_t>(static_cast<int32_t>(std::min<size_t>(lines.Line(line).size(), INT32_MAX)), 1);
    }
    // Find Next goes on with what the list shows.
    if (!L.list->marked && L.list->filter && L.list->filter->Single())
        for (const FilterRow& row : L.list->query)
            if (row.on && row.hex.empty()) Find.lastSearch = row.text;
    ShowFoundMatch(MainView(), ViewMatch{true, m.line, m.column, m.length}, FoundPlacement());
    RefreshStatus();
}

namespace {

// ---- the pane -----------------------------------------------------------------------

void MakeUiFont();

void LayoutPane(HWND hwnd) {
    // Moved to a display of another scale: the heading's font and controls follow it.
    if (L.uiFontDpi != Frame.dpi) MakeUiFont();
    RECT r{};
    GetClientRect(hwnd, &r);
    const int top = SplitterHeight();
    const int heading = HeadingHeight();
    // Buttons are 4 scaled pixels shorter than the heading and placed 2 below its top, which
    // centres them.
    const int buttonHeight = heading - Scaled(4);
    const int closeWidth = Scaled(60);
    const int excludeWidth = Scaled(170);
    const int filtersWidth = Scaled(90);
    const int resumeWidth = Scaled(70);
    // Buttons go right to left from 4 pixels inside the right edge, each followed by its gap: at
    // 96 dpi in an 800 pixel pane, Close takes 736 to 796, Exclude 558 to 728, Filters 460 to 550
    // and Resume 384 to 454.
    int right = r.right - Scaled(4);
    auto place = [&](HWND button, int width, int gap) {
        right -= width;
        MoveWindow(button, right, top + Scaled(2), width, buttonHeight, TRUE);
        right -= gap;
    };
    place(L.close, closeWidth, Scaled(8));
    place(L.exclude, excludeWidth, Scaled(8));
    place(L.filters, filtersWidth, Scaled(6));
    place(L.resume, resumeWidth, 0);
    // The rows take the rest; the max gives them zero height rather than a negative one in a pane
    // shorter than splitter and heading.
    MoveWindow(L.rows, 0, top + heading, r.right, std::max<int>(r.bottom - top - heading, 0), TRUE);
    UpdateBars();
}

void PaintPane(HWND hwnd) {
    PaintDC paint(hwnd);
    RECT r{};
    GetClientRect(hwnd, &r);
    // The splitter band, with raised edges at its top and bottom so it reads as a grip.
    RECT splitter{0, 0, r.right, SplitterHeight()};
    FillRect(paint.dc, &splitter, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = splitter;
    DrawEdge(paint.dc, &edge, EDGE_RAISED, BF_TOP | BF_BOTTOM);
    RECT heading{0, splitter.bottom, r.right, splitter.bottom + HeadingHeight()};
    FillRect(paint.dc, &heading, GetSysColorBrush(COLOR_BTNFACE));
    // Falls back to the stock GUI font when MakeUiFont could not make one.
    SelectedObject font(paint.dc, L.uiFont ? L.uiFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    SetBkMode(paint.dc, TRANSPARENT);
    SetTextColor(paint.dc, GetSysColor(COLOR_BTNTEXT));
    RECT text = heading;
    text.left += Scaled(8);
    const std::wstring count = Wide(CountText());
    DrawTextW(paint.dc, count.c_str(), static_cast<int>(count.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void MakeUiFont() {
    // The old font is deleted first and uiFont set to null, so a failed SystemParametersInfoW
    // leaves null and painting uses the stock font.
    if (L.uiFont) DeleteObject(L.uiFont);
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    L.uiFont = nullptr;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
        L.uiFont = CreateFontForDpi(ncm.lfMessageFont, Frame.dpi);
    // Recorded even when no font was made, so LayoutPane does not try again until the dpi changes.
    L.uiFontDpi = Frame.dpi;
    // Each button that exists gets the new font and redraws with it.
    if (L.exclude) SendMessageW(L.exclude, WM_SETFONT, reinterpret_cast<WPARAM>(L.uiFont), TRUE);
    if (L.filters) SendMessageW(L.filters, WM_SETFONT, reinterpret_cast<WPARAM>(L.uiFont), TRUE);
    if (L.resume) SendMessageW(L.resume, WM_SETFONT, reinterpret_cast<WPARAM>(L.uiFont), TRUE);
    if (L.close) SendMessageW(L.close, WM_SETFONT, reinterpret_cast<WPARAM>(L.uiFont), TRUE);
}

// The box "Lines that do not match" was clicked or its key pressed: the list turns over.
void TakeExcludeBox() {
    // Reads the box's own state, which BS_AUTOCHECKBOX has already turned over, then fills the
    // list again.
    L.list->excluding = Button_GetCheck(L.exclude) == BST_CHECKED;
    Refill();
    SetFocus(L.rows);
}

// The list shows the marked lines, or a find's: "Lines that do not match" is for a find.
void SetMarkedMode(bool on) {
    L.list->marked = on;
    if (!L.exclude) return;
    // A list of marked lines is not a find, so turning marked mode on clears the box and
    // excluding; turning it off leaves both as they were.
    if (on) {
        Button_SetCheck(L.exclude, BST_UNCHECKED);
        L.list->excluding = false;
    }
    EnableWindow(L.exclude, !on);
}

// The pane's children: the Exclude box, the Close button and the rows. False when one
// cannot be made.
bool CreatePane(HWND hwnd) {
    L.pane = hwnd;
    L.list->excluding = false;   // as the new box shows
    L.exclude = CreateWindowW(L"BUTTON", Wide(LoadText(App.instance, IDS_LISTEXCLUDE)).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kExcludeId)), App.instance, nullptr);
    L.close = CreateWindowW(L"BUTTON", Wide(LoadText(App.instance, IDS_LISTCLOSE)).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseId)), App.instance, nullptr);
    // Resume comes before Filters in the tab order, as it stands left of it; it shows only
    // while a stopped fill can go on.
    L.resume = CreateWindowW(L"BUTTON", Wide(LoadText(App.instance, IDS_LISTRESUME)).c_str(),
                             WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kResumeId)), App.instance, nullptr);
    L.filters = CreateWindowW(L"BUTTON", Wide(LoadText(App.instance, IDS_LISTFILTERS)).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFiltersId)), App.instance, nullptr);
    // The rows window gets both scroll bars; its client area is what VisibleRows and the painter
    // measure.
    L.rows = CreateWindowW(L"LctxLr", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0, hwnd,
                           nullptr, App.instance, nullptr);
    // Made after the buttons exist, so it can send them the font.
    MakeUiFont();
    // False makes WM_CREATE return -1, which fails the pane's creation.
    return L.exclude && L.close && L.filters && L.resume && L.rows;
}

// The pane goes: its fill stops and its font and windows are forgotten.
void DestroyPane(HWND hwnd) {
    // No fill timer may fire for a pane that is gone.
    KillTimer(hwnd, kFillTimer);
    if (L.uiFont) DeleteObject(L.uiFont);
    L.uiFont = nullptr;
    // Other code tests these handles for null before using them.
    L.pane = L.rows = L.exclude = L.close = L.filters = L.resume = nullptr;
    L.shown = false;
    L.filling = false;
}

// A press on the splitter at (x, y) starts a drag of the pane's top edge.
void StartSplitterDrag(HWND hwnd, int x, int y) {
    L.dragging = true;
    // Screen coordinates, because the pane itself moves while its top edge is dragged, which would
    // shift client coordinates.
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    L.dragStartY = p.y;
    RECT r{};
    GetClientRect(hwnd, &r);
    // The pane's client height when the press began, which the drag adds to.
    L.dragStartHeight = r.bottom;
    SetCapture(hwnd);
}

}   // namespace

void ShowPane(HWND main, bool show) {
    // Nothing happens with no pane or when it is already shown or hidden as asked.
    if (!L.pane || L.shown == show) return;
    L.shown = show;
    ShowWindow(L.pane, show ? SW_SHOW : SW_HIDE);
    // The main window lays out again, so the view gives up or takes back the pane's room.
    Relayout(main);
}

}   // namespace matchlist

using namespace matchlist;

HWND CreateMatchList(HWND main) {
    // Made without WS_VISIBLE, so the pane starts hidden until ShowPane.
    L.pane = CreateWindowW(L"LctxLs", nullptr, WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, main,
                           reinterpret_cast<HMENU>(ID_MATCHLIST), App.instance, nullptr);
    return L.pane;
}

bool MatchListShown() { return L.shown; }
const LineNumbers& MatchListLines() { return L.list->lines; }
bool MatchListFilling() { return L.filling; }
MatchListPlace MatchListCursor() { return MatchListPlace{L.list->cursor.top, L.list->cursor.current, VisibleRows()}; }

int MatchListHeight(int clientHeight) {
    if (!L.shown) return 0;
    // The least height: splitter, heading and two text rows; at 96 dpi with 16 pixel lines, 5 + 24
    // + 32 = 61.
    const int least = SplitterHeight() + HeadingHeight() + std::max(MainView().state.lineHeight, 8) * 2;
    // A height dragged by the user wins; otherwise a third of the client area.
    const int chosen = L.height > 0 ? L.height : clientHeight / 3;
    // The upper bound is never below the lower: a 600 pixel client with no height dragged gives
    // 200 in 61 to 539; a 100 pixel client gives 61; a 40 pixel client gives 40.
    return std::clamp(chosen, std::min(least, clientHeight),
                      std::max(clientHeight - least, std::min(least, clientHeight)));
}

void OpenMatchList(HWND main) {
    // Nothing to list without text or hex to find.
    if (!Usable() || (Find.lastSearch.empty() && Find.hexText.empty())) return;
    FilterRow row;
    row.text = Find.lastSearch;
    row.hex = Find.hexText;
    row.matchCase = Find.matchCase;
    row.regex = Find.regex;
    // Any filter rows from the Filters dialog are replaced by the one row of the current find.
    L.list->query.assign(1, row);
    SetMarkedMode(false);
    ShowPane(main, true);
    Refill();
}

// The cursor starts over, as rows of a find do not stand for the same lines as rows of marks.
void ListMarkedLines(HWND main) {
    if (!Usable()) return;
    SetMarkedMode(true);
    ShowPane(main, true);
    L.list->cursor = ListCursor{};
    FillWithMarks();
}

void MatchListMarksChanged() {
    if (L.shown && L.list->marked && Usable()) FillWithMarks();
}

bool FindAllCommand(HWND main) {
    // True without a usable view, so the Find dialog is not asked to fill in a search that cannot
    // be listed.
    if (!Usable()) return true;
    if (Find.lastSearch.empty() && Find.hexText.empty()) return false;
    OpenMatchList(main);
    return true;
}

void CloseMatchList(HWND main) {
    StopFill(false);
    MarkInView(nullptr);
    L.list->filter.reset();
    L.list->lines.Clear();
    L.list->filler.reset();
    // The keyboard leaves the rows before the pane hides, so it is not left on a hidden window.
    if (L.rows && GetFocus() == L.rows) SetFocus(main);
    ShowPane(main, false);
}

bool ResumeMatchList() {
    // The same conditions that show the Resume button, plus a shown pane and a usable view.
    if (!L.shown || L.filling || !L.list->stopped || L.list->marked || !L.list->filler || !L.list->filter || !Usable())
        return false;
    // Every line has already been searched: stopped is cleared so the Resume button hides and the
    // heading drops its stopped note.
    if (L.list->filler->Next() > ListedDoc().doc.Index.LineCount) {
        L.list->stopped = false;
        ShowCount();
        return false;
    }
    StartFill();
    // Resume hides once the fill runs, so the keyboard goes to the rows.
    if (L.rows && GetFocus() == L.resume) SetFocus(L.rows);
    return true;
}

const std::vector<FilterRow>& MatchListRows() { return L.list->query; }

void SetMatchListRows(HWND main, std::vector<FilterRow> rows) {
    // Without a usable view the rows are not taken at all.
    if (!Usable()) return;
    L.list->query = std::move(rows);
    SetMarkedMode(false);
    ShowPane(main, true);
    Refill();
}

bool StopMatchList() {
    // False when no fill runs, so Esc in the rows can hand the keyboard back to the view instead.
    if (!L.filling) return false;
    StopFill(true);
    RowsChanged();
    return true;
}

void MatchListDocumentChanged(HWND main) {
    if (!L.shown) return;
    // A document that can no longer be listed closes the pane; otherwise the list is filled again
    // from the start.
    if (!Usable()) {
        CloseMatchList(main);
        return;
    }
    Refill();
}

void MatchListDocumentClosing() {
    // Like CloseMatchList, but the pane stays shown and the cursor starts over; RowsChanged
    // repaints the empty list.
    if (!L.shown) return;
    StopFill(false);
    MarkInView(nullptr);
    L.list->filter.reset();
    L.list->lines.Clear();
    L.list->filler.reset();
    L.list->cursor = ListCursor{};
    RowsChanged();
}

void MatchListGrew() {
    // Nothing to go on with for a hidden pane, a list of marks with no filler, or a fill that Esc
    // stopped.
    if (!L.shown || !Usable() || !L.list->filler || L.list->stopped) return;
    // The last line searched may have grown: it is searched again.
    const int64_t last = L.list->searchedCount;
    // Only between fills, since a running fill is still moving through the lines.
    if (last > 0 && !L.filling) {
        // The last searched line is dropped from the rows when it was listed, so searching it
        // again cannot list it twice.
        if (L.list->lines.Size() > 0 && L.list->lines.Back() == last) L.list->lines.PopBack();
        // The filler goes back to that line if it has moved past it.
        if (L.list->filler->Next() > last) L.list->filler->Restart(last);
    }
    // A fill starts only when there are lines left to search.
    if (!L.filling && L.list->filler->Next() <= ListedDoc().doc.Index.LineCount) StartFill();
}

bool FocusMatchList() {
    if (!L.shown || !L.rows) return false;
    SetFocus(L.rows);
    return true;
}

bool MatchListMnemonic(WPARAM ch) {
    if (!L.shown || !L.pane) return false;
    // Setting bit 0x20 lowers ASCII letters: 'L' (0x4C) becomes 'l' (0x6C).
    const wchar_t c = static_cast<wchar_t>(ch | 0x20);
    UINT command = 0;
    switch (c) {
    case L'l':
        command = IDM_LISTEXCLUDE;
        break;
    case L'c':
        command = IDM_LISTCLOSE;
        break;
    case L'r':
        command = IDM_LISTFILTERS;
        break;
    case L'u':
        // Alt+U counts only while the Resume button is shown.
        if (!IsWindowVisible(L.resume)) return false;
        command = IDM_LISTRESUME;
        break;
    default:
        return false;
    }
    // Posted to the frame, the pane's parent, so its command handler runs them as menu commands.
    PostMessageW(GetParent(L.pane), WM_COMMAND, command, 0);
    return true;
}

void ToggleMatchListExclude() {
    if (!L.shown || !L.exclude || L.list->marked) return;
    // The box is turned over by hand, then handled as if clicked.
    Button_SetCheck(L.exclude, L.list->excluding ? BST_UNCHECKED : BST_CHECKED);
    TakeExcludeBox();
}

LRESULT CALLBACK MATCHLISTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CreatePane(hwnd) ? 0 : -1;
    case WM_DESTROY:
        DestroyPane(hwnd);
        return 0;
    case WM_SIZE:
        LayoutPane(hwnd);
        return 0;
    case WM_PAINT:
        PaintPane(hwnd);
        return 0;
    case WM_TIMER:
        if (wParam == kFillTimer) OnFillTimer();
        return 0;
    case WM_SYSCHAR:
        if (MatchListMnemonic(wParam)) return 0;
        break;
    case WM_COMMAND:
        // Each id is checked in turn; Exclude is taken only on BN_CLICKED.
        if (LOWORD(wParam) == kCloseId) CloseMatchList(GetParent(hwnd));
        if (LOWORD(wParam) == kExcludeId && HIWORD(wParam) == BN_CLICKED) TakeExcludeBox();
        if (LOWORD(wParam) == kFiltersId) MatchListFiltersCommand(GetParent(hwnd));
        if (LOWORD(wParam) == kResumeId) ResumeMatchList();
        return 0;
    case WM_SETCURSOR:
        // Over the splitter band the cursor is the up-down sizing arrow.
        if (LOWORD(lParam) == HTCLIENT) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            if (p.y < SplitterHeight()) {
                SetCursor(LoadCursor(nullptr, IDC_SIZENS));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
        // Only a press on the splitter band starts a drag.
        if (GET_Y_LPARAM(lParam) < SplitterHeight())
            StartSplitterDrag(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (L.dragging) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &p);
            // Dragging up grows the pane: from a 200 pixel height with the press at screen y 500,
            // the mouse at 450 gives 250; MatchListHeight clamps it at the next layout.
            L.height = std::max<int>(L.dragStartHeight - (p.y - L.dragStartY), 1);
            Relayout(GetParent(hwnd));
        }
        return 0;
    case WM_LBUTTONUP:
    // Losing the capture ends a drag too; ReleaseCapture is called only on button up, because on
    // WM_CAPTURECHANGED the capture is already gone.
    case WM_CAPTURECHANGED:
        if (L.dragging) {
            L.dragging = false;
            if (message == WM_LBUTTONUP) ReleaseCapture();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
