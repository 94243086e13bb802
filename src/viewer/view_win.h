// The view window (class LctxMn): scrolling, keys forwarded by the frame, the mouse,
// and painting the document as text or hex rows.
#ifndef LECTORIX_VIEWER_VIEW_WIN_H
#define LECTORIX_VIEWER_VIEW_WIN_H

#include <windows.h>
#include "viewer/paintplan.h"
#include "viewer/viewstate.h"

extern ViewState View;

// Takes the selection away and repaints the visible rows between lines a and b.
void ClearSelection(int64_t a, int64_t b);

// The rows and runs the last WM_PAINT drew (for tests and tools that check what the
// view shows).
const PaintPlan& LastViewPaint();

LRESULT CALLBACK CHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
