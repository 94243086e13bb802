// The view font and the drawing objects made from the colour options.
#ifndef LECTORIX_VIEWER_PALETTE_WIN_H
#define LECTORIX_VIEWER_PALETTE_WIN_H

#include <windows.h>
#include "base/handles_win.h"
#include "base/settings.h"
#include "viewer/palette.h"

struct ViewFontState {
    HFONT viewFont = nullptr;   // the font in use: owned, or a stock font
    KeptObject<HFONT> owned;    // the font we made; none while a stock font stands in
    bool isStock = false;       // viewFont is a stock font (not ours to delete)
    bool fixedPitch = false;
    bool forUnicode = false;   // made for a Unicode document: never a bitmap face
    // Its measures, which every view takes.
    int32_t charWidth = 0;      // average character width
    int32_t maxCharWidth = 0;   // widest character
    int32_t lineHeight = 0;     // height plus external leading
};

// The colours in use: the defaults, each replaced by the display's nearest colour when
// the main window is created (MatchPaletteToDisplay, the only writer).
extern PaletteTable Palette;

extern ViewFontState ViewFont;
extern bool HexFontSubstituted;

// Brushes of the first four region backgrounds (view, ruler, marked, status) and the
// ruler's pen, made from the colour options.
extern KeptObject<HBRUSH> RegionBrush[4];
extern KeptObject<HPEN> RulerPen;

// The colour options of each region, in region order.
extern int16_t Settings::*const RegionForegroundOption[RegionCount];
extern int16_t Settings::*const RegionBackgroundOption[RegionCount];

// Foreground and background option of region r as COLORREFs of the adjusted palette.
COLORREF RegionForeground(int region);
COLORREF RegionBackground(int region);

void MatchPaletteToDisplay(HDC screen);
void CreateViewFont(HWND mainWindow, bool useStock);
// Measures the view font; every view takes its measures.
void MeasureViewFont(HDC dc);
// After a document opened or its encoding changed: the view font is made again when it
// was made for the other kind of text (8-bit or Unicode).
void MatchViewFontToText(HWND mainWindow);
void DeleteViewFont();
// Takes made as the view font, or the stock font stockFallback when made is null.
void SetViewFont(HFONT made, int stockFallback);
// Hex mode needs a fixed-pitch font: a proportional one gives way to the stock fixed font
// until text mode brings it back.
void FitViewFontToMode(HWND mainWindow, bool hexMode);
void CreateColourObjects();
void DeleteColourObjects();

#endif
