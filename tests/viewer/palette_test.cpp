/*
 * Checks the colour table and the view-font rules: sixteen default colours, the colour regions
 * with their ini keys and default palette indices, clamping an option to a palette index, the font
 * metric fallbacks, and the switch between the chosen font and the stock font when hex mode meets
 * a proportional font.
 */
#include "viewer/palette.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Palette, DefaultColours) {
    const PaletteTable& p = DefaultPalette();
    const uint32_t expected[16] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
                                   0xC0C0C0, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ColourRef(p[static_cast<size_t>(i)]), expected[i]) << i;
}

TEST(Palette, RegionsAndTheirDefaults) {
    struct Case {
        int name;
        std::string fg;
        int fgDefault;
        std::string bg;
        int bgDefault;
    } cases[] = {
        {162, "Fcolour", 7, "Bcolour", 1},      {163, "RlFcolour", 0, "RlBcolour", 6},
        {164, "MkFcolour", 0, "MkBcolour", 6},  {165, "StFcolour", 0, "StBcolour", 8},
        {166, "LkFcolour", 7, "LkBcolour", 9},  {242, "FdFcolour", 0, "FdBcolour", 3},
        {243, "MlFcolour", 7, "MlBcolour", 13},
    };
    const auto& regions = ColourRegions();
    // The ASSERT stops the loop before it reads past cases when the count differs, and the regions
    // must come in exactly this order.
    ASSERT_EQ(regions.size(), std::size(cases));
    for (size_t i = 0; i < regions.size(); ++i) {
        EXPECT_EQ(regions[i].nameString, cases[i].name);
        EXPECT_EQ(regions[i].foregroundKey, cases[i].fg);
        EXPECT_EQ(regions[i].foregroundDefault, cases[i].fgDefault);
        EXPECT_EQ(regions[i].backgroundKey, cases[i].bg);
        EXPECT_EQ(regions[i].backgroundDefault, cases[i].bgDefault);
    }
    // White on blue, black on yellow, white on dark blue.
    const PaletteTable& p = DefaultPalette();
    // Fcolour 7 on Bcolour 1 gives 0xFFFFFF on 0xFF0000, which the comment calls white on blue, so
    // blue is the top byte as in a Windows COLORREF.
    EXPECT_EQ(ColourRef(p[1]), 0xFF0000u);
    EXPECT_EQ(ColourRef(p[6]), 0x00FFFFu);
    EXPECT_EQ(ColourRef(p[9]), 0x800000u);
}

TEST(Palette, OutOfRangeOptionTakesTheDefault) {
    EXPECT_EQ(PaletteIndexOr(0, 7), 0);
    EXPECT_EQ(PaletteIndexOr(15, 7), 15);
    // Only 0 to 15 survive; 16, -1 and 32767 all take the second argument.
    EXPECT_EQ(PaletteIndexOr(16, 7), 7);
    EXPECT_EQ(PaletteIndexOr(-1, 1), 1);
    EXPECT_EQ(PaletteIndexOr(32767, 9), 9);
}

TEST(ViewFont, MetricFallbacks) {
    struct Case {
        int32_t ave, max, height, leading;
        int32_t cw, mcw, lh;
    } cases[] = {
        {8, 16, 16, 0, 8, 16, 16}, {7, 14, 13, 3, 7, 14, 16}, {0, 10, 16, 0, 10, 10, 16},
        {9, 0, 16, 0, 9, 9, 16},   {0, 0, 16, 0, 12, 12, 16}, {8, 8, 0, 0, 8, 8, 8},
    };
    for (const Case& c : cases) {
        // Traced from the table: a zero ave takes max (0,10 gives 10,10), a zero max takes ave
        // (9,0 gives 9,9), both zero give 12, lineHeight is height plus leading (13+3=16), and a
        // zero height comes out as 8.
        const FontMetrics m = MeasuredMetrics(c.ave, c.max, c.height, c.leading);
        EXPECT_EQ(m.charWidth, c.cw);
        EXPECT_EQ(m.maxCharWidth, c.mcw);
        EXPECT_EQ(m.lineHeight, c.lh);
    }
}

TEST(ViewFont, StockFontStandsInForAProportionalFontInHexMode) {
    bool substituted = false;
    // Fixed-pitch font: hex mode keeps it.
    EXPECT_EQ(FontForMode(true, true, substituted), ViewFontChange::None);
    EXPECT_FALSE(substituted);
    EXPECT_EQ(FontForMode(false, true, substituted), ViewFontChange::None);
    // Proportional font: the stock font in hex mode, the chosen font back in text mode.
    EXPECT_EQ(FontForMode(true, false, substituted), ViewFontChange::UseStock);
    EXPECT_TRUE(substituted);
    // Entering hex again (a non-text file opened while in hex) keeps the stock font.
    EXPECT_EQ(FontForMode(true, true, substituted), ViewFontChange::None);
    EXPECT_TRUE(substituted);
    EXPECT_EQ(FontForMode(false, true, substituted), ViewFontChange::UseChosen);
    EXPECT_FALSE(substituted);
}

}   // namespace
