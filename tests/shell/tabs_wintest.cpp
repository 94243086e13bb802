// Tabs in one frame, each a document in a view of its own: what is done in one view
// (scrolling, Find, selecting, Copy, the mode, closing) leaves the other's document and
// state as they were; switching shows each as it was left, with the frame's title, menus
// and Follow check following; the strip shows as ShowTabs says; Open in New Tab, Ctrl+W
// and a middle click make and close tabs.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <string>

#include "base/wide_win.h"
#include "dialog_driver.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "shell/tabs_win.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "viewer/viewstate.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct TwoViewsTest : ::testing::Test {
    void SetUp() override {
        SetIni("[Lectorix]\r\nWindowSize=0 0 800 600\r\n");
        Find = FindSettings{};
    }
    void TearDown() override { StopApp(); }
};

}   // namespace

TEST_F(TwoViewsTest, EachViewKeepsItsOwnDocumentAndState) {
    HWND main = StartApp(TempFile("one.txt", Numbered("one", 300)));
    ASSERT_TRUE(main);
    Tab* second = AddTab(main);
    ASSERT_TRUE(second);
    ASSERT_EQ(OpenSession(main, *second, OpenRequest{TempFile("two.txt", Numbered("two", 500))}), OpenOutcome::Opened);
    Tab& first = ActiveTab();
    ASSERT_NE(&first, second);
    ViewWindow& a = first.View();
    ViewWindow& b = second->View();
    RECT r{};
    GetClientRect(a.hwnd, &r);
    MoveWindow(b.hwnd, 0, 0, r.right, r.bottom, FALSE);
    EXPECT_EQ(a.doc->doc.Index.LineCount, 300);
    EXPECT_EQ(b.doc->doc.Index.LineCount, 500);
    EXPECT_EQ(a.doc->displayName, "one.txt");
    EXPECT_EQ(b.doc->displayName, "two.txt");
    // The frame still shows the first one.
    EXPECT_EQ(Frame.view, a.hwnd);

    SendMessageA(b.hwnd, UM_SCROLLTO, ScrollAbsolute, 100);
    EXPECT_EQ(b.state.topLine, 100);
    EXPECT_EQ(a.state.topLine, 0);
    SendMessageA(a.hwnd, UM_SCROLLTO, ScrollAbsolute, 7);
    EXPECT_EQ(a.state.topLine, 7);
    EXPECT_EQ(b.state.topLine, 100);

    Find.lastSearch = "two 250";
    ASSERT_TRUE(RunSearch(main, b, Find.lastSearch, 1, 0));
    EXPECT_TRUE(b.match.exists);
    EXPECT_EQ(b.match.line, 250);
    EXPECT_FALSE(a.match.exists);
    EXPECT_EQ(a.state.highlightLine, 0);

    SelectAll(a);
    EXPECT_NE(a.sel.startLine, 0);
    EXPECT_EQ(b.sel.startLine, 0);
    CopySelection(main, a);
    EXPECT_EQ(ClipboardData<char>(CF_TEXT).substr(0, 12), "one 1\r\none 2");
    SelectAll(b);
    CopySelection(main, b);
    EXPECT_EQ(ClipboardData<char>(CF_TEXT).substr(0, 12), "two 1\r\ntwo 2");
    EXPECT_NE(a.sel.startLine, 0) << "selecting in one view dropped the other's selection";

    // Closing one tab's document leaves the other open where it was.
    CloseSession(main, *second);
    EXPECT_FALSE(second->doc->open);
    EXPECT_TRUE(first.doc->open);
    EXPECT_EQ(a.state.topLine, 7);
    EXPECT_EQ(a.doc->doc.Index.LineCount, 300);
}

