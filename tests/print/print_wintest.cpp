// Printing through the real main window on the test printer (Wine's PostScript driver,
// its port spooled to C:\lcxprint\spool.ps): the options dialog, pages and titles in the
// spooled job, Cancel, print-and-exit, Page Setup's checks and font dialogs, Printer
// Setup, and what happens without a printer.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>

#include <cstdlib>
#include <cstring>

#include "dialog_driver.h"
#include "print/print_win.h"
#include "print/printsettings.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "viewer/selection_win.h"
#include "viewer/selection.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// The test printer's port spools to this file, and SetUp deletes it, so a missing file after a
// command means nothing reached the printer.
const char* const SpoolPath = "C:\\lcxprint\\spool.ps";

// Courier-like lines that fill about 60 rows of an A4 page at the default margins.
std::string Numbered(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "Line " + std::to_string(i) + " of the sample\r\n";
    return s;
}

// Counts the %%Page: comments of the PostScript job, one per printed page.
int SpooledPages(const std::string& ps) {
    int pages = 0;
    // The leading newline makes only comments that start a line count. The space after the colon
    // keeps a %%Pages: line out of the count. Each search resumes one character past the last hit.
    for (size_t at = ps.find("\n%%Page: "); at != std::string::npos; at = ps.find("\n%%Page: ", at + 1)) ++pages;
    return pages;
}

// Gives the text of the job's %%Title: comment up to the line end, or an empty string when the job
// has no title.
std::string SpooledTitle(const std::string& ps) {
    const size_t at = ps.find("%%Title: ");
    if (at == std::string::npos) return {};
    const size_t end = ps.find_first_of("\r\n", at);
    // 9 is the length of "%%Title: ". If no CR or LF follows, end is npos and substr takes the
    // rest of the text.
    return ps.substr(at + 9, end - at - 9);
}

std::string IniValue(const std::string& key) {
    // Calling with all null arguments flushes the profile cache, so the read below sees what the
    // application wrote to the file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
    char text[256] = "";
    // "(missing)" tells a key that was never written apart from one written empty.
    GetPrivateProfileStringA("Lectorix", key.c_str(), "(missing)", text, sizeof text, IniPath().c_str());
    return text;
}

// Every test starts from this view font; cases append their own keys after it.
const char* const BaseIni = "[Lectorix]\r\nFontName=Liberation Mono\r\nFontSize=10\r\n";

struct PrintTest : ::testing::Test {
    void SetUp() override {
        SetIni(BaseIni);
        // A spool file left over from the last test would make a refused or cancelled job look
        // printed.
        DeleteFileA(SpoolPath);
        // Each start stands for a new process: nothing of the last run's print settings.
        PrintOptions = PrintSettings{};
        ReleasePrinter();
    }
    void TearDown() override {
        StopApp();
        ReleasePrinter();
    }
    // The INI is written before StartApp so the new instance reads it. The document must be open
    // before any print command is sent.
    HWND Open(const std::string& name, const std::string& text, const std::string& ini = BaseIni) {
        SetIni(ini);
        HWND hwnd = StartApp("");
        OpenSession(hwnd, ActiveTab(), OpenRequest{TempFile(name, text)});
        EXPECT_TRUE(Doc().open);
        return hwnd;
    }
    // Runs the print command, confirming the options dialog after set(dialog).
    void Print(HWND hwnd, std::function<void(HWND)> set = nullptr) {
        // The handler is registered before the command because SendMessageA returns only after the
        // modal options dialog has closed.
        WhenDialogOpens("Print File", [set](HWND d) {
            if (set) set(d);
            Press(d, IDOK);
        });
        SendMessageA(hwnd, WM_COMMAND, IDM_PRINT, 0);
    }
    std::string Spool() { return ReadFile(SpoolPath); }
};

TEST_F(PrintTest, TheTestPrinterIsTheCurrentPrinter) {
    HDC dc = CurrentPrinterDC();
    // Every other test relies on this printer being the current one.
    ASSERT_TRUE(dc) << "no printer: the test printer is set up by addprinter.exe";
    EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSY), 0);
    DeleteDC(dc);
    EXPECT_EQ(CurrentPrinterText(), "Lectorix Test Printer on LPT1:");
}

