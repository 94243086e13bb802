/*
 * Tests the view-geometry and scrolling functions declared in viewer/viewstate.h. Each test builds
 * a ViewState with an 8x16 font through Font8x16 or Scrollable, and calls ResizeView first so that
 * maxTopLine, maxLeftColumn and scrollScale are set. Only then does it drive VerticalScroll,
 * HorizontalScroll, the row mapping, the mouse helpers or the key mapping. These helpers change
 * topLine, leftColumn, the marks and beepLatch inside the ViewState they are given, so tests that
 * chain calls depend on the state left by the previous call.
 */
#include "viewer/viewstate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 8x16 font: 8 pixels a character, 16 a line.
ViewState Font8x16() {
    // Only the three font metrics are set; every other field keeps its default, which
    // UnmeasuredFontDoesNotDivideByZero treats as zero.
    ViewState vs;
    vs.charWidth = 8;
    vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    return vs;
}

// A text document is described only by its line count and the length of its longest line in
// characters; at 8 pixels a character, 10 characters make the 80 pixels used in MaxLeftColumn.
ViewContent TextDoc(int64_t lines, int64_t longest = 10) {
    ViewContent d;
    d.lineCount = lines;
    d.longestLine = longest;
    return d;
}

// A hex document is sized in bytes; the tests count one row per 16 bytes, rounding up, so 324
// bytes make 21 rows.
ViewContent HexDoc(int64_t size) {
    ViewContent d;
    d.hexMode = true;
    d.fileSize = size;
    return d;
}

TEST(ViewGeometry, MaxTopLineAndScrollScale) {
    // Rows are height / 16, and maxTopLine is lines minus rows, floored at 0. All five cases fit
    // scale = maxTopLine / 32000 + 1 and barMax = maxTopLine / scale: 99960 / 32000 is 3, so the
    // scale is 4 and the bar 24990. A maxTopLine of exactly 32000 already needs scale 2.
    struct Case {
        int64_t lines;
        int32_t height;
        int64_t maxTopLine, scale;
        int32_t barMax;
    } cases[] = {
        {10, 640, 0, 1, 0},               // shorter than the window: no thumb
        {100000, 640, 99960, 4, 24990},   // 40 rows
        {32000, 16, 31999, 1, 31999},
        {32001, 16, 32000, 2, 16000},                         // just past one unit per line
        {5'000'000'000, 640, 4'999'999'960, 156250, 31999},   // far beyond 32 bits
    };
    for (const Case& c : cases) {
        ViewState vs = Font8x16();
        const ScrollBarSetup bars = ResizeView(vs, TextDoc(c.lines), 640, c.height, true);
        EXPECT_EQ(vs.maxTopLine, c.maxTopLine) << c.lines;
        EXPECT_EQ(vs.scrollScale, c.scale) << c.lines;
        EXPECT_EQ(bars.vMax, c.barMax) << c.lines;
        // This holds even for 5e9 lines, where 4999999960 / 156250 truncates to 31999.
        EXPECT_LE(bars.vMax, 32000);
    }
}

TEST(ViewGeometry, HexRowsAndTopLineClamp) {
    ViewState vs = Font8x16();
    vs.topLine = 500;
    // A height of 160 leaves maxTopLine at 21 - 10 = 11, and the earlier topLine of 500 is pulled
    // down to it.
    ResizeView(vs, HexDoc(20 * 16 + 4), 640, 160, true);   // 21 rows, 10 visible
    EXPECT_EQ(vs.maxTopLine, 11);
    EXPECT_EQ(vs.topLine, 11);
    // An empty file has no rows, so both values fall to 0 rather than going negative.
    ResizeView(vs, HexDoc(0), 640, 160, true);
    EXPECT_EQ(vs.maxTopLine, 0);
    EXPECT_EQ(vs.topLine, 0);
}

