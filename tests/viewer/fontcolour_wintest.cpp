// Larger and Smaller font, Select Font and the Colours dialog in the real main window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "viewer/fontstep.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

// Each test starts from an empty ini unless it writes its own, and stops the app afterwards so the
// next StartApp opens a fresh main window.
struct FontColourTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override { StopApp(); }
};

std::string Lines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "Line " + std::to_string(i) + "\r\n";
    return s;
}

// A key as the user presses it: through the message loop and its accelerators.
void PressKey(WPARAM key) {
    // Posted rather than sent so both messages wait in the queue and Pump passes them through the
    // accelerator table; the key-up lParam sets the previous-state and transition bits with a
    // repeat count of one.
    PostMessageA(Frame.view, WM_KEYDOWN, key, 1);
    PostMessageA(Frame.view, WM_KEYUP, key, 0xC0000001);
    Pump();
}

// UpdateWindow runs any pending paint first, so the pixel read is what the window now shows.
COLORREF PixelOf(HWND w, int x, int y) {
    UpdateWindow(w);
    HDC dc = GetDC(w);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
}

// A point of the view far below and right of any text.
COLORREF ViewBackground() {
    RECT r;
    GetClientRect(Frame.view, &r);
    return PixelOf(Frame.view, r.right - 30, r.bottom - 30);
}

// CB_SETCURSEL sends no notification, so the CBN_SELCHANGE the dialog would get from the user is
// sent by hand.
void ChooseRegion(HWND d, int region) {
    SendDlgItemMessageA(d, IDC_COL_REGION, CB_SETCURSEL, region, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_COL_REGION, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_COL_REGION)));
}

// Each item is read into a 128-byte buffer, so longer item texts do not fit.
std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const int n = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[128] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

}   // namespace

