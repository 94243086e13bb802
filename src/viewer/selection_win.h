// Selecting with the left mouse button in the view, Select All, and taking the selection
// to the clipboard or to a file.
#ifndef LECTORIX_VIEWER_SELECTION_WIN_H
#define LECTORIX_VIEWER_SELECTION_WIN_H

#include <windows.h>
#include <cstdint>

#include "viewer/selection.h"

// The selection in the view. Changed by the mouse handlers and Select All here and
// cleared by the view and the mode switch; the commands, Find and the clipboard read it.
extern Selection Sel;

// The view's left-button messages and its autoscroll timer (id 1).
constexpr UINT_PTR AutoScrollTimerId = 1;
void SelectionButtonDown(HWND view, int x, int y);
void SelectionMouseMove(HWND view, int x, int y);
void SelectionButtonUp(HWND view);
// The capture went elsewhere (Alt+Tab, a dialog): the drag ends as a release would.
void SelectionCaptureLost(HWND view);
void SelectionAutoScroll(HWND view);

// Moves the selection's end to line newEnd and repaints what changed.
void UpdateSelection(HWND view, int64_t newEnd);
// Edit > Select All.
void SelectAll(HWND view);

// Edit > Copy: the selection as CF_TEXT; owner opens the clipboard and owns the messages.
void CopySelection(HWND owner);
// The name reaches the file being viewed, by whatever spelling (a short name, a link): the
// volume and file index tell. Save As never writes there.
bool IsViewedFile(const char* path);
// File > Save As: false when the file could not be created or written in full.
// After a failure the thread's last error is the system's reason (0: none).
bool SaveSelection(const char* path);

#endif
