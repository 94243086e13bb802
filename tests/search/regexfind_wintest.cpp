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
#include "base/textcodec.h"
#include "app/appcontext_win.h"
#include "base/wide_win.h"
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
        SetDlgItemTextW(dlg, IDC_FIND_TEXT, Wide(typed).c_str());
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

// Types text into the Find dialog's field key by key, as the user does (the field's limit
// applies to keys, not to a text set at once), ticks Regular expression and presses OK.
// Returns how many characters the field held then.
int TypeFind(HWND main, const std::wstring& text) {
    static std::wstring typed;
    static int held;
    typed = text;
    held = -1;
    WhenDialogOpens("Find", [](HWND dlg) {
        HWND combo = GetDlgItem(dlg, IDC_FIND_TEXT);
        HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
        SetWindowTextW(combo, L"");
        for (const wchar_t c : typed) SendMessageW(edit, WM_CHAR, c, 1);
        held = GetWindowTextLengthW(combo);
        CheckDlgButton(dlg, IDC_FIND_REGEX, BST_CHECKED);
        SendMessageW(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
        if (IsWindowVisible(dlg)) {
            LastRun.stayedOpen = true;
            SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
        }
    });
    SendMessageW(main, WM_COMMAND, IDM_FIND, 0);
    Pump(30);
    return held;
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

// A timestamp pattern of 47 characters, typed key by key, is taken whole and found; the
// history keeps it whole. The field takes 4096 characters and no more.
TEST_F(RegexFindTest, ALongPatternTypedKeyByKeyIsTakenWhole) {
    MessageRecorder rec;
    const std::string file = TempFile("stamps.log", "start\r\nat 2026-12-12 15:01:02.123 INFO [worker-3] ready\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    const std::wstring pattern = L"\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} INFO";
    ASSERT_EQ(pattern.size(), 47u);
    EXPECT_EQ(TypeFind(hwnd, pattern), 47);
    EXPECT_FALSE(LastRun.stayedOpen);
    EXPECT_EQ(rec.Count(IDS_BADPATTERN), 0) << (rec.messages.empty() ? "" : rec.messages[0].text);
    EXPECT_EQ(Find.findText, Narrow(pattern));
    EXPECT_EQ(Highlight(), "2:3:28");
    ASSERT_GE(Find.textHistory.count, 1);
    EXPECT_EQ(Find.textHistory.entries[0], Narrow(pattern));

    EXPECT_EQ(TypeFind(hwnd, std::wstring(4100, L'x')), 4096);
    EXPECT_EQ(Find.findText, std::string(4096, 'x'));
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 1);
}

// A pattern that runs away on every row of a file: Esc pressed as the search starts stops
// it, with no "not found" after it, and is not also taken as the view's Esc, which would
// close the file; nor is a second Esc right after it. (The file is under half a megabyte,
// which a search once read before it looked at the keyboard at all.)
TEST_F(RegexFindTest, EscDuringARunawayPatternStopsItAndLeavesTheFileOpen) {
    MessageRecorder rec;
    const std::string file = TempFile("runaway.bin", '\0' + std::string(6000 * 75 - 1, 'a'));
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd && Doc().open);
    ASSERT_FALSE(Doc().doc.Index.IsText) << "one long line: fixed-length rows";
    // It opens in hex; its rows are text in text mode.
    SendMessageA(hwnd, WM_COMMAND, IDM_TEXTMODE, 0);
    Pump(30);
    ASSERT_FALSE(TheView().hexMode);
    static HWND mainWnd;
    mainWnd = hwnd;
    WhenDialogOpens("Find", [](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_TEXT, "(a+)+[bc]");
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FIND_TEXT)));
        CheckDlgButton(dlg, IDC_FIND_REGEX, BST_CHECKED);
        SendMessageA(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
        // The dialog has ended: the keys wait in the queue while the search runs.
        PostMessageW(mainWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(mainWnd, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
        PostMessageW(mainWnd, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageW(mainWnd, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
    });
    SendMessageA(hwnd, WM_COMMAND, IDM_FIND, 0);
    EXPECT_EQ(Find.lastSearch, "(a+)+[bc]") << "the search ran";
    Pump(100);
    EXPECT_TRUE(Doc().open) << "an Esc meant for the search closed the file";
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 0) << "the search ran to its end";
    EXPECT_FALSE(LastMatch().exists);
}

// In an 8-bit document (code page 1252), what the code page lacks is found nowhere, typed
// as text or in a pattern, and is no bad pattern; \p{..} reads 8C and 9C as the letters Œ
// and œ that 1252 has there.
TEST_F(RegexFindTest, WhatTheCodePageLacksIsNotFoundAndNoBadPattern) {
    MessageRecorder rec;
    HWND hwnd = StartApp(TempFile("oeuvre.txt", "\x8Cuvre ??? \x9Cuvre\r\n"));
    ASSERT_TRUE(hwnd && Doc().open);
    ASSERT_EQ(Doc().doc.Encoding, TextEncoding::Ansi);
    struct Case {
        const char* typed;
        bool regex;
    } lacks[] = {{"мир", true}, {"мир", false}, {"\\x{FFFD}", true}, {"[一-龥]+", true}, {"мир?", true}};
    int notFound = 0;
    for (const Case& c : lacks) {
        RunFind(hwnd, c.typed, c.regex);
        EXPECT_FALSE(LastRun.stayedOpen) << c.typed;
        EXPECT_EQ(rec.Count(IDS_BADPATTERN), 0)
            << c.typed << ": " << (rec.messages.empty() ? "" : rec.messages.back().text);
        EXPECT_EQ(rec.Count(IDS_NOTFOUND), ++notFound) << c.typed;
    }
    RunFind(hwnd, "\\p{Lu}\\w+", true, true);
    EXPECT_EQ(Highlight(), "1:0:5");
    RunFind(hwnd, "\\p{Ll}uvre", true, true);
    EXPECT_EQ(Highlight(), "1:10:5");
    RunFind(hwnd, "\\x{152}UVRE", true);
    EXPECT_EQ(Highlight(), "1:0:5") << "Match case off";
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), notFound);
}
