// Marked lines in the real window: Ctrl+F2 and a click in the margin mark, F2 and Shift+F2
// step among the marks and go round at the ends, the margin and the row show the marks'
// colours, and the marks stay with the document as it grows or is read again and go with it.
#include <gtest/gtest.h>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "search/matchlist.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct MarksTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

// F2 as the user presses it, with Ctrl or Shift held as the keyboard state says, through
// the program's accelerators.
void PressF2(HWND main, bool ctrl = false, bool shift = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    PostMessageA(main, WM_KEYDOWN, VK_F2, 1);
    PostMessageA(main, WM_KEYUP, VK_F2, static_cast<LPARAM>(0xC0000001));
    Pump(30);
    state[VK_CONTROL] = state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

void ScrollTo(int64_t top) {
    SendMessageA(Frame.view, UM_SCROLLTO, 99, static_cast<LPARAM>(top));
    Pump(30);
}

// A left click on window row r of the view, at pixel x.
void ClickRow(int x, int64_t row) {
    const LPARAM at = MAKELPARAM(x, static_cast<int>(row * Vs().lineHeight + Vs().lineHeight / 2));
    SendMessageA(Frame.view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(Frame.view, WM_LBUTTONUP, 0, at);
    Pump(30);
}

std::vector<int64_t> Marks() { return Doc().marks.lines; }

COLORREF PixelAt(int x, int y) {
    UpdateWindow(Frame.view);
    HDC dc = GetDC(Frame.view);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Frame.view, dc);
    return c;
}

// One tick of the file watch, then what it posted.
void Tick(HWND hwnd) {
    CheckWatchedFiles(hwnd);
    Pump(50);
}

}   // namespace

TEST_F(MarksTest, KeysAndTheMarginMarkLinesAndF2StepsAmongThemRoundTheEnds) {
    MessageRecorder rec;
    HWND main = StartApp(TempFile("marks.log", Entries(1, 300)));
    ASSERT_TRUE(Doc().open);
    const int64_t rows = Vs().clientHeight / Vs().lineHeight;
    ASSERT_GE(rows, 8);
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_MARKLINE));

    // No selection and nothing clicked: the top line.
    PressF2(main, true);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1}));
    // Scrolled down: the top line again.
    ScrollTo(119);
    PressF2(main, true);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 120}));
    // A click in the margin marks the line clicked and selects nothing.
    ClickRow(2, 2);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 120, 122}));
    EXPECT_EQ(Sel().startLine, 0);
    // A click in the text makes its line current; Ctrl+F2 marks it.
    ClickRow(60, 5);
    PressF2(main, true);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 120, 122, 125}));
    // A selection's first line is the current line, however it was dragged.
    Sel().anchorLine = Sel().startLine = 127;
    Sel().endLine = 126;
    Sel().endColumn = 3;
    PressF2(main, true);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 120, 122, 125, 126}));
    ClickRow(2, 6);   // the margin again: line 126's mark goes, and the selection
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 120, 122, 125}));
    EXPECT_EQ(Sel().startLine, 0);

    // From the top: F2 brings the next mark into sight, and goes on from there; the marks
    // in sight are reached without scrolling.
    ScrollTo(0);
    PressF2(main);
    EXPECT_EQ(CurrentLine(TheView()), 120);
    EXPECT_EQ(Vs().topLine, 118);
    PressF2(main);
    EXPECT_EQ(CurrentLine(TheView()), 122);
    EXPECT_EQ(Vs().topLine, 118);
    PressF2(main);
    EXPECT_EQ(CurrentLine(TheView()), 125);
    // Past the last mark: round to the first, and the status line says so.
    PressF2(main);
    EXPECT_EQ(CurrentLine(TheView()), 1);
    EXPECT_EQ(Vs().topLine, 0);
    EXPECT_EQ(StatusLineText(), "Past the last mark: back to the first");
    PressF2(main, false, true);
    EXPECT_EQ(CurrentLine(TheView()), 125);
    EXPECT_EQ(StatusLineText(), "Past the first mark: round to the last");
    PressF2(main, false, true);
    EXPECT_EQ(CurrentLine(TheView()), 122);
    EXPECT_EQ(Vs().topLine, 120) << "122 brought into sight, the second row down";
    EXPECT_NE(StatusLineText().find("Line 121"), std::string::npos) << StatusLineText();
    // Ctrl+F2 on the mark gone to takes it away.
    PressF2(main, true);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 120, 125}));

    SendMessageA(main, WM_COMMAND, IDM_CLEARMARKS, 0);
    Pump(30);
    EXPECT_TRUE(Marks().empty());
    const int64_t top = Vs().topLine;
    PressF2(main);
    EXPECT_EQ(Vs().topLine, top);
    EXPECT_EQ(StatusLineText(), "No line is marked: Ctrl+F2 marks the current line");
    EXPECT_TRUE(rec.messages.empty());

    // A drag that starts in the margin selects, as anywhere else, and marks nothing.
    const std::vector<int64_t> before = Marks();
    const int lh = Vs().lineHeight;
    SendMessageA(Frame.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 7 * lh + lh / 2));
    SendMessageA(Frame.view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 9 * lh + lh / 2));
    SendMessageA(Frame.view, WM_LBUTTONUP, 0, MAKELPARAM(200, 9 * lh + lh / 2));
    Pump(30);
    EXPECT_EQ(Marks(), before);
    EXPECT_NE(Sel().startLine, 0);
}