namespace {

struct TabsTest : TwoViewsTest {};

std::string Title() {
    char text[256] = {};
    GetWindowTextA(App.mainWindow, text, sizeof text);
    return text;
}

bool StripShows() { return Frame.tabStrip && IsWindowVisible(Frame.tabStrip); }

int TopOfView() {
    RECT r{};
    GetWindowRect(Frame.view, &r);
    MapWindowPoints(nullptr, App.mainWindow, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
}

std::string StripItem(int i) {
    wchar_t text[260] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 260;
    SendMessageW(Frame.tabStrip, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
}

// The tooltip of the strip: a window of this thread's whose tools are on the strip.
HWND StripTooltip() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM out) {
            char cls[64] = {};
            GetClassNameA(w, cls, sizeof cls);
            TOOLINFOW ti{};
            ti.cbSize = TTTOOLINFOW_V2_SIZE;
            if (lstrcmpiA(cls, "tooltips_class32") != 0 ||
                !SendMessageW(w, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti)) || ti.hwnd != Frame.tabStrip)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the tooltip shows over tab i, as the strip answers it.
std::string TipOf(int i) {
    NMTTDISPINFOW info{};
    info.hdr = {StripTooltip(), static_cast<UINT_PTR>(i), TTN_GETDISPINFOW};
    SendMessageW(Frame.tabStrip, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    return info.lpszText ? Narrow(info.lpszText) : std::string();
}

// A second tab showing path, left behind the active one.
Tab& OpenBehind(HWND main, const std::string& path) {
    Tab* t = AddTab(main);
    EXPECT_TRUE(t);
    EXPECT_EQ(OpenSession(main, *t, OpenRequest{path}), OpenOutcome::Opened);
    return *t;
}

void Command(UINT id) {
    SendMessageA(App.mainWindow, WM_COMMAND, id, 0);
    Pump();
}

// Types path into the Open dialog and confirms it (or cancels).
void AnswerOpen(const std::string& path, bool ok = true) {
    WhenDialogOpens("Open", [path, ok](HWND dialog) {
        HWND field = GetDlgItem(dialog, edt1);
        if (HWND combo = field ? nullptr : GetDlgItem(dialog, cmb13)) {
            field = FindWindowExA(combo, nullptr, "Edit", nullptr);
            HWND inner = field ? nullptr : FindWindowExA(combo, nullptr, "ComboBox", nullptr);
            if (inner) field = FindWindowExA(inner, nullptr, "Edit", nullptr);
        }
        EXPECT_TRUE(field) << "no file-name field";
        if (field) SetWindowTextA(field, path.c_str());
        PostMessageA(dialog, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    });
}

// The first tab of the switching test in front as it was left: text at its place, its
// match highlighted, all selected; the frame's title and menus say so.
void ExpectAlphaAsLeft(int64_t top) {
    const ViewWindow& v = TheView();
    EXPECT_EQ(Frame.view, v.hwnd);
    EXPECT_TRUE(IsWindowVisible(v.hwnd));
    EXPECT_EQ(TabCtrl_GetCurSel(Frame.tabStrip), 0);
    EXPECT_EQ(Title(), "Lectorix-alpha.txt");
    EXPECT_FALSE(v.hexMode);
    EXPECT_EQ(v.state.topLine, top);
    EXPECT_TRUE(v.match.exists);
    EXPECT_EQ(v.match.line, 150);
    EXPECT_EQ(v.state.highlightLine, 150);
    EXPECT_NE(v.sel.startLine, 0);
    EXPECT_TRUE(MenuChecked(Frame.mainMenu, IDM_TEXTMODE));
    EXPECT_FALSE(MenuChecked(Frame.mainMenu, IDM_HEXMODE));
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_FINDNEXT));
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_COPY));
    EXPECT_FALSE(MenuChecked(Frame.mainMenu, IDM_FOLLOW));
}

// The second: hex at its place, followed, nothing found or selected.
void ExpectBetaAsLeft(int64_t top) {
    const ViewWindow& v = TheView();
    EXPECT_EQ(Frame.view, v.hwnd);
    EXPECT_EQ(TabCtrl_GetCurSel(Frame.tabStrip), 1);
    EXPECT_TRUE(v.hexMode);
    EXPECT_EQ(v.state.topLine, top);
    EXPECT_FALSE(v.match.exists);
    EXPECT_EQ(v.sel.startLine, 0);
    EXPECT_TRUE(MenuChecked(Frame.mainMenu, IDM_HEXMODE));
    EXPECT_FALSE(MenuChecked(Frame.mainMenu, IDM_TEXTMODE));
    EXPECT_TRUE(MenuGrayed(Frame.mainMenu, IDM_FINDNEXT));
    EXPECT_TRUE(MenuChecked(Frame.mainMenu, IDM_FOLLOW));
    EXPECT_EQ(Title(), "Lectorix-beta.txt");
}

}   // namespace

