// The view with Wrap long lines on, in the real main window: the rows it paints, paging
// through a long line, Goto and Find bringing their row on screen, the mouse and Copy
// across rows, and the command that turns it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "buttonbar/buttonbar_win.h"
#include "dialog_driver.h"
#include "search/search_win.h"
#include "shell/mainwnd_win.h"
#include "viewer/encoding_win.h"
#include "viewer/paintplan.h"
#include "viewer/palette_win.h"
#include "viewer/textout_win.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Turns the view's characters back into bytes, so a row's text can be compared with the bytes
// written to the file.
std::string Bytes(std::u32string_view chars) {
    std::string out;
    CharsToBytes(chars, out);
    return out;
}

// Numbered words, "w00001 w00002 ...", to chars characters: every row shows where it is.
std::string Words(int chars, const std::string& prefix = "w") {
    // Each word is the prefix, a five-digit number and a blank; words are added until the text
    // reaches chars, and the last one is cut. With prefix "w", Words(20000) appends 2858
    // seven-character words (20006 bytes) and returns the first 20000.
    std::string s;
    for (int k = 1; static_cast<int>(s.size()) < chars; ++k) {
        char word[16];
        snprintf(word, sizeof word, "%s%05d ", prefix.c_str(), k);
        s += word;
    }
    return s.substr(0, static_cast<size_t>(chars));
}

// Invalidates the whole client area without erasing and forces the paint at once, then returns the
// plan that paint built.
const PaintPlan& RepaintAll() {
    InvalidateRect(Frame.view, nullptr, FALSE);
    UpdateWindow(Frame.view);
    return LastViewPaint(TheView());
}

// The rows the view drew that hold text, in window order.
std::vector<const PlanRow*> TextRows(const PaintPlan& plan) {
    std::vector<const PlanRow*> rows;
    for (const PlanRow& r : plan.rows)
        if (r.line > 0) rows.push_back(&r);
    return rows;
}

// Down and move carry MK_LBUTTON so the view reads the moves as a drag; the release carries no
// buttons. The coordinates are client pixels, x in the low word.
void Mouse(UINT message, int x, int y) {
    SendMessageA(Frame.view, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// SetUp writes the profile before each test, so the app starts with a known window size and
// wrapping on; rec answers any message box for the whole test.
struct WrapTest : ::testing::Test {
    MessageRecorder rec;
    void SetUp() override { SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nWrapLines=1\r\n"); }
    void TearDown() override { StopApp(); }
    HWND Open(const std::string& name, const std::string& contents) {
        HWND hwnd = StartApp(TempFile(name, contents));
        EXPECT_TRUE(hwnd);
        EXPECT_TRUE(Doc().open);
        // Lets the messages queued by opening the file run before the test looks at the view.
        Pump();
        return hwnd;
    }
    void Key(WPARAM vk) { SendMessageA(App.mainWindow, WM_KEYDOWN, vk, 0); }
};

TEST_F(WrapTest, PageDownShowsTheRowsThatFollowAndNothingScrollsSideways) {
    // A single line of 20000 characters, far more than one window width.
    const std::string line = Words(20000);
    Open("long.txt", line + "\r\nshort\r\n");
    ASSERT_TRUE(Vs().wrap);
    EXPECT_TRUE(MenuChecked(GetMenu(App.mainWindow), IDM_WRAP));
    // The number of whole rows the window holds.
    const int64_t page = Vs().clientHeight / Vs().lineHeight;
    ASSERT_GT(page, 5);

    // The rows hold the line in order, each as wide as the window, breaking after a blank.
    std::vector<const PlanRow*> rows = TextRows(RepaintAll());
    ASSERT_GE(static_cast<int64_t>(rows.size()), page);
    int64_t column = 0;
    // Each row must start where the one before it ended, so column runs along the line.
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r]->line, 1);
        EXPECT_EQ(rows[r]->column, column) << r;
        EXPECT_EQ(rows[r]->continued, r > 0);
        EXPECT_EQ(Bytes(rows[r]->text), line.substr(static_cast<size_t>(column), rows[r]->text.size())) << r;
        // Every row but the last one drawn must end in a blank; the last may be cut short by the
        // window's bottom.
        if (r + 1 < rows.size()) {
            EXPECT_EQ(rows[r]->text.back(), U' ') << r;
        }
        column += static_cast<int64_t>(rows[r]->text.size());
    }
    // The first row below a full page, which a page down must bring to the top.
    const int64_t afterPage = rows[static_cast<size_t>(page)]->column;
    int minPos = 0, maxPos = 0;
    // A wrapped view has no sideways range, so the bar's maximum is 0.
    GetScrollRange(Frame.view, SB_HORZ, &minPos, &maxPos);
    EXPECT_EQ(maxPos, 0) << "no horizontal scroll bar";

    Key(VK_NEXT);
    rows = TextRows(RepaintAll());
    ASSERT_FALSE(rows.empty());
    // topLine counts from 0, while a plan row's line counts from 1.
    EXPECT_EQ(Vs().topLine, 0);
    EXPECT_EQ(Vs().topRow, page);
    EXPECT_EQ(rows[0]->column, afterPage) << "the row below the last one shown";
    Key(VK_DOWN);
    EXPECT_EQ(Vs().topRow, page + 1);
    Key(VK_UP);
    Key(VK_PRIOR);
    EXPECT_EQ(Vs().topRow, 0);
    // Right does nothing, and End reaches the last row: the short line at the bottom.
    Key(VK_RIGHT);
    EXPECT_EQ(Vs().leftColumn, 0);
    Key(VK_END);
    rows = TextRows(RepaintAll());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back()->line, 2);
    EXPECT_EQ(rows.back()->row, page - 1);
    Key(VK_HOME);
    EXPECT_EQ(Vs().topRow, 0);
}

