// Selecting with the left mouse button in the view, Select All, and taking the selection
// to the clipboard or to a file.
#ifndef LECTORIX_VIEWER_SELECTION_WIN_H
#define LECTORIX_VIEWER_SELECTION_WIN_H

#include <windows.h>
#include <cstdint>
#include <string_view>

#include "app/appcontext_win.h"
#include "viewer/selection.h"

struct ViewWindow;

// The view's left-button messages and its autoscroll timer (id 1): they change the view's
// selection (ViewWindow::sel); Select All and the view's verbs change it too.
constexpr UINT_PTR AutoScrollTimerId = 1;
void SelectionButtonDown(ViewWindow& v, int x, int y);
void SelectionMouseMove(ViewWindow& v, int x, int y);
void SelectionButtonUp(ViewWindow& v);
// The capture went elsewhere (Alt+Tab, a dialog): the drag ends as a release would.
void SelectionCaptureLost(ViewWindow& v);
void SelectionAutoScroll(ViewWindow& v);

// Moves the selection's end to line newEnd and repaints what changed.
void UpdateSelection(ViewWindow& v, int64_t newEnd);
// Edit > Select All.
void SelectAll(ViewWindow& v);

// Edit > Copy: the view's selection as text; owner opens the clipboard and owns the messages.
void CopySelection(HWND owner, ViewWindow& v);
// Puts text on the clipboard as Unicode and as ansi, the same text in the ANSI code page
// (made from units when not given); owner opens the clipboard and is told when there is
// no memory for it. False when the text is not on the clipboard.
bool PutClipboardText(HWND owner, std::wstring_view units, std::string_view ansi);
bool PutClipboardText(HWND owner, std::wstring_view units);
// The name reaches the file the document reads, by whatever spelling (a short name, a
// link): the volume and file index tell. Save As never writes there.
bool IsViewedFile(const DocumentSession& d, const char* path);
// File > Save As: the view's selection; false when the file could not be created or
// written in full. After a failure the thread's last error is the system's reason (0: none).
bool SaveSelection(ViewWindow& v, const char* path);

#endif
