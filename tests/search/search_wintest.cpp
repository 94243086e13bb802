// Find, Find Next, Find Previous and Goto on the real main window, with the dialogs
// driven from a timer and every message box recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_win.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "base/wide_win.h"
#include "app/appcontext_win.h"
#include "dialog_driver.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct SearchTest : ::testing::Test {
    void SetUp() override {
        SetIni("");
        Find = FindSettings{};
    }
    void TearDown() override { StopApp(); }
};

// What the Find dialog's text field held when it opened, the last time it ran.
std::string InitialFindText;

// Runs the Find command, filling the dialog as a user would (typing enables OK).
// Returns the texts the dialog's two lists held when it opened.
std::vector<std::string> RunFind(HWND main, const std::string& text, const std::string& hex = "",
                                 std::vector<std::string>* hexList = nullptr) {
    static std::vector<std::string> list, hexes;
    static std::string typedText, typedHex;
    list.clear();
    hexes.clear();
    typedText = text;
    typedHex = hex;
    // Polled until the dialog is up and visible: a single early look can miss it, or
    // find the last run's dialog on its way out, and leave this one open for ever.
    WhenDialogOpens("Find", [](HWND dlg) {
        auto read = [dlg](int id, std::vector<std::string>& out) {
            HWND combo = GetDlgItem(dlg, id);
            const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                char t[64] = {};
                SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
                out.push_back(t);
            }
        };
        char initial[64] = {};
        GetDlgItemTextA(dlg, IDC_FIND_TEXT, initial, sizeof initial);
        InitialFindText = initial;
        read(IDC_FIND_TEXT, list);
        read(IDC_FIND_HEX, hexes);
        const int field = typedHex.empty() ? IDC_FIND_TEXT : IDC_FIND_HEX;
        SetDlgItemTextA(dlg, field, typedHex.empty() ? typedText.c_str() : typedHex.c_str());
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(field, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, field)));
        SendMessageA(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
        // A bad hex string keeps the dialog open (an ended one is hidden): cancel it then.
        if (IsWindowVisible(dlg)) SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(main, WM_COMMAND, IDM_FIND, 0);
    Pump(30);
    if (hexList) *hexList = hexes;
    return list;
}

void RunGoto(HWND main, const std::string& text) {
    static std::string target;
    target = text;
    WhenDialogOpens("Goto Line/Offset", [](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_GOTO_TARGET, target.c_str());
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(main, WM_COMMAND, IDM_GOTO, 0);
    Pump(30);
}

void PressKey(HWND main, UINT key) {
    PostMessageA(main, WM_KEYDOWN, key, 0);
    PostMessageA(main, WM_KEYUP, key, static_cast<LPARAM>(0xC0000000));
    Pump(30);
}

std::string MatchText() { return std::to_string(LastMatch().line) + ":" + std::to_string(LastMatch().column); }

}   // namespace

TEST_F(SearchTest, FindThenF3WalksTheMatchesAndShiftF3GoesBack) {
    MessageRecorder rec;
    const std::string file = TempFile("walk.txt", "abc one\r\nnothing\r\nxx abc\r\nABC\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    HMENU menu = GetMenu(hwnd);
    EXPECT_TRUE(MenuGrayed(menu, IDM_FINDNEXT));

    RunFind(hwnd, "abc");
    EXPECT_EQ(MatchText(), "1:0");
    EXPECT_EQ(Vs().highlightLine, 1);
    EXPECT_EQ(Vs().highlightLength, 3);
    EXPECT_FALSE(MenuGrayed(menu, IDM_FINDNEXT));
    EXPECT_FALSE(MenuGrayed(menu, IDM_FINDPREV));

    PressKey(hwnd, VK_F3);
    EXPECT_EQ(MatchText(), "3:3");
    EXPECT_EQ(Vs().highlightLine, 3);
    EXPECT_EQ(Vs().highlightColumn, 3);
    PressKey(hwnd, VK_F3);
    EXPECT_EQ(MatchText(), "4:0") << "Match case is off";

    SendMessageA(hwnd, WM_COMMAND, IDM_FINDPREV, 0);
    Pump(30);
    EXPECT_EQ(MatchText(), "3:3");
    EXPECT_FALSE(Find.backwards) << "Find Previous leaves the stored direction";
    EXPECT_TRUE(rec.messages.empty());

    // Past the last match: not found, and F3 is gone.
    PressKey(hwnd, VK_F3);
    PressKey(hwnd, VK_F3);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 1);
    EXPECT_TRUE(MenuGrayed(menu, IDM_FINDNEXT));
}

