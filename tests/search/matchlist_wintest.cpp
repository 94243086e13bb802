// The match list pane on the real main window: Find All fills it with the lines that
// match while the queue keeps moving, a double click and Enter move the view to a line
// with its match highlighted, the exclude box lists the other lines, Esc stops a fill,
// and the pane goes in hex mode and with the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/ids.h"
#include "base/wide_win.h"
#include "dialog_driver.h"
#include "search/matchlist.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "shell/app_win.h"
#include "shell/document_win.h"
#include "shell/mainwnd_win.h"
#include "shell/tabs_win.h"
#include "viewer/paintplan.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct MatchListTest : ::testing::Test {
    void SetUp() override {
        SetIni("");
        Find = FindSettings{};
    }
    void TearDown() override { StopApp(); }
};

std::vector<int64_t> Listed() {
    std::vector<int64_t> out;
    const LineNumbers& lines = MatchListLines();
    for (int64_t i = 0; i < lines.Size(); ++i) out.push_back(lines[i]);
    return out;
}

// Pumps until the fill is over (at most ms).
void AwaitFill(int ms = 20000) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do Pump(20);
    while (MatchListFilling() && GetTickCount() < end);
}

std::string Log(int lines) {
    std::string log;
    for (int i = 1; i <= lines; ++i)
        log += "line " + std::to_string(i) + (i % 10 == 0 ? " has a Needle in it\r\n" : " is hay\r\n");
    return log;
}

HWND Rows(HWND) { return FindWindowExA(Frame.matchList, nullptr, "LctxLr", nullptr); }

std::string Heading() {
    char text[200] = {};
    GetWindowTextA(Frame.matchList, text, sizeof text);
    return text;
}

// An Alt key as the system delivers it: Alt, the letter, their releases, with Alt down in
// the thread's key state while the letter is translated into its WM_SYSCHAR.
void PressAltKey(HWND hwnd, WPARAM key) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(hwnd, WM_SYSKEYDOWN, VK_MENU, 0x20380001);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
    PostMessageA(hwnd, WM_SYSKEYDOWN, key, 0x20000001 | scan);
    PostMessageA(hwnd, WM_SYSKEYUP, key, static_cast<LPARAM>(0xE0000001) | scan);
    Pump();
    keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    PostMessageA(GetFocus() ? GetFocus() : hwnd, WM_SYSKEYUP, VK_MENU, 0xC0380001);
    Pump();
}

// The first columns of the view's rows it last painted in Found colours.
std::vector<int64_t> FoundStarts() {
    std::vector<int64_t> out;
    for (const PaintRun& run : LastViewPaint(TheView()).runs)
        if (run.region == PaintRegion::Found) out.push_back(run.start);
    return out;
}

}   // namespace

