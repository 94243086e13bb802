#include "viewer/fontstep.h"

#include <gtest/gtest.h>

TEST(FontStepTest, StepsOfTwoPointsWithinSixToThirtyTwo) {
    struct Case {
        int fontSize, dpi;
        bool larger, substituted, changes;
        int result;
    };
    const Case cases[] = {
        {-13, 96, true, false, true, -16},    // 10 points -> 12
        {-13, 96, false, false, true, -11},   // 10 points -> 8
        {-43, 96, true, false, false, 0},     // 32 points: no larger
        {-8, 96, false, false, false, 0},     // 6 points: no smaller
        {-40, 96, true, false, true, -43},    // 30 -> 32
        {-60, 96, false, false, true, -43},   // 45 points, beyond the range: down to 32
        {-4, 96, true, false, true, -8},      // 3 points: up to the smallest allowed
        {-13, 96, true, true, false, 0},      // the stock font stands in: beep
        {-17, 120, true, false, true, -20},   // 10 points at 120 dpi -> 12
        {-10, 0, true, false, true, 0},       // no display resolution: no division by zero
    };
    for (const Case& c : cases) {
        const FontStep s = NextFontSize(c.fontSize, c.dpi, c.larger, c.substituted);
        EXPECT_EQ(s.changes, c.changes) << c.fontSize << (c.larger ? " larger" : " smaller");
        if (c.changes) {
            EXPECT_EQ(s.fontSize, c.result) << c.fontSize;
        }
    }
}

TEST(FontStepTest, RoundedMulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(RoundedMulDiv(13, 72, 96), 10);   // 9.75
    EXPECT_EQ(RoundedMulDiv(8, 96, 72), 11);    // 10.67
    EXPECT_EQ(RoundedMulDiv(-13, 72, 96), -10);
    EXPECT_EQ(RoundedMulDiv(1, 1, 2), 1);
    EXPECT_EQ(RoundedMulDiv(-1, 1, 2), -1);
    EXPECT_EQ(RoundedMulDiv(5, 5, 0), 0);
    EXPECT_EQ(RoundedMulDiv(2000000000, 2, 4), 1000000000);   // no overflow in between
}