// 0 never, 1 once a second tab opens (the default), 2 always: the view moves down by the
// strip's height exactly when it shows, and back when the second tab closes.
TEST_F(TabsTest, StripShowsAsTheSettingAndTheCountSay) {
    const struct {
        const char* ini;
        bool withOne, withTwo;
    } cases[] = {
        {"", false, true},
        {"ShowTabs=0\r\n", false, false},
        {"ShowTabs=1\r\n", false, true},
        {"ShowTabs=2\r\n", true, true},
    };
    const std::string one = TempFile("strip1.txt", Numbered("one", 50));
    const std::string two = TempFile("strip2.txt", Numbered("two", 50));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        SetIni(std::string("[Lectorix]\r\nWindowSize=0 0 800 600\r\n") + c.ini);
        HWND main = StartApp(one);
        ASSERT_TRUE(main);
        const int alone = TopOfView();
        EXPECT_EQ(StripShows(), c.withOne);
        OpenBehind(main, two);
        EXPECT_EQ(StripShows(), c.withTwo);
        EXPECT_EQ(TopOfView() > alone, c.withTwo && !c.withOne);
        if (StripShows()) {
            RECT strip{};
            GetWindowRect(Frame.tabStrip, &strip);
            EXPECT_GT(strip.bottom - strip.top, 10);
            EXPECT_EQ(TabCtrl_GetItemCount(Frame.tabStrip), 2);
            EXPECT_EQ(StripItem(0), "strip1.txt");
            EXPECT_EQ(StripItem(1), "strip2.txt");
        }
        Command(IDM_TAB1 + 1);
        Command(IDM_CLOSETAB);
        EXPECT_EQ(TabCount(), 1u);
        EXPECT_EQ(StripShows(), c.withOne);
        EXPECT_EQ(TopOfView(), alone);
        StopApp();
    }
}

// Each tab comes back as it was left: its place, mode, selection, match and highlight;
// the frame's title, the menus' checks and grays and the Follow check are the active
// tab's. Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+1..9 choose, and a click on the strip.
TEST_F(TabsTest, SwitchingShowsEachTabAsItWasLeft) {
    HWND main = StartApp(TempFile("alpha.txt", Numbered("alpha", 400)));
    ASSERT_TRUE(main);
    Tab& b = OpenBehind(main, TempFile("beta.txt", Numbered("beta", 600)));
    Tab& a = TabAt(0);
    ViewWindow& va = a.View();
    ViewWindow& vb = b.View();
    // Tab 1: text at line 120, "alpha 150" found, all selected.
    SendMessageA(va.hwnd, UM_SCROLLTO, ScrollAbsolute, 120);
    Find.lastSearch = "alpha 150";
    ASSERT_TRUE(RunSearch(main, va, Find.lastSearch, 1, 0));
    SelectAll(va);
    const int64_t aTop = va.state.topLine;
    // Tab 2, chosen by Ctrl+Tab: hex mode, followed, scrolled.
    Command(IDM_NEXTTAB);
    ASSERT_EQ(&ActiveTab(), &b);
    EXPECT_EQ(Frame.view, vb.hwnd);
    EXPECT_TRUE(IsWindowVisible(vb.hwnd));
    EXPECT_FALSE(IsWindowVisible(va.hwnd));
    EXPECT_EQ(Title(), "Lectorix-beta.txt");
    EXPECT_TRUE(MenuChecked(Frame.mainMenu, IDM_TEXTMODE));
    EXPECT_TRUE(MenuGrayed(Frame.mainMenu, IDM_FINDNEXT)) << "the other tab's match";
    EXPECT_TRUE(MenuGrayed(Frame.mainMenu, IDM_COPY)) << "the other tab's selection";
    Command(IDM_HEXMODE);
    ASSERT_TRUE(vb.hexMode);
    Command(IDM_FOLLOW);
    ASSERT_TRUE(b.doc->followOn);
    SendMessageA(vb.hwnd, UM_SCROLLTO, ScrollAbsolute, 30);
    const int64_t bTop = vb.state.topLine;
    ASSERT_EQ(bTop, 30);

    // Back to the first by Ctrl+Shift+Tab, then by Ctrl+1, then by a click on the strip.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        if (how == 0) Command(IDM_PREVTAB);
        if (how == 1) Command(IDM_TAB1);
        if (how == 2) {
            TabCtrl_SetCurSel(Frame.tabStrip, 0);
            NMHDR hdr{Frame.tabStrip, ID_TABSTRIP, TCN_SELCHANGE};
            SendMessageA(main, WM_NOTIFY, ID_TABSTRIP, reinterpret_cast<LPARAM>(&hdr));
        }
        ASSERT_EQ(&ActiveTab(), &a);
        ExpectAlphaAsLeft(aTop);

        Command(IDM_TAB1 + 1);
        ASSERT_EQ(&ActiveTab(), &b);
        ExpectBetaAsLeft(bTop);
    }
    // Ctrl+9 with two tabs picks nothing; Ctrl+Tab goes round.
    Command(IDM_TAB9);
    EXPECT_EQ(&ActiveTab(), &b);
    Command(IDM_NEXTTAB);
    EXPECT_EQ(&ActiveTab(), &a);
}

