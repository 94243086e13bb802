// The view window (class LctxMn): scrolling, keys forwarded by the frame, the mouse,
// and painting a document as text or hex rows. Each view window keeps its own state in a
// ViewWindow reached from its handle, so views work side by side, each on its document.
#ifndef LECTORIX_VIEWER_VIEW_WIN_H
#define LECTORIX_VIEWER_VIEW_WIN_H

#include <windows.h>

#include <algorithm>
#include <functional>
#include "app/appcontext_win.h"
#include "viewer/paintplan.h"
#include "viewer/paintsource.h"
#include "viewer/selection.h"
#include "viewer/textout_win.h"
#include "viewer/viewstate.h"
#include "viewer/wrap.h"

// The match a search showed last in a view: Find Next and Find Previous go on from it.
struct ViewMatch {
    bool exists = false;
    int64_t line = 0;
    int32_t column = 0;
    int32_t length = 0;
};

// One view window. Its handle's window procedure owns it: made at WM_NCCREATE, gone at
// WM_NCDESTROY. The view's files write it; whoever shows a document in the view sets doc
// and walk (the shell), and asks for everything else through the verbs below.
struct ViewWindow {
    HWND hwnd = nullptr;
    DocumentSession* doc = nullptr;   // what the view shows; never null once shown
    FileWalk* walk = nullptr;         // the files the window that shows it walks; null: none
    ViewState state;
    Selection sel;
    ViewMatch match;
    bool hexMode = false;
    bool selectionShown = false;   // the last announcement: text is selected
    // The line (hex row in the hex view) from 1 last clicked, found or gone to by the marks'
    // keys: the current line while it is in sight (CurrentLine). 0: none.
    int64_t pointedLine = 0;
    // The left button went down in the margin: let go there without moving, it marks
    // the line (a drag from the margin selects as anywhere else).
    bool marginPressed = false;
    POINT marginPress{};
    MarkSource* foundMarks = nullptr;   // matches marked besides the highlight

    // What painting keeps between paints.
    PaintPlan plan;                      // the last paint's rows and runs
    ColumnCache columnCache;             // the line ColumnFromX measured last
    unsigned sizeGeneration = 0;         // counts size messages, so a nested one can be noticed
    WrapCache wrapCache;                 // the rows of the wrapped lines broken last
    unsigned wrapGeneration = 0;         // counts what makes the kept rows stale (a document, a mode)
    std::vector<ScreenRow> screenRows;   // scratch of WrapHit

    bool Open() const { return doc && doc->open; }
};

// A pixel offset of the view as GDI takes it: far rows and columns held where the calls
// still add to them safely.
inline int ClampInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); }

// The view window's state; null when hwnd is not a view window.
ViewWindow* ViewOf(HWND hwnd);

// What the rest of the program asks of a view's state; the view alone writes it.
// A document opened, or read again: the view starts at the locked first line and column,
// with no match highlighted and no line remembered for the bookmark keys.
void ResetForDocument(ViewWindow& v);
// The document shown afresh from line (or hex row) top, at the locked first column, with no
// match highlighted; the caller lays the view out again.
void StartViewAt(ViewWindow& v, int64_t top);
// No match highlighted any more (the caller repaints).
void ClearHighlight(ViewWindow& v);
// Locks the headings asked for (an empty lock unlocks), from the next start of a document.
void ApplyLock(ViewWindow& v, const HeadingLock& lock);
// The selection is dropped without a repaint, and the commands that need one are grayed.
void DropSelection(ViewWindow& v);
// Takes the selection away and repaints the visible rows between lines a and b.
void ClearSelection(ViewWindow& v, int64_t a, int64_t b);
// Text is selected, or no longer: the view remembers it, and the menus follow while the
// view is the frame's.
void AnnounceSelection(ViewWindow& v, bool on);
// Text mode or hex mode: the view's selection, highlight and last match go.
void SetViewMode(ViewWindow& v, bool hex);
// The view's document changed in size or shape: the scroll bars and rows follow.
void RelayoutView(ViewWindow& v);
// The line (hex row in the hex view) from 1 that Mark Line marks and Next Mark and Previous
// Mark go on from (CurrentLineOf); 0 without a document.
int64_t CurrentLine(const ViewWindow& v);
// The margin is painted again, where the marked lines' signs stand: the text moved sideways
// by pixels under them.
void RepaintMarkSigns(ViewWindow& v);
// Line (or hex row) becomes the current line: the selection goes, and the view scrolls only
// as far as it takes to bring the line into sight.
void ShowCurrentLine(ViewWindow& v, int64_t line);

// The rows and runs the last WM_PAINT drew (for tests and tools that check what the
// view shows).
const PaintPlan& LastViewPaint(const ViewWindow& v);

// The pixels of one column for a Unicode document in a fixed-pitch font (each character
// then takes its display width in columns); 0: the font's own advances.
int UnicodeCell(const ViewWindow& v);
// The text and background colours of a paint region, as the colour options set them.
void SetRegionColours(HDC dc, PaintRegion region);
// A run's colours: its region's, or a Rule run's own (the output window's where it has none).
void SetRunColours(HDC dc, PaintRegion region, RuleColours colours);
// One opaque text output per run of the plan, placed by ResolveRun with vs's geometry, in
// its region's colours; afterwards the colours are the view's own again.
void DrawPlan(HDC dc, const ViewState& vs, const PaintPlan& plan, CharPen& pen, UINT options);
// The matches the view marks in Found colours besides the highlight (null: none), and
// the view painted again.
void SetFoundMarks(ViewWindow& v, MarkSource* marks);

// The 8-bit translations the view applies now (Unicode documents take none); Copy,
// Save As and printing take the text as shown.
TextTranslation ShownTranslation();

// The character column of line (from 1) whose left boundary is nearest to pixel x of
// the view, measured in the view font; 0 in hex mode.
int32_t ColumnFromX(ViewWindow& v, int64_t line, int32_t x);
// Where characters [column, column + length) of line (from 1) stand in the view's columns
// (of the font's average width) as it draws them, and how many columns the whole line
// takes: a Unicode line's wide characters take two, combining marks none; in 8-bit text
// each character its own advance; in hex view a column is a character.
struct ShownSpan {
    int64_t start = 0, end = 0, width = 0;
};
ShownSpan ShownColumns(ViewWindow& v, int64_t line, int64_t column, int64_t length);
// Empties ColumnFromX's one-line cache (at every left button press: the line may have
// been scrolled or translated differently since).
void ForgetMeasuredLine(ViewWindow& v);

// Long lines are wrapped in the view: the WrapLines option is on, and the view shows a text
// document as text (hex rows and fixed-length records never wrap).
bool Wrapped(const ViewWindow& v);
// The rows of the view's lines at its width and font, broken as they are first asked for.
LineBreaks BreaksOf(ViewWindow& v);
// The WrapLines option changed: the view keeps its top line and lays itself out again.
void WrapChanged(ViewWindow& v);
// Wrapped: the view's top goes to p (a row within a line), scroll bar and rows following.
void ShowRowAtTop(ViewWindow& v, RowPos p);
// Wrapped: the line and column under pixel (x, y) of the view, the line held to the
// document (0 without a document).
struct WrapPoint {
    int64_t line = 0;
    int32_t column = 0;
};
WrapPoint WrapHit(ViewWindow& v, int32_t x, int32_t y);

// Every view window of the program, for what changes them all (the font, the colours).
void ForEachView(const std::function<void(ViewWindow& v)>& fn);

LRESULT CALLBACK CHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