TEST(ViewGeometry, MaxLeftColumn) {
    // Hex rows are 76 characters, 608 pixels, at this file size; text rows are longestLine * 8
    // pixels. The result is (row pixels - width) / 8, plus 2 in text mode only, truncated toward
    // zero and floored at 0. With scroll bars on, hMax equals it.
    struct Case {
        bool hex;
        int64_t longest;
        int32_t width;
        int32_t expected;
    } cases[] = {
        {true, 0, 500, 13},                            // (608 - 500) / 8
        {true, 0, 700, 0},                             // wider than a hex row
        {false, 10, 640, 0},                           // (80 - 640) / 8 + 2 is negative
        {false, 10, 72, 3},                            // (80 - 72) / 8 + 2
        {false, 10, 80, 2},      {false, 10, 88, 1},   // (80 - 88) / 8 truncates to -1, + 2
        {false, 1024, 400, 976},
    };
    for (const Case& c : cases) {
        ViewState vs = Font8x16();
        ViewContent d = c.hex ? HexDoc(1000) : TextDoc(100, c.longest);
        const ScrollBarSetup bars = ResizeView(vs, d, c.width, 400, true);
        EXPECT_EQ(vs.maxLeftColumn, c.expected) << c.hex << " " << c.longest << " " << c.width;
        EXPECT_EQ(bars.hMax, c.expected);
    }
}

TEST(ViewGeometry, LockedColumnIsTheSmallestLeftColumnInTextMode) {
    ViewState vs = Font8x16();
    vs.lockedFirstColumn = 5;
    vs.lockedFirstLine = 7;
    vs.leftColumn = 0;
    // In text mode lockedFirstColumn 5 becomes the horizontal bar's minimum and lifts leftColumn
    // from 0 up to it; lockedFirstLine 7 likewise sets the vertical minimum.
    const ScrollBarSetup bars = ResizeView(vs, TextDoc(1000, 200), 400, 400, true);
    EXPECT_EQ(vs.leftColumn, 5);
    EXPECT_EQ(bars.hMin, 5);
    EXPECT_EQ(bars.vMin, 7);
}

TEST(ViewGeometry, NoScrollBarsGivesEmptyRangesButScrollingWorks) {
    ViewState vs = Font8x16();
    // With false as the last argument the bar ranges are all 0, yet maxTopLine is still computed,
    // since a page down still moves 400 / 16 = 25 rows.
    const ScrollBarSetup bars = ResizeView(vs, TextDoc(1000, 200), 400, 400, false);
    EXPECT_EQ(bars.vMin, 0);
    EXPECT_EQ(bars.vMax, 0);
    EXPECT_EQ(bars.hMax, 0);
    EXPECT_EQ(VerticalScroll(vs, ScrollPageDown, 0).outcome, ScrollOutcome::Moved);
    EXPECT_EQ(vs.topLine, 25);
}

TEST(ViewGeometry, UnmeasuredFontDoesNotDivideByZero) {
    ViewState vs;   // all zero, as before the font is measured
    // ResizeView must cope with charWidth and lineHeight of 0. The expected result is no
    // horizontal range and zero visible rows, so maxTopLine is 100 - 0 = 100.
    ResizeView(vs, TextDoc(100, 50), 400, 400, true);
    EXPECT_EQ(vs.maxLeftColumn, 0);
    EXPECT_EQ(vs.maxTopLine, 100);
    EXPECT_EQ(VisibleRows(vs), 0);
}

// 25 visible rows over a long file.
ViewState Scrollable(int64_t lines = 1000, int32_t lockedRows = 0) {
    // 400 / 16 gives 25 rows, so 1000 lines give maxTopLine 975. A 300-character longest line in
    // 640 pixels gives (2400 - 640) / 8 + 2 = 222 columns.
    ViewState vs = Font8x16();
    vs.lockedRows = lockedRows;
    ResizeView(vs, TextDoc(lines, 300), 640, 400, true);
    return vs;
}

