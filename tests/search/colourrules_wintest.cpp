// Colour rules on the real main window: the dialog adds, edits, deletes, moves, turns off
// and adds the preset, and OK keeps the list in the settings file, read back at the next
// start; the view and the match list draw the rules' colours; a bad pattern in the file is
// skipped with one note on the status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "dialog_driver.h"
#include "search/matchlist.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct ColourRulesTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::vector<std::string> ListItems(HWND list) {
    std::vector<std::string> items;
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[256] = L"";
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(Narrow(text));
    }
    return items;
}

// The user picks list item i (the notification as a click sends it).
void Pick(HWND d, int id, int i, bool combo = false) {
    SendDlgItemMessageW(d, id, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, id)));
}

void Click(HWND d, int id) { SendDlgItemMessageW(d, id, BM_CLICK, 0, 0); }

std::string Summary(const ColourRules& rules) {
    std::string s;
    for (const ColourRule& r : rules) s += ColourRuleText(r) + "\n";
    return s;
}

COLORREF PixelAt(HWND w, int x, int y) {
    UpdateWindow(w);
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

COLORREF PaletteRGB(int index) { return static_cast<COLORREF>(ColourRef(Palette[static_cast<size_t>(index)])); }

}   // namespace

// Each of the dialog's verbs on the working list, the list's lines following; OK keeps the
// list in the options and the settings file, and the next start reads it back. Cancel
// changes nothing; an empty rule or a bad regular expression keeps the dialog open with a
// message, on that rule.
TEST_F(ColourRulesTest, DialogEditsTheListAndOkKeepsItInTheSettingsFile) {
    MessageRecorder rec;
    HWND main = StartApp(TempFile("rules.log", Entries(1, 20)));
    ASSERT_TRUE(Options.ColourRuleList.empty());
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_COLOURRULES));

    std::vector<std::string> afterPreset, afterEdits, colourNames;
    bool emptyRefused = false, badRefused = false;
    WhenDialogOpens("Colour Rules", [&](HWND d) {
        colourNames = [&] {
            std::vector<std::string> names;
            HWND c = GetDlgItem(d, IDC_CR_FORE);
            for (int i = 0; i < SendMessageW(c, CB_GETCOUNT, 0, 0); ++i) {
                wchar_t t[64] = L"";
                SendMessageW(c, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
                names.push_back(Narrow(t));
            }
            return names;
        }();
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CR_TEXT))) << "no rule: nothing to edit";
        Click(d, IDC_CR_PRESET);
        afterPreset = ListItems(GetDlgItem(d, IDC_CR_LIST));
        // New: an empty rule, chosen; its fields edited one by one.
        Click(d, IDC_CR_NEW);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_CR_LIST, LB_GETCURSEL, 0, 0), 5);
        // OK with its text empty is refused, on the rule.
        Press(d, IDOK);
        emptyRefused = FindDialog("Colour Rules") == d && rec.Saw(IDS_COLOURRULEEMPTY);
        SetItemText(d, IDC_CR_TEXT, "id=(\\d+");
        Click(d, IDC_CR_REGEX);
        Click(d, IDC_CR_MATCHES);
        Click(d, IDC_CR_MATCHCASE);
        Pick(d, IDC_CR_FORE, 2, true);   // blue
        Pick(d, IDC_CR_BACK, 0, true);   // the window's own
        Press(d, IDOK);
        badRefused = FindDialog("Colour Rules") == d && rec.Saw(IDS_BADPATTERN);
        SetItemText(d, IDC_CR_TEXT, "id=\\d+");
        // Up one place, past DEBUG; FATAL deleted; DEBUG turned off; WARN's text edited.
        Click(d, IDC_CR_UP);
        Pick(d, IDC_CR_LIST, 0);
        Click(d, IDC_CR_DELETE);
        Pick(d, IDC_CR_LIST, 4);
        EXPECT_EQ(ItemText(d, IDC_CR_TEXT), "\\bDEBUG\\b");
        Click(d, IDC_CR_ENABLED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_CR_DOWN))) << "the last rule goes no further down";
        Pick(d, IDC_CR_LIST, 1);
        SetItemText(d, IDC_CR_TEXT, "WARN");
        Click(d, IDC_CR_REGEX);   // off
        Click(d, IDC_CR_DOWN);
        afterEdits = ListItems(GetDlgItem(d, IDC_CR_LIST));
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_COLOURRULES, 0);
    EXPECT_TRUE(emptyRefused);
    EXPECT_TRUE(badRefused);
    ASSERT_EQ(colourNames.size(), 17u);
    EXPECT_EQ(colourNames[0], "Window's own");
    EXPECT_EQ(colourNames[5], "Red");
    EXPECT_EQ(afterPreset,
              (std::vector<std::string>{"Line:  \\bFATAL\\b", "Line:  \\bERROR\\b", "Line:  \\bWARN(ING)?\\b",
                                        "Match:  \\bINFO\\b", "Line:  \\bDEBUG\\b"}));
    EXPECT_EQ(afterEdits, (std::vector<std::string>{"Line:  \\bERROR\\b", "Match:  \\bINFO\\b", "Line:  WARN",
                                                    "Match:  id=\\d+", "(off)  \\bDEBUG\\b"}));
    const std::string want =
        "LRC,7,4,\\bERROR\\b\n"
        "RC,0,2,\\bINFO\\b\n"
        "LC,0,6,WARN\n"
        "RC,1,-1,id=\\d+\n"
        "LRCX,8,-1,\\bDEBUG\\b\n";
    EXPECT_EQ(Summary(Options.ColourRuleList), want);
    StopApp();
    const std::string ini = IniText();
    EXPECT_NE(ini.find("ColourRule4=RC,1,-1,id=\\d+"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("ColourRule6"), std::string::npos) << ini;

    // Read back at the next start; Cancel keeps it whatever was done.
    main = StartApp(TempFile("rules.log", Entries(1, 20)));
    EXPECT_EQ(Summary(Options.ColourRuleList), want);
    WhenDialogOpens("Colour Rules", [&](HWND d) {
        Pick(d, IDC_CR_LIST, 0);
        Click(d, IDC_CR_DELETE);
        Click(d, IDC_CR_PRESET);
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_COLOURRULES, 0);
    EXPECT_EQ(Summary(Options.ColourRuleList), want);
}

// The pixels of the real view: a whole-line rule's row across the window in its colours,
// the first that matches winning; a match-only rule's match in its own background; a rule
// turned off colours nothing; and the match list's rows alike. The colours change with the
// rules at once.
TEST_F(ColourRulesTest, TheViewAndTheMatchListDrawTheRulesColours) {
    SetIni(
        "[Lectorix]\r\n"
        "ColourRule1=L,7,4,ERROR\r\n"
        "ColourRule2=LC,0,6,E\r\n"
        "ColourRule3=R,0,2,^#+\r\n"
        "ColourRule4=LX,0,3,plain\r\n");
    std::string text = "plain line\r\nan ERROR here\r\nWARNING: E\r\n##########  hashes\r\nplain again\r\n";
    HWND main = StartApp(TempFile("coloured.log", text));
    ASSERT_TRUE(Doc().open);
    ASSERT_EQ(Options.ColourRuleList.size(), 4u);
    const int lh = Vs().lineHeight;
    const int right = Vs().clientWidth - 4;
    auto rowPixel = [&](int row, int x) { return PixelAt(Frame.view, x, row * lh + 1); };
    const COLORREF window = RegionBackground(RegionOutputWindow);
    EXPECT_EQ(rowPixel(0, right), window) << "the rule turned off";
    EXPECT_EQ(rowPixel(1, right), PaletteRGB(4)) << "ERROR: the first rule, though E matches too";
    EXPECT_EQ(rowPixel(1, 1), PaletteRGB(4)) << "the margin too";
    EXPECT_EQ(rowPixel(2, right), PaletteRGB(6)) << "the second rule";
    EXPECT_EQ(rowPixel(3, ViewState::leftMargin + 2), PaletteRGB(2)) << "the match of a match-only rule";
    EXPECT_EQ(rowPixel(3, right), window) << "past its match, the row is the window's";
    EXPECT_EQ(rowPixel(4, right), window);
    // The plan the view drew says the same.
    int ruleRuns = 0;
    for (const PaintRun& run : LastViewPaint(TheView()).runs)
        if (run.region == PaintRegion::Rule) ++ruleRuns;
    EXPECT_EQ(ruleRuns, 5);   // two rows' text and fill, and one match

    // The match list: "e" (case off) lists lines 1 to 4, each row coloured as the view
    // colours its line.
    Find = FindSettings{};
    Find.findText = Find.lastSearch = "e";
    OpenMatchList(main);
    for (int i = 0; i < 100 && MatchListFilling(); ++i) Pump(20);
    ASSERT_TRUE(IsWindowVisible(Frame.matchList));
    ASSERT_EQ(MatchListLines().Size(), 4);
    HWND rows = FindWindowExA(Frame.matchList, nullptr, "LctxLr", nullptr);
    ASSERT_NE(rows, nullptr);
    RECT rc;
    GetClientRect(rows, &rc);
    // Row 1 is the ERROR line, row 2 the WARNING one.
    EXPECT_EQ(PixelAt(rows, rc.right - 4, 1 * lh + 1), PaletteRGB(4));
    EXPECT_EQ(PixelAt(rows, rc.right - 4, 2 * lh + 1), PaletteRGB(6));

    // Rules cleared: the rows are the window's again.
    WhenDialogOpens("Colour Rules", [&](HWND d) {
        for (int i = 0; i < 4; ++i) Click(d, IDC_CR_DELETE);
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_COLOURRULES, 0);
    EXPECT_TRUE(Options.ColourRuleList.empty());
    EXPECT_EQ(rowPixel(1, right), window);
    EXPECT_EQ(PixelAt(rows, rc.right - 4, 1 * lh + 1), RegionBackground(RegionOutputWindow));
}

// Patterns in the settings file that do not compile are skipped with one note for them
// all; the good rules still colour, and no message box is shown.
TEST_F(ColourRulesTest, BadPatternsInTheSettingsAreSkippedWithOneNote) {
    MessageRecorder rec;
    SetIni(
        "[Lectorix]\r\n"
        "ColourRule1=LR,7,4,(unclosed\r\n"
        "ColourRule2=L,0,6,good\r\n"
        "ColourRule3=R,7,4,[z-a]\r\n");
    StartApp(TempFile("bad.log", "good line\r\n(unclosed\r\n"));
    ASSERT_TRUE(Doc().open);
    Pump(100);
    EXPECT_EQ(StatusLineText(), "Colour rules with a pattern that is not valid were skipped");
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(PixelAt(Frame.view, Vs().clientWidth - 4, 1), PaletteRGB(6));
    EXPECT_EQ(PixelAt(Frame.view, Vs().clientWidth - 4, Vs().lineHeight + 1), RegionBackground(RegionOutputWindow));
    // Painted again, no second note.
    SendMessageW(Frame.status, UM_STATUSTEXT, 0, 0);
    InvalidateRect(Frame.view, nullptr, FALSE);
    Pump(100);
    EXPECT_EQ(StatusLineText(), "");
}