// Each tab keeps its own Find: text and options go with the tab, and Find Next in a tab
// goes on with that tab's text. A new tab starts from the Find of the tab it opened from.
TEST_F(TabsTest, EachTabKeepsItsOwnFind) {
    MessageRecorder rec;
    HWND main = StartApp(TempFile("alpha.txt", Numbered("alpha", 400)));
    ASSERT_TRUE(main);
    Tab& a = TabAt(0);
    Find.lastSearch = "alpha 15";
    Find.matchCase = true;
    ASSERT_TRUE(RunSearch(main, a.View(), Find.lastSearch, 1, 0));
    Command(IDM_FINDNEXT);
    EXPECT_EQ(a.View().match.line, 150);
    Tab& b = OpenBehind(main, TempFile("beta.txt", Numbered("beta", 600)));
    Command(IDM_NEXTTAB);
    ASSERT_EQ(&ActiveTab(), &b);
    EXPECT_EQ(Find.lastSearch, "alpha 15") << "started from the first tab's Find";
    Find.lastSearch = "beta 2";
    Find.matchCase = false;
    Find.backwards = true;
    ASSERT_TRUE(RunSearch(main, b.View(), Find.lastSearch, 600, 0));
    EXPECT_EQ(b.View().match.line, 299);

    Command(IDM_PREVTAB);
    ASSERT_EQ(&ActiveTab(), &a);
    EXPECT_EQ(Find.lastSearch, "alpha 15");
    EXPECT_TRUE(Find.matchCase);
    EXPECT_FALSE(Find.backwards);
    Command(IDM_FINDNEXT);
    EXPECT_EQ(a.View().match.line, 151) << "Find Next with this tab's text, forwards";

    Command(IDM_NEXTTAB);
    EXPECT_EQ(Find.lastSearch, "beta 2");
    EXPECT_TRUE(Find.backwards);
    Command(IDM_FINDNEXT);
    EXPECT_EQ(b.View().match.line, 298) << "Find Next with this tab's text, backwards";
    EXPECT_TRUE(rec.messages.empty());
}

// The same file in two tabs, one in hex mode: modes, places and Follow stay apart, and a
// growth of the file reaches both documents while each view keeps its own mode.
TEST_F(TabsTest, SameFileInTwoModesKeepsApart) {
    const std::string path = TempFile("same.log", Numbered("same", 300));
    HWND main = StartApp(path);
    ASSERT_TRUE(main);
    Tab& b = OpenBehind(main, path);
    Tab& a = TabAt(0);
    ActivateTab(main, 1);
    Command(IDM_HEXMODE);
    SendMessageA(b.view, UM_SCROLLTO, ScrollAbsolute, 40);
    ActivateTab(main, 0);
    SendMessageA(a.view, UM_SCROLLTO, ScrollAbsolute, 10);
    EXPECT_FALSE(a.View().hexMode);
    EXPECT_TRUE(b.View().hexMode);
    EXPECT_EQ(b.View().state.topLine, 40);
    Command(IDM_FOLLOW);
    EXPECT_TRUE(a.doc->followOn);
    EXPECT_FALSE(b.doc->followOn);

    AppendFile(path, Numbered("more", 20));
    CheckWatchedFiles(main);
    Pump();
    EXPECT_EQ(a.doc->doc.Index.LineCount, 320);
    EXPECT_EQ(b.doc->doc.Index.LineCount, 320);
    EXPECT_FALSE(a.View().hexMode);
    EXPECT_TRUE(b.View().hexMode);
    EXPECT_EQ(b.View().state.topLine, 40) << "the growth moved the tab behind";
    EXPECT_EQ(a.View().state.topLine, a.View().state.maxTopLine) << "the followed tab stays at the end";

    // Text mode in one leaves the other in hex.
    ActivateTab(main, 1);
    Command(IDM_TEXTMODE);
    EXPECT_FALSE(b.View().hexMode);
    Command(IDM_HEXMODE);
    ActivateTab(main, 0);
    Command(IDM_HEXMODE);
    Command(IDM_TEXTMODE);
    EXPECT_TRUE(b.View().hexMode);
}