TEST_F(PrintTest, ThreePagesAndTheSettingsWritten) {
    MessageRecorder rec;
    HWND hwnd = Open("three.txt", Numbered(170));
    std::string printer;
    bool selectionEnabled = true;
    Print(hwnd, [&](HWND d) {
        printer = ItemText(d, IDC_PRT_PRINTER);
        // This starts as true, so the check below fails if the callback never ran. With nothing
        // selected, the Selection choice is greyed out.
        selectionEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PRT_SELECTION));
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_PRT_ENTIRE), BST_CHECKED);
        CheckDlgButton(d, IDC_PRT_HEADERS, BST_CHECKED);
    });
    EXPECT_EQ(printer, "Lectorix Test Printer on LPT1:");
    EXPECT_FALSE(selectionEnabled);
    const std::string ps = Spool();
    ASSERT_FALSE(ps.empty()) << "nothing spooled to " << SpoolPath;
    EXPECT_EQ(SpooledPages(ps), 3);
    EXPECT_EQ(SpooledTitle(ps), "Lectorix - three.txt");
    // An empty recorder means the job put up no message box.
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_FALSE(PrintInProgress);
    // The main window must be enabled again once the job is over.
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    // Every job that passes the options dialog writes all the print keys.
    EXPECT_EQ(IniValue("PrintHF"), "1");
    // These are stored values the dialog left untouched: the header, footer and left margin come
    // from the defaults, and the body font name follows the view font.
    EXPECT_EQ(IniValue("Header"), "&f&l");
    EXPECT_EQ(IniValue("Footer"), "/-&p-");
    EXPECT_EQ(IniValue("LeftMargin"), "1");
    EXPECT_EQ(IniValue("UseBodyFont"), "0");
    EXPECT_EQ(IniValue("BdFontName"), "Liberation Mono");
}

