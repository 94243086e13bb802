#include "viewer/palette.h"

namespace {

constexpr PaletteTable kDefaults = {{
    {0, 0, 0},         // black
    {0, 0, 255},       // blue
    {0, 255, 0},       // green
    {0, 255, 255},     // cyan
    {255, 0, 0},       // red
    {255, 0, 255},     // magenta
    {255, 255, 0},     // yellow
    {255, 255, 255},   // white
    {192, 192, 192},   // light grey
    {0, 0, 128},       // dark blue
    {0, 128, 0},       // dark green
    {0, 128, 128},     // dark cyan
    {128, 0, 0},       // dark red
    {128, 0, 128},     // dark magenta
    {128, 128, 0},     // olive
    {128, 128, 128},   // dark grey
}};

// In ColourRegion order: name string, option keys and default indexes into kDefaults; for example,
// the output window defaults to 7 on 1.
constexpr std::array<RegionDefinition, RegionCount> kRegions = {{
    {162, "Fcolour", 7, "Bcolour", 1},
    {163, "RlFcolour", 0, "RlBcolour", 6},
    {164, "MkFcolour", 0, "MkBcolour", 6},
    {165, "StFcolour", 0, "StBcolour", 8},
    {166, "LkFcolour", 7, "LkBcolour", 9},
    {242, "FdFcolour", 0, "FdBcolour", 3},
    {243, "MlFcolour", 7, "MlBcolour", 13},
}};

}   // namespace

const PaletteTable& DefaultPalette() { return kDefaults; }

uint32_t ColourRef(const PaletteColour& c) {
    // Red goes in the low byte: {255, 0, 0} gives 0x0000FF and {0, 0, 128} gives 0x800000.
    return uint32_t{c.red} | (uint32_t{c.green} << 8) | (uint32_t{c.blue} << 16);
}

const std::array<RegionDefinition, RegionCount>& ColourRegions() { return kRegions; }

// For example, -1 or 16 give defaultIndex.
int PaletteIndexOr(int value, int defaultIndex) { return value >= 0 && value < 16 ? value : defaultIndex; }

FontMetrics MeasuredMetrics(int32_t aveCharWidth, int32_t maxCharWidth, int32_t height, int32_t externalLeading) {
    // The line height includes external leading: 14 + 2 gives 16.
    FontMetrics m{aveCharWidth, maxCharWidth, height + externalLeading};
    if (m.charWidth <= 0 && m.maxCharWidth <= 0) {
        m.charWidth = m.maxCharWidth = 12;
    } else if (m.charWidth <= 0) {
        m.charWidth = m.maxCharWidth;
    } else if (m.maxCharWidth <= 0) {
        m.maxCharWidth = m.charWidth;
    }
    if (m.lineHeight <= 0) m.lineHeight = 8;
    return m;
}

ViewFontChange FontForMode(bool hexMode, bool fixedPitch, bool& hexFontSubstituted) {
    if (hexMode) {
        if (fixedPitch || hexFontSubstituted) return ViewFontChange::None;
        hexFontSubstituted = true;
        return ViewFontChange::UseStock;
    }
    if (!hexFontSubstituted) return ViewFontChange::None;
    hexFontSubstituted = false;
    return ViewFontChange::UseChosen;
}
