#include "base/scale.h"

#include <gtest/gtest.h>

namespace {

// Lengths drawn for 100 % on displays of 100, 125, 150 and 200 %, and back again; font
// heights are negative and must round the same way as positive lengths.
TEST(DpiScale, LengthsFollowTheDisplayAndRoundHalvesAway) {
    const struct {
        int length, dpi, scaled;
    } cases[] = {
        {34, 96, 34},    {34, 120, 43}, {34, 144, 51}, {34, 192, 68}, {21, 144, 32},   // 31.5
        {-13, 144, -20},                                                               // -19.5
        {-13, 192, -26}, {0, 192, 0},   {26, 0, 26},   {26, -1, 26},                   // no display yet: 100 %
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleForDpi(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
    }
}

TEST(DpiScale, PixelsGoBackToTheLayoutUnit) {
    const struct {
        int pixels, dpi, length;
    } cases[] = {
        {51, 144, 34}, {68, 192, 34}, {67, 192, 34}, {-20, 144, -13}, {100, 96, 100}, {5, 0, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnscaleForDpi(c.pixels, c.dpi), c.length) << c.pixels << " at " << c.dpi;
    }
    // Every 96-dpi length survives the trip at the usual scales.
    for (int dpi : {96, 120, 144, 168, 192, 288})
        for (int length = -40; length <= 400; ++length)
            ASSERT_EQ(UnscaleForDpi(ScaleForDpi(length, dpi), dpi), length) << length << " at " << dpi;
}

}   // namespace
