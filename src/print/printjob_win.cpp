// The print command: the options dialog (PRINTIT), the job with its fonts, margins,
// headers and footers, and the modeless status dialog (PRINTDLGBOX) with its abort
// procedure.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "print/headerfooter.h"
#include "print/pagination.h"
#include "print/print_win.h"
#include "print/printsettings.h"
#include "app/appcontext_win.h"
#include "base/handles_win.h"
#include "base/helpmap.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "app/modalloop_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/textout_win.h"
#include "base/translate.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"

namespace {

// The one job that can run at a time.
struct PrintJob {
    HDC dc = nullptr;
    int32_t dpiY = 0;
    int32_t pageHeight = 0, pageWidth = 0;
    int32_t left = 0, top = 0, bottom = 0, right = 0;
    HFONT jobFont = nullptr;   // the lines' font (one of the two below); none with the printer's own
    KeptObject<HFONT> headerFont;
    KeptObject<HFONT> bodyFont;
    KeptObject<HFONT> scaledViewFont;   // the view font at the printer's size
    int32_t LH = 0, HLH = 0;
    PageLayout layout;
    bool selectionAvailable = false;
    bool printSelection = false;
    bool cancelled = false;
    bool failed = false;
    HWND statusDialog = nullptr;
    HWND owner = nullptr;
    std::string title;
    HeaderFooterParts header, footer;
};

PrintJob Job;

void NotePrinter(HDC dc) {
    Job.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    Job.pageHeight = GetDeviceCaps(dc, VERTRES);
}

// Fonts are chosen on the screen: a size in screen units prints at the same size.
int32_t PrinterHeight(int32_t screenHeight) { return -MulDiv(std::abs(screenHeight), Job.dpiY, Frame.logPixelsY); }

HFONT MakePrintFont(const std::string& face, int16_t size, int16_t weight, int16_t italic) {
    LOGFONTW lf{};
    lstrcpynW(lf.lfFaceName, Wide(face).c_str(), LF_FACESIZE);
    lf.lfHeight = PrinterHeight(size);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    return CreateFontIndirectW(&lf);
}

int32_t LineHeightOf(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// A column of the lines' font when it is fixed-pitch, 0 when it is not: Unicode text is
// then printed in display-width columns, as the view shows it.
int32_t FixedCellOf(HDC dc) {
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc, &tm)) return 0;
    // TMPF_FIXED_PITCH set means the pitch is variable.
    return (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0 ? tm.tmAveCharWidth : 0;
}

void ShowPrinter(HWND dialog) { SetDlgItemTextW(dialog, IDC_PRT_PRINTER, Wide(CurrentPrinterText()).c_str()); }

PrintClock Now() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_s(&t, &now);
    return PrintClock{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec};
}

// The job's pages on the printer DC.
struct PrinterSurface final : PrintSurface {
    CharPen pen{nullptr, false};
    int32_t TextWidth(std::u32string_view text) override {
        return static_cast<int32_t>(std::clamp<int64_t>(pen.Extent(text), INT32_MIN, INT32_MAX));
    }
    void BeginPage(int page) override {
        StartPage(Job.dc);
        if (Job.statusDialog) {
            const std::string format = LoadText(App.instance, IDS_PRINTPAGE, 63);
            SetItemText(Job.statusDialog, IDC_PRS_PAGE, FormatText(format.c_str(), page));
        }
        LetOthersRun();
        if (PrintOptions.PrintHF && !PrintOptions.Header.empty()) DrawBand(Job.header, true, page);
    }
    void WriteRow(int32_t y, std::u32string_view text) override { pen.Out(Job.left, y, 0, nullptr, text); }
    // A rule's colour on paper: its own, or the printer's black text on white.
    static COLORREF Ink(int8_t index, COLORREF otherwise) {
        return index >= 0 && index < 16 ? static_cast<COLORREF>(ColourRef(Palette[static_cast<size_t>(index)]))
                                        : otherwise;
    }
    void WriteColouredRow(int32_t y, std::u32string_view text, const LineColouring& colours, size_t from) override {
        const COLORREF oldText = GetTextColor(Job.dc), oldBack = GetBkColor(Job.dc);
        pen.Lay(text);
        const int rowBottom = y + Job.LH;
        if (colours.whole) {
            SetTextColor(Job.dc, Ink(colours.line.fore, RGB(0, 0, 0)));
            SetBkColor(Job.dc, Ink(colours.line.back, RGB(255, 255, 255)));
            const RECT row{Job.left, y, Job.pageWidth - Job.right, rowBottom};
            pen.Draw(Job.left, y, ETO_OPAQUE, &row, 0, text.size());
        } else {
            pen.Draw(Job.left, y, 0, nullptr, 0, text.size());
        }
        for (const RuleSpan& span : colours.spans) {
            const int64_t s = std::clamp<int64_t>(span.start - static_cast<int64_t>(from), 0, text.size());
            const int64_t e = std::clamp<int64_t>(span.start + span.count - static_cast<int64_t>(from), s, text.size());
            if (e <= s) continue;
            SetTextColor(Job.dc, Ink(span.colours.fore, RGB(0, 0, 0)));
            SetBkColor(Job.dc, Ink(span.colours.back, RGB(255, 255, 255)));
            const int x = Job.left + static_cast<int>(pen.Edge(static_cast<size_t>(s)));
            const RECT piece{x, y, Job.left + static_cast<int>(pen.Edge(static_cast<size_t>(e))), rowBottom};
            pen.Draw(x, y, ETO_OPAQUE, &piece, static_cast<size_t>(s), static_cast<size_t>(e));
        }
        SetTextColor(Job.dc, oldText);
        SetBkColor(Job.dc, oldBack);
    }
    bool FinishPage(int page) override {
        if (PrintOptions.PrintHF && !PrintOptions.Footer.empty()) DrawBand(Job.footer, false, page);
        if (::EndPage(Job.dc) <= 0) return false;
        // The printer DC may forget its font at each page.
        if (Job.jobFont) SelectObject(Job.dc, Job.jobFont);
        LetOthersRun();
        return true;
    }

