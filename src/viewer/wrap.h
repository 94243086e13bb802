// Wrapping long lines: a line shown as one or more rows of the window's width, and the
// view scrolling by rows. Only the lines the view reaches are ever broken into rows.
#ifndef LECTORIX_VIEWER_WRAP_H
#define LECTORIX_VIEWER_WRAP_H

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/viewstate.h"

// A line's rows: where each row begins, then the line's length. Row r holds the characters
// [breaks[r], breaks[r + 1]); a line has breaks.size() - 1 rows, an empty line one.
using RowBreaks = std::vector<int64_t>;

// How many characters from start fit one row; at least one while any are left.
using RowFit = std::function<int64_t(int64_t start)>;

// Breaks text into rows of what fits: a row that is not the line's last ends after the last
// blank in it where there is one, otherwise at the width (as fold -s breaks).
void BreakRows(std::u32string_view text, const RowFit& fit, RowBreaks& breaks);
// A fixed-pitch font: columns characters a row.
void BreakFixed(std::u32string_view text, int64_t columns, RowBreaks& breaks);
// Characters from start that fit width pixels, for characters laid out at edge(i) pixels
// from character 0 (edge(n) is where the last one ends); at least one.
int64_t FitByEdges(const std::function<int64_t(int64_t i)>& edge, int64_t n, int64_t start, int64_t width);

// The characters a row of the view holds in a fixed-pitch font, and its pixels.
int64_t WrapColumns(const ViewState& vs);
int64_t WrapPixels(const ViewState& vs);

// The row r of line (from 1) that holds column: a column at a break belongs to the row it
// begins; past the end, the last row.
int64_t RowOfColumn(const RowBreaks& breaks, int64_t column);

// The rows of line n (from 1), valid until the next call.
using LineBreaks = std::function<const RowBreaks&(int64_t line)>;

// A place in the wrapped text: line from 1, row within it from 0.
struct RowPos {
    int64_t line = 1;
    int64_t row = 0;
    auto operator<=>(const RowPos&) const = default;
};

// Moves p by delta rows (negative: up) within lines 1..lineCount; the rows moved, fewer
// at either end of the document.
int64_t StepRows(RowPos& p, int64_t delta, int64_t lineCount, const LineBreaks& breaks);

// The last top position: the last row of the document at the bottom of the window (or the
// first line at the top, where the document takes less than a window).
RowPos LastTopRow(const ViewState& vs, int64_t lineCount, const LineBreaks& breaks);

// The view's top position: window row 0 shows row topRow of line topLine + 1 (heading rows
// cover the rows above the first one below them, as in a view without wrapping).
inline RowPos TopOf(const ViewState& vs) { return {vs.topLine + 1, vs.topRow}; }

// WM_VSCROLL or UM_SCROLLTO with wrapping: the arrows step one row, the pages a window of
// rows below the headings; the thumb and UM_SCROLLTO take a line to the top, its first row.
// The last top position comes from ResizeView (maxTopLine, maxTopRow).
ScrollStep WrapVerticalScroll(ViewState& vs, int code, int64_t arg, int64_t lineCount, const LineBreaks& breaks);

// Where the top goes so that the row holding column of line stands rowsAbove rows below
// the headings, held within the first and last top positions.
RowPos TopForRow(const ViewState& vs, int64_t line, int64_t column, int64_t rowsAbove, int64_t lineCount,
                 const LineBreaks& breaks);

// One window row of a wrapped view.
struct ScreenRow {
    int64_t line = 0;       // from 1; 0: below the document
    int64_t start = 0;      // the line's first character in the row
    int64_t end = 0;        // one past the last
    int64_t row = 0;        // the row within the line
    bool heading = false;   // a locked heading row: the line unwrapped
};

// Window rows 0..count-1: the heading rows (their lines whole), then the rows from the top
// position down.
void LayScreenRows(const ViewState& vs, int64_t lineCount, int64_t count, const LineBreaks& breaks,
                   std::vector<ScreenRow>& rows);

// Whether the row holding column of line is a whole window row below the headings.
bool RowInSight(const ViewState& vs, int64_t line, int64_t column, int64_t lineCount, const LineBreaks& breaks);

// The rows of the lines broken last, kept while the view's width, font and document stay
// (key says which): a screen's lines and the pages either side of it.
struct WrapCache {
    uint64_t key = 0;
    std::vector<std::pair<int64_t, RowBreaks>> lines;   // oldest first
    static constexpr size_t Capacity = 512;
    // The rows of line, made by make when not kept.
    const RowBreaks& Get(int64_t line, const std::function<void(int64_t line, RowBreaks& out)>& make);
    void Forget(uint64_t newKey) {
        key = newKey;
        lines.clear();
    }
};

#endif