TEST(VerticalScroll, DeltasOfEachCode) {
    // Each case starts at topLine 'from' on the 1000-line, 25-row view. delta must be the signed
    // change and barPos the new topLine, because scrollScale is 1 here. Page steps are 25 lines,
    // and absolute targets outside 0..975 are clamped, so 5000 gives 975 and -3 gives 0.
    struct Case {
        int code;
        int64_t from;
        int64_t arg;
        int64_t to;
    } cases[] = {
        {ScrollLineDown, 0, 0, 1},       {ScrollLineUp, 10, 0, 9},
        {ScrollPageDown, 0, 0, 25},      {ScrollPageUp, 100, 0, 75},
        {ScrollPageUp, 10, 0, 0},   // clamped at the top
        {ScrollTop, 500, 0, 0},          {ScrollBottom, 10, 0, 975},
        {ScrollPageDown, 970, 0, 975},   // clamped at the bottom
        {ScrollAbsolute, 0, 600, 600},   {ScrollAbsolute, 0, 5000, 975},
        {ScrollAbsolute, 50, -3, 0},     {ScrollThumbPosition, 0, 300, 300},
        {ScrollThumbTrack, 0, 300, 300},   // short document: the text follows the thumb
    };
    for (const Case& c : cases) {
        ViewState vs = Scrollable();
        vs.topLine = c.from;
        const ScrollStep step = VerticalScroll(vs, c.code, c.arg);
        EXPECT_EQ(vs.topLine, c.to) << "code " << c.code << " from " << c.from;
        EXPECT_EQ(step.outcome, ScrollOutcome::Moved);
        EXPECT_EQ(step.delta, c.to - c.from);
        EXPECT_EQ(step.barPos, c.to);
    }
}

TEST(VerticalScroll, PageStepsWithLockedRows) {
    // Three locked heading rows leave 22 scrolling rows, so a page is 22 lines rather than 25.
    ViewState vs = Scrollable(1000, 3);
    VerticalScroll(vs, ScrollPageDown, 0);
    EXPECT_EQ(vs.topLine, 22);
    // The pixel scroll covers only the area below the locked rows, which starts 3 * 16 = 48 pixels
    // down. One line down moves that area's contents up 16 pixels.
    const ScrollStep step = VerticalScroll(vs, ScrollLineDown, 0);
    EXPECT_EQ(step.areaTop, 48);   // the heading rows never move
    EXPECT_TRUE(step.scrollPixels);
    EXPECT_EQ(step.pixels, -16);

    // A window smaller than the locked rows still moves one line a page.
    ViewState small = Font8x16();
    small.lockedRows = 3;
    // A height of 32 gives 2 rows, and 2 - 3 locked rows is -1; the test expects a one-line page
    // step each way instead.
    ResizeView(small, TextDoc(1000), 640, 32, true);
    VerticalScroll(small, ScrollPageDown, 0);
    EXPECT_EQ(small.topLine, 1);
    VerticalScroll(small, ScrollPageUp, 0);
    EXPECT_EQ(small.topLine, 0);
}

TEST(VerticalScroll, NeverAboveTheLockedFirstLine) {
    ViewState vs = Scrollable();
    vs.lockedFirstLine = 4;
    vs.topLine = 10;
    // lockedFirstLine 4 acts as the top: ScrollTop lands on 4, and a line up from there is refused
    // with a beep.
    VerticalScroll(vs, ScrollTop, 0);
    EXPECT_EQ(vs.topLine, 4);
    EXPECT_EQ(VerticalScroll(vs, ScrollLineUp, 0).outcome, ScrollOutcome::Beep);
}

TEST(VerticalScroll, LargeStepsInvalidateInsteadOfScrolling) {
    ViewState vs = Scrollable();
    // A move is drawn by scrolling pixels only while its size stays below the window height less
    // one row, 400 - 16 = 384; larger moves are repainted instead.
    ScrollStep step = VerticalScroll(vs, ScrollLineDown, 0);
    EXPECT_TRUE(step.scrollPixels);
    step = VerticalScroll(vs, ScrollAbsolute, 24);   // 23 lines: 368 < 400 - 16
    EXPECT_TRUE(step.scrollPixels);
    EXPECT_EQ(step.pixels, -368);
    step = VerticalScroll(vs, ScrollPageDown, 0);   // 25 lines: 400 is not < 384
    EXPECT_FALSE(step.scrollPixels);
}

