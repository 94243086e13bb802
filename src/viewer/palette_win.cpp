/*
 * Keeps the display-matched palette, the view font and the GDI colour objects as process-wide
 * state, and maps colour options to COLORREFs through member pointers in ColourRegion order.
 * CreateViewFont is the one path that replaces the font: it builds the stock or chosen face,
 * measures it, hands the metrics to every view and repaints. FitViewFontToMode and
 * MatchViewFontToText decide when to call it.
 */
#include "viewer/palette_win.h"

#include "app/appcontext_win.h"
#include "base/dpi_win.h"
#include "base/wide_win.h"
#include "viewer/view_win.h"

PaletteTable Palette = DefaultPalette();
ViewFontState ViewFont;
bool HexFontSubstituted = false;
// Backgrounds of regions 0..3 only: output window, text ruler, marked text and status line.
KeptObject<HBRUSH> RegionBrush[4];
KeptObject<HPEN> RulerPen;

// For example, index RegionLockedText holds &Settings::LkFcolour.
int16_t Settings::*const RegionForegroundOption[RegionCount] = {
    &Settings::Fcolour,   &Settings::RlFcolour, &Settings::MkFcolour, &Settings::StFcolour,
    &Settings::LkFcolour, &Settings::FdFcolour, &Settings::MlFcolour};
int16_t Settings::*const RegionBackgroundOption[RegionCount] = {
    &Settings::Bcolour,   &Settings::RlBcolour, &Settings::MkBcolour, &Settings::StBcolour,
    &Settings::LkBcolour, &Settings::FdBcolour, &Settings::MlBcolour};

namespace {

COLORREF PaletteColourRef(int16_t option, int def) {
    return static_cast<COLORREF>(ColourRef(Palette[PaletteIndexOr(option, def)]));
}

}   // namespace

COLORREF RegionForeground(int region) {
    // region must lie in 0..RegionCount-1; an option outside 0..15 gives the region's default
    // colour.
    return PaletteColourRef(Options.*RegionForegroundOption[region], ColourRegions()[region].foregroundDefault);
}

COLORREF RegionBackground(int region) {
    return PaletteColourRef(Options.*RegionBackgroundOption[region], ColourRegions()[region].backgroundDefault);
}

void MatchPaletteToDisplay(HDC screen) {
    const PaletteTable& defaults = DefaultPalette();
    // Each colour starts again from the default, so calls for a new display don't compound earlier
    // adjustments; CLR_INVALID keeps the exact colour.
    for (size_t i = 0; i < Palette.size(); ++i) {
        const PaletteColour& c = defaults[i];
        COLORREF nearest = GetNearestColor(screen, RGB(c.red, c.green, c.blue));
        if (nearest == CLR_INVALID) nearest = RGB(c.red, c.green, c.blue);
        Palette[i] = PaletteColour{GetRValue(nearest), GetGValue(nearest), GetBValue(nearest)};
    }
}

void MeasureViewFont(HDC dc) {
    TEXTMETRICW tm{};
    {
        SelectedObject font(dc, ViewFont.viewFont);
        GetTextMetricsW(dc, &tm);
    }
    const FontMetrics m = MeasuredMetrics(tm.tmAveCharWidth, tm.tmMaxCharWidth, tm.tmHeight, tm.tmExternalLeading);
    ViewFont.charWidth = m.charWidth;
    ViewFont.maxCharWidth = m.maxCharWidth;
    ViewFont.lineHeight = m.lineHeight;
    // Every open view gets the new metrics, so its layout matches the font just measured.
    ForEachView([](ViewWindow& v) {
        v.state.charWidth = ViewFont.charWidth;
        v.state.maxCharWidth = ViewFont.maxCharWidth;
        v.state.lineHeight = ViewFont.lineHeight;
    });
    // TMPF_FIXED_PITCH set means variable pitch: the name is historical.
    ViewFont.fixedPitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
}

