// Two tabs in one frame, each a document in a view of its own: what is done in one view
// (scrolling, Find, selecting, Copy, closing) leaves the other's document and state as
// they were.
#include <gtest/gtest.h>

#include <string>

#include "search/search_win.h"
#include "shell/document_win.h"
#include "shell/tabs_win.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "viewer/viewstate.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

std::string Numbered(const std::string& word, int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += word + " " + std::to_string(i) + "\r\n";
    return s;
}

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
