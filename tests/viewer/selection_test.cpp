#include "viewer/selection.h"

#include <gtest/gtest.h>

namespace {

// 10-pixel rows, 8-pixel characters, a 400x100 view: 10 whole rows.
ViewState View100(int64_t topLine = 0) {
    ViewState vs;
    vs.clientWidth = 400;
    vs.clientHeight = 100;
    vs.charWidth = 8;
    vs.maxCharWidth = 12;
    vs.lineHeight = 10;
    vs.topLine = topLine;
    vs.maxTopLine = 90;
    vs.maxLeftColumn = 30;
    return vs;
}

TEST(SelectionTest, RealSelectionNeedsACharacterInTextModeAndAnyRowInHex) {
    Selection s;
    EXPECT_FALSE(IsRealSelection(s, false));
    EXPECT_FALSE(IsRealSelection(s, true));
    s.anchorLine = s.startLine = s.endLine = 5;
    s.anchorColumn = s.endColumn = 3;
    EXPECT_FALSE(IsRealSelection(s, false)) << "pressed and released on line 5 column 3";
    EXPECT_TRUE(IsRealSelection(s, true)) << "a hex row is selected whole";
    s.endColumn = 7;
    EXPECT_TRUE(IsRealSelection(s, false));
    s.endColumn = 3;
    s.endLine = 6;
    EXPECT_TRUE(IsRealSelection(s, false));
}

TEST(SelectionTest, LineUnderTheMouseIsLimitedToTheDocument) {
    const ViewState vs = View100(20);
    EXPECT_EQ(LineAtY(vs, 0, 100), 21);
    EXPECT_EQ(LineAtY(vs, 35, 100), 24);
    EXPECT_EQ(LineAtY(vs, 35, 22), 22) << "below the last line of a short file";
    EXPECT_EQ(LineAtY(vs, 65535, 100), 100) << "a y from a 16-bit word taken as unsigned";
}

// The line the marks act on: the selection's first line, else the line pointed at while it
// is in sight (a heading row's too), else the first line below the headings.
TEST(SelectionTest, CurrentLineIsTheSelectionThenTheLinePointedAtThenTheTopLine) {
    ViewState locked = View100(40);
    locked.lockedFirstLine = 2;
    locked.lockedRows = 3;   // rows 0-2: lines 3-5; rows 3-9: lines 44-50
    Selection none, down, up;
    down.anchorLine = down.startLine = 30;
    down.endLine = 33;
    up.anchorLine = up.startLine = 33;
    up.endLine = 31;
    const struct {
        const char* name;
        ViewState vs;
        const Selection& sel;
        int64_t pointed, last, current;
    } cases[] = {
        {"nothing: the top line", View100(20), none, 0, 100, 21},
        {"pointed, in sight", View100(20), none, 30, 100, 30},
        {"pointed, in the last whole row", View100(20), none, 30, 100, 30},
        {"pointed, scrolled away below", View100(20), none, 31, 100, 21},
        {"pointed, scrolled away above", View100(20), none, 20, 100, 21},
        {"pointed past a shortened file", View100(20), none, 30, 25, 21},
        {"a selection dragged down", View100(20), down, 22, 100, 30},
        {"a selection dragged up", View100(20), up, 22, 100, 31},
        {"a selection is current out of sight", View100(0), down, 2, 100, 30},
        {"locked: below the headings", locked, none, 0, 100, 44},
        {"locked: a heading row", locked, none, 4, 100, 4},
        {"locked: hidden under the headings", locked, none, 42, 100, 44},
        {"locked: the last row", locked, none, 50, 100, 50},
        {"no document", View100(0), none, 3, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CurrentLineOf(c.vs, c.sel, c.pointed, c.last), c.current) << c.name;
}

TEST(SelectionTest, DragTargetsInsideAndOutsideTheView) {
    struct Case {
        int64_t top;
        int32_t left;
        int32_t x, y;
        bool inside;
        int64_t line;
        int32_t columnStep;
        int64_t lineStep;
    } cases[] = {
        {20, 0, 50, 35, true, 24, 0, 0},
        {20, 0, 50, 100, true, 31, 0, 0},     // y == clientHeight still counts as inside
        {20, 0, 50, 140, false, 31, 0, 1},    // below: the line after the last whole row
        {20, 0, 50, -5, false, 21, 0, -1},    // above: the top row
        {0, 0, 50, -5, false, 1, 0, 0},       // above at the top of the file: nothing scrolls
        {90, 0, 50, 200, false, 100, 0, 0},   // below at the end: limited to the last line
        {20, 5, -3, 35, false, 24, -1, 0},    // left of the view scrolled right
        {20, 0, -3, 35, false, 24, 0, 0},     // left at column 0
        {20, 29, 450, 35, false, 24, 1, 0},   // right
        {20, 30, 450, 35, false, 24, 0, 0},   // right at the widest column
        {20, 5, 450, 150, false, 31, 1, 1},   // below and right at once
    };
    for (const Case& c : cases) {
        ViewState vs = View100(c.top);
        vs.leftColumn = c.left;
        const DragTarget t = DragTargetAt(vs, c.x, c.y, 100);
        EXPECT_EQ(t.inside, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(t.line, c.line) << c.x << "," << c.y;
        EXPECT_EQ(t.columnStep, c.columnStep) << c.x << "," << c.y;
        EXPECT_EQ(t.lineStep, c.lineStep) << c.x << "," << c.y;
    }
}

// Starts a drag on line `anchor` as the first mouse move does.
Selection Dragging(int64_t anchor, int32_t column) {
    Selection s;
    s.anchorLine = s.startLine = s.endLine = anchor;
    s.anchorColumn = s.endColumn = column;
    s.dragging = true;
    return s;
}

TEST(SelectionTest, UpdateRepaintsOnlyTheRowsThatChanged) {
    const ViewState vs = View100(0);
    Selection s = Dragging(3, 2);
    s.endColumn = 5;
    SelectionRepaint r = UpdateSelectionArea(s, vs, false, 6);
    EXPECT_EQ(s.endLine, 6);
    EXPECT_TRUE(r.any);
    EXPECT_EQ(r.top, 20) << "from line 3";
    EXPECT_EQ(r.bottom, 60) << "to line 6";
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 400);

    // Further down: only lines 6 to 8.
    r = UpdateSelectionArea(s, vs, false, 8);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.bottom, 80);

    // Crossing the anchor upwards: from the new top to the old bottom.
    r = UpdateSelectionArea(s, vs, false, 1);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 80);
    EXPECT_EQ(s.endLine, 1);
}