std::vector<int64_t> Listed() {
    std::vector<int64_t> lines;
    for (int64_t i = 0; i < MatchListLines().Size(); ++i) lines.push_back(MatchListLines()[i]);
    return lines;
}

std::string ListHeading() {
    char text[128] = {};
    GetWindowTextA(Frame.matchList, text, sizeof text);
    return text;
}

// List Marked Lines (Ctrl+Shift+F2): the match list shows the marked lines and follows the
// marks as they change; Save As of the list writes them; Find All lists a find again.
TEST_F(MarksTest, TheMatchListListsTheMarkedLines) {
    HWND main = StartApp(TempFile("listed.log", Entries(1, 300)));
    ASSERT_TRUE(Doc().open);
    ClickRow(2, 1);
    ClickRow(2, 5);
    ASSERT_EQ(Marks(), (std::vector<int64_t>{2, 6}));
    SendMessageA(main, WM_COMMAND, IDM_LISTMARKS, 0);
    Pump(30);
    ASSERT_TRUE(MatchListShown());
    EXPECT_EQ(Listed(), (std::vector<int64_t>{2, 6}));
    EXPECT_EQ(ListHeading(), "2 marked lines");

    ClickRow(2, 9);
    EXPECT_EQ(Listed(), (std::vector<int64_t>{2, 6, 10}));
    ClickRow(2, 1);
    EXPECT_EQ(Listed(), (std::vector<int64_t>{6, 10}));
    const std::string saved = TempRoot() + "\\marked.txt";
    ASSERT_TRUE(SaveMatchList(saved.c_str()));
    EXPECT_EQ(ReadFile(saved), "entry 6\r\nentry 10\r\n");

    SendMessageA(main, WM_COMMAND, IDM_CLEARMARKS, 0);
    Pump(30);
    EXPECT_EQ(Listed(), std::vector<int64_t>{});
    EXPECT_EQ(ListHeading(), "0 marked lines");

    // Find All: the list is a find's again, and the marks no longer change it.
    Find.lastSearch = "entry 29";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    for (int i = 0; i < 100 && MatchListFilling(); ++i) Pump(20);
    EXPECT_EQ(Listed(), (std::vector<int64_t>{29, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299}));
    ClickRow(2, 3);
    EXPECT_EQ(Listed().size(), 11u);
}

