// The view window (class LctxMn): scrolling, keys forwarded by the frame, the mouse,
// and painting the document as text or hex rows.
#ifndef LECTORIX_VIEWER_VIEW_WIN_H
#define LECTORIX_VIEWER_VIEW_WIN_H

#include <windows.h>
#include "viewer/paintplan.h"
#include "viewer/paintsource.h"
#include "viewer/textout_win.h"
#include "viewer/viewstate.h"

extern ViewState View;

// Takes the selection away and repaints the visible rows between lines a and b.
void ClearSelection(int64_t a, int64_t b);

// What the rest of the program asks of the view's state; the view alone writes it.
// A document opened, or read again: the view starts at the locked first line and column,
// with no match highlighted and no line remembered for the bookmark keys.
void ResetForDocument();
// The document shown afresh from line (or hex row) top, at the locked first column, with no
// match highlighted; the caller lays the view out again.
void StartViewAt(int64_t top);
// No match highlighted any more (the caller repaints).
void ClearHighlight();
// Locks the headings asked for (an empty lock unlocks), from the next start of a document.
void ApplyLock(const HeadingLock& lock);
// The selection is dropped without a repaint, and the commands that need one are grayed.
void DropSelection();

// The rows and runs the last WM_PAINT drew (for tests and tools that check what the
// view shows).
const PaintPlan& LastViewPaint();

// The pixels of one column for a Unicode document in a fixed-pitch font (each character
// then takes its display width in columns); 0: the font's own advances.
int UnicodeCell();
// The text and background colours of a paint region, as the colour options set them.
void SetRegionColours(HDC dc, PaintRegion region);
// One opaque text output per run of the plan, placed by ResolveRun with vs's geometry, in
// its region's colours; afterwards the colours are the view's own again.
void DrawPlan(HDC dc, const ViewState& vs, const PaintPlan& plan, CharPen& pen, UINT options);
// The matches the view marks in Found colours besides the highlight (null: none), and
// the view painted again.
void SetFoundMarks(MarkSource* marks);

// The 8-bit translations the view applies now (Unicode documents take none); Copy,
// Save As and printing take the text as shown.
TextTranslation ShownTranslation();

// The character column of line (from 1) whose left boundary is nearest to pixel x of
// the view, measured in the view font; 0 in hex mode.
int32_t ColumnFromX(HWND hwnd, int64_t line, int32_t x);
// Where characters [column, column + length) of line (from 1) stand in the view's columns as
// it draws them, and how many columns the whole line takes: a Unicode line's wide
// characters take two, combining marks none; in any other line a column is a character.
struct ShownSpan {
    int64_t start = 0, end = 0, width = 0;
};
ShownSpan ShownColumns(HWND hwnd, int64_t line, int64_t column, int64_t length);
// Empties ColumnFromX's one-line cache (at every left button press: the line may have
// been scrolled or translated differently since).
void ForgetMeasuredLine();

LRESULT CALLBACK CHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
