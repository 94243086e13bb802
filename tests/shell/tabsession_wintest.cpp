// The tabs of the last session come back at the next start without a file (RestoreTabs):
// their files in order, at their lines and modes, the same tab in front; files gone are
// left out with one note. A tab dragged along the strip moves there and stays in front.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/ids.h"
#include "search/search_win.h"
#include "shell/document_win.h"
#include "shell/tabs_win.h"
#include "statusline/statusline_win.h"
#include "viewer/view_win.h"
#include "viewer/viewstate.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

const std::string Window = "[Lectorix]\r\nWindowSize=0 0 800 600\r\n";

struct TabsSessionTest : ::testing::Test {
    void SetUp() override {
        SetIni(Window);
        Find = FindSettings{};
    }
    void TearDown() override { StopApp(); }
};

// A tab showing path behind the active one, scrolled to top (hex first when asked).
void OpenBehindAt(HWND main, const std::string& path, int64_t top, bool hex) {
    Tab* t = AddTab(main);
    ASSERT_TRUE(t);
    OpenRequest r{path};
    r.hexMode = hex;
    ASSERT_EQ(OpenSession(main, *t, r), OpenOutcome::Opened);
    SendMessageA(t->view, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(top));
    ASSERT_EQ(t->View().state.topLine, top);
}

struct Expected {
    const char* name;
    int64_t top;
    bool hex;
};

void ExpectTabs(const std::vector<Expected>& tabs, size_t front) {
    ASSERT_EQ(TabCount(), tabs.size());
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(i);
        const Tab& t = TabAt(i);
        EXPECT_TRUE(t.doc->open);
        EXPECT_EQ(t.doc->displayName, tabs[i].name);
        EXPECT_EQ(t.View().hexMode, tabs[i].hex);
        EXPECT_EQ(t.View().state.topLine, tabs[i].top);
    }
    EXPECT_EQ(ActiveTabIndex(), front);
    EXPECT_EQ(Frame.view, ActiveTab().view);
    EXPECT_TRUE(IsWindowVisible(Frame.view));
    EXPECT_EQ(TabCtrl_GetCurSel(Frame.tabStrip), static_cast<int>(front));
}

}   // namespace

// Three files with odd names at their places and modes, one tab without a file; the middle
// one in front. Without a file on the command line they come back; a file gone since is
// left out with one note on the status line and no message.
TEST_F(TabsSessionTest, LastSessionsTabsComeBackAtTheirLinesAndModes) {
    MessageRecorder rec;
    SetIni(Window + "RestoreTabs=1\r\n");
    const std::string a = TempFile("one, two.txt", Numbered("alpha", 300));
    const std::string b = TempFile("b=c;d #e.log", Numbered("beta", 400));
    const std::string c = TempFile("[third].txt", Numbered("gamma", 500));
    HWND main = StartApp("\"" + a + "\"");
    ASSERT_TRUE(main);
    SendMessageA(Frame.view, UM_SCROLLTO, ScrollAbsolute, 120);
    OpenBehindAt(main, b, 10, true);
    OpenBehindAt(main, c, 40, false);
    ASSERT_TRUE(AddTab(main));   // a tab without a file is not kept
    ActivateTab(main, 1);
    const std::string fullA = TabAt(0).doc->path;
    StopApp();
    const std::string ini = IniText();
    EXPECT_NE(ini.find("Tab1=120,text," + fullA + "\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Tab4="), std::string::npos) << ini;
    EXPECT_NE(ini.find("FrontTab=2"), std::string::npos) << ini;

    main = StartApp("");
    ASSERT_TRUE(main);
    ExpectTabs({{"one, two.txt", 120, false}, {"b=c;d #e.log", 10, true}, {"[third].txt", 40, false}}, 1);
    EXPECT_EQ(TabAt(0).doc->path, fullA);
    EXPECT_TRUE(rec.messages.empty());
    StopApp();

    // The first file is gone: the others come back, the front one still in front.
    ASSERT_TRUE(DeleteFileA(a.c_str()));
    main = StartApp("");
    ASSERT_TRUE(main);
    ExpectTabs({{"b=c;d #e.log", 10, true}, {"[third].txt", 40, false}}, 0);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages[0].text;
    EXPECT_EQ(StatusLineText(), "1 file of the last session could not be opened");
    StopApp();
    EXPECT_EQ(IniText().find("Tab3="), std::string::npos) << "the gone file's key stayed";
}

// Keys written by hand: malformed ones are passed over without a word, each file that
// cannot be opened is counted in one note; with none left the window shows no file.
TEST_F(TabsSessionTest, MissingFilesMakeOneNoteAndMalformedKeysNone) {
    MessageRecorder rec;
    const std::string kept = TempFile("kept.txt", Numbered("kept", 500));
    const std::string gone = TempRoot() + "\\gone.txt";
    SetIni(Window + "RestoreTabs=1\r\nTab1=0,text," + gone + "\r\nTab2=5,hex," + kept + "\r\nTab3=nonsense\r\n" +
           "Tab4=0,text," + TempRoot() + "\\*.txt\r\nTab5=2,text," + gone + "2\r\nFrontTab=1\r\n");
    HWND main = StartApp("");
    ASSERT_TRUE(main);
    ExpectTabs({{"kept.txt", 5, true}}, 0);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(StatusLineText(), "3 files of the last session could not be opened");
    StopApp();

    SetIni(Window + "RestoreTabs=1\r\nTab1=0,text," + gone + "\r\n");
    main = StartApp("");
    ASSERT_TRUE(main);
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_FALSE(Doc().open);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(StatusLineText(), "1 file of the last session could not be opened");
}