TEST_F(SearchTest, FailedSearchAfterASuccessfulOneClearsTheHighlightAndGraysFindNext) {
    MessageRecorder rec;
    const std::string file = TempFile("fail.txt", "first line\r\nsecond abc line\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    HMENU menu = GetMenu(hwnd);
    RunFind(hwnd, "abc");
    ASSERT_EQ(MatchText(), "2:7");
    ASSERT_EQ(Vs().highlightLine, 2);

    RunFind(hwnd, "zzz");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_NOTFOUND));
    EXPECT_EQ(rec.messages[0].text, "Search string not found");
    EXPECT_EQ(Vs().highlightLine, 0);
    EXPECT_EQ(LastMatch().line, 0);
    EXPECT_TRUE(MenuGrayed(menu, IDM_FINDNEXT));
    EXPECT_TRUE(MenuGrayed(menu, IDM_FINDPREV));

    // F3 now does nothing at all: no second message.
    PressKey(hwnd, VK_F3);
    EXPECT_EQ(rec.messages.size(), 1u);
}

TEST_F(SearchTest, HistoriesKeepTheNineNewestAndHexTextIsValidated) {
    MessageRecorder rec;
    const std::string file = TempFile("hist.txt", "s1 s2 s3\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    for (int i = 1; i <= 10; ++i) RunFind(hwnd, "s" + std::to_string(i));
    RunFind(hwnd, "s7");   // already shown: no reordering
    std::vector<std::string> hexes;
    const std::vector<std::string> shown = RunFind(hwnd, "", "0a1b", &hexes);
    EXPECT_EQ(shown, (std::vector<std::string>{"s10", "s9", "s8", "s7", "s6", "s5", "s4", "s3", "s2"}));
    EXPECT_TRUE(hexes.empty());
    EXPECT_EQ(Find.hexText, "0A1B") << "hex digits are stored upper-cased";

    RunFind(hwnd, "", "ABC");   // odd length: the dialog stays open and stores nothing
    EXPECT_EQ(Find.hexText, "0A1B");
    RunFind(hwnd, "", "4G");
    EXPECT_EQ(Find.hexText, "0A1B");
    RunFind(hwnd, "s1", "", &hexes);
    EXPECT_EQ(hexes, std::vector<std::string>{"0A1B"});
}

TEST_F(SearchTest, SelectionOnOneLineBecomesTheFindText) {
    MessageRecorder rec;
    const std::string line1 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";   // 46 characters
    HWND hwnd = StartApp(TempFile("sel.txt", line1 + "\r\nshort\r\n"));
    ASSERT_TRUE(hwnd);
    struct Case {
        int64_t startLine, endLine;
        int32_t anchor, end;
        const char* expected;
    } cases[] = {
        {1, 1, 2, 42, "23456789abcdefghijklmnopqrstuvwxyzABCDEF"},   // 40 selected, all taken
        {1, 1, 42, 2, "23456789abcdefghijklmnopqrstuvwxyzABCDEF"},   // dragged leftwards
        {2, 2, 3, 40, "rt"},                                         // no more than the line has
        {2, 2, 80, 90, ""},                                          // beyond the line's end: nothing
        {2, 2, 4, 4, ""},                                            // empty
        {1, 2, 0, 3, "rt"},                                          // two lines: the last search string
    };
    Find.lastSearch = "rt";
    for (const Case& c : cases) {
        Sel().startLine = Sel().anchorLine = c.startLine;
        Sel().endLine = c.endLine;
        Sel().anchorColumn = c.anchor;
        Sel().endColumn = c.end;
        RunFind(hwnd, "rt");
        EXPECT_EQ(InitialFindText, c.expected) << c.anchor << ".." << c.end;
    }
}

TEST_F(SearchTest, HexModeFindsBytesAcrossALineEnd) {
    MessageRecorder rec;
    const std::string file = TempFile("hex.txt", "xx\r\nAyy\r\n");
    HWND hwnd = StartApp(file);
    ASSERT_TRUE(hwnd);
    RunFind(hwnd, "", "0D0A41");
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 1) << "text mode: no match spans a line end";
    SendMessageA(hwnd, WM_COMMAND, IDM_HEXMODE, 0);
    Pump(30);
    RunFind(hwnd, "", "0D0A41");
    EXPECT_EQ(MatchText(), "1:2");
    EXPECT_EQ(Vs().highlightLength, 3);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 1);
}