// A marked row: the sign in the margin in the foreground colour, the rest of the row in the
// background colour, in the colours the options name; other rows as they were.
TEST_F(MarksTest, AMarkedRowShowsTheSignAndTheMarkedLinesColours) {
    SetIni("[Lectorix]\r\nMlFcolour=4\r\nMlBcolour=2\r\n");
    // Short lines, but for one far down that gives the view columns to scroll sideways.
    HWND main = StartApp(TempFile("colours.log", Entries(1, 40) + std::string(300, 'x') + "\r\n"));
    ASSERT_TRUE(Doc().open);
    const int lh = Vs().lineHeight;
    const int right = Vs().clientWidth - 4;
    ClickRow(1, 3);
    ASSERT_EQ(Marks(), (std::vector<int64_t>{4}));
    const COLORREF sign = RegionForeground(RegionMarkedLines), back = RegionBackground(RegionMarkedLines);
    ASSERT_EQ(sign, RGB(255, 0, 0));
    ASSERT_EQ(back, RGB(0, 255, 0));
    const int mid = 3 * lh + lh / 2;
    EXPECT_EQ(PixelAt(2, mid), sign);
    EXPECT_EQ(PixelAt(ViewState::leftMargin - 1, 3 * lh + 1), back) << "the margin beside the sign";
    EXPECT_EQ(PixelAt(right, mid), back) << "the row past its text";
    EXPECT_EQ(PixelAt(2, 2 * lh + lh / 2), RegionBackground(RegionOutputWindow)) << "the row above";
    EXPECT_EQ(PixelAt(right, 4 * lh + lh / 2), RegionBackground(RegionOutputWindow)) << "the row below";
    // Scrolled sideways the text runs under the margin, and the sign stays on top of it.
    SendMessageA(Frame.view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
    Pump(30);
    ASSERT_EQ(Vs().leftColumn, 3);
    EXPECT_EQ(PixelAt(2, mid), sign);
    EXPECT_EQ(PixelAt(ViewState::leftMargin - 1, 3 * lh + 1), back);
    // Unmarked, the row is the view's again.
    PressF2(main, true);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(PixelAt(right, mid), RegionBackground(RegionOutputWindow));
}

// The marks are the document's: growth keeps them, the same file read again keeps those it
// still has lines for, a new file under the name and every other file start without.
TEST_F(MarksTest, MarksStayWithTheDocumentAndGoWithIt) {
    MessageRecorder rec;
    const std::string path = TempFile("followed.log", Entries(1, 4000));
    HWND main = StartApp("-F " + path);
    ASSERT_TRUE(Doc().followOn);
    ScrollTo(0);
    PressF2(main, true);
    ScrollTo(2999);
    PressF2(main, true);
    ASSERT_EQ(Marks(), (std::vector<int64_t>{1, 3000}));

    AppendFile(path, Entries(4001, 4500));
    Tick(main);
    ASSERT_EQ(Doc().doc.Index.LineCount, 4500);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1, 3000}));

    // Rewritten shorter in place: read again, the mark past its end goes.
    const DocumentSession* before = &Doc();
    WriteFile(path, Entries(1, 2000));
    Tick(main);
    ASSERT_NE(&Doc(), before) << "read again";
    ASSERT_EQ(Doc().doc.Index.LineCount, 2000);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{1}));

    // Rotated: another file under the name.
    DeleteFileA((path + ".1").c_str());
    ASSERT_TRUE(MoveFileA(path.c_str(), (path + ".1").c_str()));
    WriteFile(path, Entries(1, 50));
    Tick(main);
    Tick(main);
    ASSERT_EQ(Doc().doc.Index.LineCount, 50);
    EXPECT_TRUE(Marks().empty());

    // Another file opened in the tab, and Close File.
    PressF2(main, true);
    ASSERT_FALSE(Marks().empty());
    ASSERT_EQ(OpenSession(main, ActiveTab(), OpenRequest{TempFile("other.log", Entries(1, 10))}), OpenOutcome::Opened);
    EXPECT_TRUE(Marks().empty());
    PressF2(main, true);
    ASSERT_FALSE(Marks().empty());
    SendMessageA(main, WM_COMMAND, IDM_CLOSE, 0);
    Pump(30);
    EXPECT_TRUE(Marks().empty());
    EXPECT_TRUE(rec.messages.empty());
}

