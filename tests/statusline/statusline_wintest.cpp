// The status line in the real main window: the position in text and hex mode, the file
// counter, prompts, menu help and its double click.
#include <gtest/gtest.h>

#include <string>

#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Builds count lines "row 1\r\n", "row 2\r\n" and so on, each ending in CRLF. For example,
// Lines(2) is "row 1\r\nrow 2\r\n".
std::string Lines(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "row " + std::to_string(i) + "\r\n";
    return s;
}

// What the pane shows, as the window text that tools read.
std::string PaneText() {
    // Reads the pane's window text into a 128-byte buffer and checks it against StatusLineText(),
    // so each check covers both what tools read and what the code keeps. Text longer than 127
    // characters would be cut here.
    char text[128] = {};
    GetWindowTextA(Frame.status, text, sizeof text);
    EXPECT_EQ(std::string(text), StatusLineText());
    return text;
}

// Sends the WM_MENUSELECT that the system sends while a menu is open: item and flags packed into
// wParam, the menu handle in lParam. Flags of 0xFFFF with a null menu mean the menu closed.
void MenuSelect(UINT item, UINT flags, HMENU menu) {
    SendMessageA(App.mainWindow, WM_MENUSELECT, MAKEWPARAM(item, flags), reinterpret_cast<LPARAM>(menu));
}

// SetUp fixes the window at 800 by 600, so the visible row count, and with it every percentage, is
// the same on each run. Open pumps once so the status line already shows the position before any
// check.
struct StatusTest : ::testing::Test {
    MessageRecorder rec;
    void SetUp() override { SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n"); }
    void TearDown() override { StopApp(); }
    HWND Open(const std::string& name, const std::string& contents) {
        HWND hwnd = StartApp(TempFile(name, contents));
        EXPECT_TRUE(hwnd && Doc().open);
        Pump();
        return hwnd;
    }
};

TEST_F(StatusTest, EmptyWithoutADocument) {
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    // Asks the pane to rebuild its text; with no document open it must stay empty.
    SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
    EXPECT_EQ(PaneText(), "");
}

TEST_F(StatusTest, TextPositionWithThousandsAndPercentOfLinesSeen) {
    Open("pos.txt", Lines(2000));
    const int64_t rows = VisibleRows(Vs());
    ASSERT_GT(rows, 5);
    // Percent is lines seen up to the end of the last visible row, in integer division. With 30
    // visible rows: (30 + 1) * 100 / 2000 = 1.
    EXPECT_EQ(PaneText(), "Line 1 Col 1  " + std::to_string((rows + 1) * 100 / 2000) + "%  ANSI");
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 1233);
    EXPECT_EQ(PaneText(), "Line 1,234 Col 1  " + std::to_string((1233 + rows + 1) * 100 / 2000) + "%  ANSI");
    SendMessageA(App.mainWindow, WM_KEYDOWN, VK_END, 0);
    // After End the top line is 2000 - rows + 1. insert(1, ",") places the comma correctly only
    // while that number has four digits.
    EXPECT_EQ(PaneText(), "Line " + std::to_string(2000 - rows + 1).insert(1, ",") + " Col 1  100%  ANSI");
}

TEST_F(StatusTest, ShortFileShowsAHundredPercent) {
    Open("short.txt", Lines(10));
    EXPECT_EQ(PaneText(), "Line 1 Col 1  100%  ANSI");
}