TEST_F(WrapTest, GotoAndFindBringTheirRowOnScreen) {
    std::string text;
    for (int i = 1; i <= 60; ++i) {
        std::string line = std::to_string(i) + " " + Words(3000);
        if (i == 30) line.replace(2500, 6, "NEEDLE");
        text += line + "\r\n";
    }
    HWND main = Open("goto.txt", text);
    // Registered before the command, so the modal Goto dialog is filled in and closed instead of
    // blocking the test.
    WhenDialogOpens("Goto Line/Offset", [](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_GOTO_TARGET, "40");
        SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(main, WM_COMMAND, IDM_GOTO, 0);
    // Lets the dialog run, close and the view move.
    Pump(30);
    std::vector<const PlanRow*> rows = TextRows(RepaintAll());
    ASSERT_FALSE(rows.empty());
    // Goto brings the line's first row to the top.
    EXPECT_EQ(rows[0]->line, 40);
    EXPECT_EQ(rows[0]->column, 0);

    WhenDialogOpens("Find", [](HWND dlg) {
        SetDlgItemTextA(dlg, IDC_FIND_TEXT, "NEEDLE");
        // Sends the edit-change notice that typing in the combo box would send, then presses OK.
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FIND_TEXT)));
        SendMessageA(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
    });
    Find.backwards = false;
    // Home moves to the document's start, so the find begins there.
    Key(VK_HOME);   // the find starts at the top
    SendMessageA(main, WM_COMMAND, IDM_FIND, 0);
    Pump(30);
    ASSERT_EQ(LastMatch().line, 30);
    ASSERT_EQ(LastMatch().column, 2500);
    const PaintPlan& plan = RepaintAll();
    const PlanRow* holding = nullptr;
    for (const PlanRow& r : plan.rows)
        if (r.line == 30 && r.column <= 2500 && 2500 < r.column + static_cast<int64_t>(r.text.size())) holding = &r;
    ASSERT_NE(holding, nullptr) << "the match's row is on screen";
    EXPECT_EQ(holding->row, 1) << "one row above it, as a match in an unwrapped view";
    int marked = 0;
    for (const PaintRun& run : plan.runs)
        if (run.region == PaintRegion::Marked) {
            ++marked;
            EXPECT_EQ(&plan.rows[run.planRow], holding);
            // A marked run's start counts from its row's own first character, not from the line's.
            EXPECT_EQ(run.start, 2500 - holding->column);
            EXPECT_EQ(Bytes(holding->text).substr(static_cast<size_t>(run.start), 6), "NEEDLE");
        }
    // The match must be marked once, in that one row.
    EXPECT_EQ(marked, 1);
}