TEST_F(PrintTest, CancelInTheOptionsDialogPrintsAndWritesNothing) {
    MessageRecorder rec;
    HWND hwnd = Open("cancelled.txt", Numbered(10));
    WhenDialogOpens("Print File", [](HWND d) { Press(d, IDCANCEL); });
    SendMessageA(hwnd, WM_COMMAND, IDM_PRINT, 0);
    // No spool file shows that no job was started.
    EXPECT_EQ(GetFileAttributesA(SpoolPath), INVALID_FILE_ATTRIBUTES);
    // The missing key shows that the cancelled dialog saved no settings.
    EXPECT_EQ(IniValue("Header"), "(missing)");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(PrintTest, SelectionPrintsItsLinesUnderItsTitle) {
    MessageRecorder rec;
    HWND hwnd = Open("abcdefghijklmnopqrstuvwxyz0123456789abcd.txt", Numbered(200));
    // Made from line 40 up to line 12.
    Sel().startLine = 40;
    Sel().endLine = 12;
    // Both flags start false, so they can only pass if the callback saw the dialog.
    bool selectionEnabled = false, selectionChecked = false;
    Print(hwnd, [&](HWND d) {
        selectionEnabled = IsWindowEnabled(GetDlgItem(d, IDC_PRT_SELECTION));
        selectionChecked = IsDlgButtonChecked(d, IDC_PRT_SELECTION) == BST_CHECKED;
    });
    EXPECT_TRUE(selectionEnabled);
    EXPECT_TRUE(selectionChecked);
    const std::string ps = Spool();
    EXPECT_EQ(SpooledPages(ps), 1);   // 29 lines
    // The 44-character file name is cut to its first 26 characters plus "...", and the title says
    // the job was a selection.
    EXPECT_EQ(SpooledTitle(ps), "Lectorix - abcdefghijklmnopqrstuvwxyz... (Selection)");

    // "Entire File" prints every page under the plain title: 200 lines of 35 units at
    // 3058 units between the margins.
    DeleteFileA(SpoolPath);
    // Entire File is picked by hand because the dialog preselects Selection while a selection
    // exists.
    Print(hwnd, [](HWND d) { CheckRadioButton(d, IDC_PRT_ENTIRE, IDC_PRT_SELECTION, IDC_PRT_ENTIRE); });
    // 3058 / 35 fits 87 lines on a page, so 200 lines make 87 + 87 + 26, which is three pages.
    EXPECT_EQ(SpooledPages(Spool()), 3);
    EXPECT_EQ(SpooledTitle(Spool()), "Lectorix - abcdefghijklmnopqrstuvwxyz...");
}

TEST_F(PrintTest, TheBodyFontSetsTheLinesPerPage) {
    // 170 lines in the 10-point view font fit two pages; the body font, chosen at twice
    // the size, needs twice the height; the printer's own font overrides both.
    struct Case {
        const char* ini;
        int pages;
    };
    // Each case starts the application again with its own INI.
    const Case cases[] = {
        {"", 2},
        {"UseBodyFont=1\r\nBdFontName=Liberation Mono\r\nBdFontSize=20\r\n", 4},
        {"UseBodyFont=0\r\nBdFontName=Liberation Mono\r\nBdFontSize=20\r\n", 2},
    };
    for (const Case& c : cases) {
        MessageRecorder rec;
        HWND hwnd = Open("fontsize.txt", Numbered(170), std::string(BaseIni) + c.ini);
        Print(hwnd);
        EXPECT_EQ(SpooledPages(Spool()), c.pages) << c.ini;
        EXPECT_TRUE(rec.messages.empty()) << c.ini;
        // Each case ends like a new test: the application stops, the print settings are reset and
        // the spool file is deleted.
        StopApp();
        PrintOptions = PrintSettings{};
        DeleteFileA(SpoolPath);
    }
    MessageRecorder rec;
    // The page count with the printer's own font depends on that font, so this case only checks
    // that the 20-point body font was not used, which would give 4 pages.
    HWND hwnd = Open("default.txt", Numbered(170),
                     std::string(BaseIni) + "PrintDefFont=1\r\nUseBodyFont=1\r\nBdFontSize=20\r\n");
    Print(hwnd);
    EXPECT_GE(SpooledPages(Spool()), 1);
    EXPECT_NE(SpooledPages(Spool()), 4);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(PrintTest, HexRowsOfA32ByteFileMakeOnePage) {
    MessageRecorder rec;
    HWND hwnd = Open("bytes.dat", "0123456789abcdef0123456789ABCDEF");
    SendMessageA(hwnd, WM_COMMAND, IDM_HEXMODE, 0);
    // This is asserted before printing, so a page count from the text layout cannot pass by
    // mistake.
    ASSERT_TRUE(TheView().hexMode);
    Print(hwnd);
    EXPECT_EQ(SpooledPages(Spool()), 1);
    EXPECT_TRUE(rec.messages.empty());
}

// Presses Cancel in the status dialog once it shows page `from` or a later one, checking
// at every chance the job gives other windows to run; shown gets the page number and the
// title the dialog showed then.
struct StatusCancel {
    // This is the first page number at which Cancel is pressed.
    int from = 0;
    int shown = 0;
    std::string title;
};

// Each call schedules one check through AfterDelay. When the check finds no status dialog, or a
// page lower than from, it schedules the next check. The StatusCancel it is given must outlive the
// job; callers keep it on the stack around Print, which blocks until the job ends.
void CancelFromPage(StatusCancel& c) {
    AfterDelay(1, [&c] {
        HWND status = FindDialog("Print Status");
        const std::string page = status ? ItemText(status, IDC_PRS_PAGE) : std::string();
        // rfind(…, 0) == 0 tests for the "Page " prefix, and the number starts at offset 5, so
        // "Page 3" gives 3. Any other text gives 0 and another try.
        const int n = page.rfind("Page ", 0) == 0 ? std::atoi(page.c_str() + 5) : 0;
        if (n >= c.from) {
            c.shown = n;
            c.title = ItemText(status, IDC_PRS_TITLE);
            Press(status, IDCANCEL);
        } else {
            CancelFromPage(c);
        }
    });
}

TEST_F(PrintTest, CancelInTheStatusDialogStopsAfterThePage) {
    MessageRecorder rec;
    // 6000 lines make a job long enough for page 3 to show in the status dialog before it ends.
    HWND hwnd = Open("long.txt", Numbered(6000));
    StatusCancel cancel;
    cancel.from = 3;
    Print(hwnd, [&](HWND) { CancelFromPage(cancel); });
    ASSERT_GE(cancel.shown, 3) << "Cancel was never pressed";
    // The status dialog shows the bare file name, without the "Lectorix - " prefix of the spooled
    // title.
    EXPECT_EQ(cancel.title, "long.txt");
    // The page being written is finished and the document still ended.
    EXPECT_EQ(SpooledPages(Spool()), cancel.shown);
    // The job must stop well short of the end of the file.
    EXPECT_LT(cancel.shown, 20);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    EXPECT_FALSE(FindDialog("Print Status"));
    EXPECT_FALSE(PrintInProgress);
}

TEST_F(PrintTest, MarginsThatLeaveNoRoomAreRefusedBeforeTheJob) {
    MessageRecorder rec;
    struct Case {
        const char* ini;
    };
    const Case cases[] = {
        {"TopMargin=6\r\nBottomMargin=6\r\n"},   // taller than the page
        {"LeftMargin=abc\r\n"},                  // no number
    };
    for (const Case& c : cases) {
        HWND hwnd = Open("margins.txt", Numbered(5), std::string(BaseIni) + c.ini);
        Print(hwnd);
        // Exactly one refusal shows the margins were checked once, before any job was started.
        EXPECT_EQ(rec.Count(IDS_BADMARGINS), 1) << c.ini;
        EXPECT_EQ(GetFileAttributesA(SpoolPath), INVALID_FILE_ATTRIBUTES) << c.ini;
        EXPECT_TRUE(IsWindowEnabled(hwnd));
        // The recorder outlives the loop, so each case clears it and stops the application itself.
        rec.messages.clear();
        StopApp();
        PrintOptions = PrintSettings{};
    }
}

TEST_F(PrintTest, PrintAndExitClosesAfterPrinting) {
    MessageRecorder rec;
    const std::string path = TempFile("andexit.txt", Numbered(20));
    // Registered before StartApp, because with -P the options dialog opens while the application
    // is starting.
    WhenDialogOpens("Print File", [](HWND d) { Press(d, IDOK); });
    HWND hwnd = StartApp("-P " + path);
    // Pumps for up to 100 × 20 ms, ending as soon as the main window is gone.
    for (int i = 0; i < 100 && IsWindow(hwnd); ++i) Pump(20);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(SpooledPages(Spool()), 1);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(PrintTest, PrintAndExitWithAMissingFileClosesAtOnce) {
    MessageRecorder rec;
    HWND hwnd = StartApp("-P " + TempRoot() + "\\no-such-file.txt");
    // With a file that cannot be opened, the window is already gone when StartApp returns.
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(rec.Saw(IDS_CANTOPEN));
    EXPECT_EQ(GetFileAttributesA(SpoolPath), INVALID_FILE_ATTRIBUTES);
}

// A chosen printer that no longer exists: no DC can be made for it.
void ChooseMissingPrinter() {
    ReleasePrinter();
    // A wide block, as PrintDlgW makes it: the offsets count UTF-16 units.
    const wchar_t names[] = L"nosuchdrv\0No Such Printer\0NUL:\0";
    // The block holds the header followed by the three names, including the array's final null.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof names);
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(block));
    // DEVNAMES is four WORDs, 8 bytes, so the names start at UTF-16 unit 4 from the start of the
    // block.
    constexpr WORD first = sizeof(DEVNAMES) / sizeof(wchar_t);
    dn->wDriverOffset = first;
    // "nosuchdrv" and its null take 10 units, and "No Such Printer" and its null take 16, giving
    // first + 10 and first + 26.
    dn->wDeviceOffset = first + 10;
    dn->wOutputOffset = first + 26;
    std::memcpy(reinterpret_cast<char*>(dn) + sizeof(DEVNAMES), names, sizeof names);
    GlobalUnlock(block);
    // The handle is put where the application keeps the chosen printer; the WM_SETTINGCHANGE check
    // below expects it to be cleared again.
    PrinterDevNames = block;
}

TEST_F(PrintTest, WithoutAPrinterEveryCommandSaysSo) {
    MessageRecorder rec;
    HWND hwnd = Open("noprinter.txt", Numbered(5));
    ChooseMissingPrinter();
    ASSERT_FALSE(CurrentPrinterDC());
    for (UINT command : {IDM_PRINT, IDM_PAGESETUP, IDM_PRINTERSETUP}) {
        rec.messages.clear();
        SendMessageA(hwnd, WM_COMMAND, command, 0);
        // Each command must put up one message and nothing else.
        ASSERT_EQ(rec.messages.size(), 1u) << command;
        EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_NOPRINTER)) << command;
        // The text is compared exactly, including its trailing space.
        EXPECT_EQ(rec.messages[0].text,
                  "A printer is not currently available for this operation. Use the Windows "
                  "Control Panel to define your printer to Windows ");
    }
    EXPECT_FALSE(FindDialog("Print File"));
    EXPECT_EQ(GetFileAttributesA(SpoolPath), INVALID_FILE_ATTRIBUTES);

    // A change of the system settings forgets the chosen printer: the default comes back.
    SendMessageA(hwnd, WM_SETTINGCHANGE, 0, 0);
    // Forgetting means the stored handle goes back to nullptr.
    EXPECT_EQ(PrinterDevNames, nullptr);
    HDC dc = CurrentPrinterDC();
    EXPECT_TRUE(dc);
    if (dc) DeleteDC(dc);
}

