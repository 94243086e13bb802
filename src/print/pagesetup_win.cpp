// The Page Setup dialog (PAGESETUP): header and footer texts, margins, and the header and
// body fonts chosen through the font dialog.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "print/print_win.h"
#include "print/printsettings.h"
#include "app/appcontext_win.h"
#include "base/helpmap.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"

// The dialog fills its fields from these settings and writes them back on OK; PageSetup saves them
// only when the dialog ends with OK.
PrintSettings PrintOptions;

namespace {

// The DC the dialog checks margins against: the job's, or one made for the dialog.
HDC SetupDC = nullptr;

// The field's text as UTF-8, maxChars characters at most.
std::string ItemText(HWND dialog, int id, size_t maxChars) {
    // Capped at 255 whatever maxChars asks, so a larger limit still reads at most 255 characters.
    return GetItemText(dialog, id, std::min<size_t>(maxChars, 255));
}

// Header font (438) or body font (441): the font dialog starts from the font's own
// settings, or from the view font's while the font's size was never set.
void ChoosePrintFont(HWND dialog, bool header) {
    // References into the shared settings, so a chosen font is written straight back: size, weight
    // and italic in Options, the face name in PrintOptions.
    int16_t& size = header ? Options.HdFontSize : Options.BdFontSize;
    int16_t& weight = header ? Options.HdFontWeight : Options.BdFontWeight;
    int16_t& italic = header ? Options.HdFontItalic : Options.BdFontItalic;
    std::string& face = header ? PrintOptions.HdFontName : PrintOptions.BdFontName;

    LOGFONTW lf{};
    // A size of 0 means the font was never set, so the view font's settings seed the dialog
    // instead.
    if (size != 0) {
        lf.lfHeight = size;
        lf.lfWeight = weight;
        lf.lfItalic = italic ? 1 : 0;
        lstrcpynW(lf.lfFaceName, Wide(face).c_str(), LF_FACESIZE);
    } else {
        lf.lfHeight = Options.FontSize;
        lf.lfWeight = Options.FontWeight;
        lf.lfItalic = Options.FontItalic ? 1 : 0;
        lstrcpynW(lf.lfFaceName, Wide(Options.FontName).c_str(), LF_FACESIZE);
    }
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = dialog;
    // CF_PRINTERFONTS lists the fonts of this DC, the job's printer or the one PageSetup made.
    cf.hDC = SetupDC;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_ENABLEHOOK | CF_INITTOLOGFONTSTRUCT | CF_FORCEFONTEXIST;
    cf.lpfnHook = FONTHOOK;
    // lCustData carries the caption's string id to FONTHOOK, which makes it the font dialog's
    // title.
    cf.lCustData = header ? IDS_HEADERFONTCAPTION : IDS_BODYFONTCAPTION;
    // Cancel leaves every setting as it was.
    if (!ChooseFontW(&cf)) return;
    // A height whose magnitude exceeds MaxFontHeight, of either sign, is stored as -MaxFontHeight;
    // any other keeps its value and sign.
    size = static_cast<int16_t>(std::abs(lf.lfHeight) > MaxFontHeight ? -MaxFontHeight : lf.lfHeight);
    weight = static_cast<int16_t>(lf.lfWeight);
    italic = lf.lfItalic ? 1 : 0;
    // The face is read up to its terminator or FontFaceMax characters, whichever comes first.
    face = Narrow(std::wstring_view(lf.lfFaceName, wcsnlen(lf.lfFaceName, FontFaceMax)));
}

// OK: the texts and check boxes are taken at once; the margins only when all four are
// numbers and top and bottom leave at least 20 units of the page.
bool AcceptPageSetup(HWND dialog) {
    PrintOptions.Header = ItemText(dialog, IDC_PS_HEADER, HeaderFooterMax);
    PrintOptions.Footer = ItemText(dialog, IDC_PS_FOOTER, HeaderFooterMax);
    Options.UseHeadFont = IsDlgButtonChecked(dialog, IDC_PS_USEHEADFONT) == BST_CHECKED ? 1 : 0;
    Options.UseBodyFont = IsDlgButtonChecked(dialog, IDC_PS_USEBODYFONT) == BST_CHECKED ? 1 : 0;

    const std::string left = ItemText(dialog, IDC_PS_LEFT, MarginTextMax);
    const std::string top = ItemText(dialog, IDC_PS_TOP, MarginTextMax);
    const std::string bottom = ItemText(dialog, IDC_PS_BOTTOM, MarginTextMax);
    const std::string right = ItemText(dialog, IDC_PS_RIGHT, MarginTextMax);
    // All four margins are converted with the vertical resolution and checked against the page
    // height, both taken from the setup DC.
    const int32_t dpiY = GetDeviceCaps(SetupDC, LOGPIXELSY);
    const int32_t pageHeight = GetDeviceCaps(SetupDC, VERTRES);
    const int32_t l = MarginToDevice(left, dpiY, Intl.iMeasure);
    const int32_t t = MarginToDevice(top, dpiY, Intl.iMeasure);
    const int32_t b = MarginToDevice(bottom, dpiY, Intl.iMeasure);
    const int32_t r = MarginToDevice(right, dpiY, Intl.iMeasure);
    // The sum is taken in 64 bits so two huge margins cannot wrap; with a page 3300 units high,
    // top plus bottom may reach 3280.
    if (l < 0 || t < 0 || b < 0 || r < 0 || int64_t{t} + b > int64_t{pageHeight} - 20) {
        ShowMessage(dialog, IDS_BADMARGINS);
        return false;
    }
    // Texts and device values are stored together only after all four pass, so a refused OK keeps
    // the old margins while the header, footer and check boxes have already changed.
    PrintOptions.LeftMargin = left;
    PrintOptions.TopMargin = top;
    PrintOptions.BottomMargin = bottom;
    PrintOptions.RightMargin = right;
    PrintOptions.left = l;
    PrintOptions.top = t;
    PrintOptions.bottom = b;
    PrintOptions.right = r;
    return true;
}

}   // namespace