TEST_F(WrapTest, ADragAcrossRowsSelectsTheLineAndCopyTakesItWithoutBreaks) {
    const std::string line = Words(2500);
    HWND main = Open("select.txt", line + "\r\nsecond line\r\n");
    std::vector<const PlanRow*> rows = TextRows(RepaintAll());
    ASSERT_GE(rows.size(), 4u);
    const int lh = Vs().lineHeight;
    // From the start of row 0 to the middle of row 3.
    Mouse(WM_LBUTTONDOWN, 2, lh / 2);
    Mouse(WM_MOUSEMOVE, Vs().clientWidth / 2, lh * 2 + lh / 2);
    Mouse(WM_MOUSEMOVE, Vs().clientWidth / 2, lh * 3 + lh / 2);
    Mouse(WM_LBUTTONUP, Vs().clientWidth / 2, lh * 3 + lh / 2);
    EXPECT_EQ(Sel().anchorLine, 1);
    EXPECT_EQ(Sel().anchorColumn, 0);
    EXPECT_EQ(Sel().endLine, 1);
    const int64_t end = Sel().endColumn;
    EXPECT_GT(end, rows[3]->column);
    EXPECT_LT(end, rows[3]->column + static_cast<int64_t>(rows[3]->text.size()));
    SendMessageA(main, WM_COMMAND, IDM_COPY, 0);
    // Copy takes the line from column 0 to the end column, with no breaks where the rows wrap.
    EXPECT_EQ(ClipboardData<char>(CF_TEXT), line.substr(0, static_cast<size_t>(end)));

    // Down to the next line's row: the selection takes the first line whole and its end.
    Mouse(WM_LBUTTONDOWN, 2, lh / 2);
    const std::vector<const PlanRow*> now = TextRows(RepaintAll());
    int y = -1;
    for (const PlanRow* r : now)
        if (r->line == 2) y = static_cast<int>(r->row) * lh + lh / 2;
    ASSERT_GE(y, 0);
    // Near the right edge, past the end of the short second line.
    Mouse(WM_MOUSEMOVE, Vs().clientWidth - 2, y);
    Mouse(WM_LBUTTONUP, Vs().clientWidth - 2, y);
    SendMessageA(main, WM_COMMAND, IDM_COPY, 0);
    // The second line taken to its end (Copy adds the line end then, as without wrapping).
    EXPECT_EQ(ClipboardData<char>(CF_TEXT).substr(0, line.size() + 13), line + "\r\nsecond line");
}

TEST_F(WrapTest, TheCommandTurnsItAndTheSettingKeepsIt) {
    const std::string line = Words(9000);
    HWND main = Open("toggle.txt", line + "\r\n");
    Key(VK_NEXT);
    ASSERT_GT(Vs().topRow, 0);
    SendMessageA(main, WM_COMMAND, IDM_WRAP, 0);
    EXPECT_FALSE(Vs().wrap);
    // Turning wrapping off puts the top back at row 0 of its line.
    EXPECT_EQ(Vs().topRow, 0);
    EXPECT_FALSE(MenuChecked(GetMenu(main), IDM_WRAP));
    EXPECT_FALSE(BarButtonLatched(ButtonForCommand(Buttons, IDM_WRAP)));
    // The setting is saved at once.
    EXPECT_NE(IniText().find("WrapLines=0"), std::string::npos);
    std::vector<const PlanRow*> rows = TextRows(RepaintAll());
    ASSERT_FALSE(rows.empty());
    // Unwrapped, no row continues another, and the first row holds the whole 9000-character line.
    for (const PlanRow* r : rows) EXPECT_FALSE(r->continued);
    EXPECT_EQ(Bytes(rows[0]->text), line);
    EXPECT_GT(Vs().maxLeftColumn, 0) << "the long line scrolls sideways again";
    SendMessageA(main, WM_COMMAND, IDM_WRAP, 0);
    EXPECT_TRUE(Vs().wrap);
    EXPECT_TRUE(BarButtonLatched(ButtonForCommand(Buttons, IDM_WRAP))) << "its button stays down";
    EXPECT_NE(IniText().find("WrapLines=1"), std::string::npos);
    // Hex view never wraps.
    SendMessageA(main, WM_COMMAND, IDM_HEXMODE, 0);
    EXPECT_FALSE(Vs().wrap);
    rows = TextRows(RepaintAll());
    ASSERT_FALSE(rows.empty());
    EXPECT_FALSE(rows[0]->continued);
    EXPECT_EQ(rows[1]->line, 2) << "hex rows follow one another";
}