TEST(VerticalScroll, BeepLatch) {
    ViewState vs = Scrollable();
    // At topLine 0 the first refused step beeps and sets beepLatch; while it is set, later
    // refusals of any code return Stayed silently.
    EXPECT_EQ(VerticalScroll(vs, ScrollLineUp, 0).outcome, ScrollOutcome::Beep);
    EXPECT_EQ(VerticalScroll(vs, ScrollLineUp, 0).outcome, ScrollOutcome::Stayed);
    EXPECT_EQ(VerticalScroll(vs, ScrollPageUp, 0).outcome, ScrollOutcome::Stayed);
    // Moving does not clear the latch; only a scroll bar's end of scroll does.
    VerticalScroll(vs, ScrollLineDown, 0);
    VerticalScroll(vs, ScrollTop, 0);
    EXPECT_EQ(VerticalScroll(vs, ScrollLineUp, 0).outcome, ScrollOutcome::Stayed);
    EXPECT_EQ(VerticalScroll(vs, ScrollEndScroll, 0).outcome, ScrollOutcome::Ignored);
    EXPECT_EQ(VerticalScroll(vs, ScrollLineUp, 0).outcome, ScrollOutcome::Beep);
    // Unknown codes do nothing at all.
    EXPECT_EQ(VerticalScroll(vs, 42, 0).outcome, ScrollOutcome::Ignored);
}

TEST(VerticalScroll, ShortFileBeepsOnFirstScroll) {
    ViewState vs = Font8x16();
    // Ten lines in 25 rows leave maxTopLine 0 and no thumb range, so the first scroll is refused
    // with a beep and the latch keeps later ones quiet.
    const ScrollBarSetup bars = ResizeView(vs, TextDoc(10), 640, 400, true);
    EXPECT_EQ(bars.vMax, 0);
    EXPECT_EQ(VerticalScroll(vs, ScrollLineDown, 0).outcome, ScrollOutcome::Beep);
    EXPECT_EQ(VerticalScroll(vs, ScrollPageDown, 0).outcome, ScrollOutcome::Stayed);
}

TEST(VerticalScroll, ThumbThroughScrollScale) {
    ViewState vs = Font8x16();
    ResizeView(vs, TextDoc(100000), 640, 640, true);   // maxTopLine 99960, scale 4
    // ThumbPosition multiplies the bar position by scrollScale 4, so 24990 * 4 = 99960, the
    // bottom. It also sets destroyIndicator.
    ScrollStep step = VerticalScroll(vs, ScrollThumbPosition, 24990);
    EXPECT_TRUE(step.destroyIndicator);
    EXPECT_EQ(vs.topLine, 99960);
    EXPECT_EQ(step.barPos, 24990);
    // Likewise 24989 * 4 = 99956 and 1000 * 4 = 4000.
    VerticalScroll(vs, ScrollThumbPosition, 24989);
    EXPECT_EQ(vs.topLine, 99956);
    VerticalScroll(vs, ScrollThumbPosition, 1000);
    EXPECT_EQ(vs.topLine, 4000);
    // The thumb at its place: no move and no beep.
    EXPECT_EQ(VerticalScroll(vs, ScrollThumbPosition, 1000).outcome, ScrollOutcome::Stayed);
    // A position equal to the current one counts as Stayed rather than a refusal, so beepLatch
    // stays clear.
    EXPECT_FALSE(vs.beepLatch);
    // Dragging over a long document only shows the indicator.
    step = VerticalScroll(vs, ScrollThumbTrack, 2000);
    // maxTopLine 99960 is above 5000, so tracking leaves topLine at 4000 and only reports the
    // indicator.
    EXPECT_EQ(step.outcome, ScrollOutcome::ShowIndicator);
    EXPECT_EQ(vs.topLine, 4000);
    // Only the low 16 bits of the position count.
    VerticalScroll(vs, ScrollThumbPosition, 0x10000 + 10);
    // 0x10000 + 10 keeps its low 16 bits, 10, and 10 * 4 = 40.
    EXPECT_EQ(vs.topLine, 40);
}

TEST(VerticalScroll, ThumbTrackFollowsUpTo5000Lines) {
    ViewState vs = Font8x16();
    ResizeView(vs, TextDoc(5025), 640, 400, true);   // maxTopLine 5000
    EXPECT_EQ(VerticalScroll(vs, ScrollThumbTrack, 700).outcome, ScrollOutcome::Moved);
    EXPECT_EQ(vs.topLine, 700);
    // 5026 lines give maxTopLine 5001, one past the limit, so tracking switches to the indicator.
    ResizeView(vs, TextDoc(5026), 640, 400, true);
    EXPECT_EQ(VerticalScroll(vs, ScrollThumbTrack, 100).outcome, ScrollOutcome::ShowIndicator);
}