UINT_PTR CALLBACK FONTHOOK(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* cf = reinterpret_cast<const CHOOSEFONTW*>(lParam);
        // The caption is loaded with at most 63 characters, from the string id put in lCustData.
        SetText(dialog, LoadText(App.instance, static_cast<UINT>(cf->lCustData), 63));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK PAGESETUPDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // lParam is the DC PageSetup passed; the margin check and the font dialog use it until
        // PageSetup restores the previous one.
        SetupDC = reinterpret_cast<HDC>(lParam);
        SendDlgItemMessageW(dialog, IDC_PS_LEFT, EM_LIMITTEXT, MarginTextMax, 0);
        SendDlgItemMessageW(dialog, IDC_PS_TOP, EM_LIMITTEXT, MarginTextMax, 0);
        SendDlgItemMessageW(dialog, IDC_PS_BOTTOM, EM_LIMITTEXT, MarginTextMax, 0);
        SendDlgItemMessageW(dialog, IDC_PS_RIGHT, EM_LIMITTEXT, MarginTextMax, 0);
        SendDlgItemMessageW(dialog, IDC_PS_HEADER, EM_LIMITTEXT, HeaderFooterMax, 0);
        SendDlgItemMessageW(dialog, IDC_PS_FOOTER, EM_LIMITTEXT, HeaderFooterMax, 0);
        SetDlgItemTextW(dialog, IDC_PS_LEFT, Wide(PrintOptions.LeftMargin).c_str());
        SetDlgItemTextW(dialog, IDC_PS_TOP, Wide(PrintOptions.TopMargin).c_str());
        SetDlgItemTextW(dialog, IDC_PS_BOTTOM, Wide(PrintOptions.BottomMargin).c_str());
        SetDlgItemTextW(dialog, IDC_PS_RIGHT, Wide(PrintOptions.RightMargin).c_str());
        SetDlgItemTextW(dialog, IDC_PS_HEADER, Wide(PrintOptions.Header).c_str());
        SetDlgItemTextW(dialog, IDC_PS_FOOTER, Wide(PrintOptions.Footer).c_str());
        CheckDlgButton(dialog, IDC_PS_USEHEADFONT, Options.UseHeadFont ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PS_USEBODYFONT, Options.UseBodyFont ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // A refused OK leaves the dialog open so the margins can be corrected.
            if (AcceptPageSetup(dialog)) EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_PS_HEADFONT:
            ChoosePrintFont(dialog, true);
            return TRUE;
        case IDC_PS_BODYFONT:
            ChoosePrintFont(dialog, false);
            return TRUE;
        case IDC_HELPBUTTON:
            ShowHelp(App.mainWindow, HELP_CONTEXT, HELPCTX_PAGESETUP);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void PageSetup(HWND owner, HDC dc) {
    HDC own = nullptr;
    if (!dc) {
        // Without a job's DC, one is made from the current printer and deleted at the end; with no
        // printer, no dialog is shown.
        own = dc = CurrentPrinterDC();
        if (!dc) {
            ShowMessage(owner, IDS_NOPRINTER);
            return;
        }
    }
    // Settings are read from Section only while the header is empty; once it holds text, the ones
    // in memory are used.
    if (PrintOptions.Header.empty()) LoadPrintSettings(Section, Intl.iMeasure, Options.FontName, PrintOptions);
    // The previous SetupDC is restored afterwards, so a nested call leaves the outer dialog's DC
    // in place.
    HDC previous = SetupDC;
    // Only a return of 1, from OK, saves; Cancel (0) and a dialog that could not be created (-1)
    // save nothing.
    if (DialogBoxParamW(App.instance, L"" LCX_DLG_PAGESETUP, owner, PAGESETUPDLGPROC, reinterpret_cast<LPARAM>(dc)) ==
        1)
        SavePrintSettings(Section, PrintOptions, Options);
    SetupDC = previous;
    if (own) DeleteDC(own);
}