// Off (the default), or a file named on the command line: the saved tabs stay unused, and
// an exit with the option off writes none.
TEST_F(TabsSessionTest, OffOrAFileNamedLeavesTheSavedTabsAlone) {
    const std::string one = TempFile("named.txt", Numbered("named", 20));
    const std::string saved = TempFile("saved.txt", Numbered("saved", 20));
    const std::string tabs = "Tab1=3,text," + saved + "\r\nFrontTab=1\r\n";
    for (const char* option : {"", "RestoreTabs=0\r\n"}) {
        SCOPED_TRACE(option);
        SetIni(Window + option + tabs);
        HWND main = StartApp("");
        ASSERT_TRUE(main);
        EXPECT_EQ(TabCount(), 1u);
        EXPECT_FALSE(Doc().open);
        OpenSession(main, ActiveTab(), OpenRequest{one});
        StopApp();
        EXPECT_NE(IniText().find("Tab1=3,text," + saved), std::string::npos) << IniText();
    }
    SetIni(Window + "RestoreTabs=1\r\n" + tabs);
    HWND main = StartApp("\"" + one + "\"");
    ASSERT_TRUE(main);
    EXPECT_EQ(TabCount(), 1u);
    EXPECT_EQ(Doc().displayName, "named.txt");
}

namespace {

POINT MiddleOfTab(int i) {
    RECT r{};
    EXPECT_TRUE(TabCtrl_GetItemRect(Frame.tabStrip, i, &r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Mouse(UINT message, POINT at) {
    SendMessageA(Frame.tabStrip, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// The left button down at from, the pointer moved to to in small steps, and up there.
void DragOnStrip(POINT from, POINT to) {
    Mouse(WM_LBUTTONDOWN, from);
    const long steps = std::max(1L, std::abs(to.x - from.x) / 4);
    for (long k = 1; k <= steps; ++k) Mouse(WM_MOUSEMOVE, {from.x + (to.x - from.x) * k / steps, to.y});
    Mouse(WM_LBUTTONUP, to);
    Pump();
}

// The tabs' files by the digit in their names, in the strip's order.
std::string Order() {
    std::string s;
    for (size_t i = 0; i < TabCount(); ++i) s += TabAt(i).doc->displayName.substr(1, 1);
    return s;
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

}   // namespace

// A click chooses a tab; a move shorter than the drag distance is still a click; a drag
// moves the tab, which stays the one in front, and Ctrl+1..9 and the strip follow the new
// order; dragged past the first tab it goes first.
TEST_F(TabsSessionTest, DraggingATabAlongTheStripMovesIt) {
    HWND main = StartApp(TempFile("t1.txt", Numbered("one", 30)));
    ASSERT_TRUE(main);
    for (const char* name : {"t2.txt", "t3.txt", "t4.txt"})
        OpenBehindAt(main, TempFile(name, Numbered(name, 30)), 0, false);
    ASSERT_TRUE(IsWindowVisible(Frame.tabStrip));
    ASSERT_EQ(Order(), "1234");

    DragOnStrip(MiddleOfTab(1), MiddleOfTab(1));
    EXPECT_EQ(Order(), "1234");
    EXPECT_EQ(ActiveTabIndex(), 1u);
    const POINT start = MiddleOfTab(0);
    DragOnStrip(start, {start.x + GetSystemMetrics(SM_CXDRAG) - 1, start.y});
    EXPECT_EQ(Order(), "1234");
    EXPECT_EQ(ActiveTabIndex(), 0u);
    EXPECT_EQ(GetCapture(), nullptr);

    // t1 to the third place.
    DragOnStrip(MiddleOfTab(0), MiddleOfTab(2));
    EXPECT_EQ(Order(), "2314");
    EXPECT_EQ(ActiveTabIndex(), 2u);
    EXPECT_EQ(ActiveTab().doc->displayName, "t1.txt");
    EXPECT_EQ(Frame.view, ActiveTab().view);
    EXPECT_EQ(TabCtrl_GetCurSel(Frame.tabStrip), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(StripItem(i), TabAt(static_cast<size_t>(i)).doc->displayName);
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageA(main, WM_COMMAND, IDM_TAB1, 0);
    Pump();
    EXPECT_EQ(ActiveTab().doc->displayName, "t2.txt");
    SendMessageA(main, WM_COMMAND, IDM_TAB1 + 2, 0);
    Pump();
    EXPECT_EQ(ActiveTab().doc->displayName, "t1.txt");

    // t4 past the left end of the row.
    RECT first{};
    TabCtrl_GetItemRect(Frame.tabStrip, 0, &first);
    DragOnStrip(MiddleOfTab(3), {first.left, MiddleOfTab(0).y});
    EXPECT_EQ(Order(), "4231");
    EXPECT_EQ(ActiveTab().doc->displayName, "t4.txt");

    // The capture taken away ends the drag: moves after it change nothing.
    Mouse(WM_LBUTTONDOWN, MiddleOfTab(0));
    SetCapture(main);
    ReleaseCapture();
    Mouse(WM_MOUSEMOVE, MiddleOfTab(3));
    Mouse(WM_LBUTTONUP, MiddleOfTab(3));
    Pump();
    EXPECT_EQ(Order(), "4231");
}