// A sparse 5 GB file: offsets past 2^31 land on their own row, one past the end is refused.
TEST_F(SearchTest, GotoOffsetsPast2GiBInAFiveGigabyteFile) {
    const int64_t size = 5000000000;
    const std::string path = TempRoot() + "\\five.bin";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = size;
    ASSERT_TRUE(SetFilePointerEx(f, end, nullptr, FILE_BEGIN) && SetEndOfFile(f));
    CloseHandle(f);
    MessageRecorder rec;
    HWND hex = StartApp(path);
    ASSERT_TRUE(hex);
    if (!TheView().hexMode) SendMessageA(hex, WM_COMMAND, IDM_HEXMODE, 0);
    Pump(30);
    ASSERT_GE(Vs().maxTopLine, int64_t{0x10000000});
    RunGoto(hex, "100000000");
    EXPECT_EQ(Vs().topLine, int64_t{0x10000000});
    EXPECT_TRUE(rec.messages.empty());
    RunGoto(hex, "12A05F201");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_BADGOTO));
    EXPECT_EQ(Vs().topLine, int64_t{0x10000000});
    StopApp();
    DeleteFileA(path.c_str());
}

TEST_F(SearchTest, GotoLineClampsAndGotoOffsetMustLieInTheFile) {
    MessageRecorder rec;
    std::string lines;
    for (int i = 1; i <= 100; ++i) lines += "line " + std::to_string(i) + "\r\n";
    HWND hwnd = StartApp(TempFile("hundred.txt", lines));
    ASSERT_TRUE(hwnd);
    ASSERT_GE(Vs().maxTopLine, 49) << "the window must be small enough to scroll line 50 to the top";
    RunGoto(hwnd, "50");
    EXPECT_EQ(Vs().topLine, 49);
    RunGoto(hwnd, "0");
    EXPECT_EQ(Vs().topLine, 0);
    RunGoto(hwnd, "500");
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);
    EXPECT_TRUE(rec.messages.empty());
    StopApp();

    HWND hex = StartApp(TempFile("thousand.bin", std::string(1000, 'x')));
    ASSERT_TRUE(hex);
    SendMessageA(hex, WM_COMMAND, IDM_HEXMODE, 0);
    Pump(30);
    RunGoto(hex, "0x1F0");
    EXPECT_EQ(Vs().topLine, std::min<int64_t>(31, Vs().maxTopLine));
    const int64_t before = Vs().topLine;
    RunGoto(hex, "3E9");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_BADGOTO));
    EXPECT_EQ(rec.messages[0].text, "Goto target invalid or not within file");
    EXPECT_EQ(Vs().topLine, before);
    RunGoto(hex, "3E8");
    EXPECT_EQ(rec.messages.size(), 1u) << "the offset equal to the file size is accepted";
}

// Shift+F3 goes against F3, whichever way the Find went: after a backward Find, F3 goes up
// and Shift+F3 down; after a forward one the other way round. The keys go through the
// program's accelerators, Shift held as the keyboard state says.
TEST_F(SearchTest, ShiftF3GoesAgainstF3WhicheverWayTheFindWent) {
    MessageRecorder rec;
    HWND hwnd = StartApp(TempFile("updown.txt", "abc 1\r\nx\r\nabc 3\r\nx\r\nabc 5\r\nx\r\nabc 7\r\n"));
    ASSERT_TRUE(hwnd);
    auto press = [&](bool shift) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
        PostMessageA(hwnd, WM_KEYDOWN, VK_F3, 1);
        PostMessageA(hwnd, WM_KEYUP, VK_F3, static_cast<LPARAM>(0xC0000001));
        Pump(30);
        state[VK_SHIFT] = 0;
        SetKeyboardState(state);
        return LastMatch().line;
    };
    for (const bool regex : {false, true}) {
        SCOPED_TRACE(regex ? "pattern" : "text");
        Find.regex = regex;      // the dialog opens with the box as it was
        Find.backwards = true;   // and with Backward chosen
        RunFind(hwnd, regex ? "abc \\d" : "abc");
        ASSERT_TRUE(Find.backwards);
        EXPECT_EQ(LastMatch().line, 7);
        EXPECT_EQ(press(false), 5);
        EXPECT_EQ(press(false), 3);
        EXPECT_EQ(press(true), 5);
        EXPECT_EQ(press(true), 7);
        EXPECT_EQ(press(false), 5);
        EXPECT_TRUE(rec.messages.empty());

        Find.backwards = false;
        RunFind(hwnd, regex ? "abc \\d" : "abc");
        EXPECT_EQ(LastMatch().line, 1);
        EXPECT_EQ(press(false), 3);
        EXPECT_EQ(press(true), 1);
        EXPECT_TRUE(rec.messages.empty());
    }
}