// The file chosen opens in a new tab in front; Cancel, or a file that cannot be opened,
// makes no tab.
TEST_F(TabsTest, OpenInNewTab) {
    MessageRecorder rec;
    const std::string first = TempFile("first.txt", Numbered("first", 20));
    const std::string second = TempFile("second.txt", Numbered("second", 30));
    HWND main = StartApp(first);
    ASSERT_TRUE(main);
    EXPECT_FALSE(MenuGrayed(Frame.mainMenu, IDM_OPENTAB));

    AnswerOpen(second);
    Command(IDM_OPENTAB);
    ASSERT_EQ(TabCount(), 2u);
    EXPECT_EQ(ActiveTabIndex(), 1u);
    EXPECT_EQ(Doc().displayName, "second.txt");
    EXPECT_EQ(Doc().doc.Index.LineCount, 30);
    EXPECT_EQ(TabAt(0).doc->displayName, "first.txt");
    EXPECT_TRUE(TabAt(0).doc->open);
    EXPECT_EQ(Title(), "Lectorix-second.txt");
    EXPECT_TRUE(StripShows());
    EXPECT_EQ(StripItem(1), "second.txt");
    // Each tab's tooltip is its file's full path, and under it the file's size.
    ASSERT_TRUE(StripTooltip());
    EXPECT_EQ(SendMessageW(StripTooltip(), TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_EQ(TipOf(0), TabAt(0).doc->path + "\n" + std::to_string(Numbered("first", 20).size()) + " bytes");
    EXPECT_EQ(TipOf(1), Doc().path + "\n" + std::to_string(Numbered("second", 30).size()) + " bytes");
    EXPECT_NE(Doc().path.find("\\second.txt"), std::string::npos);
    EXPECT_TRUE(IsWindowVisible(Frame.view));
    EXPECT_FALSE(IsWindowVisible(TabAt(0).view));

    AnswerOpen(second, false);
    Command(IDM_OPENTAB);
    EXPECT_EQ(TabCount(), 2u);
    EXPECT_EQ(ActiveTabIndex(), 1u);

    // Held without sharing by another program: it cannot be opened, and no tab is left.
    const std::string locked = TempFile("locked.txt", "held\r\n");
    HANDLE hold = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    AnswerOpen(locked);
    Command(IDM_OPENTAB);
    CloseHandle(hold);
    EXPECT_TRUE(rec.Saw(IDS_CANTOPEN));
    EXPECT_EQ(TabCount(), 2u);
    EXPECT_EQ(ActiveTabIndex(), 1u);
    EXPECT_EQ(Doc().displayName, "second.txt");
    EXPECT_EQ(TabCtrl_GetItemCount(Frame.tabStrip), 2);
}

// A point of the frame's client area at the middle of window w.
POINT MiddleOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, App.mainWindow, reinterpret_cast<POINT*>(&r), 2);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Files dropped on the strip open each in a tab of its own, the last in front, and one
// that cannot be opened makes no tab; dropped on the view they are shown in the tab in
// front, as before tabs.
TEST_F(TabsTest, FilesDroppedOnTheStripOpenInTabs) {
    MessageRecorder rec;
    HWND main = StartApp(TempFile("d1.txt", Numbered("d1", 10)));
    ASSERT_TRUE(main);
    OpenBehind(main, TempFile("d2.txt", Numbered("d2", 10)));
    ASSERT_TRUE(StripShows());
    const std::string d3 = TempFile("d3.txt", Numbered("d3", 10)), d4 = TempFile("d4.txt", Numbered("d4", 10));
    SendMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({d3, d4}, MiddleOf(Frame.tabStrip))), 0);
    Pump();
    ASSERT_EQ(TabCount(), 4u);
    EXPECT_EQ(ActiveTabIndex(), 3u);
    EXPECT_EQ(Doc().displayName, "d4.txt");
    EXPECT_EQ(TabAt(2).doc->displayName, "d3.txt");
    EXPECT_EQ(TabAt(0).doc->displayName, "d1.txt");
    EXPECT_EQ(StripItem(3), "d4.txt");

    SendMessageW(main, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({TempRoot() + "\\gone.txt"}, MiddleOf(Frame.tabStrip))), 0);
    Pump();
    EXPECT_TRUE(rec.Saw(IDS_CANTOPEN));
    EXPECT_EQ(TabCount(), 4u);
    EXPECT_EQ(Doc().displayName, "d4.txt");

    const std::string d5 = TempFile("d5.txt", Numbered("d5", 10));
    SendMessageW(main, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({d5}, MiddleOf(Frame.view))), 0);
    Pump();
    EXPECT_EQ(TabCount(), 4u);
    EXPECT_EQ(ActiveTabIndex(), 3u);
    EXPECT_EQ(Doc().displayName, "d5.txt");
}