void DeleteViewFont() {
    ViewFont.owned.Reset();
    ViewFont.viewFont = nullptr;
    ViewFont.isStock = false;
}

void SetViewFont(HFONT made, int stockFallback) {
    ViewFont.owned.Reset(made);
    ViewFont.isStock = made == nullptr;
    // With no font made, the stock object stands in and isStock marks it; MatchViewFontToText then
    // leaves it alone.
    ViewFont.viewFont = made ? made : static_cast<HFONT>(GetStockObject(stockFallback));
}

namespace {

// The frame's view shows Unicode text.
bool UnicodeShown() {
    const ViewWindow* v = ViewOf(Frame.view);
    return v && v->Open() && IsUnicode(v->doc->doc.Encoding);
}

}   // namespace

void CreateViewFont(HWND mainWindow, bool useStock) {
    DeleteViewFont();
    // Whoever asks for the chosen font ends a stand-in, so a rebuild (a new display,
    // a new printer) brings back the font that is really showing.
    HexFontSubstituted = useStock;
    if (useStock) {
        // The stock font is drawn for 100 %; larger displays get it scaled.
        LOGFONTW lf{};
        HFONT scaled = nullptr;
        // At BaseDpi, or when the stock font's description can't be read, scaled stays null and
        // the unscaled stock font is used.
        if (Frame.dpi != BaseDpi && GetObjectW(GetStockObject(ANSI_FIXED_FONT), sizeof lf, &lf) > 0) {
            lf.lfHeight = ScaleForDpi(lf.lfHeight, Frame.dpi);
            lf.lfWidth = ScaleForDpi(lf.lfWidth, Frame.dpi);
            scaled = CreateFontForDpi(lf, Frame.dpi);
        }
        SetViewFont(scaled, ANSI_FIXED_FONT);
    } else {
        LOGFONTW lf{};
        lf.lfHeight = ScaleForDpi(Options.FontSize, Frame.dpi);
        lf.lfWeight = Options.FontWeight;
        lf.lfItalic = Options.FontItalic ? 1 : 0;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, Wide(Options.FontName).c_str(), LF_FACESIZE);
        // Recorded so that MatchViewFontToText can later detect a switch between Unicode and 8-bit
        // documents.
        ViewFont.forUnicode = UnicodeShown();
        SetViewFont(CreateFontForDpi(lf, Frame.dpi, ViewFont.forUnicode), SYSTEM_FONT);
    }
    // Measured before relayout and repaint, so the views already hold the new metrics.
    MeasureViewFont(WindowDC(mainWindow).dc);
    Relayout(mainWindow);
    ForEachView([](ViewWindow& v) { InvalidateRect(v.hwnd, nullptr, TRUE); });
}

void MatchViewFontToText(HWND mainWindow) {
    // Only a chosen font that is really showing is rebuilt, and only when the shown document's
    // Unicode-ness no longer matches it.
    if (!HexFontSubstituted && !ViewFont.isStock && ViewFont.forUnicode != UnicodeShown())
        CreateViewFont(mainWindow, false);
}

void FitViewFontToMode(HWND mainWindow, bool hexMode) {
    switch (FontForMode(hexMode, ViewFont.fixedPitch, HexFontSubstituted)) {
    case ViewFontChange::UseStock:
        CreateViewFont(mainWindow, true);
        break;
    case ViewFontChange::UseChosen:
        CreateViewFont(mainWindow, false);
        break;
    case ViewFontChange::None:
        break;
    }
}

void CreateColourObjects() {
    // The brushes and the pen take the palette and options as they stand now, so a later colour
    // change needs them made again.
    for (int r = 0; r < 4; ++r) RegionBrush[r].Reset(CreateSolidBrush(RegionBackground(r)));
    RulerPen.Reset(CreatePen(PS_SOLID, 1, RegionForeground(RegionTextRuler)));
}

void DeleteColourObjects() {
    for (KeptObject<HBRUSH>& b : RegionBrush) b.Reset();
    RulerPen.Reset();
}
