// Selecting with the mouse in the real view, Copy and Save As of the selection, the lock
// chooser, the ruler and the scroll-position indicator.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "dialog_driver.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/palette_win.h"
#include "viewer/ruler_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Builds count CR LF lines numbered from 1, so line n of the view reads 'Line n of some text'.
std::string NumberedLines(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "Line " + std::to_string(i) + " of some text\r\n";
    return s;
}

std::string Clipboard() {
    std::string text;
    // A marker string when the clipboard cannot be opened, so a failed open shows as a mismatch
    // rather than as empty text.
    if (!OpenClipboard(nullptr)) return "<no clipboard>";
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::string& text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // Size plus one holds the terminator CF_TEXT needs; once SetClipboardData takes the handle the
    // clipboard owns it, so it is not freed here.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

// Pixel x of the boundary before column c of line `line`, measured in the view font.
int XForColumn(const std::string& line, int c) {
    HDC dc = GetDC(Frame.view);
    HGDIOBJ old = SelectObject(dc, ViewFont.viewFont);
    SIZE size{};
    // Measures the first c characters; with c of 0 size stays zero and the result is the left
    // margin itself.
    if (c > 0) GetTextExtentPoint32A(dc, line.c_str(), c, &size);
    SelectObject(dc, old);
    ReleaseDC(Frame.view, dc);
    return ViewState::leftMargin + size.cx;
}

int YForLine(int64_t line) {
    return static_cast<int>((line - Vs().topLine - 1) * Vs().lineHeight + Vs().lineHeight / 2);
}

void Mouse(UINT message, int x, int y) {
    // Every message but the release reports the left button held; x and y are cut to 16 bits, so a
    // negative value arrives as a large unsigned one.
    SendMessageA(Frame.view, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                 MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void Drag(int x0, int y0, int x1, int y1) {
    Mouse(WM_LBUTTONDOWN, x0, y0);
    // The midpoint gives at least one move between press and release, even when both ends are the
    // same point.
    Mouse(WM_MOUSEMOVE, (x0 + x1) / 2, (y0 + y1) / 2);
    Mouse(WM_MOUSEMOVE, x1, y1);
    Mouse(WM_LBUTTONUP, x1, y1);
}

// Answers "Yes" to the replace question the Save As dialog asks over itself.
void ConfirmReplace(int tries = 100) {
    // Polls every 50 ms, up to tries more times, because the replace box appears only some time
    // after the Save As dialog takes its OK.
    AfterDelay(50, [tries] {
        HWND box = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM p) -> BOOL {
                if (!IsWindowVisible(w) || !GetDlgItem(w, IDYES)) return TRUE;
                *reinterpret_cast<HWND*>(p) = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (box) PostMessageA(box, WM_COMMAND, IDYES, 0);
        else if (tries > 0) ConfirmReplace(tries - 1);
    });
}

void AnswerSaveAs(const std::string& path, bool replace = false) {
    // The handler fills the file name field with path and posts OK; with replace it also arms
    // ConfirmReplace for the overwrite question that follows.
    WhenDialogOpens("Save As", [path, replace](HWND dialog) {
        HWND field = FileNameField(dialog);
        EXPECT_TRUE(field);
        if (field) SetWindowTextA(field, path.c_str());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        if (replace) ConfirmReplace();
    });
}

struct SelectionTest : ::testing::Test {
    MessageRecorder rec;
    // Each test starts from an ini holding only the window size, so settings written by an earlier
    // test do not carry over.
    void SetUp() override { SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n"); }
    void TearDown() override { StopApp(); }
    HWND Open(const std::string& name, const std::string& contents, const std::string& options = "") {
        // options go in front of the temp file's path on the command line.
        HWND hwnd = StartApp(options + TempFile(name, contents));
        EXPECT_TRUE(hwnd);
        EXPECT_TRUE(Doc().open);
        // Lets the messages queued by the start run before the test reads any state.
        Pump();
        return hwnd;
    }
    void Command(UINT id) {
        // SendMessageA runs the command to its end, then Pump handles whatever it queued.
        SendMessageA(App.mainWindow, WM_COMMAND, id, 0);
        Pump();
    }
    bool Grayed(UINT id) { return MenuGrayed(GetMenu(App.mainWindow), id); }
};

TEST_F(SelectionTest, DragInTextModeThenCopyGivesExactlyTheMarkedText) {
    Open("drag.txt", "first line\r\n0123456789 two\r\nmiddle line\r\nabcdefghij four\r\nlast\r\n");
    // With no selection Copy and Save As start grayed.
    EXPECT_TRUE(Grayed(IDM_COPY));
    EXPECT_TRUE(Grayed(IDM_SAVEAS));
    // Line 2 column 3 to line 4 column 5.
    Mouse(WM_LBUTTONDOWN, XForColumn("0123456789 two", 3), YForLine(2));
    EXPECT_TRUE(Sel().dragging);
    // The press captures the mouse so moves outside the view still reach it.
    EXPECT_EQ(GetCapture(), Frame.view);
    EXPECT_EQ(StatusLineText(), "Selecting: Use mouse or scroll keys to select text");
    Mouse(WM_MOUSEMOVE, XForColumn("middle line", 4), YForLine(3));
    Mouse(WM_MOUSEMOVE, XForColumn("abcdefghij four", 5), YForLine(4));
    Mouse(WM_LBUTTONUP, XForColumn("abcdefghij four", 5), YForLine(4));
    EXPECT_FALSE(Sel().dragging);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Sel().startLine, 2);
    EXPECT_EQ(Sel().endLine, 4);
    EXPECT_FALSE(Grayed(IDM_COPY));
    EXPECT_FALSE(Grayed(IDM_SAVEAS));

    // The marked rows are painted black on yellow.
    InvalidateRect(Frame.view, nullptr, FALSE);
    UpdateWindow(Frame.view);
    HDC dc = GetDC(Frame.view);
    EXPECT_EQ(GetPixel(dc, Vs().clientWidth - 4, YForLine(2)), RGB(0, 0, 255)) << "after the line's end";
    int yellow = 0;
    for (int x = 0; x < Vs().clientWidth; ++x) yellow += GetPixel(dc, x, YForLine(3)) == RGB(255, 255, 0);
    ReleaseDC(Frame.view, dc);
    EXPECT_GT(yellow, 20) << "line 3 is marked";

    SetClipboardText("old");
    Command(IDM_COPY);
    EXPECT_EQ(Clipboard(), "3456789 two\r\nmiddle line\r\nabcde");
    EXPECT_TRUE(rec.messages.empty());

    // Ctrl+C goes through the accelerators to the same command.
    SetClipboardText("old");
    // A high word of 1 in wParam marks a WM_COMMAND as coming from an accelerator.
    SendMessageA(App.mainWindow, WM_COMMAND, MAKEWPARAM(IDM_COPY, 1), 0);
    EXPECT_EQ(Clipboard(), "3456789 two\r\nmiddle line\r\nabcde");
}

TEST_F(SelectionTest, AClickOrAReturnToTheSameCharacterLeavesNoSelection) {
    Open("click.txt", NumberedLines(10));
    const std::string line5 = "Line 5 of some text";
    // A press and release on one spot leave startLine and endLine at 0, meaning no selection.
    Drag(XForColumn(line5, 3), YForLine(5), XForColumn(line5, 3), YForLine(5));
    EXPECT_EQ(Sel().startLine, 0);
    EXPECT_EQ(Sel().endLine, 0);
    EXPECT_TRUE(Grayed(IDM_COPY));

    // Wandering off and back to the press position.
    Mouse(WM_LBUTTONDOWN, XForColumn(line5, 3), YForLine(5));
    Mouse(WM_MOUSEMOVE, XForColumn(line5, 9), YForLine(7));
    Mouse(WM_MOUSEMOVE, XForColumn(line5, 3), YForLine(5));
    Mouse(WM_LBUTTONUP, XForColumn(line5, 3), YForLine(5));
    // Ending on the character where the press began gives no selection, whatever happened in
    // between.
    EXPECT_EQ(Sel().endLine, 0);
    EXPECT_TRUE(Grayed(IDM_COPY));

    // The same line to column 7: characters 3 to 6.
    Drag(XForColumn(line5, 3), YForLine(5), XForColumn(line5, 7), YForLine(5));
    EXPECT_FALSE(Grayed(IDM_COPY));
    Command(IDM_COPY);
    EXPECT_EQ(Clipboard(), "e 5 ");

    // A new press takes the old selection away at once.
    Mouse(WM_LBUTTONDOWN, XForColumn(line5, 1), YForLine(2));
    EXPECT_EQ(Sel().startLine, 0);
    Mouse(WM_LBUTTONUP, XForColumn(line5, 1), YForLine(2));
    EXPECT_TRUE(Grayed(IDM_COPY));
}

TEST_F(SelectionTest, APressBelowTheLastLineAnchorsOnIt) {
    Open("short.txt", "one\r\ntwo\r\nthree\r\n");
    Drag(XForColumn("three", 5), Vs().clientHeight - 5, XForColumn("three", 2), YForLine(3));
    EXPECT_EQ(Sel().anchorLine, 3);
    Command(IDM_COPY);
    EXPECT_EQ(Clipboard(), "ree");
}

TEST_F(SelectionTest, HexDragSelectsWholeRows) {
    std::string bytes = "ABCDEFGHIJKLMNOP";
    // 16 letters plus bytes 0 to 63 make 80 bytes, five hex rows of 16.
    for (int i = 0; i < 64; ++i) bytes += static_cast<char>(i);
    Open("rows.bin", bytes);
    Command(IDM_HEXMODE);
    ASSERT_TRUE(TheView().hexMode);
    // Press and release on the same row after a move: that row.
    Drag(200, YForLine(1), 60, YForLine(1));
    EXPECT_FALSE(Grayed(IDM_COPY));
    Command(IDM_COPY);
    EXPECT_EQ(Clipboard(), "00000000  41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\r\n");

    // Rows 3 to 1, dragged upwards.
    Drag(100, YForLine(3), 300, YForLine(1));
    Command(IDM_COPY);
    const std::string clip = Clipboard();
    // Each row copies as 78 characters: 8 offset digits, 2 blanks, 16 bytes as 47 characters with
    // a '-' in the middle, 3 blanks, 16 characters, CR LF.
    ASSERT_EQ(clip.size(), 3u * 78u);
    EXPECT_EQ(clip.substr(78, 10), "00000010  ");
    EXPECT_EQ(clip.substr(156, 10), "00000020  ");
    for (size_t row = 0; row < 3; ++row) EXPECT_EQ(clip.substr(row * 78 + 76, 2), "\r\n");
    // Row 0x10 holds byte 9, a tab, which must show as a blank in the character column.
    EXPECT_EQ(clip.find('\t'), std::string::npos) << "tabs in the character column are blanks";
}

TEST_F(SelectionTest, SelectAllAndSaveAsWriteTheExactBytesAndNeverTheViewedFile) {
    const std::string text = "alpha\r\n\tbeta\r\ngamma ray\r\n";
    HWND hwnd = Open("all.txt", text);
    const std::string viewed = Doc().path;
    Command(IDM_SELECTALL);
    EXPECT_EQ(Sel().startLine, 1);
    EXPECT_EQ(Sel().endLine, 3);
    EXPECT_FALSE(Grayed(IDM_COPY));
    Command(IDM_COPY);
    EXPECT_EQ(Clipboard(), "alpha\r\n\tbeta\r\ngamma ray\r\n");

    const std::string target = TempRoot() + "\\saved-all.txt";
    DeleteFileA(target.c_str());
    AnswerSaveAs(target);
    Command(IDM_SAVEAS);
    // Copy keeps the final CR LF but Save As leaves it off.
    EXPECT_EQ(ReadFile(target), "alpha\r\n\tbeta\r\ngamma ray") << "no CR LF after the last line";
    EXPECT_TRUE(rec.messages.empty());

    // An existing file is replaced.
    WriteFile(target, std::string(5000, 'x'));
    Drag(XForColumn("alpha", 1), YForLine(1), XForColumn("alpha", 4), YForLine(1));
    // Called directly, SaveSelection needs no dialog; columns 1 to 4 of 'alpha' give 'lph' over
    // the 5000-byte file.
    EXPECT_TRUE(SaveSelection(TheView(), target.c_str()));
    EXPECT_EQ(ReadFile(target), "lph");

    // The viewed file, by the dialog or by another spelling of its name, is refused.
    AnswerSaveAs(viewed, true);
    Command(IDM_SAVEAS);
    EXPECT_TRUE(rec.Saw(IDS_SAVEFAILED));
    std::string upper = viewed;
    // Windows file names ignore case, so the upper-case spelling names the same file and must be
    // refused too.
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_FALSE(SaveSelection(TheView(), upper.c_str()));
    // The viewed file keeps its contents after both refusals.
    EXPECT_EQ(ReadFile(viewed), text);

    // A file that cannot be created: message 125 from the command, the file untouched.
    rec.messages.clear();
    const std::string busy = TempRoot() + "\\busy.txt";
    WriteFile(busy, "kept");
    // Share mode 0 keeps anyone else from opening the file until CloseHandle, so the save cannot
    // create it.
    HANDLE held = CreateFileA(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AnswerSaveAs(busy, true);
    Command(IDM_SAVEAS);
    CloseHandle(held);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].textId, static_cast<UINT>(IDS_SAVEFAILED));
    EXPECT_EQ(ReadFile(busy), "kept");
    // A path in a missing folder makes SaveSelection fail.
    EXPECT_FALSE(SaveSelection(TheView(), (TempRoot() + "\\no-such-folder\\x.txt").c_str()));
    (void)hwnd;
}

TEST_F(SelectionTest, SelectAllTakesALastLineThatExpandedTabsMadeLongest) {
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nPtabs=1\r\nTabSize=8\r\n");
    Open("tabs.txt", "abcdefghij\r\n\t\tx\r\n");
    Command(IDM_SELECTALL);
    Command(IDM_COPY);
    // Select All reaches the end of that last line, although before expansion the first line was
    // the longer one.
    EXPECT_EQ(Clipboard(), "abcdefghij\r\n" + std::string(16, ' ') + "x\r\n");
}

// 64,000 characters was the most a 16-bit segment held; the clipboard takes far more now.
TEST_F(SelectionTest, ClipboardTakesMoreThan64000CharactersWhole) {
    std::string big;
    // 200 lines of 498 letters plus CR LF make 100,000 characters.
    for (int i = 0; i < 200; ++i) big += std::string(498, static_cast<char>('a' + i % 26)) + "\r\n";
    Open("big.txt", big);
    Command(IDM_SELECTALL);
    Command(IDM_COPY);
    EXPECT_FALSE(rec.Saw(IDS_CLIPTRUNCATED));
    EXPECT_EQ(Clipboard(), big);

    // Saving is not limited.
    const std::string target = TempRoot() + "\\saved-big.txt";
    EXPECT_TRUE(SaveSelection(TheView(), target.c_str()));
    // The saved file is the same text without the final CR LF.
    EXPECT_EQ(ReadFile(target), big.substr(0, big.size() - 2));
}

TEST_F(SelectionTest, HoldingTheMouseBelowTheViewScrollsAndExtendsTheSelection) {
    Open("long.txt", NumberedLines(300));
    // The timer reads the real cursor, which a test cannot move under every display:
    // the window goes above it instead, so the cursor rests below the view.
    POINT cursor;
    GetCursorPos(&cursor);
    // The window's top is 360 px above the cursor and it is only 300 px tall, so the cursor lies
    // below it.
    MoveWindow(App.mainWindow, cursor.x - 400, cursor.y - 360, 800, 300, TRUE);
    Pump();
    const int64_t rows = Vs().clientHeight / Vs().lineHeight;
    Mouse(WM_LBUTTONDOWN, 20, YForLine(2));
    POINT below = cursor;
    ScreenToClient(Frame.view, &below);
    ASSERT_GT(below.y, Vs().clientHeight);
    Mouse(WM_MOUSEMOVE, below.x, below.y);
    // The first move below the view scrolls one line at once.
    EXPECT_EQ(Vs().topLine, 1);
    EXPECT_TRUE(Sel().autoScrolling);
    // At one line per 40 ms, 400 ms of pumping should pass well over 3 lines.
    Pump(400);
    EXPECT_GT(Vs().topLine, 3) << "one line every 40 ms";
    // The selection's end follows to the line past the last whole row.
    EXPECT_GE(Sel().endLine, Vs().topLine + rows);
    Mouse(WM_LBUTTONUP, below.x, below.y);
    EXPECT_FALSE(Sel().autoScrolling);
    const int64_t top = Vs().topLine;
    Pump(200);
    EXPECT_EQ(Vs().topLine, top) << "the release stops the scrolling";
    EXPECT_FALSE(Grayed(IDM_COPY));
}

TEST_F(SelectionTest, LosingTheCaptureEndsTheDragAsAReleaseWould) {
    Open("capture.txt", NumberedLines(20));
    Mouse(WM_LBUTTONDOWN, 20, YForLine(2));
    Mouse(WM_MOUSEMOVE, 60, YForLine(5));
    ReleaseCapture();
    Pump();
    EXPECT_FALSE(Sel().dragging);
    EXPECT_FALSE(Sel().autoScrolling);
    EXPECT_EQ(Sel().endLine, 5);
    EXPECT_FALSE(Grayed(IDM_COPY));
    // Later moves no longer change it.
    Mouse(WM_MOUSEMOVE, 60, YForLine(8));
    EXPECT_EQ(Sel().endLine, 5);
}

TEST_F(SelectionTest, LockChooserAcceptsWithEnterAndCancelsWithEscape) {
    Open("lock.txt", NumberedLines(200), "");
    // Puts topLine at 50 so the jump to the top when the chooser starts can be seen.
    SendMessageA(Frame.view, UM_SCROLLTO, 99, 50);
    EXPECT_EQ(Vs().topLine, 50);

    // Escape: nothing locked, but the jump to the top stays.
    PostMessageA(App.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    Command(IDM_LOCK);
    EXPECT_EQ(Vs().lockedRows, 0);
    EXPECT_EQ(Vs().topLine, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    // Enter at the start position: four rows (and 19 columns with a fixed-pitch font).
    PostMessageA(App.mainWindow, WM_KEYDOWN, VK_RETURN, 0);
    Command(IDM_LOCK);
    EXPECT_EQ(Vs().lockedRows, 4);
    // Columns lock only with a fixed-pitch font, so the expectation depends on the default font.
    EXPECT_EQ(Vs().lockedColumns, ViewFont.fixedPitch ? 19 : 0);
    EXPECT_EQ(Vs().lockedPixelHeight, 4 * Vs().lineHeight) << "the view was laid out again";

    // While locked a press selects nothing.
    Drag(20, YForLine(6), 80, YForLine(9));
    EXPECT_EQ(Sel().endLine, 0);
    EXPECT_TRUE(Grayed(IDM_COPY));

    // The command again unlocks.
    Command(IDM_LOCK);
    EXPECT_EQ(Vs().lockedRows, 0);
    EXPECT_EQ(Vs().lockedColumns, 0);

    // A mouse move places the line; other keys beep and are ignored; a click accepts.
    PostMessageA(Frame.view, WM_MOUSEMOVE, 0, MAKELPARAM(30, 2 * Vs().lineHeight + 3));
    PostMessageA(App.mainWindow, WM_KEYDOWN, 'A', 0);
    PostMessageA(Frame.view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 2 * Vs().lineHeight + 3));
    Command(IDM_LOCK);
    EXPECT_EQ(Vs().lockedRows, 2);
    EXPECT_FALSE(Sel().dragging) << "the accepting click is the chooser's, not a selection's";
    Command(IDM_LOCK);

    // At the top edge nothing is locked.
    PostMessageA(Frame.view, WM_MOUSEMOVE, 0, MAKELPARAM(5000, 0));
    PostMessageA(App.mainWindow, WM_KEYDOWN, VK_RETURN, 0);
    Command(IDM_LOCK);
    EXPECT_EQ(Vs().lockedRows, 0);
    EXPECT_EQ(Vs().lockedColumns, 0);

    // Hex mode offers no lock.
    Command(IDM_HEXMODE);
    EXPECT_TRUE(Grayed(IDM_LOCK));
}

TEST_F(SelectionTest, LockChooserShowsItsPromptAndEndsWhenTheCaptureIsTaken) {
    Open("lockprompt.txt", NumberedLines(50));
    // The chooser dispatches no timers: a second thread looks at the prompt and then
    // tells the view its capture went elsewhere, as Alt+Tab does.
    struct Probe {
        std::string prompt;
        HWND view;
    } probe{"", Frame.view};
    // Command blocks in the chooser, which dispatches no timers, so a thread does the checking;
    // probe stays alive because the thread is waited for, up to 5 s, before probe goes out of
    // scope.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* probe = static_cast<Probe*>(p);
            Sleep(300);
            probe->prompt = StatusLineText();
            // A cross-thread SendMessage is handled when the view's thread next reads messages,
            // here inside the chooser's loop.
            SendMessageA(probe->view, WM_CAPTURECHANGED, 0, 0);
            return 0;
        },
        &probe, 0, nullptr);
    Command(IDM_LOCK);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    EXPECT_EQ(probe.prompt, "Select the area to lock. Enter or Click to select, Esc to cancel");
    EXPECT_EQ(Vs().lockedRows, 0) << "cancelled";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_NE(StatusLineText(), probe.prompt) << "the position returns";
}

struct RulerTest : SelectionTest {
    int RulerHeight() {
        RECT r;
        GetClientRect(Frame.ruler, &r);
        return r.bottom;
    }
    COLORREF RulerPixel(int x, int y) {
        UpdateWindow(Frame.ruler);
        HDC dc = GetDC(Frame.ruler);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(Frame.ruler, dc);
        return c;
    }
};

TEST_F(RulerTest, InchScaleWithAProportionalFontOnlyInTextMode) {
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nRuler=1\r\n");
    Open("ruler.txt", NumberedLines(10));
    if (ViewFont.fixedPitch) GTEST_SKIP() << "the default font is fixed-pitch here";
    // A proportional font gets the inch scale, 21 px tall.
    EXPECT_EQ(RulerHeight(), 21);
    InvalidateRect(Frame.ruler, nullptr, TRUE);
    // x is measured from charWidth, where the inch tick sits; a sixteenth is logPixelsX/16, and
    // 3/16 plus 1 px falls between ticks on the yellow background.
    EXPECT_EQ(RulerPixel(Vs().charWidth + 3 * Frame.logPixelsX / 16 + 1, 10), RGB(255, 255, 0)) << "background";
    EXPECT_EQ(RulerPixel(Vs().charWidth, 10), RGB(0, 0, 0)) << "the inch tick";
    EXPECT_EQ(RulerPixel(Vs().charWidth + 8 * (Frame.logPixelsX / 16), 10), RGB(0, 0, 0)) << "the half inch";
    // A sixteenth tick is 3 px long and does not reach y 10, while the inch and half-inch ticks
    // do.
    EXPECT_EQ(RulerPixel(Vs().charWidth + Frame.logPixelsX / 16, 10), RGB(255, 255, 0)) << "a sixteenth is short";

    Command(IDM_HEXMODE);
    // Hex mode hides the ruler; text mode brings it back.
    EXPECT_EQ(RulerHeight(), 0);
    Command(IDM_TEXTMODE);
    EXPECT_EQ(RulerHeight(), 21);
}

TEST_F(RulerTest, CharacterRulerWithAFixedPitchFontFollowsHorizontalScrolling) {
    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nRuler=1\r\nFontName=Courier\r\nFontSize=-13\r\n");
    Open("cruler.txt", std::string(300, 'w') + "\r\n");
    ASSERT_TRUE(ViewFont.fixedPitch) << "Courier should be fixed-pitch";
    // With a fixed-pitch font the character ruler is one text row tall.
    EXPECT_EQ(RulerHeight(), Vs().lineHeight);
    InvalidateRect(Frame.ruler, nullptr, TRUE);
    UpdateWindow(Frame.ruler);
    int black = 0;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < Vs().lineHeight; ++y) black += RulerPixel(x, y) == RGB(0, 0, 0);
    EXPECT_GT(black, 10) << "marks drawn in black";
    EXPECT_EQ(RulerPixel(2, 1), RGB(255, 255, 0));
    const std::vector<int> before = [&] {
        std::vector<int> v;
        for (int x = 0; x < 300; ++x) v.push_back(RulerPixel(x, Vs().lineHeight / 2) == RGB(0, 0, 0));
        return v;
    }();
    // One column right; the sampled row of black pixels must differ, because the marks shift by a
    // character width.
    SendMessageA(Frame.view, WM_HSCROLL, SB_LINEDOWN, 0);
    Pump();
    EXPECT_EQ(Vs().leftColumn, 1);
    std::vector<int> after;
    for (int x = 0; x < 300; ++x) after.push_back(RulerPixel(x, Vs().lineHeight / 2) == RGB(0, 0, 0));
    EXPECT_NE(before, after) << "the ruler moved with the text";

    SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\nRuler=0\r\n");
}