TEST_F(MatchListTest, FindAllListsJumpsAndExcludes) {
    HWND main = StartApp(TempFile("hay.log", Log(100)));
    ASSERT_TRUE(main);
    Find.lastSearch = "needle";   // Match case off
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    EXPECT_TRUE(MatchListShown());
    EXPECT_TRUE(IsWindowVisible(Frame.matchList));
    AwaitFill();
    EXPECT_EQ(Listed(), (std::vector<int64_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(Heading(), "10 lines match");
    // The view gave the pane its room.
    RECT view{}, pane{};
    GetWindowRect(Frame.view, &view);
    GetWindowRect(Frame.matchList, &pane);
    EXPECT_LE(view.bottom, pane.top);

    // A double click on the third row: line 30, its match highlighted as Find shows one.
    HWND rows = Rows(main);
    ASSERT_TRUE(rows);
    const int y = Vs().lineHeight * 2 + Vs().lineHeight / 2;
    SendMessageA(rows, WM_LBUTTONDBLCLK, 0, MAKELPARAM(40, y));
    Pump();
    EXPECT_EQ(Vs().highlightLine, 30);
    EXPECT_EQ(Vs().highlightColumn, 14);
    EXPECT_EQ(Vs().highlightLength, 6);
    // Find Next goes on from there, and the list's chosen row with it; Up and Enter go back.
    SendMessageA(main, WM_COMMAND, IDM_FINDNEXT, 0);
    Pump();
    EXPECT_EQ(Vs().highlightLine, 40);
    SetFocus(rows);
    SendMessageA(rows, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(rows, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(Vs().highlightLine, 30);

    // Lines that do not match: the other 90, numbered as in the file.
    HWND box = GetDlgItem(Frame.matchList, 1);
    ASSERT_TRUE(box);
    SendMessageA(box, BM_CLICK, 0, 0);
    AwaitFill();
    const std::vector<int64_t> others = Listed();
    ASSERT_EQ(others.size(), 90u);
    EXPECT_EQ(others.front(), 1);
    EXPECT_EQ(others[8], 9);
    EXPECT_EQ(others[9], 11);
    EXPECT_EQ(others.back(), 99);
    EXPECT_EQ(Heading(), "90 lines do not match");

    // Hex mode has no lines to list; Close takes the pane away.
    SendMessageA(main, WM_COMMAND, IDM_HEXMODE, 0);
    Pump();
    EXPECT_FALSE(MatchListShown());
    SendMessageA(main, WM_COMMAND, IDM_TEXTMODE, 0);
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_TRUE(MatchListShown());
    SendMessageA(Frame.matchList, WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), 0);
    Pump();
    EXPECT_FALSE(MatchListShown());
    EXPECT_FALSE(IsWindowVisible(Frame.matchList));
}

TEST_F(MatchListTest, EscStopsAFillAndKeepsWhatWasFound) {
    // Enough lines that the fill takes several turns of the queue; Esc comes after the
    // first turn that listed something.
    HWND main = StartApp(TempFile("big.log", Log(3000000)));
    ASSERT_TRUE(main);
    Find.lastSearch = "hay";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    const DWORD end = GetTickCount() + 20000;
    while (MatchListLines().Size() == 0 && MatchListFilling() && GetTickCount() < end) Pump(1);
    ASSERT_TRUE(MatchListFilling()) << "the fill ended in its first turn";
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(100);
    EXPECT_FALSE(MatchListFilling());
    // Esc stopped the fill and did nothing more: the document is still open.
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_NE(Heading().find("(stopped)"), std::string::npos) << Heading();
    const std::vector<int64_t> got = Listed();
    ASSERT_GT(got.size(), 0u);
    ASSERT_LT(got.size(), 2700000u);
    for (size_t i = 0; i < got.size(); ++i) {
        // Every line listed is one of the hay lines, in order, none missing.
        const int64_t want = static_cast<int64_t>(i) + 1 + static_cast<int64_t>(i) / 9;
        ASSERT_EQ(got[i], want) << "row " << i;
    }
}

// A UTF-16 document: lines and the highlight's columns in characters, case folded.
TEST_F(MatchListTest, UnicodeTextIsListedAndShownInCharacters) {
    const std::u16string text =
        u"\xFEFF"
        u"здравствуй, мир\r\nпусто\r\nпривет МИР и мир\r\n";
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    HWND main = StartApp(TempFile("mir.txt", bytes));
    ASSERT_TRUE(main);
    Find.lastSearch = "\xD0\xBC\xD0\xB8\xD1\x80";   // "мир" in UTF-8, Match case off
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_EQ(Listed(), (std::vector<int64_t>{1, 3}));
    HWND rows = Rows(main);
    ASSERT_TRUE(rows);
    SendMessageA(rows, WM_LBUTTONDBLCLK, 0, MAKELPARAM(40, Vs().lineHeight + Vs().lineHeight / 2));
    Pump();
    EXPECT_EQ(Vs().highlightLine, 3);
    EXPECT_EQ(Vs().highlightColumn, 7);   // "привет " is seven characters
    EXPECT_EQ(Vs().highlightLength, 3);
}

// Save As from the list: every listed line as the file holds it, line ends and all; never
// into the file being viewed.
TEST_F(MatchListTest, SaveWritesTheListedLinesByteForByte) {
    const std::string log = "keep one\r\ndrop\nkeep\ttwo\nkeep three";
    const std::string path = TempFile("mixed.log", log);
    HWND main = StartApp(path);
    ASSERT_TRUE(main);
    Find.lastSearch = "keep";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    ASSERT_EQ(Listed(), (std::vector<int64_t>{1, 3, 4}));
    const std::string saved = TempRoot() + "\\saved.log";
    ASSERT_TRUE(SaveMatchList(saved.c_str()));
    EXPECT_EQ(ReadFile(saved), "keep one\r\nkeep\ttwo\nkeep three");
    EXPECT_FALSE(SaveMatchList(path.c_str()));
    EXPECT_EQ(ReadFile(path), log);
}

// The list's keys: Tab and F6 hand the keyboard to the rows and F6 back; Alt+L turns the
// list over; Esc in the rows, and Esc in the view once the fill is over, never close the
// document: the view's first Esc closes the pane, as Alt+C does.
TEST_F(MatchListTest, KeysReachTheListAndEscNeverClosesTheFile) {
    HWND main = StartApp(TempFile("hay.log", Log(100)));
    ASSERT_TRUE(main);
    Find.lastSearch = "needle";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    HWND rows = Rows(main);
    ASSERT_TRUE(rows);
    for (WPARAM key : {WPARAM{VK_TAB}, WPARAM{VK_F6}}) {
        SetFocus(main);
        PostMessageA(main, WM_KEYDOWN, key, 1);
        Pump();
        EXPECT_EQ(GetFocus(), rows) << "key " << key;
        PostMessageA(rows, WM_KEYDOWN, VK_F6, 1);
        Pump();
        EXPECT_EQ(GetFocus(), main) << "key " << key;
    }
    PressAltKey(main, 'L');
    AwaitFill();
    // The release of Alt after Alt+L left the menu bar alone: Down and Enter reach the rows.
    EXPECT_EQ(Heading(), "90 lines do not match");
    EXPECT_EQ(GetFocus(), rows);
    // A line listed for what it lacks is marked whole in the view.
    PostMessageA(rows, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(rows, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    EXPECT_EQ(Vs().highlightLine, 1);
    EXPECT_EQ(Vs().highlightColumn, 0);
    EXPECT_EQ(Vs().highlightLength, static_cast<int32_t>(std::string("line 1 is hay").size()));

    PostMessageA(rows, WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    EXPECT_EQ(GetFocus(), main);
    EXPECT_TRUE(MatchListShown());
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    EXPECT_FALSE(MatchListShown());
    EXPECT_TRUE(Doc().open);
    EXPECT_TRUE(IsWindowVisible(main) && !IsIconic(main));

    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    ASSERT_TRUE(MatchListShown());
    PressAltKey(main, 'C');
    EXPECT_FALSE(MatchListShown());
    EXPECT_TRUE(Doc().open);
}

// The heading counts one line as one; a second Find All marks its own pattern in the view
// at once, not the one before it.
TEST_F(MatchListTest, OneLineIsOneAndASecondPatternIsMarkedAtOnce) {
    HWND main = StartApp(TempFile("get.log", "took GET /a\r\nGET /b\r\nidle\r\n"));
    ASSERT_TRUE(main);
    Find.lastSearch = "took";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_EQ(Heading(), "1 line matches");
    EXPECT_EQ(FoundStarts(), (std::vector<int64_t>{0}));
    Find.lastSearch = "GET";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_EQ(Heading(), "2 lines match");
    EXPECT_EQ(FoundStarts(), (std::vector<int64_t>{5, 0}));
    SendMessageA(main, WM_COMMAND, IDM_LISTEXCLUDE, 0);
    AwaitFill();
    EXPECT_EQ(Heading(), "1 line does not match");
}

// Find All with nothing to find yet asks in the Find dialog, whose Enter is Find All.
TEST_F(MatchListTest, FindAllAsksWithFindAllAsTheDefaultButton) {
    HWND main = StartApp(TempFile("hay.log", Log(30)));
    ASSERT_TRUE(main);
    LRESULT defaultId = 0;
    WhenDialogOpens("Find", [&defaultId](HWND dlg) {
        defaultId = SendMessageA(dlg, DM_GETDEFID, 0, 0);
        SetDlgItemTextA(dlg, IDC_FIND_TEXT, "needle");
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FIND_TEXT)));
        Press(dlg, LOWORD(SendMessageA(dlg, DM_GETDEFID, 0, 0)));
    });
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_EQ(LOWORD(defaultId), IDC_FIND_ALL);
    EXPECT_TRUE(MatchListShown());
    EXPECT_EQ(Listed(), (std::vector<int64_t>{10, 20, 30}));
}

// A followed file stays at its end when the pane opens under the view, and as it grows.
TEST_F(MatchListTest, FollowKeepsTheEndAboveThePane) {
    std::string log = Log(400);
    const std::string path = TempFile("grow.log", log);
    HWND main = StartApp(path);
    ASSERT_TRUE(main);
    SendMessageA(main, WM_COMMAND, IDM_FOLLOW, 0);
    Pump();
    ASSERT_GT(Vs().maxTopLine, 0);
    ASSERT_EQ(Vs().topLine, Vs().maxTopLine);
    Find.lastSearch = "needle";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);
    AppendFile(path, "line 401 has a Needle in it\r\n");
    const DWORD end = GetTickCount() + 5000;
    while (Doc().doc.Index.LineCount < 401 && GetTickCount() < end) Pump(50);
    AwaitFill();
    EXPECT_EQ(Doc().doc.Index.LineCount, 401);
    EXPECT_EQ(Vs().topLine, Vs().maxTopLine);
    EXPECT_EQ(Listed().back(), 401);
}

namespace {

FilterRow TextRow(const std::string& text, bool exclude) {
    FilterRow r;
    r.text = text;
    r.exclude = exclude;
    r.matchCase = true;
    return r;
}

// The lines of Log(n) that hold one of the words and none of the others (ASCII, case as given).
std::vector<int64_t> LogLines(int n, const std::vector<std::string>& any, const std::vector<std::string>& none) {
    std::vector<int64_t> out;
    for (int i = 1; i <= n; ++i) {
        const std::string line = "line " + std::to_string(i) + (i % 10 == 0 ? " has a Needle in it" : " is hay");
        auto has = [&line](const std::string& w) { return line.find(w) != std::string::npos; };
        if (std::any_of(any.begin(), any.end(), has) && std::none_of(none.begin(), none.end(), has)) out.push_back(i);
    }
    return out;
}

}   // namespace

// The Filters dialog with the keyboard's view of it: Find's text is its first row, Add makes
// a row whose fields change it as they are typed, Exclude and Off turn it, OK lists any
// include and no exclude, and the heading's button counts the rows on. A pattern that does
// not compile keeps the dialog open on its row.
TEST_F(MatchListTest, FiltersDialogListsAnyIncludeAndNoExclude) {
    HWND main = StartApp(TempFile("hay.log", Log(400)));
    ASSERT_TRUE(main);
    Find.lastSearch = "Needle";
    Find.matchCase = true;
    std::vector<std::string> shown;
    WhenDialogOpens("Match List Filters", [&shown](HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_FLT_LIST);
        auto rows = [list] {
            std::vector<std::string> out;
            const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i) {
                wchar_t text[300] = {};
                SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                out.push_back(Narrow(text));
            }
            return out;
        };
        shown = rows();
        Press(dlg, IDC_FLT_ADD);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_FLT_TEXT));
        SetDlgItemTextA(dlg, IDC_FLT_TEXT, "line 3");
        Press(dlg, IDC_FLT_ADD);
        SetDlgItemTextA(dlg, IDC_FLT_TEXT, "5");
        SendDlgItemMessageA(dlg, IDC_FLT_EXCLUDE, BM_CLICK, 0, 0);
        Press(dlg, IDC_FLT_ADD);
        SetDlgItemTextA(dlg, IDC_FLT_TEXT, "line 4");
        SendDlgItemMessageA(dlg, IDC_FLT_ON, BM_CLICK, 0, 0);   // off: it counts for nothing
        const std::vector<std::string> after = rows();
        shown.insert(shown.end(), after.begin(), after.end());
        Press(dlg, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_LISTFILTERS, 0);
    AwaitFill();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "On\tInclude\tNeedle\t(match case)");
    EXPECT_EQ(shown[3], "On\tExclude\t5\t(match case)");
    EXPECT_EQ(shown[4], "Off\tInclude\tline 4\t(match case)");
    ASSERT_EQ(MatchListRows().size(), 4u);
    const std::vector<int64_t> want = LogLines(400, {"Needle", "line 3"}, {"5"});
    EXPECT_EQ(Listed(), want);
    EXPECT_EQ(Heading(), std::to_string(want.size()) + " lines match");
    EXPECT_EQ(GetFocus(), Rows(main));
    char button[100] = {};
    GetWindowTextA(GetDlgItem(Frame.matchList, 3), button, sizeof button);
    EXPECT_STREQ(button, "Filte&rs (3)...");
    // Every include row's matches are marked in the view.
    const std::vector<int64_t> starts = FoundStarts();
    EXPECT_FALSE(starts.empty());

    // Lines that do not match turns the whole combination over.
    SendMessageA(main, WM_COMMAND, IDM_LISTEXCLUDE, 0);
    AwaitFill();
    EXPECT_EQ(Listed().size(), 400u - want.size());

    // A row's pattern that does not compile: the dialog stays, on that row, and says why.
    MessageRecorder recorder;
    int chosen = -1;
    WhenDialogOpens("Match List Filters", [&chosen](HWND dlg) {
        SendDlgItemMessageA(dlg, IDC_FLT_LIST, LB_SETCURSEL, 1, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FLT_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FLT_LIST)));
        SetDlgItemTextA(dlg, IDC_FLT_TEXT, "line (3");
        SendDlgItemMessageA(dlg, IDC_FLT_REGEX, BM_CLICK, 0, 0);
        SendDlgItemMessageA(dlg, IDC_FLT_LIST, LB_SETCURSEL, 0, 0);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FLT_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FLT_LIST)));
        Press(dlg, IDOK);
        chosen = static_cast<int>(SendDlgItemMessageA(dlg, IDC_FLT_LIST, LB_GETCURSEL, 0, 0));
        EXPECT_TRUE(IsWindow(dlg));
        Press(dlg, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_LISTFILTERS, 0);
    Pump();
    EXPECT_EQ(chosen, 1);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].textId, static_cast<UINT>(IDS_BADPATTERN));
    // Cancel left the list as it was.
    EXPECT_EQ(MatchListRows()[1].text, "line 3");
    EXPECT_EQ(Listed().size(), 400u - want.size());

    // Find All makes it one include row again.
    SendMessageA(main, WM_COMMAND, IDM_LISTEXCLUDE, 0);
    Find.lastSearch = "Needle";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    AwaitFill();
    EXPECT_EQ(MatchListRows().size(), 1u);
    EXPECT_EQ(Heading(), "40 lines match");
    GetWindowTextA(GetDlgItem(Frame.matchList, 3), button, sizeof button);
    EXPECT_STREQ(button, "Filte&rs...");
}

