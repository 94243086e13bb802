// The font commands and COLOURSPROC. The font, its metrics and the colour objects are the
// palette's (palette_win.cpp); these only change the options behind them.
#include "viewer/fontcmds_win.h"

#include <cstdlib>

#include <commdlg.h>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "viewer/fontstep.h"
#include "base/handles_win.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "viewer/view_win.h"

namespace {

// The Colours dialog's working copy: nothing reaches the options before OK.
struct ColoursWork {
    // The palette index each region's foreground and background would take; region indexes both
    // arrays, and choosingForeground decides which array a colour button writes.
    int foreground[RegionCount] = {};
    int background[RegionCount] = {};
    int region = 0;
    bool choosingForeground = true;
    // The sample control and the brush handed back for it on WM_CTLCOLORSTATIC; the brush is
    // deleted whenever it is remade and when the dialog ends.
    HWND sample = nullptr;
    HBRUSH sampleBrush = nullptr;
};

// Shared by the dialog procedure and its helpers, and reset to empty at both the start and the end
// of each dialog.
ColoursWork Work;

COLORREF PaletteRef(int k) { return static_cast<COLORREF>(ColourRef(Palette[static_cast<size_t>(k)])); }

// Called after every change of region or colour; invalidating the sample makes it repaint and ask
// again for its colours and this brush.
void RemakeSampleBrush() {
    if (Work.sampleBrush) DeleteObject(Work.sampleBrush);
    Work.sampleBrush = CreateSolidBrush(PaletteRef(Work.background[Work.region]));
    if (Work.sample) InvalidateRect(Work.sample, nullptr, TRUE);
}

void DrawColourButton(const DRAWITEMSTRUCT& d) {
    // Button ids map to palette indices counted from IDC_COL_FIRST; any other owner-drawn item is
    // left alone.
    const int k = static_cast<int>(d.CtlID) - IDC_COL_FIRST;
    if (k < 0 || k > 15) return;
    RECT r = d.rcItem;
    // A focus change alone only toggles the focus rectangle; the swatch is not redrawn.
    if (d.itemAction == ODA_FOCUS) {
        DrawFocusRect(d.hDC, &r);
        return;
    }
    if (!(d.itemAction & ODA_DRAWENTIRE)) return;
    OwnedObject colour(CreateSolidBrush(PaletteRef(k)));
    SelectedObject pen(d.hDC, GetStockObject(BLACK_PEN));
    // The brush selected before (the dialog's own) fills the item; the swatch sits inset.
    HGDIOBJ before = SelectObject(d.hDC, colour.object);
    FillRect(d.hDC, &r, static_cast<HBRUSH>(before));
    Rectangle(d.hDC, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    // The dialog's brush goes back into the DC before the palette brush is destroyed, so the DC is
    // not left holding a deleted brush.
    SelectObject(d.hDC, before);
}

}   // namespace

void StepFontSize(HWND main, UINT command) {
    const FontStep step =
        NextFontSize(Options.FontSize, Frame.logPixelsY, command == IDM_FONTBIGGER, HexFontSubstituted);
    // With no change the options stay as they are and the font is not remade.
    if (!step.changes) {
        MessageBeep(0);
        return;
    }
    Options.FontSize = static_cast<int16_t>(step.fontSize);
    CreateViewFont(main, false);
}

void SelectViewFont(HWND main) {
    // With no printer, hDC stays null and the dialog lists screen fonts only; the printer DC is
    // deleted whether or not a font was chosen.
    HDC printer = PrinterDC();   // printer fonts too, when there is a printer
    LOGFONTW lf{};
    lstrcpynW(lf.lfFaceName, Wide(Options.FontName).c_str(), LF_FACESIZE);
    lf.lfHeight = ScaleForDpi(Options.FontSize, Frame.dpi);
    lf.lfWeight = Options.FontWeight;
    lf.lfItalic = Options.FontItalic ? 1 : 0;
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = main;
    cf.hDC = printer;
    cf.lpLogFont = &lf;
    cf.Flags = CF_INITTOLOGFONTSTRUCT | (printer ? CF_BOTH | CF_FORCEFONTEXIST : CF_SCREENFONTS);
    // Locked columns are measured in characters: they need a fixed-pitch font.
    bool columnsLocked = false;
    // A single view with locked columns is enough to restrict the dialog to fixed-pitch fonts.
    ForEachView([&columnsLocked](ViewWindow& v) { columnsLocked = columnsLocked || v.state.lockedColumns > 0; });
    if (columnsLocked) cf.Flags |= CF_FIXEDPITCHONLY;
    if (ChooseFontW(&cf)) {
        DeleteViewFont();
        // A typed-in size past what we keep would be written back and cost gigabytes.
        if (std::abs(lf.lfHeight) > MaxFontHeight) lf.lfHeight = -MaxFontHeight;
        Options.FontName = Narrow(lf.lfFaceName);
        Options.FontSize = static_cast<int16_t>(UnscaleForDpi(lf.lfHeight, Frame.dpi));
        Options.FontWeight = static_cast<int16_t>(lf.lfWeight);
        Options.FontItalic = lf.lfItalic ? 1 : 0;
        // The font as the dialog chose it, its character set included.
        SetViewFont(CreateFontIndirectW(&lf), SYSTEM_FONT);
        {
            WindowDC dc(main);
            MeasureViewFont(dc.dc);
        }
        Relayout(main);
        ForEachView([](ViewWindow& v) { InvalidateRect(v.hwnd, nullptr, TRUE); });
    }
    if (printer) DeleteDC(printer);
}

void RunColoursDialog(HWND main) {
    // Only OK, which ends the dialog with 1, goes on; cancel gives 0 and a failure to create the
    // dialog gives -1.
    if (DialogBoxParamW(App.instance, L"" LCX_DLG_COLOURS, main, COLOURSPROC, 0) <= 0) return;
    DeleteColourObjects();
    CreateColourObjects();
    ForEachView([](ViewWindow& v) { InvalidateRect(v.hwnd, nullptr, TRUE); });
    if (Options.Ruler && Frame.ruler) InvalidateRect(Frame.ruler, nullptr, TRUE);
    if (Options.StatusLine && Frame.status) InvalidateRect(Frame.status, nullptr, TRUE);
}

namespace {

// Every region's colours as the options hold them, the first region chosen, its
// foreground to be set.
void InitColoursDialog(HWND dialog) {
    Work = ColoursWork{};
    for (int r = 0; r < RegionCount; ++r) {
        const RegionDefinition& def = ColourRegions()[static_cast<size_t>(r)];
        const std::wstring name = Wide(LoadText(App.instance, def.nameString));
        // Names go into the combo box in region order, so a combo index is also a region index.
        SendDlgItemMessageW(dialog, IDC_COL_REGION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        Work.foreground[r] = PaletteIndexOr(Options.*RegionForegroundOption[r], def.foregroundDefault);
        Work.background[r] = PaletteIndexOr(Options.*RegionBackgroundOption[r], def.backgroundDefault);
    }
    // Selecting entry 0 and the Foreground button matches the reset Work, whose region is 0 and
    // whose choosingForeground is true.
    SendDlgItemMessageW(dialog, IDC_COL_REGION, CB_SETCURSEL, 0, 0);
    CheckRadioButton(dialog, IDC_COL_FOREGROUND, IDC_COL_BACKGROUND, IDC_COL_FOREGROUND);
    Work.sample = GetDlgItem(dialog, IDC_COL_SAMPLE);
    RemakeSampleBrush();
}

// OK (accept) takes the colours chosen into the options; either way the dialog ends.
void EndColoursDialog(HWND dialog, bool accept) {
    if (accept) {
        for (int r = 0; r < RegionCount; ++r) {
            Options.*RegionForegroundOption[r] = static_cast<int16_t>(Work.foreground[r]);
            Options.*RegionBackgroundOption[r] = static_cast<int16_t>(Work.background[r]);
        }
    }
    // The brush is deleted and Work reset on OK and Cancel alike.
    if (Work.sampleBrush) DeleteObject(Work.sampleBrush);
    Work = ColoursWork{};
    EndDialog(dialog, accept ? 1 : 0);
}

}   // namespace

INT_PTR CALLBACK COLOURSPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitColoursDialog(dialog);
        return TRUE;
    case WM_DRAWITEM:
        DrawColourButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // A dialog procedure answers WM_CTLCOLORSTATIC by returning the brush itself; other static
        // controls get the default colours.
        if (reinterpret_cast<HWND>(lParam) == Work.sample) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, PaletteRef(Work.foreground[Work.region]));
            SetBkColor(dc, PaletteRef(Work.background[Work.region]));
            return reinterpret_cast<INT_PTR>(Work.sampleBrush);
        }
        break;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDC_COL_REGION) {
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                const LRESULT sel = SendDlgItemMessageW(dialog, IDC_COL_REGION, CB_GETCURSEL, 0, 0);
                // CB_ERR (-1) leaves the region as it was.
                if (sel >= 0 && sel < RegionCount) Work.region = static_cast<int>(sel);
                RemakeSampleBrush();
            }
            return TRUE;
        }
        if (id == IDC_COL_FOREGROUND || id == IDC_COL_BACKGROUND) {
            Work.choosingForeground = id == IDC_COL_FOREGROUND;
            return TRUE;
        }
        if (id >= IDC_COL_FIRST && id <= IDC_COL_LAST) {
            // With Background chosen and region 2 selected, button IDC_COL_FIRST + 4 sets
            // background[2] to 4.
            int* target = Work.choosingForeground ? Work.foreground : Work.background;
            target[Work.region] = id - IDC_COL_FIRST;
            RemakeSampleBrush();
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            EndColoursDialog(dialog, id == IDOK);
            return TRUE;
        }
        break;
    }
    }
    // Unhandled messages return FALSE so the dialog manager's default handling applies.
    return FALSE;
}