    // Some GDIs call the abort procedure only when the document starts, never between
    // pages; without these calls the status dialog would neither repaint nor take Cancel
    // until the job is over. Where GDI calls it too, an extra call only empties the queue.
    static void LetOthersRun() {
        if (!Job.cancelled) PRINTABORTPROC(Job.dc, 0);
    }
    bool Cancelled() override { return Job.cancelled; }
    void EndDocument() override { EndDoc(Job.dc); }

    static void DrawBand(const HeaderFooterParts& parts, bool isHeader, int page) {
        SelectedObject font(Job.dc, PrintOptions.PrintDefFont ? nullptr : Job.headerFont.object);
        RECT band;
        band.left = Job.left;
        band.right = Job.pageWidth - Job.right;
        band.top = isHeader ? Job.top : Job.pageHeight - Job.bottom - Job.HLH;
        band.bottom = band.top + Job.HLH;
        static const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
        for (int k = 0; k < 3; ++k) {
            if (parts.part[k].empty()) continue;
            const std::wstring text = Wide(ExpandPageNumber(parts.part[k], page));
            RECT r = band;
            // No DT_NOPREFIX: "&&" prints one ampersand and "&x" underlines x.
            DrawTextW(Job.dc, text.c_str(), static_cast<int>(text.size()), &r, align[k]);
        }
        if (parts.rule) {
            OwnedObject pen(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
            SelectedObject sel(Job.dc, pen.object);
            const int y = isHeader ? band.bottom : band.top - Job.HLH / 4;
            MoveToEx(Job.dc, band.left, y, nullptr);
            LineTo(Job.dc, band.right, y);
        }
    }
};

// Deletes what the job made, each exactly once.
void EndJob() {
    if (Job.dc) {
        SelectObject(Job.dc, GetStockObject(DEVICE_DEFAULT_FONT));
        DeleteDC(Job.dc);
    }
    Job.dc = nullptr;
    Job.jobFont = nullptr;
    Job.headerFont.Reset();
    Job.bodyFont.Reset();
    Job.scaledViewFont.Reset();
}

}   // namespace

INT_PTR CALLBACK PRINTOPTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Job.dc = reinterpret_cast<HDC>(lParam);
        CheckDlgButton(dialog, IDC_PRT_DEFFONT, PrintOptions.PrintDefFont ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PRT_HEADERS, PrintOptions.PrintHF ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PRT_FORMFEEDS, PrintOptions.ProcFF ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_PRT_WRAP, PrintOptions.WrapOutput ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(dialog, IDC_PRT_ENTIRE, IDC_PRT_SELECTION,
                         Job.printSelection ? IDC_PRT_SELECTION : IDC_PRT_ENTIRE);
        EnableWindow(GetDlgItem(dialog, IDC_PRT_SELECTION), Job.selectionAvailable);
        ShowPrinter(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            PrintOptions.PrintHF = IsDlgButtonChecked(dialog, IDC_PRT_HEADERS) == BST_CHECKED;
            PrintOptions.PrintDefFont = IsDlgButtonChecked(dialog, IDC_PRT_DEFFONT) == BST_CHECKED;
            PrintOptions.WrapOutput = IsDlgButtonChecked(dialog, IDC_PRT_WRAP) == BST_CHECKED;
            PrintOptions.ProcFF = IsDlgButtonChecked(dialog, IDC_PRT_FORMFEEDS) == BST_CHECKED;
            Job.printSelection = IsDlgButtonChecked(dialog, IDC_PRT_SELECTION) == BST_CHECKED;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_PRT_PRINTERSETUP:
            PrinterSetup(dialog);
            ShowPrinter(dialog);
            return TRUE;
        case IDC_PRT_PAGESETUP:
            PageSetup(dialog, Job.dc);
            return TRUE;
        case IDC_HELPBUTTON:
            ShowHelp(App.mainWindow, HELP_CONTEXT, HELPCTX_PRINT);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

INT_PTR CALLBACK PRINTDLGPROC(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_PRS_TITLE, Wide(Job.title).c_str());
        return TRUE;
    case WM_COMMAND:
        // Cancel or Esc: the job stops after the page being written.
        Job.cancelled = true;
        EnableWindow(GetParent(dialog), TRUE);
        DestroyWindow(dialog);
        Job.statusDialog = nullptr;
        return TRUE;
    }
    return FALSE;
}