TEST(SelectionTest, MovesWithinOneLineRepaintOnlyTheStripTheMousePassed) {
    const ViewState vs = View100(0);
    Selection s = Dragging(4, 2);
    s.lastMouseX = 40;
    s.endColumn = 4;
    SelectionRepaint r = UpdateSelectionArea(s, vs, false, 4);
    EXPECT_EQ(r.left, 0) << "the first repaint of a line spans the full width";
    s.lastMouseX = 90;
    s.endColumn = 10;
    r = UpdateSelectionArea(s, vs, false, 4);
    EXPECT_TRUE(r.any);
    EXPECT_EQ(r.left, 40 - 12);
    EXPECT_EQ(r.right, 90 + 12);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.bottom, 40);
    // The same column again: nothing to repaint, nothing changes.
    s.lastMouseX = 92;
    r = UpdateSelectionArea(s, vs, false, 4);
    EXPECT_FALSE(r.any);
    EXPECT_EQ(s.prevMouseX, 90);
    // Hex rows are repainted whole, whatever the column.
    r = UpdateSelectionArea(s, vs, true, 4);
    EXPECT_TRUE(r.any);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 400);
}

TEST(SelectionTest, UpdateIsClippedToTheVisibleRowsAndIncludesAPartlyVisibleBottomRow) {
    ViewState vs = View100(50);
    vs.clientHeight = 95;   // 9 whole rows and a part of the tenth
    Selection s = Dragging(10, 0);
    SelectionRepaint r = UpdateSelectionArea(s, vs, false, 70);
    EXPECT_EQ(r.top, -10) << "from topLine, the line just above the window";
    EXPECT_EQ(r.bottom, 100) << "through the partly visible row";
}

TEST(SelectionTest, ClearRepaintsTheVisiblePartOnly) {
    const ViewState vs = View100(20);
    EXPECT_FALSE(ClearSelectionArea(vs, 0, 0).any);
    EXPECT_FALSE(ClearSelectionArea(vs, 5, 15).any) << "above the window";
    EXPECT_FALSE(ClearSelectionArea(vs, 40, 50).any) << "below the window";
    const SelectionRepaint r = ClearSelectionArea(vs, 25, 5);
    EXPECT_TRUE(r.any);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 50);
    const SelectionRepaint all = ClearSelectionArea(vs, 1, 1000);
    EXPECT_EQ(all.top, 0);
    EXPECT_EQ(all.bottom, 110);
}

}   // namespace
