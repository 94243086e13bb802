// The main window moved to a display of another scale, as the system announces it with
// WM_DPICHANGED: it takes the suggested rectangle, rebuilds its fonts and lays the bars
// out for the new scale, and comes back exactly as it was.
#include <gtest/gtest.h>

#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

int HeightOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r.bottom - r.top;
}

void MoveToDpi(HWND main, int dpi, RECT suggested) {
    SendMessageA(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Pump();
}

TEST(DpiChange, FontsAndBarsFollowTheDisplayAndComeBack) {
    SetIni("[Lectorix]\nButtonBar=1\nStatusLine=1\n");
    HWND main = StartApp(TempFile("dpi.txt", "Line 1\r\nLine 2\r\n"));
    ASSERT_TRUE(main);
    ASSERT_EQ(Frame.dpi, 96);
    const int line96 = Vs().lineHeight, status96 = HeightOf(Frame.status);
    RECT before;
    GetWindowRect(main, &before);
    ASSERT_EQ(HeightOf(Frame.buttonBar), 34);

    const RECT suggested{40, 30, 40 + 900, 30 + 700};
    MoveToDpi(main, 192, suggested);
    RECT now;
    GetWindowRect(main, &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    EXPECT_EQ(now.right, suggested.right);
    EXPECT_EQ(now.bottom, suggested.bottom);
    EXPECT_EQ(Frame.dpi, 192);
    EXPECT_EQ(HeightOf(Frame.buttonBar), 68);
    EXPECT_GE(Vs().lineHeight, line96 * 3 / 2) << "the view font was not rebuilt for 200 %";
    EXPECT_GE(HeightOf(Frame.status), status96 * 3 / 2) << "the status font was not rebuilt";
    EXPECT_EQ(Options.FontSize, -13) << "the setting stays in 96-dpi units";

    MoveToDpi(main, 96, before);
    EXPECT_EQ(Frame.dpi, 96);
    EXPECT_EQ(HeightOf(Frame.buttonBar), 34);
    EXPECT_EQ(Vs().lineHeight, line96);
    EXPECT_EQ(HeightOf(Frame.status), status96);
    StopApp();
}

}   // namespace