// Far into a long line of narrow letters the match is where the font puts it, not where
// average-width columns would: Find brings it into sight in a proportional font and in a
// fixed-pitch one.
TEST_F(SearchTest, FindScrollsToAMatchFarIntoALongLineOfNarrowLetters) {
    MessageRecorder rec;
    for (const char* font : {"", "FontName=DejaVu Sans Mono\r\n"}) {
        SetIni(std::string("[Lectorix]\r\n") + font);
        const std::string line = std::string(40000, 'i') + " NEEDLE end";
        HWND hwnd = StartApp(TempFile("narrow.txt", "first\r\n" + line + "\r\nlast\r\n"));
        ASSERT_TRUE(hwnd && Doc().open);
        ASSERT_TRUE(Doc().doc.Index.IsText);
        ASSERT_TRUE(RunSearch(hwnd, TheView(), "NEEDLE", 1, 0));
        Pump(30);
        EXPECT_EQ(LastMatch().line, 2);
        EXPECT_EQ(LastMatch().column, 40001);
        const int32_t left = ColumnFromX(TheView(), 2, ViewState::leftMargin + 1);
        const int32_t right = ColumnFromX(TheView(), 2, Vs().clientWidth - 1);
        EXPECT_LE(left, LastMatch().column) << font << left << ".." << right;
        EXPECT_GE(right, LastMatch().column + 6) << font << left << ".." << right;
        StopApp();
    }
    EXPECT_TRUE(rec.messages.empty());
}

// Find scrolls sideways to a match by the columns the line is drawn in: a wide character
// takes two in a fixed-pitch font (its own advance in another), in UTF-8 and in UTF-16
// alike, and a line wider than its characters count widens the scroll range to reach it.
TEST_F(SearchTest, FindScrollsToAMatchByTheColumnsWideCharactersTake) {
    MessageRecorder rec;
    for (const char* font : {"", "FontName=DejaVu Sans Mono\r\n"})
        for (const char* bom : {"\xEF\xBB\xBF", "\xFF\xFE"})
            for (const int words : {60, 40}) {
                SetIni(std::string("[Lectorix]\r\n") + font);
                std::string line;
                for (int i = 0; i < words; ++i) line += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";   // 日本語
                line += " \xD0\x9C\xD0\x98\xD0\xA0 end";                                          // МИР
                std::string bytes = bom;
                const std::string text = "first\r\n" + line + "\r\n";
                if (bom[0] == '\xFF') {
                    for (const wchar_t u : Wide(text))
                        bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
                } else {
                    bytes += text;
                }
                SCOPED_TRACE(std::string(bom[0] == '\xFF' ? "UTF-16 " : "UTF-8 ") + std::to_string(words) + " " + font);
                HWND hwnd = StartApp(TempFile("wide.txt", bytes));
                ASSERT_TRUE(hwnd && Doc().open);
                ASSERT_GT(Vs().charWidth, 0);
                ASSERT_TRUE(RunSearch(hwnd, TheView(), "\xD0\xBC\xD0\xB8\xD1\x80", 1, 0));   // мир
                Pump(30);
                EXPECT_EQ(LastMatch().line, 2);
                EXPECT_EQ(LastMatch().column, 3 * words + 1) << "the match's column counts characters";
                // The characters at the view's left and right edges, as it lays the line out.
                const int32_t left = ColumnFromX(TheView(), 2, ViewState::leftMargin + 1);
                const int32_t right = ColumnFromX(TheView(), 2, Vs().clientWidth - 1);
                EXPECT_LE(left, LastMatch().column) << left << ".." << right;
                EXPECT_GE(right, LastMatch().column + 3) << left << ".." << right;
                if (*font) {
                    // Two columns a wide character.
                    const int64_t shown = 6 * words + 1;
                    const int64_t visible = Vs().clientWidth / Vs().charWidth;
                    EXPECT_LE(Vs().leftColumn, shown);
                    EXPECT_LE(shown + 3, Vs().leftColumn + visible) << Vs().leftColumn << " of " << visible;
                }
                StopApp();
            }
    EXPECT_TRUE(rec.messages.empty());
}
