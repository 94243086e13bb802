// The selected text: anchored where the left button went down, ending where the mouse
// was last. Lines (or hex rows) count from 1; both start and end 0 mean no selection.
// The arithmetic of a drag lives here; the view's window procedure applies it.
#ifndef LECTORIX_VIEWER_SELECTION_H
#define LECTORIX_VIEWER_SELECTION_H

#include <cstdint>

#include "viewer/paintplan.h"
#include "viewer/viewstate.h"

struct Selection {
    int64_t anchorLine = 0;
    int32_t anchorColumn = 0;
    int64_t startLine = 0;
    int64_t endLine = 0;
    int32_t endColumn = 0;
    bool dragging = false;
    bool autoScrolling = false;
    int32_t lastMouseX = 0;
    int32_t prevMouseX = 0;
    int32_t prevEndColumn = 0;
    int64_t prevBottomLine = 0;
};

SelectionMarks MarksOf(const Selection& s);

// Something is selected that Copy and Save As can take: in text mode at least one
// character, in hex mode any row.
bool IsRealSelection(const Selection& s, bool hexMode);

// The line (or row) under pixel y of the view, limited to lastLine.
int64_t LineAtY(const ViewState& vs, int64_t y, int64_t lastLine);

// Line (or row) stands whole in a row of the view: a heading row or a row below them.
bool LineInSight(const ViewState& vs, int64_t line);
// The line (or row) the user works on, for the marks: the selection's first line; else
// pointed, the line last clicked, found or gone to, while it is in sight; else the first
// line below the headings. 0 when there is no line (lastLine 0).
int64_t CurrentLineOf(const ViewState& vs, const Selection& s, int64_t pointed, int64_t lastLine);

// Where a mouse move during a drag takes the selection's end, and how far the view must
// scroll towards a mouse outside it (steps already limited to what the view can do).
struct DragTarget {
    bool inside = false;     // the mouse is over the client area: no scrolling
    bool outsideX = false;   // left or right of the client area
    int64_t line = 0;
    int32_t columnStep = 0;   // -1, 0 or +1
    int64_t lineStep = 0;     // -1, 0 or +1
};
DragTarget DragTargetAt(const ViewState& vs, int32_t x, int32_t y, int64_t lastLine);

// The part of the view to invalidate after the selection's end moved.
struct SelectionRepaint {
    bool any = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// Moves the end to newEnd (the caller has set endColumn and lastMouseX) and says which
// rows changed: only the lines that gained or lost marking, and on a move within one line
// only the strip the mouse passed over.
SelectionRepaint UpdateSelectionArea(Selection& s, const ViewState& vs, bool hexMode, int64_t newEnd);

// The rows ClearSelection repaints for a selection between lines a and b.
SelectionRepaint ClearSelectionArea(const ViewState& vs, int64_t a, int64_t b);

#endif