TEST(HorizontalScroll, StepsAndClamps) {
    // Horizontal codes step leftColumn by 1 for a line and 8 for a page, and clamp to
    // 0..maxLeftColumn, so 4000 gives 222. Thumb tracking and ScrollTop are ignored, and a line
    // left at column 0 beeps. pixels is the column change times charWidth, negated.
    struct Case {
        int code;
        int32_t from;
        int64_t arg;
        int32_t to;
        ScrollOutcome outcome;
    } cases[] = {
        {ScrollLineDown, 0, 0, 1, ScrollOutcome::Moved},
        {ScrollPageDown, 0, 0, 8, ScrollOutcome::Moved},   // the Right key
        {ScrollPageUp, 10, 0, 2, ScrollOutcome::Moved},
        {ScrollPageUp, 3, 0, 0, ScrollOutcome::Moved},
        {ScrollThumbPosition, 0, 40, 40, ScrollOutcome::Moved},
        {ScrollThumbPosition, 0, 4000, 222, ScrollOutcome::Moved},
        {ScrollThumbTrack, 0, 40, 0, ScrollOutcome::Ignored},   // followed only on release
        {ScrollTop, 5, 0, 5, ScrollOutcome::Ignored},
        {ScrollLineUp, 0, 0, 0, ScrollOutcome::Beep},
    };
    for (const Case& c : cases) {
        ViewState vs = Scrollable();   // longest line 300 in 640 pixels: maxLeftColumn 222
        ASSERT_EQ(vs.maxLeftColumn, 222);
        vs.leftColumn = c.from;
        const ScrollStep step = HorizontalScroll(vs, c.code, c.arg);
        EXPECT_EQ(vs.leftColumn, c.to) << "code " << c.code;
        EXPECT_EQ(step.outcome, c.outcome) << "code " << c.code;
        if (step.outcome == ScrollOutcome::Moved) {
            EXPECT_EQ(step.pixels, -(c.to - c.from) * 8);
            EXPECT_EQ(step.barPos, c.to);
            EXPECT_EQ(step.areaLeft, 0);
        }
    }
}

TEST(HorizontalScroll, LockedColumnsStayPut) {
    ViewState vs = Scrollable();
    vs.lockedColumns = 3;
    vs.lockedFirstColumn = 2;
    vs.leftColumn = 2;
    // With 3 locked columns the scrolled area starts after 3 * 8 locked pixels plus 8 more, and a
    // page right from column 2 reaches 10.
    const ScrollStep step = HorizontalScroll(vs, ScrollPageDown, 0);
    EXPECT_EQ(step.areaLeft, 3 * 8 + 8);
    EXPECT_EQ(vs.leftColumn, 10);
    // A page back returns to 2, and a further line left cannot go below lockedFirstColumn.
    HorizontalScroll(vs, ScrollPageUp, 0);
    HorizontalScroll(vs, ScrollLineUp, 0);
    EXPECT_EQ(vs.leftColumn, 2);
}

