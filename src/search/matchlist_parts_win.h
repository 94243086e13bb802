// The match list's state, shared by its pane (matchlist_win.cpp: the heading, the fill,
// the splitter) and its rows (matchrows_win.cpp: painting, keys, scrolling, Copy).
#ifndef LECTORIX_SEARCH_MATCHLIST_PARTS_WIN_H
#define LECTORIX_SEARCH_MATCHLIST_PARTS_WIN_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "search/linefilter.h"
#include "search/matchlist.h"
#include "search/searchengine.h"
#include "viewer/paintplan.h"
#include "viewer/textout_win.h"
#include "viewer/view_win.h"

namespace matchlist {

// What a list holds for one tab: its rows of patterns, the line numbers found so far and
// where it is scrolled. The tab in front's is ListState::list; the others' wait in their
// tabs (KeptMatchList) and hold no text, only line numbers. On the heap, so that its
// filler's reference to its lines survives a move between tabs.
struct ListContent {
    // What the list was asked for: kept apart from Find, which the user may change
    // meanwhile. Find All makes it one include row; the Filters dialog any number.
    std::vector<FilterRow> query;
    bool excluding = false;
    bool marked = false;                  // the document's marked lines listed, not a find's matches
    std::unique_ptr<LineFilter> filter;   // the rows compiled for the document listed
    LineNumbers lines;
    std::optional<ListFiller> filler;
    bool stopped = false;        // Esc ended the fill before the end
    int64_t searchedCount = 0;   // the document's line count when the fill last reached its end
    int64_t skipped = 0;
    ListCursor cursor;
    int32_t leftPixels = 0;
    // The last search was Find in the rows: F3 and Shift+F3 in them go on there. A row
    // shown in the view, or a match the view's own search found, hands them back to the
    // view, where they went on from before.
    bool findInRows = false;
};

struct ListState {
    HWND pane = nullptr, rows = nullptr, exclude = nullptr, close = nullptr, filters = nullptr, resume = nullptr;
    HFONT uiFont = nullptr;
    int uiFontDpi = 0;   // the display scale uiFont was made for
    BackBuffer back;     // what a paint of the rows draws before one copy to the window
    bool shown = false;
    int height = 0;   // the pane's height the user chose (0: a third of the window)
    // The active tab's list (never null).
    std::unique_ptr<ListContent> list = std::make_unique<ListContent>();
    bool filling = false;
    // Lines a slice of the fill searches, measured as it goes: what suits one pattern and
    // file may take far longer than a slice should with the next, so a new list starts small.
    static constexpr int64_t kFirstSliceLines = 20000;
    int64_t sliceLines = kFirstSliceLines;
    double started = 0;     // when the fill began (TraceClock), until its first line
    double fillBegan = 0;   // when the fill from the first line began, until it ends
    // Splitter drag.
    bool dragging = false;
    int dragStartY = 0, dragStartHeight = 0;
};

extern ListState L;

constexpr UINT_PTR kFillTimer = 1;   // the pane's timer that runs the fill

// matchlist_fill_win.cpp: the fill.
void StartFill();
// Stops the fill; byUser: Esc did, and the heading says the list stopped.
void StopFill(bool byUser);
// One run of slices from the fill's timer.
void OnFillTimer();
void FillWithMarks();
// The list from the first line again, for the current document.
void Refill();

// The heading's count and buttons as the list stands.
void ShowCount();
// Shows or hides the pane, and lays the frame out again.
void ShowPane(HWND main, bool show);
// The matches the view marks besides its highlight while the list is open.
void MarkInView(MarkSource* marks);
// The document's side of every row's search: its encoding and how the view reads it.
SearchRequest DocumentRequest();

// The frame's view: the list lists its document and shows its lines there.
ViewWindow& MainView();
DocumentSession& ListedDoc();
int Scaled(int px);
// Whole rows the rows window shows (at least one).
int64_t VisibleRows();
// A text document with lines: something to list.
bool Usable();
// The scroll bars, the rows and the heading after the rows changed.
void UpdateBars();
void RowsChanged();
// The query's matches on a line, as the view marks them besides its highlight.
MarkSource& ListMarks();
// Chooses row (clamped to the rows; extend: Shift's range) and brings it into view.
void MoveTo(int64_t row, bool extend);
// Moves the view to the line of row idx, marked as Find marks a match.
void ShowRow(int64_t idx);

}   // namespace matchlist

#endif