BOOL CALLBACK PRINTABORTPROC(HDC, int) {
    MSG msg;
    while (!Job.cancelled && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to take: the main loop must still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!Job.statusDialog || !IsDialogMessageW(Job.statusDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return !Job.cancelled;
}

namespace {

// The Print dialog over the current printer; then the printer it leaves chosen, noted in
// Job. False when cancelled or when there is no printer (after saying so).
bool ChooseJobPrinter(HWND main, int64_t selStart) {
    HDC dc = CurrentPrinterDC();
    if (!dc) {
        ShowMessage(main, IDS_NOPRINTER);
        return false;
    }
    if (PrintOptions.Header.empty()) LoadPrintSettings(Section, Intl.iMeasure, Options.FontName, PrintOptions);
    NotePrinter(dc);
    Job.selectionAvailable = Job.printSelection = selStart > 0;

    const INT_PTR go =
        DialogBoxParamW(App.instance, L"" LCX_DLG_PRINTIT, main, PRINTOPTDLGPROC, reinterpret_cast<LPARAM>(dc));
    DeleteDC(dc);
    Job.dc = nullptr;
    if (go != 1) return false;

    // The options dialog may have changed the printer.
    Job.dc = CurrentPrinterDC();
    if (!Job.dc) {
        ShowMessage(main, IDS_NOPRINTER);
        return false;
    }
    NotePrinter(Job.dc);
    return true;
}

// The header and body fonts the options ask for, and the font the lines print in: the
// body font, the view font scaled to the printer, or the printer's own.
void MakeJobFonts(HFONT viewFont) {
    if (Options.UseHeadFont) {
        Job.headerFont.Reset(
            MakePrintFont(PrintOptions.HdFontName, Options.HdFontSize, Options.HdFontWeight, Options.HdFontItalic));
        if (Job.headerFont) {
            SelectedObject sel(Job.dc, Job.headerFont);
            Job.HLH = LineHeightOf(Job.dc);
        }
    }
    if (Options.UseBodyFont)
        Job.bodyFont.Reset(
            MakePrintFont(PrintOptions.BdFontName, Options.BdFontSize, Options.BdFontWeight, Options.BdFontItalic));
    if (PrintOptions.PrintDefFont) return;
    if (Job.bodyFont) {
        Job.jobFont = Job.bodyFont;
    } else {
        LOGFONTW lf{};
        GetObjectW(viewFont, sizeof lf, &lf);
        lf.lfWidth = 0;
        lf.lfHeight = PrinterHeight(lf.lfHeight);
        Job.scaledViewFont.Reset(CreateFontIndirectW(&lf));
        Job.jobFont = Job.scaledViewFont;
    }
}

// Prepare: options, printer, fonts, margins, header and footer, page layout. False when no
// job follows (cancelled, no printer, or margins that leave no room, said to the user).
bool PrepareJob(HWND main, const std::string& displayName, HFONT viewFont, int64_t selStart) {
    Job = PrintJob{};
    Job.owner = main;
    if (!ChooseJobPrinter(main, selStart)) return false;
    Job.left = PrintOptions.left = MarginToDevice(PrintOptions.LeftMargin, Job.dpiY, Intl.iMeasure);
    Job.right = PrintOptions.right = MarginToDevice(PrintOptions.RightMargin, Job.dpiY, Intl.iMeasure);
    Job.top = PrintOptions.top = MarginToDevice(PrintOptions.TopMargin, Job.dpiY, Intl.iMeasure);
    Job.bottom = PrintOptions.bottom = MarginToDevice(PrintOptions.BottomMargin, Job.dpiY, Intl.iMeasure);
    SavePrintSettings(Section, PrintOptions, Options);

    Job.title = MakeDocumentTitle(displayName, Job.printSelection);
    if (PrintOptions.PrintHF) {
        const PrintClock clock = Now();
        const std::string date = PrintDateText(clock, Intl);
        const std::string time = PrintTimeText(clock, Intl);
        Job.header = PrepareHeaderFooter(PrintOptions.Header, date, Job.title, time);
        Job.footer = PrepareHeaderFooter(PrintOptions.Footer, date, Job.title, time);
    }
    MakeJobFonts(viewFont);
    if (Job.jobFont) SelectObject(Job.dc, Job.jobFont);
    Job.LH = LineHeightOf(Job.dc);
    Job.pageWidth = GetDeviceCaps(Job.dc, HORZRES);
    if (!Job.headerFont || PrintOptions.PrintDefFont) Job.HLH = Job.LH;
    Job.layout = ComputePageLayout(Job.pageHeight, Job.top, Job.bottom, Job.LH, Job.HLH, PrintOptions.PrintHF != 0,
                                   !PrintOptions.Header.empty(), !PrintOptions.Footer.empty());

    // A margin the INI file holds may be no number, and margins and bands may leave no
    // room for a line: no job can follow either, so say what is wrong instead.
    if (Job.left < 0 || Job.right < 0 || Job.top < 0 || Job.bottom < 0 || Job.layout.lines <= 0 || Job.LH <= 0) {
        EndJob();
        ShowMessage(main, IDS_BADMARGINS);
        return false;
    }
    return true;
}

// Run: the status dialog, then the pages of lines (or hex rows) first..last, 0..0 for all.
void RunJob(HWND main, Document& doc, bool hexMode, int64_t first, int64_t last) {
    // The abort procedure dispatches every message: a drop or hand-over must wait until
    // the job is over, or the printout would mix two files.
    ModalLoop modal;
    EnableWindow(main, FALSE);
    Job.cancelled = false;
    Job.statusDialog = CreateDialogParamW(App.instance, L"" LCX_DLG_PRINTSTATUS, main, PRINTDLGPROC, 0);
    SetAbortProc(Job.dc, PRINTABORTPROC);

    const std::wstring docName = Wide(LoadText(App.instance, IDS_PRINTDOCNAME, 63) + Job.title);
    DOCINFOW info{};
    info.cbSize = sizeof info;
    info.lpszDocName = docName.c_str();
    if (StartDocW(Job.dc, &info) <= 0) {
        Job.failed = true;
        return;
    }
    PrintPass pass;
    pass.width = Job.pageWidth - Job.left - Job.right;
    pass.y0 = Job.layout.y0;
    pass.lineHeight = Job.LH;
    pass.linesPerPage = Job.layout.lines;
    pass.wrap = PrintOptions.WrapOutput != 0;
    pass.processFormFeeds = PrintOptions.ProcFF != 0;
    pass.ebcdic = EbcdicToAscii;
    PrinterSurface surface;
    // OEM text is read through the OEM code page, as on the screen.
    const bool unicode = !hexMode && IsUnicode(doc.Encoding);
    surface.pen = CharPen(Job.dc, unicode, hexMode ? CP_ACP : ShownCodePage());
    pass.cell = surface.pen.cell = unicode ? FixedCellOf(Job.dc) : 0;
    // The colour rules print where the printer has colour.
    const bool colourPrinter =
        GetDeviceCaps(Job.dc, NUMCOLORS) > 2 || GetDeviceCaps(Job.dc, BITSPIXEL) * GetDeviceCaps(Job.dc, PLANES) > 1;
    if (!hexMode && colourPrinter) pass.rules = RuleColoursFor(doc);
    PrintInProgress = true;
    const PrintOutcome outcome = hexMode
                                     ? PrintHexPages(doc, first, last, pass, surface)
                                     : PrintTextPages(doc, Job.printSelection ? first : 1,
                                                      Job.printSelection ? last : doc.Index.LineCount, pass, surface);
    if (outcome.failed) {
        // Abandon what was spooled of a job that cannot be finished.
        AbortDoc(Job.dc);
        Job.failed = true;
    }
}

// Finish: the main window back, the printer's objects given back, a failure said.
void FinishJob(HWND main) {
    if (!Job.cancelled) {
        EnableWindow(main, TRUE);
        if (Job.statusDialog) DestroyWindow(Job.statusDialog);
        Job.statusDialog = nullptr;
    }
    EndJob();
    if (Job.failed && !Job.cancelled) ShowMessage(main, IDS_PRINTFAILED);
}

}   // namespace

void PrintDocument(HWND main, Document& doc, const std::string& displayName, HFONT viewFont, bool hexMode,
                   int64_t selStart, int64_t selEnd) {
    if (!PrepareJob(main, displayName, viewFont, selStart)) return;
    int64_t first = 0, last = 0;
    if (Job.printSelection) {
        first = std::min(selStart, selEnd);
        last = std::max(selStart, selEnd);
    }
    RunJob(main, doc, hexMode, first, last);
    FinishJob(main);
}