// A tab behind the active one whose file grows, or is read again, is marked on the strip
// until it is shown; its document takes the new lines meanwhile.
TEST_F(TabsTest, ABackgroundTabThatChangedIsMarkedUntilShown) {
    const std::string log = TempFile("grow.log", Numbered("grow", 100));
    HWND main = StartApp(log);
    ASSERT_TRUE(main);
    KillTimer(main, TIMER_FILEWATCH);   // the test ticks by itself
    AnswerOpen(TempFile("other.log", Numbered("other", 10)));
    Command(IDM_OPENTAB);
    ASSERT_EQ(ActiveTabIndex(), 1u);
    const std::string bullet = "\xE2\x80\xA2 ";
    EXPECT_EQ(StripItem(0), "grow.log");

    AppendFile(log, Numbered("more", 10));
    CheckWatchedFiles(main);
    Pump();
    EXPECT_EQ(StripItem(0), bullet + "grow.log");
    EXPECT_EQ(TabAt(0).doc->doc.Index.LineCount, 110);
    EXPECT_EQ(StripItem(1), "other.log");
    CheckWatchedFiles(main);   // nothing new: the mark stays as it is
    Pump();
    EXPECT_EQ(StripItem(0), bullet + "grow.log");

    Command(IDM_TAB1);
    EXPECT_EQ(StripItem(0), "grow.log");
    AppendFile(log, Numbered("seen", 5));   // the tab in front: no mark
    CheckWatchedFiles(main);
    Pump();
    EXPECT_EQ(StripItem(0), "grow.log");
    EXPECT_EQ(Doc().doc.Index.LineCount, 115);

    // Written anew behind the other tab: read again, and marked (once a background tab's
    // least time between looks has passed since it was looked at in front).
    Command(IDM_TAB1 + 1);
    TempFile("grow.log", Numbered("new", 3));
    Sleep(BackgroundLookMs + 50);
    CheckWatchedFiles(main);
    Pump();
    EXPECT_EQ(StripItem(0), bullet + "grow.log");
    EXPECT_EQ(TabAt(0).doc->doc.Index.LineCount, 3);
}