TEST_F(FontColourTest, NumericPlusAndMinusStepTheFont) {
    SetIni("[Lectorix]\r\nFontName=Tahoma\r\nFontSize=13\r\n");
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("font.txt", Lines(50)) + "\"");
    // Negative sizes are pixel heights: 10 points is 10 * 96 / 72 = 13.33, rounded to 13.
    ASSERT_EQ(Options.FontSize, -13);   // 10 points at 96 dpi
    ASSERT_EQ(Frame.logPixelsY, 96);
    const int32_t height10 = Vs().lineHeight;

    // Steps are two points: 12 points is 16 pixels, and two steps down from there, 8 points, is
    // 10.67, so 11.
    PressKey(VK_ADD);
    EXPECT_EQ(Options.FontSize, -16);
    EXPECT_GT(Vs().lineHeight, height10);
    PressKey(VK_SUBTRACT);
    PressKey(VK_SUBTRACT);
    EXPECT_EQ(Options.FontSize, -11);
    EXPECT_LT(Vs().lineHeight, height10);

    // Down to 6 points, where Smaller only beeps; up to 32, where Larger does.
    for (int i = 0; i < 5; ++i) PressKey(VK_SUBTRACT);
    // The first of the five steps reaches 6 points (8 pixels); the other four only beep. Likewise
    // 32 points is 42.67, so 43, and the extra presses up change nothing.
    EXPECT_EQ(Options.FontSize, -8);
    for (int i = 0; i < 20; ++i) PressKey(VK_ADD);
    EXPECT_EQ(Options.FontSize, -43);

    // The stock fixed font stands in for a proportional one in hex mode: no steps.
    SendMessageA(main, WM_COMMAND, IDM_HEXMODE, 0);
    ASSERT_TRUE(HexFontSubstituted);
    PressKey(VK_SUBTRACT);
    EXPECT_EQ(Options.FontSize, -43);
    // The beeps at the limits are not message boxes: none was recorded.
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(FontColourTest, ColoursOkRepaintsAndCancelKeeps) {
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("colours.txt", Lines(3)) + "\"");
    ASSERT_EQ(ViewBackground(), RGB(0, 0, 255));

    // Cancel after choosing: nothing changes.
    WhenDialogOpens("Select Colours", [](HWND d) {
        Press(d, IDC_COL_BACKGROUND);
        Press(d, IDC_COL_FIRST + 4);
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_COLOURS, 0);
    EXPECT_EQ(Options.Bcolour, 1);
    EXPECT_EQ(ViewBackground(), RGB(0, 0, 255));

    COLORREF sample = 0;
    std::vector<std::string> regions;
    WhenDialogOpens("Select Colours", [&](HWND d) {
        regions = ComboItems(GetDlgItem(d, IDC_COL_REGION));
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_COL_FOREGROUND), BST_CHECKED);
        Press(d, IDC_COL_BACKGROUND);
        // BM_SETCHECK sends no notification, so both radio buttons are set directly to leave the
        // background as the one being edited.
        SendDlgItemMessageA(d, IDC_COL_FOREGROUND, BM_SETCHECK, BST_UNCHECKED, 0);
        SendDlgItemMessageA(d, IDC_COL_BACKGROUND, BM_SETCHECK, BST_CHECKED, 0);
        Press(d, IDC_COL_FIRST + 2);   // green behind the text
        HWND s = GetDlgItem(d, IDC_COL_SAMPLE);
        RECT r;
        GetClientRect(s, &r);
        // Invalidating the sample makes PixelOf's UpdateWindow repaint it before the pixel at x 3,
        // half way down, is read.
        InvalidateRect(s, nullptr, TRUE);
        sample = PixelOf(s, 3, r.bottom / 2);
        // The status line: a red foreground, and the same colour behind it is allowed.
        ChooseRegion(d, 3);
        Press(d, IDC_COL_FOREGROUND);
        Press(d, IDC_COL_FIRST + 4);
        Press(d, IDC_COL_BACKGROUND);
        Press(d, IDC_COL_FIRST + 4);
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_COLOURS, 0);
    EXPECT_EQ(regions, (std::vector<std::string>{"Output Window", "Text Ruler", "Marked Text", "Status Line",
                                                 "Locked Text", "Found Text", "Marked Lines"}));
    EXPECT_EQ(sample, RGB(0, 255, 0)) << "the sample shows the working background";
    EXPECT_EQ(Options.Bcolour, 2);
    // The foreground of the first region was never pressed here, so it keeps its value.
    EXPECT_EQ(Options.Fcolour, 7);
    EXPECT_EQ(Options.StFcolour, 4);
    EXPECT_EQ(Options.StBcolour, 4);
    EXPECT_EQ(ViewBackground(), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(Frame.status, 40, 5), RGB(255, 0, 0));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(FontColourTest, SelectFontTakesTheDialogsChoice) {
    SetIni("[Lectorix]\r\nFontName=Tahoma\r\nFontSize=13\r\n");
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("choose.txt", Lines(3)) + "\"");
    const int32_t before = Vs().lineHeight;

    // Cancel: nothing changes.
    WhenDialogOpens("Font", [](HWND d) { Press(d, IDCANCEL); });
    SendMessageA(main, WM_COMMAND, IDM_SELECTFONT, 0);
    EXPECT_EQ(Options.FontSize, -13);

    std::vector<std::string> faces, fixedFaces;
    WhenDialogOpens("Font", [&](HWND d) {
        // 0x470 and 0x472 are the common font dialog's face and size combo boxes.
        faces = ComboItems(GetDlgItem(d, 0x470));
        HWND size = GetDlgItem(d, 0x472);
        // A start index of -1 searches the whole list; selecting sends no notification, so
        // CBN_SELCHANGE follows by hand.
        SendMessageA(size, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("20"));
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(0x472, CBN_SELCHANGE), reinterpret_cast<LPARAM>(size));
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_SELECTFONT, 0);
    EXPECT_EQ(Options.FontName, "Tahoma");
    // 20 points at 96 dpi is 26.67 pixels, rounded to 27 and stored negated like the ini's size.
    EXPECT_EQ(Options.FontSize, -RoundedMulDiv(20, 96, 72));
    EXPECT_GT(Vs().lineHeight, before);
    EXPECT_FALSE(ViewFont.isStock);

    // With locked columns only fixed-pitch fonts are offered.
    Vs().lockedColumns = 3;
    WhenDialogOpens("Font", [&](HWND d) {
        fixedFaces = ComboItems(GetDlgItem(d, 0x470));
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_SELECTFONT, 0);
    auto has = [](const std::vector<std::string>& v, const char* face) {
        for (const std::string& s : v)
            if (s == face) return true;
        return false;
    };
    EXPECT_TRUE(has(faces, "Tahoma"));
    EXPECT_FALSE(has(fixedFaces, "Tahoma"));
    EXPECT_FALSE(fixedFaces.empty());
    EXPECT_LT(fixedFaces.size(), faces.size());
}
