/*
 * Does the arithmetic of a mouse selection. It finds which line lies under a pixel, whether a line
 * is visible, and which line counts as current. It also works out how far a drag outside the view
 * scrolls it, and which rectangle to repaint when the selection's end moves or is cleared. It
 * reads a ViewState and changes only the Selection given to UpdateSelectionArea; nothing here
 * calls a window.
 */
#include "viewer/selection.h"

#include <algorithm>

SelectionMarks MarksOf(const Selection& s) {
    return SelectionMarks{s.startLine, s.endLine, s.anchorLine, s.anchorColumn, s.endColumn};
}

bool IsRealSelection(const Selection& s, bool hexMode) {
    // endLine stays 0 until the mouse moves after the press. In text mode a click with no movement
    // has start == end and equal columns, so it is not a selection.
    if (s.endLine == 0) return false;
    if (hexMode) return true;
    return s.startLine != s.endLine || s.anchorColumn != s.endColumn;
}

int64_t LineAtY(const ViewState& vs, int64_t y, int64_t lastLine) {
    // A line height of at least 1 avoids dividing by zero; y below 0 counts as 0. Example: topLine
    // 40, height 16, y 35 gives 40 + 2 + 1 = 43, then a clamp to 1..lastLine (1 even when lastLine
    // is 0).
    const int64_t lh = std::max<int32_t>(vs.lineHeight, 1);
    const int64_t line = vs.topLine + std::max<int64_t>(y, 0) / lh + 1;
    return std::max<int64_t>(std::min(line, lastLine), 1);
}

bool LineInSight(const ViewState& vs, int64_t line) {
    const int64_t rows = VisibleRows(vs);
    const int64_t headings = std::min<int64_t>(vs.lockedRows, rows);
    if (line > vs.lockedFirstLine && line <= vs.lockedFirstLine + headings) return true;
    return line > vs.topLine + headings && line <= vs.topLine + rows;
}

int64_t CurrentLineOf(const ViewState& vs, const Selection& s, int64_t pointed, int64_t lastLine) {
    if (lastLine <= 0) return 0;
    if (s.startLine != 0 && s.endLine != 0) return std::clamp<int64_t>(std::min(s.startLine, s.endLine), 1, lastLine);
    if (pointed >= 1 && pointed <= lastLine && LineInSight(vs, pointed)) return pointed;
    // The first row below the headings; with no locked rows, the top row.
    return std::clamp<int64_t>(LineOfRow(vs, vs.lockedRows), 1, lastLine);
}

DragTarget DragTargetAt(const ViewState& vs, int32_t x, int32_t y, int64_t lastLine) {
    DragTarget t;
    const int64_t lh = std::max<int32_t>(vs.lineHeight, 1);
    t.outsideX = x < 0 || x >= vs.clientWidth;
    // y equal to clientHeight still counts as inside.
    if (y >= 0 && y <= vs.clientHeight && !t.outsideX) {
        t.inside = true;
        t.line = LineAtY(vs, y, lastLine);
        return t;
    }
    int64_t v = 0;
    if (y >= 0 && y < vs.clientHeight) {
        t.line = LineAtY(vs, y, lastLine);
    } else {
        v = y < 0 ? -1 : 1;
        // Above the view, this is the top visible line. Below it, it is the line after the partly
        // visible last row: clientHeight 100, height 16, topLine 10 give 10 + 7 + 1 = 18.
        const int64_t line = v < 0 ? vs.topLine + 1 : vs.topLine + (vs.clientHeight + lh - 1) / lh + 1;
        t.line = std::max<int64_t>(std::min(line, lastLine), 1);
    }
    if (t.outsideX) {
        int64_t s = x < 0 ? -1 : 1;
        // Limits the step so leftColumn stays between lockedFirstColumn and maxLeftColumn; at
        // either end the step becomes 0.
        s = std::min<int64_t>(s, int64_t{vs.maxLeftColumn} - vs.leftColumn);
        s = std::max<int64_t>(s, int64_t{vs.lockedFirstColumn} - vs.leftColumn);
        t.columnStep = static_cast<int32_t>(s);
    }
    // The same limits apply to topLine, between lockedFirstLine and maxTopLine.
    v = std::min(v, vs.maxTopLine - vs.topLine);
    v = std::max(v, vs.lockedFirstLine - vs.topLine);
    t.lineStep = v;
    return t;
}

SelectionRepaint UpdateSelectionArea(Selection& s, const ViewState& vs, bool hexMode, int64_t newEnd) {
    const int64_t oldLo = std::min(s.startLine, s.endLine), oldHi = std::max(s.startLine, s.endLine);
    const int64_t newLo = std::min(s.startLine, newEnd), newHi = std::max(s.startLine, newEnd);
    int64_t first = 0, last = 0;
    // The same range of lines means only the end column moved: just the end line is repainted, and
    // nothing in text mode when the column is unchanged. A range that kept its low or high end
    // repaints the lines between old and new other end. An end that crossed the anchor repaints
    // both ranges whole.
    if (oldLo == newLo && oldHi == newHi) {
        if (!hexMode && s.endColumn == s.prevEndColumn) return {};
        first = last = newEnd;
    } else if (oldLo == newLo) {
        first = std::min(oldHi, newHi);
        last = std::max(oldHi, newHi);
    } else if (oldHi == newHi) {
        first = std::min(oldLo, newLo);
        last = std::max(oldLo, newLo);
    } else {
        first = std::min(oldLo, newLo);
        last = std::max(oldHi, newHi);
    }
    s.prevEndColumn = s.endColumn;

    const int64_t bottomRow = vs.topLine + VisibleRows(vs);
    first = std::max(first, vs.topLine);
    last = std::min(last, bottomRow);
    if (last == bottomRow) ++last;   // the partly visible row at the bottom

    SelectionRepaint r;
    r.left = 0;
    r.right = vs.clientWidth;
    // A second move on the line painted last time repaints only the strip between the old and new
    // mouse x, widened by maxCharWidth on each side to cover the characters cut at either x.
    if (!hexMode && first == last && first == s.prevBottomLine) {
        r.left = int64_t{std::min(s.lastMouseX, s.prevMouseX)} - vs.maxCharWidth;
        r.right = int64_t{std::max(s.lastMouseX, s.prevMouseX)} + vs.maxCharWidth;
    }
    s.prevBottomLine = last;
    s.prevMouseX = s.lastMouseX;
    r.top = int64_t{vs.lineHeight} * (first - vs.topLine - 1);
    r.bottom = int64_t{vs.lineHeight} * (last - vs.topLine);
    // Set last, because the ranges above need the old end.
    s.endLine = newEnd;
    r.any = r.bottom > r.top && r.right > r.left;
    return r;
}

SelectionRepaint ClearSelectionArea(const ViewState& vs, int64_t a, int64_t b) {
    const int64_t lo = std::min(a, b), hi = std::max(a, b);
    const int64_t first = vs.topLine + 1;
    // The row after the last whole row counts too.
    const int64_t last = vs.topLine + VisibleRows(vs) + 1;
    SelectionRepaint r;
    // A selection wholly above or below the view repaints nothing.
    if (lo > last || hi < first) return r;
    r.right = vs.clientWidth;
    r.top = int64_t{vs.lineHeight} * (std::max(lo, first) - vs.topLine - 1);
    r.bottom = int64_t{vs.lineHeight} * (std::min(hi, last) - vs.topLine);
    r.any = r.bottom > r.top;
    return r;
}
