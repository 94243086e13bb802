// The 16 colours every colour option indexes, the five colour regions, and the pure
// parts of measuring the view font.
#ifndef LECTORIX_VIEWER_PALETTE_H
#define LECTORIX_VIEWER_PALETTE_H

#include <array>
#include <cstdint>

struct PaletteColour {
    uint8_t red = 0, green = 0, blue = 0;
};

using PaletteTable = std::array<PaletteColour, 16>;

// The colours as the program defines them, before the display adjusts them.
const PaletteTable& DefaultPalette();

// 0x00BBGGRR, the layout of a Windows colour reference.
uint32_t ColourRef(const PaletteColour& c);

// Colour regions, in the order of their option arrays and of the Colours dialog.
enum ColourRegion : int {
    RegionOutputWindow = 0,
    RegionTextRuler = 1,
    RegionMarkedText = 2,
    RegionStatusLine = 3,
    RegionLockedText = 4,
    RegionFoundText = 5,     // every match, while the match list is open
    RegionMarkedLines = 6,   // the lines the user marked
    RegionCount = 7,
};

struct RegionDefinition {
    int nameString;   // string-table text naming the region
    const char* foregroundKey;
    int foregroundDefault;   // Palette index
    const char* backgroundKey;
    int backgroundDefault;
};

const std::array<RegionDefinition, RegionCount>& ColourRegions();

// A colour option's value as a Palette index: a value outside 0..15 (an edited INI file)
// is never used as an index; the region's default stands in.
int PaletteIndexOr(int value, int defaultIndex);

// The view font's metrics as the view uses them.
struct FontMetrics {
    int32_t charWidth = 0;
    int32_t maxCharWidth = 0;
    int32_t lineHeight = 0;
};

// From the text metrics: a width of 0 takes the other width, both 0 become 12; a line
// height of 0 becomes 8.
FontMetrics MeasuredMetrics(int32_t aveCharWidth, int32_t maxCharWidth, int32_t height, int32_t externalLeading);

// Which font the view needs after entering hex or text mode.
enum class ViewFontChange { None, UseStock, UseChosen };

// Entering hex mode (a switch, or opening a non-text document) with a proportional font
// substitutes the stock fixed font; entering text mode brings the chosen font back.
// hexFontSubstituted is HexFontSubstituted, updated here.
ViewFontChange FontForMode(bool hexMode, bool fixedPitch, bool& hexFontSubstituted);

#endif
