// The Find dialog with Regular expression ticked, on the real main window: the match and
// its highlight, Find Next and Find Previous, a bad pattern's message with the dialog
// kept open, and the box disabled in hex mode.
#include <gtest/gtest.h>

#include <string>

#include "search/search_win.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "viewer/view_win.h"
#include "dialog_driver.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct RegexFindTest : ::testing::Test {
    void SetUp() override {
        SetIni("");
        Find = FindSettings{};
    }
    void TearDown() override { StopApp(); }
};

// What the dialog showed and did on its last run.
struct DialogRun {
    bool boxChecked = false;   // Regular expression as the dialog opened
    bool boxEnabled = false;
    bool stayedOpen = false;   // OK did not close it
    DWORD selection = 0;       // the text field's selection then (CB_GETEDITSEL)
};
DialogRun LastRun;

// Types text, sets Regular expression (and Match case) and presses OK.
void RunFind(HWND main, const std::string& text, bool regex, bool matchCase = false) {
    static std::string typed;
    static bool tick, exact;
    typed = text;
    tick = regex;
    exact = matchCase;
    LastRun = DialogRun{};
    WhenDialogOpens("Find", [](HWND dlg) {
        LastRun.boxChecked = IsDlgButtonChecked(dlg, IDC_FIND_REGEX) == BST_CHECKED;
        LastRun.boxEnabled = IsWindowEnabled(GetDlgItem(dlg, IDC_FIND_REGEX)) != FALSE;
        SetDlgItemTextA(dlg, IDC_FIND_TEXT, typed.c_str());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FIND_TEXT)));
        CheckDlgButton(dlg, IDC_FIND_REGEX, tick ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, IDC_FIND_MATCHCASE, exact ? BST_CHECKED : BST_UNCHECKED);
        SendMessageA(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
        if (IsWindowVisible(dlg)) {
            LastRun.stayedOpen = true;
            LastRun.selection = static_cast<DWORD>(SendDlgItemMessageA(dlg, IDC_FIND_TEXT, CB_GETEDITSEL, 0, 0));
            SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        }
    });
    SendMessageA(main, WM_COMMAND, IDM_FIND, 0);
    Pump(30);
}

std::string Highlight() {
    return std::to_string(Vs().highlightLine) + ":" + std::to_string(Vs().highlightColumn) + ":" +
           std::to_string(Vs().highlightLength);
}

}   // namespace

TEST_F(RegexFindTest, APatternIsFoundHighlightedWholeAndWalkedBothWays) {
    MessageRecorder rec;
    const std::string file =
        TempFile("took.log", "took 12 ms\r\nrequest took 4711 ms\r\nnothing\r\nTOOK 99999 MS later\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    RunFind(hwnd, "took \\d{4,} ms", true);
    EXPECT_FALSE(LastRun.boxChecked);
    EXPECT_TRUE(LastRun.boxEnabled);
    EXPECT_EQ(Highlight(), "2:8:12") << "the highlight covers the whole match";
    SendMessageA(hwnd, WM_COMMAND, IDM_FINDNEXT, 0);
    Pump(30);
    EXPECT_EQ(Highlight(), "4:0:13") << "Match case off";
    SendMessageA(hwnd, WM_COMMAND, IDM_FINDPREV, 0);
    Pump(30);
    EXPECT_EQ(Highlight(), "2:8:12");
    EXPECT_TRUE(rec.messages.empty());
    SendMessageA(hwnd, WM_COMMAND, IDM_FINDPREV, 0);
    Pump(30);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 1);

    // The box is remembered; with Match case on, the upper-case line no longer matches.
    RunFind(hwnd, "took \\d{4,} ms", true, true);
    EXPECT_TRUE(LastRun.boxChecked);
    EXPECT_TRUE(Find.regex);
    EXPECT_EQ(Highlight(), "2:8:12");
    SendMessageA(hwnd, WM_COMMAND, IDM_FINDNEXT, 0);
    Pump(30);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 2);

    // A zero-length match shows one column; the same text unticked is a literal.
    RunFind(hwnd, "^", true);
    EXPECT_EQ(Highlight(), "1:0:1");
    RunFind(hwnd, "\\d{4,}", false);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 3);
    EXPECT_FALSE(Find.regex);
}

TEST_F(RegexFindTest, ABadPatternIsNamedAndTheDialogStaysOpenWithItSelected) {
    MessageRecorder rec;
    const std::string file = TempFile("bad.log", "took (12 ms\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    RunFind(hwnd, "took (\\d+", true);
    EXPECT_TRUE(LastRun.stayedOpen);
    EXPECT_EQ(LOWORD(LastRun.selection), 0);
    EXPECT_EQ(HIWORD(LastRun.selection), 9) << "the whole pattern selected";
    ASSERT_EQ(rec.Count(IDS_BADPATTERN), 1);
    EXPECT_NE(rec.messages[0].text.find("missing closing parenthesis at column 10"), std::string::npos)
        << rec.messages[0].text;
    EXPECT_FALSE(LastMatch().exists) << "nothing was searched";
    // As a literal the same text is fine.
    RunFind(hwnd, "took (", false);
    EXPECT_FALSE(LastRun.stayedOpen);
    EXPECT_EQ(Highlight(), "1:0:6");
}

TEST_F(RegexFindTest, HexModeKeepsItsByteSearchAndDisablesTheBox) {
    MessageRecorder rec;
    const std::string file = TempFile("hex.log", "a.c abc\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    RunFind(hwnd, "a.c", true);
    EXPECT_EQ(Highlight(), "1:0:3");
    SendMessageA(hwnd, WM_COMMAND, IDM_HEXMODE, 0);
    Pump(30);
    RunFind(hwnd, "b.", true);
    EXPECT_FALSE(LastRun.boxEnabled);
    EXPECT_TRUE(LastRun.boxChecked) << "the choice is kept for text mode";
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 1) << "in hex mode b. is the two bytes b and .";
    EXPECT_TRUE(Find.regex);
}