TEST(RowMapping, LockedHeadings) {
    ViewState vs = Font8x16();
    vs.lockedRows = 2;
    vs.topLine = 10;
    struct Case {
        int64_t row, line;
        bool locked;
    } cases[] = {{0, 1, true}, {1, 2, true}, {2, 13, false}, {24, 35, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(LineOfRow(vs, c.row), c.line) << c.row;
        EXPECT_EQ(IsLockedRow(vs, c.row), c.locked) << c.row;
    }
    vs.lockedFirstLine = 100;
    // A topLine beyond 32 bits must pass through unchanged: 3e9 + 2 + 1.
    vs.topLine = 3'000'000'000;
    EXPECT_EQ(LineOfRow(vs, 1), 102);
    EXPECT_EQ(LineOfRow(vs, 2), 3'000'000'003);
    // With no locked rows, row 0 is already a scrolling row.
    vs.lockedRows = 0;
    EXPECT_EQ(LineOfRow(vs, 0), 3'000'000'001);
}

TEST(Mouse, LeftDoubleClickBringsTheRowToTheTop) {
    ViewState vs = Scrollable();
    vs.topLine = 100;
    EXPECT_EQ(DoubleClickRow(vs, 5).outcome, ScrollOutcome::Ignored);   // the top row
    ScrollStep step = DoubleClickRow(vs, 4 * 16 + 3);                   // the fifth row
    EXPECT_EQ(step.outcome, ScrollOutcome::Moved);
    EXPECT_EQ(step.pixels, -64);
    EXPECT_EQ(vs.topLine, 104);
    EXPECT_EQ(vs.bookmarkLine, 104);
    EXPECT_EQ(vs.returnLine, 104);
    EXPECT_EQ(vs.toggleLine, 104);

    vs.topLine = vs.maxTopLine - 2;
    // Two lines from the bottom, row 3 would need 3 more lines, so the move is refused with a beep
    // and topLine is unchanged.
    EXPECT_EQ(DoubleClickRow(vs, 3 * 16).outcome, ScrollOutcome::Beep);
    EXPECT_EQ(vs.topLine, vs.maxTopLine - 2);

    ViewState locked = Scrollable(1000, 2);
    // With 2 locked rows, y 32 is row 2, the first scrolling row, so nothing moves. Row 5 is 3
    // rows below it and moves topLine to 3.
    EXPECT_EQ(DoubleClickRow(locked, 2 * 16).outcome, ScrollOutcome::Ignored);
    DoubleClickRow(locked, 5 * 16);
    EXPECT_EQ(locked.topLine, 3);
}

TEST(Mouse, RightDoubleClickAlternatesBookmarkAndReturn) {
    ViewState vs = Scrollable();
    // Fresh document: all marks 0, the first jump goes to the top.
    vs.topLine = 50;
    // With every mark at 0 and topLine at 50, the call returns 0 as its target and sets
    // rightDoubleClicked. From 0 the next call returns 50, the line just left, and later calls
    // alternate between the two.
    EXPECT_EQ(RightDoubleClick(vs, true), 0);
    EXPECT_TRUE(vs.rightDoubleClicked);
    vs.topLine = 0;
    EXPECT_EQ(RightDoubleClick(vs, true), 50);
    vs.topLine = 50;
    EXPECT_EQ(RightDoubleClick(vs, true), 0);

    // A bookmark made by a left double click, then browsing elsewhere.
    vs.topLine = 200;
    // After a left double click sets all three marks to 200, the view browses to 700, and right
    // double clicks then swap between 200 and 700.
    vs.bookmarkLine = vs.returnLine = vs.toggleLine = 200;
    vs.topLine = 700;
    EXPECT_EQ(RightDoubleClick(vs, true), 200);
    vs.topLine = 200;
    EXPECT_EQ(RightDoubleClick(vs, true), 700);
    vs.topLine = 700;
    EXPECT_EQ(RightDoubleClick(vs, true), 200);

    // With false the call returns -1 instead of a line.
    EXPECT_EQ(RightDoubleClick(vs, false), -1);
}

TEST(Mouse, RightClickTimer) {
    // With true the result is None; with false, a count of 3 gives SelectFile and a count of 0
    // gives Beep.
    EXPECT_EQ(RightClickTimer(true, 3), RightClickAction::None);
    EXPECT_EQ(RightClickTimer(false, 3), RightClickAction::SelectFile);
    EXPECT_EQ(RightClickTimer(false, 0), RightClickAction::Beep);
}

TEST(Mouse, ColumnFromXFixedPitch) {
    ViewState vs = Font8x16();
    // x is a window pixel and text starts 8 pixels in. x 19 is 11 pixels in, 3 past the first
    // boundary, and gives 1; x 20 is exactly half-way and gives 2. Results stop at the line length
    // 10 and start from leftColumn when scrolled.
    struct Case {
        int32_t leftColumn;
        int64_t length;
        int32_t x;
        int32_t column;
    } cases[] = {
        {0, 10, 5, 0},                           // inside the margin
        {0, 10, 13, 0},                          // 5 pixels into the text: t below the margin
        {0, 10, 8 + 11, 1},                      // 3 pixels into the second character: nearer its left edge
        {0, 10, 8 + 12, 2},                      // half-way rounds to the next boundary
        {0, 10, 8 + 16, 2},                      // exactly on a boundary
        {0, 10, 8 + 79, 10}, {0, 10, 500, 10},   // right of the line's end
        {4, 10, 8, 4},                           // scrolled: pixel 8 is column 4
        {4, 10, 8 + 19, 6},  {0, 0, 100, 0},     // empty line
    };
    for (const Case& c : cases) {
        vs.leftColumn = c.leftColumn;
        EXPECT_EQ(ColumnFromXFixed(vs, c.length, c.x), c.column) << "left " << c.leftColumn << " x " << c.x;
    }
}

TEST(Mouse, ColumnFromXProportional) {
    // Character widths 4, 12, 6, 10: boundaries at 0, 4, 16, 22, 32 within the text.
    const std::vector<int64_t> widths = {4, 12, 6, 10};
    // extent(m) sums the widths of the first m characters and is passed to ColumnFromX to measure
    // prefixes.
    auto extent = [&](int64_t m) {
        int64_t w = 0;
        for (int64_t i = 0; i < m; ++i) w += widths[static_cast<size_t>(i)];
        return w;
    };
    ViewState vs = Font8x16();
    struct Case {
        int64_t t;
        int32_t column;
    } cases[] = {{8, 1}, {9, 1}, {10, 2}, {16, 2}, {18, 2}, {19, 3}, {26, 3}, {27, 4}, {32, 4}, {40, 4}};
    // x is t + 8 for the margin. Each t picks the nearer boundary, with ties going right: t 10 is
    // midway between 4 and 16 and gives 2, t 19 is midway between 16 and 22 and gives 3, and t 40
    // stops at length 4.
    for (const Case& c : cases)
        EXPECT_EQ(ColumnFromX(vs, 4, static_cast<int32_t>(c.t + 8), extent), c.column) << "t " << c.t;
}

}   // namespace

namespace {

TEST(ViewGeometry, HexRowsWidenPastFourGigabytes) {
    struct Case {
        int64_t size, width;
    } cases[] = {{0, 76}, {20, 76}, {0x100000000, 76}, {0x100000001, 77}, {0x1000000001, 78}};
    // HexRowWidth is 76 up to and including 0x100000000 bytes, 77 just above it, and 78 at
    // 0x1000000001.
    for (const Case& c : cases) EXPECT_EQ(HexRowWidth(c.size), c.width) << c.size;
    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    ViewContent d;
    d.hexMode = true;
    d.fileSize = 0x100000001;
    // The wider row feeds maxLeftColumn: 77 * 8 = 616 pixels in a 500-pixel window.
    ResizeView(vs, d, 500, 400, true);
    EXPECT_EQ(vs.maxLeftColumn, 14);   // (77 * 8 - 500) / 8
}

}   // namespace

namespace {

TEST(Keys, NavigationKeysBecomeScrollMessages) {
    // Each case gives a key code and expects whether ScrollForKey handles it, on which bar, and
    // with which scroll code. Unhandled keys such as 0x1B and 0x41 come back with vertical false
    // and code 0.
    struct Case {
        unsigned vk;
        bool handled, vertical;
        int code;
    } cases[] = {
        {0x26, true, true, 0},   {0x28, true, true, 1}, {0x21, true, true, 2},  {0x22, true, true, 3},
        {0x24, true, true, 6},   {0x23, true, true, 7}, {0x25, true, false, 2}, {0x27, true, false, 3},
        {0x1B, false, false, 0},   // Escape is the main window's command
        {0x41, false, false, 0},
    };
    for (const Case& c : cases) {
        const KeyScroll k = ScrollForKey(c.vk);
        EXPECT_EQ(k.handled, c.handled) << c.vk;
        EXPECT_EQ(k.vertical, c.vertical) << c.vk;
        EXPECT_EQ(k.code, c.code) << c.vk;
    }
    // Right moves 8 columns; the scroll bar's arrow moves one.
    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    ViewContent d;
    d.lineCount = 10;
    d.longestLine = 200;
    // A longestLine of 200 in 400 pixels gives (1600 - 400) / 8 + 2 = 152 columns, room for both
    // steps.
    ResizeView(vs, d, 400, 400, true);
    // The code comes from ScrollForKey(0x27), so the key path and the scroll-bar path both go
    // through HorizontalScroll.
    HorizontalScroll(vs, ScrollForKey(0x27).code, 0);
    EXPECT_EQ(vs.leftColumn, 8);
    HorizontalScroll(vs, ScrollLineDown, 0);
    EXPECT_EQ(vs.leftColumn, 9);
}

}   // namespace