TEST_F(RulerTest, NoRulerWithoutTheOption) {
    Open("noruler.txt", NumberedLines(5));
    EXPECT_EQ(RulerHeight(), 0);
}

TEST_F(SelectionTest, DraggingTheThumbOfALongFileShowsTheIndicatorUntilReleased) {
    Open("indicator.txt", NumberedLines(20000));
    ASSERT_GT(Vs().maxTopLine, 5000);
    // SB_THUMBTRACK opens one indicator box as a child of the view; the thumb position is the high
    // word of wParam.
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    HWND box = ScrollIndicatorWindow();
    ASSERT_TRUE(box);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetParent(box), Frame.view);
    EXPECT_EQ(ScrollIndicatorText(), "Line: 1");
    // The thumb's last position, as in the ruler helper tests, is maxTopLine divided by
    // scrollScale.
    const int32_t bottom = static_cast<int32_t>(Vs().maxTopLine / Vs().scrollScale);
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bottom), 0);
    EXPECT_EQ(ScrollIndicatorWindow(), box) << "one box for the whole drag";
    // 20000 lines: the last top line, counted from 1, with a thousands comma.
    const int64_t lastTop = Vs().maxTopLine + 1;
    char commas[32];
    // Formats 'thousands,hundreds' by hand, which matches while the line number lies between 1,000
    // and 999,999, as it does for 20000 lines.
    wsprintfA(commas, "Line: %d,%03d", static_cast<int>(lastTop / 1000), static_cast<int>(lastTop % 1000));
    EXPECT_EQ(ScrollIndicatorText(), commas);
    // Tracking only updates the box; the text scrolls on SB_THUMBPOSITION, which also destroys the
    // box.
    EXPECT_EQ(Vs().topLine, 0) << "the text waits for the release";
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bottom), 0);
    EXPECT_EQ(ScrollIndicatorWindow(), nullptr);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);

    // Hex mode: the offset of the row, in hex.
    Command(IDM_HEXMODE);
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    char expected[32];
    // Position 100 maps to row 100*scrollScale, and each hex row is 16 bytes.
    wsprintfA(expected, "Offset: %lX", static_cast<long>(100 * Vs().scrollScale * 16));
    EXPECT_EQ(ScrollIndicatorText(), expected);
    SendMessageA(Frame.view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
    EXPECT_EQ(ScrollIndicatorWindow(), nullptr);
}

}   // namespace