// The arguments run left, top, bottom, right, and every call site keeps this order.
void SetMargins(HWND d, const char* left, const char* top, const char* bottom, const char* right) {
    SetDlgItemTextA(d, IDC_PS_LEFT, left);
    SetDlgItemTextA(d, IDC_PS_TOP, top);
    SetDlgItemTextA(d, IDC_PS_BOTTOM, bottom);
    SetDlgItemTextA(d, IDC_PS_RIGHT, right);
}

TEST_F(PrintTest, PageSetupRefusesBadMarginsAndKeepsTheDialogOpen) {
    MessageRecorder rec;
    HWND hwnd = Open("setup.txt", Numbered(5));
    std::vector<std::string> refused, accepted;
    std::string shownLeft, shownHeader;
    WhenDialogOpens("Page Setup", [&](HWND d) {
        shownLeft = ItemText(d, IDC_PS_LEFT);
        shownHeader = ItemText(d, IDC_PS_HEADER);
        // At 300 dots per inch on A4 (3508 units tall less the unprintable edges).
        for (const char* bad : {"1,5", "-1", "1.2.3", "1 cm", "x"}) {
            SetMargins(d, bad, "0.5", "0.5", "0");
            const int before = rec.Count(IDS_BADMARGINS);
            Press(d, IDOK);
            if (rec.Count(IDS_BADMARGINS) == before + 1) refused.push_back(bad);
        }
        // Top and bottom that leave less than 20 units of the page.
        SetMargins(d, "1", "5.6", "5.6", "0");
        int before = rec.Count(IDS_BADMARGINS);
        Press(d, IDOK);
        if (rec.Count(IDS_BADMARGINS) == before + 1) refused.push_back("5.6+5.6");
        // A left margin wider than the page is taken.
        SetDlgItemTextA(d, IDC_PS_HEADER, "&d/&f/&t");
        // 9 inches is 2700 units, wider than an A4 page, yet only the height is refused. ".5" with
        // no leading digit is read as a number.
        SetMargins(d, "9", ".5", "0.5", "0");
        before = rec.Count(IDS_BADMARGINS);
        Press(d, IDOK);   // ends the dialog: the fields below are what was stored
        if (rec.Count(IDS_BADMARGINS) == before) accepted.push_back("9 .5");
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_PAGESETUP, 0);
    // The dialog shows the stored defaults before any change.
    EXPECT_EQ(shownLeft, "1");
    EXPECT_EQ(shownHeader, "&f&l");
    EXPECT_EQ(refused, (std::vector<std::string>{"1,5", "-1", "1.2.3", "1 cm", "x", "5.6+5.6"}));
    EXPECT_EQ(accepted, (std::vector<std::string>{"9 .5"}));
    // One message for each refused OK; the accepted one adds none.
    EXPECT_EQ(rec.Count(IDS_BADMARGINS), 6);
    EXPECT_EQ(rec.messages[0].text,
              "The margin values are incorrect. Either they are not valid numeric values, "
              "or they do not fit the selected page size.");
    // Margins are stored as typed: ".5" stays ".5" and is not rewritten.
    EXPECT_EQ(IniValue("LeftMargin"), "9");
    EXPECT_EQ(IniValue("TopMargin"), ".5");
    EXPECT_EQ(IniValue("Header"), "&d/&f/&t");
    // 0.5 inch × 300 dpi = 150 units.
    EXPECT_EQ(PrintOptions.top, 150);   // half an inch at 300 dpi
}

TEST_F(PrintTest, PageSetupCancelAfterARefusalKeepsTextsButNotMargins) {
    MessageRecorder rec;
    HWND hwnd = Open("setup2.txt", Numbered(5));
    WhenDialogOpens("Page Setup", [](HWND d) {
        SetDlgItemTextA(d, IDC_PS_HEADER, "new header");
        SetDlgItemTextA(d, IDC_PS_FOOTER, "new footer");
        CheckDlgButton(d, IDC_PS_USEHEADFONT, BST_CHECKED);
        // "1,5" makes the top margin invalid, so the OK below is refused and Cancel then closes
        // the dialog.
        SetMargins(d, "2", "1,5", "1", "1");
        Press(d, IDOK);
        Press(d, IDCANCEL);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_PAGESETUP, 0);
    EXPECT_EQ(rec.Count(IDS_BADMARGINS), 1);
    // The header, footer and font choice stay in memory after Cancel.
    EXPECT_EQ(PrintOptions.Header, "new header");
    EXPECT_EQ(PrintOptions.Footer, "new footer");
    EXPECT_EQ(Options.UseHeadFont, 1);
    // The margins return to their earlier values of "1" and "0.5".
    EXPECT_EQ(PrintOptions.LeftMargin, "1");
    EXPECT_EQ(PrintOptions.TopMargin, "0.5");
    EXPECT_EQ(IniValue("Header"), "(missing)");   // a cancelled dialog writes nothing
}

TEST_F(PrintTest, FontButtonsOpenTheFontDialogUnderTheirCaptions) {
    MessageRecorder rec;
    HWND hwnd = Open("fonts.txt", Numbered(5));
    std::vector<std::string> captions;
    WhenDialogOpens("Page Setup", [&](HWND d) {
        // Each font dialog handler is registered before its button is pressed, since the font
        // dialog opens while the press is handled.
        WhenDialogOpens("Header and Footer Font", [&](HWND f) {
            captions.push_back("header");
            Press(f, IDCANCEL);
        });
        Press(d, IDC_PS_HEADFONT);
        WhenDialogOpens("Body Font", [&](HWND f) {
            captions.push_back("body");
            Press(f, IDOK);
        });
        Press(d, IDC_PS_BODYFONT);
        Press(d, IDOK);
    });
    // The size is read before the command so the check can compare it with the value after the
    // cancelled header font dialog.
    const int16_t headerSize = Options.HdFontSize;
    SendMessageA(hwnd, WM_COMMAND, IDM_PAGESETUP, 0);
    EXPECT_EQ(captions, (std::vector<std::string>{"header", "body"}));
    EXPECT_EQ(Options.HdFontSize, headerSize);   // cancelled: unchanged
    // OK in the body font dialog, with nothing changed, keeps the name from BaseIni and writes it
    // out.
    EXPECT_EQ(PrintOptions.BdFontName, "Liberation Mono");
    EXPECT_NE(Options.BdFontSize, 0);
    EXPECT_EQ(IniValue("BdFontName"), "Liberation Mono");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(PrintTest, PrinterSetupKeepsThePrinterOnCancelAndFromTheOptionsDialog) {
    MessageRecorder rec;
    HWND hwnd = Open("printer.txt", Numbered(5));
    bool setupSeen = false;
    WhenDialogOpens("Print Setup", [&](HWND d) {
        setupSeen = true;
        Press(d, IDCANCEL);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_PRINTERSETUP, 0);
    EXPECT_TRUE(setupSeen);
    EXPECT_EQ(CurrentPrinterText(), "Lectorix Test Printer on LPT1:");

    // "Printer Setup..." inside the options dialog shows the printer again afterwards.
    std::string shown;
    WhenDialogOpens("Print File", [&](HWND d) {
        // The field is cleared so the text read afterwards proves the dialog filled it in again
        // once Print Setup returned.
        SetDlgItemTextA(d, IDC_PRT_PRINTER, "");
        WhenDialogOpens("Print Setup", [](HWND s) { Press(s, IDOK); });
        Press(d, IDC_PRT_PRINTERSETUP);
        shown = ItemText(d, IDC_PRT_PRINTER);
        Press(d, IDCANCEL);
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_PRINT, 0);
    EXPECT_EQ(shown, "Lectorix Test Printer on LPT1:");
    EXPECT_TRUE(rec.messages.empty());
}

}   // namespace

// The abort procedure lets messages through while pages are written: a hand-over that
// arrives then must wait for the job, or the printout would end in another file.
TEST_F(PrintTest, HandOverDuringAPrintWaitsForTheJob) {
    MessageRecorder rec;
    // 400 lines give a job of at least four pages, long enough for the hand-over to arrive while
    // it is running.
    HWND hwnd = Open("whole.txt", Numbered(400));
    Print(hwnd);
    // The page count of an undisturbed job is the baseline for the second run.
    const int alone = SpooledPages(Spool());
    ASSERT_GE(alone, 4);
    DeleteFileA(SpoolPath);

    // Shared with the thread: the window to hand the file to, the file's path, and whether the
    // hand-over was sent.
    struct Sender {
        HWND main;
        std::string other;
        bool sent = false;
    } sender{hwnd, TempFile("arrives.txt", "another file\r\n")};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* t = static_cast<Sender*>(p);
            // Waits up to 1000 × 5 ms for the status dialog, so the hand-over comes while pages
            // are being written.
            for (int i = 0; i < 1000 && !FindWindowA(nullptr, "Print Status"); ++i) Sleep(5);
            // The payload is four zero bytes followed by the null-terminated path.
            std::string data(4, '\0');
            data += t->other + '\0';
            COPYDATASTRUCT cds{LCX_COPYDATA_ADDFILE, static_cast<DWORD>(data.size()), data.data()};
            // SendMessageA from this thread blocks until the main thread handles the message,
            // which it can only do while the abort procedure lets messages through.
            SendMessageA(t->main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
            PostMessageA(t->main, UM_ENDFILES, 0, 0);
            t->sent = true;
            return 0;
        },
        &sender, 0, nullptr);
    // The second print runs while the thread waits for its status dialog.
    Print(hwnd);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    ASSERT_TRUE(sender.sent);
    // The same page count as the undisturbed job shows the arriving file did not cut the job
    // short.
    EXPECT_EQ(SpooledPages(Spool()), alone) << "the whole first file was printed";
    EXPECT_EQ(SpooledTitle(Spool()), "Lectorix - whole.txt");
    // Pumping lets the postponed hand-over run after the job.
    Pump(200);
    char title[MAX_PATH];
    GetWindowTextA(hwnd, title, sizeof title);
    EXPECT_STREQ(title, "Lectorix-arrives.txt") << "the hand-over follows the job";
    // On failure, the first message's text is added to the output.
    EXPECT_TRUE(rec.messages.empty()) << (rec.messages.empty() ? "" : rec.messages[0].text);
}