// Esc stops a fill of several rows; Resume (F5 in the rows, or its button, which shows only
// then) goes on from where it stopped, and the list ends as a fill never stopped would.
TEST_F(MatchListTest, AStoppedFillResumesWhereItStopped) {
    constexpr int kLines = 3000000;
    HWND main = StartApp(TempFile("big.log", Log(kLines)));
    ASSERT_TRUE(main);
    SetMatchListRows(main, {TextRow("hay", false), TextRow("Needle", false), TextRow("line 5", true)});
    // Esc at once: the fill of several rows lists a slice only once it is searched through.
    PostMessageA(main, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(100);
    ASSERT_FALSE(MatchListFilling());
    EXPECT_NE(Heading().find("(stopped)"), std::string::npos) << Heading();
    HWND resume = GetDlgItem(Frame.matchList, 4);
    ASSERT_TRUE(resume);
    EXPECT_TRUE(IsWindowVisible(resume));
    const std::vector<int64_t> before = Listed();
    ASSERT_LT(before.size(), 2000000u);

    HWND rows = Rows(main);
    SetFocus(rows);
    PostMessageA(rows, WM_KEYDOWN, VK_F5, 1);
    Pump();
    EXPECT_TRUE(MatchListFilling() || MatchListLines().Size() > static_cast<int64_t>(before.size()));
    AwaitFill(180000);
    ASSERT_FALSE(MatchListFilling());
    EXPECT_EQ(Heading().find("stopped"), std::string::npos) << Heading();
    EXPECT_FALSE(IsWindowVisible(resume));
    const std::vector<int64_t> all = Listed();
    EXPECT_EQ(all, LogLines(kLines, {"hay", "Needle"}, {"line 5"}));
    // What was listed before the stop stayed as it was: the fill went on, it did not start again.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), all.begin()));

    // Resume with nothing stopped does nothing; the button is gone again.
    EXPECT_FALSE(ResumeMatchList());
}

namespace {

void Command(UINT id) {
    SendMessageA(App.mainWindow, WM_COMMAND, id, 0);
    Pump();
}

// A file opened in a tab behind the one in front.
Tab& OpenBehind(HWND main, const std::string& path) {
    Tab* t = AddTab(main);
    EXPECT_TRUE(t);
    EXPECT_EQ(OpenSession(main, *t, OpenRequest{path}), OpenOutcome::Opened);
    return *t;
}

// A key pressed in the rows as the message loop takes it (accelerators first), with Ctrl
// and Shift held as told.
void RowsKey(HWND rows, WPARAM key, bool control = false, bool shift = false) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageA(rows, WM_KEYDOWN, key, 1);
    Pump();
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// Waits until the tab's document has `lines` lines (the file watch takes what was added).
void AwaitLines(const Tab& t, int64_t lines) {
    const DWORD end = GetTickCount() + 5000;
    while (t.doc->doc.Index.LineCount < lines && GetTickCount() < end) Pump(50);
}

}   // namespace

// Each tab has its own list: switching away hides it, the other tab shows its own (or
// none), and switching back shows the first as it was left (rows, chosen row, scroll,
// the box) without filling it again. A tab closed takes its list with it.
TEST_F(MatchListTest, EachTabKeepsItsListAcrossSwitches) {
    HWND main = StartApp(TempFile("hay.log", Log(400)));
    ASSERT_TRUE(main);
    Find.lastSearch = "needle";
    Command(IDM_FINDALL);
    AwaitFill();
    const std::vector<int64_t> first = Listed();
    ASSERT_EQ(first.size(), 40u);
    ASSERT_LT(MatchListCursor().visible, 30);
    // Row 24 chosen, then the rows scrolled by the bar, so that the place is the user's.
    MatchListShowLine(250);
    SendMessageA(Rows(main), WM_VSCROLL, SB_LINEUP, 0);
    const MatchListPlace place = MatchListCursor();
    ASSERT_EQ(place.current, 24);
    ASSERT_GT(place.top, 0);

    Tab& second = OpenBehind(main, TempFile("other.log", Log(60)));
    EXPECT_TRUE(MatchListShown()) << "a tab opened behind closed the list";
    Command(IDM_NEXTTAB);
    ASSERT_EQ(&ActiveTab(), &second);
    EXPECT_FALSE(MatchListShown());
    EXPECT_FALSE(IsWindowVisible(Frame.matchList));
    // The second tab's own list, turned over.
    Find.lastSearch = "hay";
    Command(IDM_FINDALL);
    AwaitFill();
    Command(IDM_LISTEXCLUDE);
    AwaitFill();
    EXPECT_EQ(Heading(), "6 lines do not match");

    Command(IDM_PREVTAB);
    EXPECT_TRUE(MatchListShown());
    EXPECT_TRUE(IsWindowVisible(Frame.matchList));
    EXPECT_FALSE(MatchListFilling()) << "filled again";
    EXPECT_EQ(Listed(), first);
    EXPECT_EQ(Heading(), "40 lines match");
    EXPECT_EQ(MatchListCursor().top, place.top);
    EXPECT_EQ(MatchListCursor().current, place.current);
    EXPECT_EQ(IsDlgButtonChecked(Frame.matchList, 1), UINT{BST_UNCHECKED});
    // The view marks this list's matches again.
    EXPECT_FALSE(FoundStarts().empty());

    Command(IDM_NEXTTAB);
    EXPECT_EQ(Heading(), "6 lines do not match");
    EXPECT_EQ(IsDlgButtonChecked(Frame.matchList, 1), UINT{BST_CHECKED});
    EXPECT_EQ(Listed(), (std::vector<int64_t>{10, 20, 30, 40, 50, 60}));
    // Closed in one tab, it stays open in the other.
    Command(IDM_LISTCLOSE);
    Command(IDM_PREVTAB);
    EXPECT_TRUE(MatchListShown());
    Command(IDM_NEXTTAB);
    EXPECT_FALSE(MatchListShown());
    // The tab in front closes: the first comes back with its list.
    Command(IDM_CLOSETAB);
    ASSERT_EQ(TabCount(), 1u);
    EXPECT_TRUE(MatchListShown());
    EXPECT_EQ(Listed(), first);
    EXPECT_EQ(MatchListCursor().current, place.current);
}

// A fill going on when its tab goes behind pauses there and goes on from where it was
// when the tab comes back; the list ends whole, each line once.
TEST_F(MatchListTest, AFillPausesBehindAndGoesOnInFront) {
    HWND main = StartApp(TempFile("big.log", Log(3000000)));
    ASSERT_TRUE(main);
    OpenBehind(main, TempFile("small.log", Log(20)));
    Find.lastSearch = "hay";
    SendMessageA(main, WM_COMMAND, IDM_FINDALL, 0);
    const DWORD end = GetTickCount() + 20000;
    while (MatchListLines().Size() == 0 && MatchListFilling() && GetTickCount() < end) Pump(1);
    ASSERT_TRUE(MatchListFilling()) << "the fill ended in its first turn";
    Command(IDM_NEXTTAB);
    EXPECT_FALSE(MatchListFilling());
    EXPECT_FALSE(MatchListShown());
    Command(IDM_PREVTAB);
    EXPECT_TRUE(MatchListShown());
    EXPECT_TRUE(MatchListFilling() || MatchListLines().Size() == 2700000);
    AwaitFill(60000);
    const LineNumbers& lines = MatchListLines();
    ASSERT_EQ(lines.Size(), 2700000);
    for (int64_t i = 0; i < lines.Size(); ++i) ASSERT_EQ(lines[i], i + 1 + i / 9) << "row " << i;
}

// Find while the rows have the keyboard searches the rows' text, not the document: Ctrl+F
// asks, F3 and Shift+F3 go on and back from the row chosen, the row found is chosen and
// brought into view, and "not found" is Find's message with the row left as it was. A row
// shown in the view gives F3 back to the view.
TEST_F(MatchListTest, FindInTheListChoosesTheRowsThatHoldTheText) {
    MessageRecorder rec;
    HWND main = StartApp(TempFile("hay.log", Log(400)));
    ASSERT_TRUE(main);
    Find.lastSearch = "needle";
    Command(IDM_FINDALL);
    AwaitFill();
    HWND rows = Rows(main);
    ASSERT_TRUE(FocusMatchList());
    const int64_t viewTop = Vs().topLine;
    // "line 2" is in lines 20, 200, 210, ... 290: rows 1, 19, 20, ... 28.
    static std::string typed;
    const auto answer = [](const std::string& text) {
        typed = text;
        WhenDialogOpens("Find", [](HWND dlg) {
            SetDlgItemTextA(dlg, IDC_FIND_TEXT, typed.c_str());
            SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_FIND_TEXT, CBN_EDITCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDC_FIND_TEXT)));
            SendMessageA(dlg, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
        });
    };
    answer("LINE 2");   // Match case off
    RowsKey(rows, 'F', true);
    EXPECT_EQ(MatchListCursor().current, 1);
    EXPECT_EQ(GetFocus(), rows);
    RowsKey(rows, VK_F3);
    EXPECT_EQ(MatchListCursor().current, 19);
    const MatchListPlace at = MatchListCursor();
    EXPECT_TRUE(at.top <= 19 && 19 < at.top + at.visible) << at.top;
    RowsKey(rows, VK_F3);
    EXPECT_EQ(MatchListCursor().current, 20);
    RowsKey(rows, VK_F3, false, true);
    EXPECT_EQ(MatchListCursor().current, 19);
    RowsKey(rows, VK_F3, false, true);
    EXPECT_EQ(MatchListCursor().current, 1);
    EXPECT_FALSE(rec.Saw(IDS_NOTFOUND));
    RowsKey(rows, VK_F3, false, true);
    EXPECT_TRUE(rec.Saw(IDS_NOTFOUND));
    EXPECT_EQ(MatchListCursor().current, 1);
    // The Find command from the menu, while the rows have the keyboard: a line far down.
    answer("line 390 ");
    Command(IDM_FIND);
    EXPECT_EQ(MatchListCursor().current, 38);
    EXPECT_GE(38, MatchListCursor().top);
    EXPECT_LT(38, MatchListCursor().top + MatchListCursor().visible);
    // Text only the document holds, not the rows: not found.
    answer("is hay");
    Command(IDM_FIND);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 2);
    EXPECT_EQ(MatchListCursor().current, 38);
    // The view was never moved by any of it.
    EXPECT_EQ(Vs().topLine, viewTop);
    EXPECT_FALSE(LastMatch().exists);
    // A row shown in the view hands F3 back to the view: it goes on to the next match
    // there, and the list's row follows.
    RowsKey(rows, VK_RETURN);
    EXPECT_EQ(LastMatch().line, 390);
    EXPECT_EQ(GetFocus(), rows);
    RowsKey(rows, VK_F3);
    EXPECT_EQ(LastMatch().line, 400);
    EXPECT_EQ(MatchListCursor().current, 39);
    // Its own Find still searches the document.
    SetFocus(main);
    answer("line 7 is");
    Command(IDM_FIND);
    EXPECT_EQ(LastMatch().line, 7);
    // A list with no rows holds nothing to find, and says so.
    Find.lastSearch = "nowhere";
    Command(IDM_FINDALL);
    AwaitFill();
    ASSERT_EQ(MatchListLines().Size(), 0);
    ASSERT_TRUE(FocusMatchList());
    answer("line");
    Command(IDM_FIND);
    EXPECT_EQ(rec.Count(IDS_NOTFOUND), 3);
}