TEST_F(StatusTest, ColumnFollowsTheHorizontalScroll) {
    // A 400-character first line lets the view scroll right; one Right key moves the shown column
    // from 1 to 9.
    Open("cols.txt", std::string(400, 'c') + "\r\n" + Lines(3));
    SendMessageA(App.mainWindow, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(PaneText(), "Line 1 Col 9  100%  ANSI");
}

TEST_F(StatusTest, HexPositionCountsRowsAndBytesSeen) {
    // 16000 bytes at 16 per hex row make 1000 rows. Hex mode shows no "ANSI" after the percent.
    // With 30 visible rows and row 10 on top: 41 * 16 * 100 / 16000 = 4.
    Open("hexpos.txt", std::string(16000, 'h'));
    SendMessageA(App.mainWindow, WM_COMMAND, IDM_HEXMODE, 0);
    Pump();
    const int64_t rows = VisibleRows(Vs());
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 10);
    // Percent of the file up to the end of the last visible row.
    EXPECT_EQ(PaneText(), "Line 11 Col 1  " + std::to_string((10 + rows + 1) * 16 * 100 / 16000) + "%");
    SendMessageA(App.mainWindow, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(PaneText(), "Line " + std::to_string(1000 - rows + 1) + " Col 1  100%") << "never above 100";
}

TEST_F(StatusTest, FileCounterWhileAListIsWalked) {
    // The three files share an extension that no other file in the temp folder has, so the
    // wildcard matches exactly them.
    for (const char* name : {"one.w3x", "two.w3x", "three.w3x"}) TempFile(name, Lines(3));
    HWND hwnd = StartApp(TempRoot() + "\\*.w3x");
    ASSERT_TRUE(hwnd && Doc().open);
    ASSERT_EQ(Walk().count, 3);
    Pump();
    EXPECT_EQ(PaneText(), "Line 1 Col 1  100%  ANSI  [File 1 of 3]");
    SendMessageA(hwnd, WM_COMMAND, IDM_NEXT, 0);
    Pump();
    EXPECT_EQ(PaneText(), "Line 1 Col 1  100%  ANSI  [File 2 of 3]");
}

TEST_F(StatusTest, ReadingPromptGivesWayToThePosition) {
    Open("prompt.txt", Lines(3));
    // The Reading prompt lasts only until the next pump puts the position back. The prompt with id
    // 119 stays after the pump.
    SendMessageA(Frame.status, UM_STATUSTEXT, IDS_READING, 0);
    EXPECT_EQ(PaneText(), "Reading...");
    Pump();
    EXPECT_EQ(PaneText(), "Line 1 Col 1  100%  ANSI");
    SendMessageA(Frame.status, UM_STATUSTEXT, 119, 0);
    Pump();
    EXPECT_EQ(PaneText(), "Selecting: Use mouse or scroll keys to select text") << "other prompts stay";
}

TEST_F(StatusTest, MenuHelpForItemsPopupsAndTheSystemMenu) {
    HWND hwnd = Open("menu.txt", Lines(3));
    HMENU bar = GetMenu(hwnd);
    HMENU file = GetSubMenu(bar, 0);
    struct Case {
        UINT item, flags;
        HMENU menu;
        const char* text;
    };
    // Popups are named by their position in the bar, system-menu items need MF_SYSMENU, and a
    // separator clears the pane.
    const Case cases[] = {
        {IDM_OPEN, MF_STRING, file, "Open a new file"},
        {IDM_RECENT1 + 3, MF_STRING, file, "Reopen a closed file"},
        {3, MF_POPUP, bar, "Select viewing options"},
        {0, MF_POPUP, bar, "Open, print, launch or delete files"},
        {5, MF_POPUP, bar, "Get help on using Lectorix"},
        {SC_CLOSE, MF_STRING | MF_SYSMENU, GetSystemMenu(hwnd, FALSE), "Exit Lectorix !"},
        {IDM_TOGGLEMENU, MF_STRING | MF_SYSMENU, GetSystemMenu(hwnd, FALSE), "Remove the menu bar"},
        {0, MF_SEPARATOR, file, ""},
    };
    for (const Case& c : cases) {
        MenuSelect(c.item, c.flags, c.menu);
        EXPECT_EQ(PaneText(), c.text) << "item " << c.item;
    }
    // Closing the menu brings the position back.
    MenuSelect(0, 0xFFFF, nullptr);
    EXPECT_EQ(PaneText(), "Line 1 Col 1  100%  ANSI");
}

TEST_F(StatusTest, LaunchHelpDependsOnTheDocument) {
    HWND hwnd = Open("launch.txt", Lines(3));
    HMENU file = GetSubMenu(GetMenu(hwnd), 0);
    struct Case {
        bool program, editor;
        const char* text;
    };
    const Case cases[] = {
        {false, false, "Launch the current file with it's associated application "},
        {false, true, "Edit the current file"},
        {true, true, "Launch the current Windows program"},
    };
    for (const Case& c : cases) {
        // The flags are set on the open document directly. When both are set, the program text
        // wins.
        Doc().launch.asProgram = c.program;
        Doc().launch.inEditor = c.editor;
        MenuSelect(IDM_LAUNCH, MF_STRING, file);
        EXPECT_EQ(PaneText(), c.text);
    }
}

TEST_F(StatusTest, NoMenuHelpWhileTheStatusLineIsOff) {
    // This replaces SetUp's settings with the status line turned off, so the pane has no height
    // and gets no menu help.
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nStatusLine=0\r\n");
    HWND hwnd = Open("off.txt", Lines(3));
    RECT r;
    GetClientRect(Frame.status, &r);
    EXPECT_EQ(r.bottom, 0) << "height 0";
    MenuSelect(IDM_OPEN, MF_STRING, GetSubMenu(GetMenu(hwnd), 0));
    EXPECT_NE(PaneText(), "Open a new file");
}

TEST_F(StatusTest, GreyPaneWithBlackText) {
    Open("grey.txt", Lines(3));
    RECT r;
    GetClientRect(Frame.status, &r);
    // Black pixels are counted in the leftmost 150 pixels, where the position text begins. The
    // point 40 pixels from the right edge must be the grey background.
    ASSERT_EQ(r.bottom, StatusHeight());
    InvalidateRect(Frame.status, nullptr, TRUE);
    UpdateWindow(Frame.status);
    HDC dc = GetDC(Frame.status);
    int black = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = 0; x < 150; ++x) black += GetPixel(dc, x, y) == RGB(0, 0, 0);
    const COLORREF inside = GetPixel(dc, r.right - 40, r.bottom / 2);
    ReleaseDC(Frame.status, dc);
    EXPECT_EQ(inside, RGB(192, 192, 192));
    EXPECT_GT(black, 20) << "the glyphs of the position text";
}

// Records the commands that reach the main window.
WNDPROC framePrevious = nullptr;
// Shared between RecordingFrame and the test; cleared before each check so only the commands of
// one double click are compared.
std::vector<WPARAM> commands;
LRESULT CALLBACK RecordingFrame(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded, not carried out: Goto would open its modal dialog.
    if (message == WM_COMMAND) {
        commands.push_back(LOWORD(wParam));
        return 0;
    }
    return CallWindowProcA(framePrevious, hwnd, message, wParam, lParam);
}

TEST_F(StatusTest, DoubleClickAsksForGotoOnlyWithADocument) {
    HWND hwnd = StartApp("");
    ASSERT_TRUE(hwnd);
    commands.clear();
    // Subclasses the main window and keeps the old procedure so that all other messages still
    // reach it. It is put back before teardown.
    framePrevious =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingFrame)));
    SendMessageA(Frame.status, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_TRUE(commands.empty());
    // Opens a document in the running app, keeping the subclassed procedure in place.
    OpenSession(hwnd, ActiveTab(), OpenRequest{TempFile("goto.txt", Lines(3))});
    commands.clear();
    SendMessageA(Frame.status, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 5));
    EXPECT_EQ(commands, std::vector<WPARAM>{IDM_GOTO});
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(framePrevious));
}

}   // namespace
