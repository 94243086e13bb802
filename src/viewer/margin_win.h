// The view's left margin: the signs of marked lines and of a wrapped line's later rows,
// drawn over a paint, and a left click there, which marks or unmarks the line.
#ifndef LECTORIX_VIEWER_MARGIN_WIN_H
#define LECTORIX_VIEWER_MARGIN_WIN_H

#include <windows.h>

#include "viewer/paintplan.h"
#include "viewer/view_win.h"

// The sign of a marked line: a small arrow at the line, on the marked lines' background,
// over whatever a row scrolled sideways shows there.
void DrawMarkSigns(HDC dc, const ViewState& vs, const PaintPlan& plan);
// The mark of a wrapped line's row after its first: an arrow drawn with lines, so that it
// shows in any font.
void DrawContinuationMarks(HDC dc, const ViewState& vs, const PaintPlan& plan);
// A left click at (x, y) in the margin of a line marks it or takes its mark away, through
// Mark Line with the line made current. False: no line there, or the hex view.
bool MarginClick(ViewWindow& v, int x, int y);
// The button goes down: in the margin a click may follow, which marks on release.
void NoteMarginPress(ViewWindow& v, int x, int y);
// Moved farther than a drag begins: the press in the margin is a selection, not a click.
void NoteMarginMove(ViewWindow& v, int x, int y);
// Let go: a click in the margin marks the line it was pressed at.
void TakeMarginClick(ViewWindow& v);

#endif
