// The view's geometry and scroll position, and the pure arithmetic of sizing, scrolling
// and mouse positions. The view's window procedure applies the results with GDI calls.
#ifndef LECTORIX_VIEWER_VIEWSTATE_H
#define LECTORIX_VIEWER_VIEWSTATE_H

#include <cstdint>
#include <functional>

// Headings locked: the first line and column shown, and how many rows and columns stay
// on screen from there. All zero: nothing locked.
struct HeadingLock {
    int64_t firstColumn = 0;
    int64_t firstLine = 0;
    int32_t columns = 0;
    int32_t rows = 0;
};

struct ViewState {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t charWidth = 0;      // average character width of the view font
    int32_t maxCharWidth = 0;   // widest character of the view font
    int32_t lineHeight = 0;     // font height plus external leading
    static constexpr int32_t leftMargin = 8;

    int64_t topLine = 0;   // lines (or hex rows) scrolled off the top
    int64_t maxTopLine = 0;
    // Long lines wrapped (text mode): a line takes rows of the window's width, the view
    // scrolls by rows and never sideways. topRow: the rows of line topLine + 1 above the
    // window; maxTopRow: with maxTopLine, the last top position.
    bool wrap = false;
    int64_t topRow = 0;
    int64_t maxTopRow = 0;
    int64_t scrollScale = 1;   // lines per vertical scroll-bar unit
    int32_t leftColumn = 0;    // columns scrolled off the left
    int32_t maxLeftColumn = 0;
    // The widest line a shown match lay in, in columns: wide characters can take a Unicode
    // line past the characters the document's longest line counts. 0: none measured.
    int64_t widestShown = 0;

    int64_t lockedFirstLine = 0;     // also the smallest topLine
    int32_t lockedFirstColumn = 0;   // also the smallest leftColumn
    int32_t lockedRows = 0;
    int32_t lockedColumns = 0;
    int32_t lockedPixelHeight = 0;

    bool beepLatch = false;
    int64_t bookmarkLine = 0;
    int64_t returnLine = 0;
    int64_t toggleLine = 0;
    bool rightDoubleClicked = false;

    int64_t highlightLine = 0;     // 0 = no match shown
    int32_t highlightColumn = 0;   // text: first column; hex: first byte in its row (0-15)
    int32_t highlightLength = 0;
};

// Scroll codes as the scroll bars send them (same numbers as the system's SB_* codes),
// plus the absolute scroll of UM_SCROLLTO.
enum ScrollCode : int {
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
    ScrollEndScroll = 8,
    ScrollAbsolute = 99,
};

// The navigation keys the main window forwards to the view (virtual-key numbers in,
// scroll message out). Left and Right move 8 columns, not one.
struct KeyScroll {
    bool handled = false;
    bool vertical = false;   // WM_VSCROLL, else WM_HSCROLL
    int code = 0;
};
KeyScroll ScrollForKey(unsigned virtualKey);

// What the view shows, as far as its geometry cares.
struct ViewContent {
    bool hexMode = false;
    int64_t lineCount = 0;     // text mode
    int64_t fileSize = 0;      // hex mode: (fileSize + HexRowBytes - 1) / HexRowBytes rows
    int64_t longestLine = 0;   // text mode, in characters
    // Lines wrapped: the last top position (line from 1, row within it), which the caller
    // finds from the rows of the last lines (wrap.h, LastTopRow).
    bool wrap = false;
    int64_t lastTopLine = 1;
    int64_t lastTopRow = 0;
};

// Above this many lines a dragged thumb shows the position indicator instead of moving
// the text live.
constexpr int64_t kLiveThumbLimit = 5000;

// Ranges and positions for the two scroll bars; a range of 0..0 removes the bar.
struct ScrollBarSetup {
    int32_t vMin = 0, vMax = 0, vPos = 0;
    int32_t hMin = 0, hMax = 0, hPos = 0;
};

int64_t VisibleRows(const ViewState& vs);
// Width in characters of a file's widest hex row: 76, one more for every hex digit its
// last offset needs beyond eight.
int64_t HexRowWidth(int64_t fileSize);
int64_t ContentRows(const ViewContent& doc);

// The size message: stores the client size and recomputes maxTopLine, scrollScale,
// maxLeftColumn and the clamped position. showScrollBars is the ScrollBars option.
ScrollBarSetup ResizeView(ViewState& vs, const ViewContent& doc, int32_t width, int32_t height, bool showScrollBars);

enum class ScrollOutcome {
    Ignored,         // nothing to do (unknown code, end-of-scroll, horizontal thumb drag)
    Stayed,          // refused silently: the beep latch was already set, or a thumb at its place
    Beep,            // refused: sound MessageBeep(0) once
    Moved,           // position changed by delta
    ShowIndicator,   // thumb dragged over a long document: show the position indicator only
};

struct ScrollStep {
    ScrollOutcome outcome = ScrollOutcome::Ignored;
    int64_t delta = 0;           // lines (vertical) or columns (horizontal) moved
    bool scrollPixels = false;   // Moved: true = ScrollWindow the area, false = invalidate it
    int64_t pixels = 0;          // distance for ScrollWindow (negative: content moves up/left)
    int32_t areaLeft = 0;        // the moving area: (areaLeft, areaTop) .. client corner
    int32_t areaTop = 0;
    bool destroyIndicator = false;   // thumb codes end the position indicator first
    int32_t barPos = 0;              // Moved: the scroll bar's new position
};

// WM_VSCROLL or UM_SCROLLTO. arg is the thumb position for the thumb codes and the new
// topLine for ScrollAbsolute.
ScrollStep VerticalScroll(ViewState& vs, int code, int64_t arg);
// WM_HSCROLL. arg is the thumb position (or the column) for ScrollThumbPosition.
ScrollStep HorizontalScroll(ViewState& vs, int code, int64_t arg);

// Line (text mode) or hex row (counted from 1) shown in window row r (counted from 0).
int64_t LineOfRow(const ViewState& vs, int64_t row);
// Whether window row r is a locked heading row.
bool IsLockedRow(const ViewState& vs, int64_t row);
// Any lock in force: locked rows or columns, or a lock origin away from the start.
bool ViewLocked(const ViewState& vs);

// Left double click at pixel y: brings the clicked row below the headings and makes it the
// bookmark. Outcome Moved (delta rows, area below the headings), Beep or Ignored.
ScrollStep DoubleClickRow(ViewState& vs, int32_t y);

// Right double click: sets rightDoubleClicked and, with a document open, returns the line
// to jump to with UM_SCROLLTO, alternating between the bookmark and the place it was
// reached from; -1 without a document.
int64_t RightDoubleClick(ViewState& vs, bool documentOpen);

enum class RightClickAction { None, SelectFile, Beep };
// Timer 2 after a right button press.
RightClickAction RightClickTimer(bool rightDoubleClicked, int64_t entryCount);

// Pixel extent of the first m characters of the line being measured.
using PrefixExtent = std::function<int64_t(int64_t m)>;

// The column whose left boundary is nearest to pixel x of the view, for a line of
// `length` characters measured by `extent`.
int32_t ColumnFromX(const ViewState& vs, int64_t length, int32_t x, const PrefixExtent& extent);
// The same for a fixed-pitch font, where every character is charWidth wide.
int32_t ColumnFromXFixed(const ViewState& vs, int64_t length, int32_t x);

#endif