// Tabs behind the front one are looked at when their folder's change notice fires (and
// one of them in turn each tick): with six tabs, a growth of a background file is taken
// in at the next tick, whichever tab's turn it is, once BackgroundLookMs have passed
// since the last look; a growth sooner than that waits for them.
TEST_F(TabsTest, ABackgroundFileIsSeenAtTheNextTickAfterItsFolderChanged) {
    const std::string log = TempFile("watched.log", Numbered("first", 10));
    HWND main = StartApp(log);
    ASSERT_TRUE(main);
    KillTimer(main, TIMER_FILEWATCH);   // the test ticks by itself
    for (int i = 0; i < 5; ++i) {
        AnswerOpen(TempFile("rest" + std::to_string(i) + ".log", Numbered("rest", 5)));
        Command(IDM_OPENTAB);
    }
    ASSERT_EQ(TabCount(), 6u);
    ASSERT_EQ(ActiveTabIndex(), 5u);
    CheckWatchedFiles(main);
    Pump();
    for (int round = 1; round <= 4; ++round) {
        Sleep(BackgroundLookMs + 50);
        AppendFile(log, Numbered("more", 1));
        CheckWatchedFiles(main);
        Pump();
        EXPECT_EQ(TabAt(0).doc->doc.Index.LineCount, 10 + round) << "after growth " << round;
    }
    // Seen at the next tick after the wait, unless the turn came first.
    AppendFile(log, Numbered("soon", 1));
    CheckWatchedFiles(main);
    Sleep(BackgroundLookMs + 50);
    CheckWatchedFiles(main);
    Pump();
    EXPECT_EQ(TabAt(0).doc->doc.Index.LineCount, 15);
}

// Ctrl+W closes the active tab and shows its neighbour; a middle click closes the tab
// under it; the last tab closes its file as Close File does and stays, the window an icon.
TEST_F(TabsTest, CtrlWAndMiddleClickClose) {
    HWND main = StartApp(TempFile("c1.txt", Numbered("c1", 10)));
    ASSERT_TRUE(main);
    OpenBehind(main, TempFile("c2.txt", Numbered("c2", 10)));
    OpenBehind(main, TempFile("c3.txt", Numbered("c3", 10)));
    ActivateTab(main, 1);
    HWND closing = Frame.view;

    Command(IDM_CLOSETAB);
    ASSERT_EQ(TabCount(), 2u);
    EXPECT_FALSE(IsWindow(closing));
    EXPECT_EQ(Doc().displayName, "c3.txt");
    EXPECT_EQ(Title(), "Lectorix-c3.txt");
    EXPECT_FALSE(IsIconic(main)) << "minimised with tabs left";
    EXPECT_EQ(StripItem(0), "c1.txt");
    EXPECT_EQ(StripItem(1), "c3.txt");

    // A middle click on the first tab, the one behind.
    RECT r{};
    ASSERT_TRUE(TabCtrl_GetItemRect(Frame.tabStrip, 0, &r));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(Frame.tabStrip, WM_MBUTTONDOWN, MK_MBUTTON, at);
    SendMessageA(Frame.tabStrip, WM_MBUTTONUP, 0, at);
    Pump();
    ASSERT_EQ(TabCount(), 1u);
    EXPECT_EQ(Doc().displayName, "c3.txt");
    EXPECT_TRUE(Doc().open);
    EXPECT_FALSE(StripShows());

    Command(IDM_CLOSETAB);
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_FALSE(Doc().open);
    EXPECT_EQ(Title(), "Lectorix");
    EXPECT_TRUE(IsIconic(main));
}

// With one tab Ctrl+Tab takes the keyboard to the Find All pane and back, as it did before
// tabs; with two it switches, and the pane hides for a tab that has no list of its own.
TEST_F(TabsTest, CtrlTabGoesToTheMatchListWithOneTabAndSwitchesWithTwo) {
    HWND main = StartApp(TempFile("listed.txt", Numbered("needle", 40)));
    ASSERT_TRUE(main);
    Find.lastSearch = "needle 3";
    Command(IDM_FINDALL);
    ASSERT_TRUE(MatchListShown());
    SetFocus(main);
    Command(IDM_NEXTTAB);
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_TRUE(MatchListHasKeyboard());
    Command(IDM_NEXTTAB);
    EXPECT_FALSE(MatchListHasKeyboard());
    EXPECT_EQ(GetFocus(), main);

    OpenBehind(main, TempFile("other.txt", Numbered("other", 40)));
    EXPECT_TRUE(MatchListShown()) << "a tab opened behind closed the list";
    Command(IDM_NEXTTAB);
    EXPECT_EQ(ActiveTabIndex(), 1u);
    EXPECT_FALSE(MatchListShown());
    EXPECT_FALSE(IsWindowVisible(Frame.matchList));
    EXPECT_EQ(GetFocus(), main);
}