// The list follows a followed file's end: with its last row in view the new rows come
// into view; scrolled up it stays where it is; a tab behind takes its new lines when it
// comes back.
TEST_F(MatchListTest, TheListFollowsTheEndOfAFollowedFile) {
    const std::string path = TempFile("grow.log", Log(400));
    HWND main = StartApp(path);
    ASSERT_TRUE(main);
    Command(IDM_FOLLOW);
    Find.lastSearch = "needle";
    Command(IDM_FINDALL);
    AwaitFill();
    HWND rows = Rows(main);
    const int64_t visible = MatchListCursor().visible;
    ASSERT_LT(visible, 40);
    // At the top: it stays there.
    ASSERT_EQ(MatchListCursor().top, 0);
    AppendFile(path, Log(420).substr(Log(400).size()));
    AwaitLines(ActiveTab(), 420);
    AwaitFill();
    ASSERT_EQ(Listed().back(), 420);
    EXPECT_EQ(MatchListCursor().top, 0);
    // At the end: the new last row comes into view.
    RowsKey(rows, VK_END);
    ASSERT_EQ(MatchListCursor().top, 42 - visible);
    AppendFile(path, Log(450).substr(Log(420).size()));
    AwaitLines(ActiveTab(), 450);
    AwaitFill();
    ASSERT_EQ(Listed().back(), 450);
    EXPECT_EQ(MatchListCursor().top, 45 - visible);
    EXPECT_EQ(MatchListCursor().current, 41) << "the chosen row stays";

    // Behind another tab the file grows; back in front the list has the new lines, at its end.
    Tab& first = ActiveTab();
    OpenBehind(main, TempFile("other.log", Log(10)));
    Command(IDM_NEXTTAB);
    AppendFile(path, Log(470).substr(Log(450).size()));
    AwaitLines(first, 470);
    ASSERT_EQ(first.doc->doc.Index.LineCount, 470);
    Command(IDM_PREVTAB);
    AwaitFill();
    EXPECT_EQ(Listed().back(), 470);
    EXPECT_EQ(Listed().size(), 47u);
    EXPECT_EQ(MatchListCursor().top, 47 - visible);
}
