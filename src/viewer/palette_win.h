// The view font and the drawing objects made from the colour options.
#ifndef LECTORIX_VIEWER_PALETTE_WIN_H
#define LECTORIX_VIEWER_PALETTE_WIN_H

#include <windows.h>
#include "base/settings.h"
#include "viewer/palette.h"

struct ViewFontState {
    HFONT viewFont = nullptr;
    bool isStock = false;        // viewFont is the stock ANSI_FIXED_FONT
    bool fixedPitch = false;
    bool ansiCharset = false;
};

extern ViewFontState ViewFont;
extern bool HexFontSubstituted;

// Brushes of the first four region backgrounds (view, ruler, marked, status) and the
// ruler's pen, made from the colour options.
extern HBRUSH RegionBrush[4];
extern HPEN RulerPen;

// The colour options of each region, in region order.
extern int16_t Settings::*const RegionForegroundOption[RegionCount];
extern int16_t Settings::*const RegionBackgroundOption[RegionCount];

// Foreground and background option of region r as COLORREFs of the adjusted palette.
COLORREF RegionForeground(int region);
COLORREF RegionBackground(int region);

void MatchPaletteToDisplay(HDC screen);
void CreateViewFont(HWND mainWindow, bool useStock);
void MeasureViewFont(HDC dc);
void DeleteViewFont();
// Hex mode needs a fixed-pitch font: a proportional one gives way to the stock fixed font
// until text mode brings it back.
void FitViewFontToMode(HWND mainWindow, bool hexMode);
void CreateColourObjects();
void DeleteColourObjects();

#endif