// Pixel width of a row's characters as the view lays them out.
int64_t RowPixels(const PlanRow& row, bool wide) {
    // Measures with the view's font and the current code page, putting back the DC's previous font
    // before releasing the DC.
    HDC dc = GetDC(Frame.view);
    HGDIOBJ old = SelectObject(dc, ViewFont.viewFont);
    CharPen pen(dc, wide, ShownCodePage());
    const int64_t width = pen.Extent(row.text);
    SelectObject(dc, old);
    ReleaseDC(Frame.view, dc);
    return width;
}

// A proportional font breaks by measured widths: narrow and wide letters, 8-bit and UTF-8
// text, every row within the window and the next row's first word too wide to have joined
// it; a fixed-pitch font by counts of characters.
TEST_F(WrapTest, RowsFillTheWidthTheFontMeasures) {
    // Each case gives a file name, an extra profile line choosing a font (empty for the default
    // one), a repeated word and whether the text is read as wide.
    struct Case {
        const char* name;
        const char* font;
        std::string word;
        bool wide;
    } cases[] = {
        {"narrow.txt", "", "illi ", false},
        {"broad.txt", "", "WMWM ", false},
        {"cyrillic.txt", "", "\xD0\x96\xD0\x96\xD1\x8B\xD0\xB9 ", true},
        {"mono.txt", "FontName=DejaVu Sans Mono\r\n", "abcde ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own profile before opening, so the app starts with that font; the
        // StopApp at the end of the loop closes it for the next case.
        SetIni(std::string("[Lectorix]\r\nWindowSize=0 0 800 600\r\nWrapLines=1\r\n") + c.font);
        std::string line;
        while (line.size() < 6000) line += c.word;
        Open(c.name, line + "\r\n");
        // The pixels a row may fill: the client width less the left margin.
        const int64_t room = Vs().clientWidth - ViewState::leftMargin;
        const std::vector<const PlanRow*> rows = TextRows(RepaintAll());
        ASSERT_GT(rows.size(), 3u);
        for (size_t r = 0; r + 1 < rows.size(); ++r) {
            const int64_t used = RowPixels(*rows[r], c.wide);
            EXPECT_LE(used, room) << r;
            PlanRow more = *rows[r];
            // The row with the next row's first word and its blank added; wrapping is right only
            // if that no longer fits.
            more.text += rows[r + 1]->text.substr(0, rows[r + 1]->text.find(U' ') + 1);
            EXPECT_GT(RowPixels(more, c.wide), room) << r << ": the next word would have fitted";
        }
        // Only the fixed-pitch case names a font.
        if (c.font[0]) {
            ASSERT_TRUE(ViewFont.fixedPitch);
            // "abcde " is six characters, so a row of whole words has a multiple of six.
            EXPECT_EQ(rows[0]->text.size() / 6 * 6, rows[0]->text.size()) << "whole words";
            // The row fits as many whole words as there are columns; for example, 776 pixels of
            // room at 8 pixels a character give 97 columns and 96 characters.
            EXPECT_EQ(static_cast<int64_t>(rows[0]->text.size()), room / Vs().charWidth / 6 * 6);
        }
        StopApp();
    }
}

TEST_F(WrapTest, LockedHeadingRowsStayWholeAboveTheWrappedRows) {
    std::string text = "HEAD one\r\n";
    // A heading line, then 20 lines of 6000 characters, each with its own prefix such as "r1_".
    for (int i = 1; i <= 20; ++i) text += Words(6000, "r" + std::to_string(i) + "_") + "\r\n";
    Open("locked.txt", text);
    // The lock of one row is applied and the view started and laid out again before the page down,
    // so that page counts only the rows under the heading.
    HeadingLock lock;
    lock.rows = 1;
    ApplyLock(TheView(), lock);
    StartViewAt(TheView(), 0);
    RelayoutView(TheView());
    Key(VK_NEXT);
    const std::vector<const PlanRow*> rows = TextRows(RepaintAll());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(Bytes(rows[0]->text), "HEAD one");
    EXPECT_FALSE(rows[0]->continued);
    EXPECT_EQ(rows[1]->line, 2);
    EXPECT_TRUE(rows[1]->continued) << "a page down moved by rows under the heading";
}

}   // namespace