// In hex view the marks are not made, and F2 goes to the row of a marked line's first byte.
TEST_F(MarksTest, HexViewStepsToTheRowsOfTheMarkedLines) {
    HWND main = StartApp(TempFile("hex.log", Entries(1, 400)));
    ScrollTo(29);
    PressF2(main, true);
    ScrollTo(299);
    PressF2(main, true);
    ASSERT_EQ(Marks(), (std::vector<int64_t>{30, 300}));
    SendMessageA(main, WM_COMMAND, IDM_HEXMODE, 0);
    Pump(30);
    ASSERT_TRUE(TheView().hexMode);
    EXPECT_TRUE(MenuGrayed(Frame.mainMenu, IDM_MARKLINE));
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_NEXTMARK));
    // "entry 1\r\n" .. "entry 9\r\n" take 9 bytes, "entry 10\r\n" .. 10, "entry 100\r\n" .. 11.
    const int64_t at30 = 9 * 9 + 20 * 10, at300 = 9 * 9 + 90 * 10 + 200 * 11;
    ScrollTo(0);
    PressF2(main);
    EXPECT_EQ(CurrentLine(TheView()), at30 / 16 + 1);
    EXPECT_EQ(Vs().topLine, 0) << "in sight already";
    PressF2(main);
    EXPECT_EQ(CurrentLine(TheView()), at300 / 16 + 1);
    EXPECT_TRUE(Vs().topLine < at300 / 16 + 1 && at300 / 16 + 1 <= Vs().topLine + Vs().clientHeight / Vs().lineHeight);
    PressF2(main, true);   // Mark Line does not apply here
    EXPECT_EQ(Marks(), (std::vector<int64_t>{30, 300}));
    PressF2(main, false, true);
    EXPECT_EQ(CurrentLine(TheView()), at30 / 16 + 1);
}

// KeepMarks: the marks of a file closed (by exit, or by opening another file) come back at
// its next open when it is as it was or has only grown; a file written again, or shorter,
// starts without them; with the option off nothing is kept.
TEST_F(MarksTest, KeptMarksComeBackForTheSameFileOrTheSameFileGrown) {
    MessageRecorder rec;
    SetIni("[Lectorix]\r\nKeepMarks=1\r\n");
    const std::string path = TempFile("kept.log", Entries(1, 300));
    auto markLines = [](HWND main, std::initializer_list<int64_t> tops) {
        for (const int64_t top : tops) {
            ScrollTo(top - 1);
            PressF2(main, true);
        }
    };
    HWND main = StartApp(path);
    ASSERT_TRUE(Doc().open);
    markLines(main, {5, 200});
    ASSERT_EQ(Marks(), (std::vector<int64_t>{5, 200}));
    StopApp();

    StartApp(path);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{5, 200})) << "the same file";
    // Another file opened in the tab closes this one: its marks are kept again.
    OpenSession(App.mainWindow, ActiveTab(), OpenRequest{TempFile("other.log", Entries(1, 10))});
    EXPECT_TRUE(Marks().empty());
    StopApp();
    AppendFile(path, Entries(301, 320));
    StartApp(path);
    EXPECT_EQ(Marks(), (std::vector<int64_t>{5, 200})) << "the file grown";
    StopApp();

    // Written again at the same size: the line numbers would point elsewhere.
    std::string rewritten = Entries(1, 320);
    rewritten[100] ^= 1;
    WriteFile(path, rewritten);
    StartApp(path);
    EXPECT_TRUE(Marks().empty()) << "the file written again";
    StopApp();

    SetIni("");
    main = StartApp(path);
    markLines(main, {7});
    StopApp();
    SetIni("[Lectorix]\r\nKeepMarks=1\r\n");
    StartApp(path);
    EXPECT_TRUE(Marks().empty()) << "kept while the option was off";
    EXPECT_TRUE(rec.messages.empty());
}
