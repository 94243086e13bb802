/*
 * Tests the ruler and lock-area helpers without a window: the character ruler string for a
 * scrolled left column, the inch-scale tick lengths, the scroll-thumb indicator text, and the lock
 * chooser that snaps the mouse to whole cells and turns its position into locked rows and columns.
 */
#include "viewer/ruler.h"

#include <gtest/gtest.h>

#include "viewer/lockarea.h"

namespace {

TEST(RulerTest, CharacterRulerFollowsTheLeftColumn) {
    struct Case {
        int32_t left;
        const char* begins;
    } cases[] = {
        {0, " ....*....1....*....2....*....3"},
        {1, "....*....1....*....2"},
        {9, ".1....*....2"},   // column 9 in the margin, 10 above the first text column
        {10, "1....*....2....*....3"},
        {25, "*....3....*....4"},
        {99, "10....*...11....*...12"},
        {995, "*..100....*..101"},
    };
    for (const Case& c : cases) {
        const std::string text = CharacterRulerText(c.left);
        // Only the start is compared: a leading blank for the margin, then a full stop per column,
        // '*' on each fifth and the number ending on each tenth, as '10' on columns 99-100 shows.
        EXPECT_EQ(text.substr(0, std::string(c.begins).size()), c.begins) << c.left;
        EXPECT_GE(text.size(), 180u) << "enough for a wide window";
    }
    // Unscrolled: 201 characters, every blank after the first a full stop.
    const std::string full = CharacterRulerText(0);
    EXPECT_EQ(full.size(), 201u);
    // 201 is the margin blank plus 200 columns, so the ten characters from index 191 end in 20.
    EXPECT_EQ(full.substr(191), "....*...20");
    EXPECT_EQ(full.find(' ', 1), std::string::npos);
}

TEST(RulerTest, InchTicks) {
    const int expected[16] = {20, 3, 5, 3, 9, 3, 5, 3, 16, 3, 5, 3, 9, 3, 5, 3};
    // Per sixteenth of an inch: 20 at the inch, 16 at the half, 9 at quarters, 5 at eighths and 3
    // otherwise, repeating every 16.
    for (int n = 0; n < 48; ++n) EXPECT_EQ(InchTickLength(n), expected[n % 16]) << n;
}

TEST(RulerTest, IndicatorShowsTheLineOrOffsetTheThumbWouldReach) {
    // 100000 lines in a window of 40 rows: maxTopLine 99960, 4 lines a unit.
    ViewState vs;
    vs.maxTopLine = 99960;
    vs.scrollScale = 99960 / 32000 + 1;
    EXPECT_EQ(IndicatorText(false, IndicatorTarget(vs, 0), "Line:", "Offset:"), "Line: 1");
    EXPECT_EQ(IndicatorText(false, IndicatorTarget(vs, 99960 / 4), "Line:", "Offset:"), "Line: 99,961");
    EXPECT_EQ(IndicatorText(false, IndicatorTarget(vs, 99960 / 4 - 1), "Line:", "Offset:"), "Line: 99,957");
    EXPECT_EQ(IndicatorText(false, IndicatorTarget(vs, 1000), "Line:", "Offset:"), "Line: 4,001");

    // A 2 MB file in hex mode: 131072 rows.
    vs.maxTopLine = 131072 - 40;
    vs.scrollScale = vs.maxTopLine / 32000 + 1;
    const std::string last =
        IndicatorText(true, IndicatorTarget(vs, vs.maxTopLine / vs.scrollScale), "Line:", "Offset:");
    // Scale is 131032/32000+1 = 5 and the last position 26206 times 5 is 131030, yet 0x1FFD80 is
    // 131032*16, so the last position reaches maxTopLine itself, shown as rows times 16 in hex.
    EXPECT_EQ(last, "Offset: 1FFD80");
    EXPECT_EQ(IndicatorText(true, 0, "Line:", "Offset:"), "Offset: 0");
    EXPECT_EQ(WidestIndicatorText(true, 0, 2097152, "Line:", "Offset:"), "Offset: 200000");
    EXPECT_EQ(WidestIndicatorText(false, 100000, 0, "Line:", "Offset:"), "Line: 100,000");
}

TEST(LockAreaTest, ChooserStartsAtFourRowsAndTwentyColumns) {
    LockChooser c = StartLockChooser(800, 400, 8, 16, true);
    // 160 is 20 columns of 8 px, 64 is 4 rows of 16 px, and maxY allows 10 rows.
    EXPECT_EQ(c.x, 160);
    EXPECT_EQ(c.y, 64);
    EXPECT_TRUE(c.verticalShown);
    EXPECT_EQ(c.maxY, 160) << "at most 10 rows";
    EXPECT_EQ(AcceptedLockArea(c).rows, 4);
    EXPECT_EQ(AcceptedLockArea(c).columns, 19) << "the columns wholly left of the line";

    // A small window: the start is limited to what fits.
    c = StartLockChooser(100, 40, 8, 16, true);
    // Only 2 whole rows (32 px) and 12 whole columns (96 px) fit in 100x40, so the start is cut to
    // them.
    EXPECT_EQ(c.maxY, 32);
    EXPECT_EQ(c.y, 32);
    EXPECT_EQ(c.x, 96);
}

TEST(LockAreaTest, MouseMovesSnapToCellsAndTheVerticalLineNeedsRoom) {
    LockChooser c = StartLockChooser(800, 400, 8, 16, true);
    struct Case {
        int32_t mx, my;
        int32_t x, y;
        bool vertical;
        int32_t rows, columns;
    } cases[] = {
        {45, 37, 40, 32, true, 2, 4},         {-20, -5, 0, 0, true, 0, 0},   // the top left: nothing locked
        {5000, 5000, 792, 160, false, 10, 0},                                // too far right for the vertical line
        {640, 100, 640, 96, true, 6, 79},                                    // x = W - 20 characters still shows it
        {648, 100, 648, 96, false, 6, 0},
    };
    for (const Case& k : cases) {
        // Moves snap down to a cell (45,37 becomes 40,32) and stop at 0, 792 and maxY; the
        // vertical line stays while x is at most 800-20*8 = 640, and once hidden it locks no
        // columns.
        MoveLockChooser(c, k.mx, k.my);
        EXPECT_EQ(c.x, k.x) << k.mx;
        EXPECT_EQ(c.y, k.y) << k.my;
        EXPECT_EQ(c.verticalShown, k.vertical) << k.mx;
        EXPECT_EQ(AcceptedLockArea(c).rows, k.rows) << k.my;
        EXPECT_EQ(AcceptedLockArea(c).columns, k.columns) << k.mx;
    }
    // A proportional font locks rows only.
    LockChooser p = StartLockChooser(800, 400, 8, 16, false);
    EXPECT_FALSE(p.verticalShown);
    MoveLockChooser(p, 100, 50);
    EXPECT_FALSE(p.verticalShown);
    EXPECT_EQ(AcceptedLockArea(p).columns, 0);
    EXPECT_EQ(AcceptedLockArea(p).rows, 3);
}

}   // namespace
