// The button bar in the real main window: clicks post their commands, the buttons follow
// the menu state, bubbles come and go, and the Customize dialog changes the layout.
#include <gtest/gtest.h>

#include "buttonbar/buttonbar_win.h"
#include "dialog_driver.h"
#include "shell/document_win.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "statusline/statusline_win.h"
#include "wintest_support.h"

using namespace wintest;

namespace {

struct ButtonBarTest : ::testing::Test {
    void SetUp() override { SetIni(""); }
    void TearDown() override {
        ReleaseCapture();
        StopApp();
    }
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

int SlotX(int slot) { return SlotPitch * slot + 17; }

// The command a click posted to the main window, or 0 when none; the queue is emptied of it.
UINT TakePostedCommand(HWND main) {
    MSG msg;
    UINT command = 0;
    while (PeekMessageA(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE)) command = LOWORD(msg.wParam);
    return command;
}

UINT Click(HWND bar, int x, WPARAM keys = 0) {
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(x, 15));
    SendMessageA(bar, WM_LBUTTONUP, keys, At(x, 15));
    return TakePostedCommand(GetParent(bar));
}

COLORREF BarPixel(HWND bar, int x, int y) {
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(bar, dc);
    return c;
}

std::string Lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

void MoveCursorTo(HWND bar, int x, int y) {
    POINT p{x, y};
    ClientToScreen(bar, &p);
    SetCursorPos(p.x, p.y);
    SendMessageA(bar, WM_MOUSEMOVE, 0, At(x, y));
}

}   // namespace

TEST_F(ButtonBarTest, ClicksPostTheButtonsCommands) {
    MessageRecorder rec;
    HWND main = StartApp("\"" + TempFile("bar.txt", Lines(30)) + "\"");
    HWND bar = Frame.buttonBar;
    ASSERT_EQ(Buttons.slots.count, 17);
    EnableBarButton(7, true);   // as after a successful Find

    struct Case {
        int slot;
        WPARAM keys;
        UINT command;
    };
    const Case cases[] = {
        {9, 0, IDM_HEXMODE},  {9, MK_SHIFT, IDM_HEXMODE},   // Shift means something on "Repeat find" only
        {7, 0, IDM_FINDNEXT}, {7, MK_SHIFT, IDM_FINDPREV},
        {16, 0, IDM_CLOSE},   {1, 0, 0},   // Previous: disabled without a list
        {17, 0, 0},                        // right of the last button
    };
    for (const Case& c : cases)
        EXPECT_EQ(Click(bar, SlotX(c.slot), c.keys), c.command) << "slot " << c.slot << " keys " << c.keys;
    EXPECT_EQ(Click(bar, 17 * SlotPitch + 40), 0u);
    EXPECT_TRUE(rec.messages.empty());

    // Held: the status line explains the button; released: it shows the position again.
    const std::string normal = StatusLineText();
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(9), 15));
    EXPECT_EQ(StatusLineText(), "Select the hex viewing mode");
    EXPECT_EQ(GetCapture(), bar);
    // Dragged off, the press is let go of; back on, it is taken up again.
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, At(SlotX(12), 15));
    EXPECT_EQ(StatusLineText(), normal);
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, At(SlotX(9) + 5, 20));
    EXPECT_EQ(StatusLineText(), "Select the hex viewing mode");
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(9) + 5, 20));
    EXPECT_EQ(TakePostedCommand(main), static_cast<UINT>(IDM_HEXMODE));
    EXPECT_EQ(StatusLineText(), normal);
    EXPECT_EQ(GetCapture(), nullptr);

    // Released off the button: nothing.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(9), 15));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, At(SlotX(9), 60));
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(9), 60));
    EXPECT_EQ(TakePostedCommand(main), 0u);

    // The capture taken away ends the press as a release elsewhere would.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(9), 15));
    SetCapture(main);
    EXPECT_EQ(StatusLineText(), normal);
    ReleaseCapture();
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(9), 15));
    EXPECT_EQ(TakePostedCommand(main), 0u);

    // The disabled Launch button names what Launch would do for this document.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(14), 15));
    EXPECT_EQ(StatusLineText(), Doc().launch.inEditor ? "Edit the current file"
                                                      : "Launch the current file with it's associated application ");
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(14), 15));
    TakePostedCommand(main);
}

TEST_F(ButtonBarTest, PressedAndDisabledDrawing) {
    MessageRecorder rec;
    StartApp("");
    HWND bar = Frame.buttonBar;
    const COLORREF white = RGB(255, 255, 255), grey = RGB(128, 128, 128);
    // Raised: a highlight down the left edge. Pressed: shadow there.
    const int open = 0, previous = 1;
    EXPECT_EQ(BarPixel(bar, SlotPitch * open + 1, 10), white);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(open), 15));
    EXPECT_EQ(BarPixel(bar, SlotPitch * open + 1, 10), grey);
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(open) + 200, 15));
    EXPECT_EQ(BarPixel(bar, SlotPitch * open + 1, 10), white);
    TakePostedCommand(App.mainWindow);

    // A disabled button does not move while held.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(previous), 15));
    EXPECT_EQ(BarPixel(bar, SlotPitch * previous + 1, 10), white);
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(previous), 15));
    EXPECT_EQ(TakePostedCommand(App.mainWindow), 0u);

    // Frame lines: highlight on top, shadow and frame at the bottom.
    RECT r;
    GetClientRect(bar, &r);
    EXPECT_EQ(r.bottom, 34);
    EXPECT_EQ(BarPixel(bar, r.right - 3, 0), white);
    EXPECT_EQ(BarPixel(bar, r.right - 3, r.bottom - 2), grey);
    EXPECT_EQ(BarPixel(bar, r.right - 3, r.bottom - 1), RGB(0, 0, 0));
}

// The Follow button shows whether following is on, as the menu's check mark does: down on
// a lighter face while it is on, raised again when it is turned off by any way.
TEST_F(ButtonBarTest, TheFollowButtonStaysDownWhileFollowIsOn) {
    SetIni("[Lectorix]\r\nButtons=2400\r\n");
    MessageRecorder rec;
    HWND main = StartApp("-F \"" + TempFile("followed.log", Lines(30)) + "\"");
    HWND bar = Frame.buttonBar;
    ASSERT_EQ(Buttons.slots.button[0], ButtonForCommand(Buttons, IDM_FOLLOW));
    const COLORREF white = RGB(255, 255, 255), grey = RGB(128, 128, 128), face = RGB(192, 192, 192);
    const int follow = 0, open = 1;
    auto down = [&](int slot) { return BarPixel(bar, SlotPitch * slot + 1, 10) == grey; };
    auto facePixel = [&](int slot) { return BarPixel(bar, SlotPitch * slot + 3, 5); };

    EXPECT_TRUE(down(follow));
    EXPECT_NE(facePixel(follow), face) << "on, not merely held";
    EXPECT_FALSE(down(open));
    // Clicked while on: it posts the command and turns following off.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(SlotX(follow), 15));
    SendMessageA(bar, WM_LBUTTONUP, 0, At(SlotX(follow), 15));
    ASSERT_EQ(TakePostedCommand(main), static_cast<UINT>(IDM_FOLLOW));
    SendMessageA(main, WM_COMMAND, IDM_FOLLOW, 0);
    EXPECT_FALSE(Doc().followOn);
    EXPECT_EQ(BarPixel(bar, SlotPitch * follow + 1, 10), white);
    EXPECT_EQ(facePixel(follow), face);
    // From the menu: down again.
    SendMessageA(main, WM_COMMAND, IDM_FOLLOW, 0);
    EXPECT_TRUE(Doc().followOn);
    EXPECT_TRUE(down(follow));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(ButtonBarTest, ButtonsFollowTheMenu) {
    MessageRecorder rec;
    HWND main = StartApp("");
    HMENU menu = GetMenu(main);
    // Buttons of items the menu grays are disabled too; Close & Iconize stays usable.
    for (int b = 0; b < ButtonCount; ++b) {
        const UINT command = Buttons.table[b].command;
        if (b == 16) continue;
        EXPECT_EQ(Buttons.table[b].enabled != 0, !MenuGrayed(menu, command)) << "button " << b << " without a document";
    }
    EXPECT_EQ(Buttons.table[16].enabled, 1);
    EXPECT_TRUE(MenuGrayed(menu, IDM_CLOSE));

    OpenSession(main, ActiveTab(), OpenRequest{TempFile("follow.txt", Lines(5))});
    for (int b = 0; b < ButtonCount; ++b) {
        if (b == 16 || b == 7) continue;   // Repeat find follows the last search, not an item
        EXPECT_EQ(Buttons.table[b].enabled != 0, !MenuGrayed(menu, Buttons.table[b].command))
            << "button " << b << " with a document";
    }
    EXPECT_EQ(Buttons.table[4].enabled, 1);   // Show file info

    // A disabled button posts nothing; enabled again, it posts its command.
    EnableBarButton(4, false);
    EXPECT_EQ(Buttons.table[4].enabled, 0);
    EXPECT_EQ(Click(Frame.buttonBar, SlotX(4)), 0u);
    EnableBarButton(4, true);
    EXPECT_EQ(Buttons.table[4].enabled, 1);
    EXPECT_EQ(Click(Frame.buttonBar, SlotX(4)), static_cast<UINT>(IDM_FILEINFO));

    // A button off the bar records its state and shows it once it is added.
    EnableBarButton(21, true);
    EXPECT_EQ(Buttons.table[21].enabled, 1);
    EnableBarButton(99, true);   // no such button: nothing happens
}

TEST_F(ButtonBarTest, BubbleAfterARestingPointer) {
    MessageRecorder rec;
    HWND main = StartApp("");
    HWND bar = Frame.buttonBar;
    SetForegroundWindow(main);
    MoveCursorTo(bar, SlotX(2), 15);
    Pump(800);
    EXPECT_EQ(BubbleWindow(), nullptr) << "too early";
    Pump(1200);
    ASSERT_NE(BubbleWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(BubbleWindow()));
    EXPECT_EQ(BubbleText(), "View next file");
    EXPECT_EQ(GetForegroundWindow(), main) << "the bubble never takes the activation";
    RECT b, w;
    GetWindowRect(BubbleWindow(), &b);
    GetWindowRect(bar, &w);
    EXPECT_EQ(b.left, w.left + 17 + SlotPitch * 2);
    EXPECT_EQ(b.top, w.bottom + 1);

    // It follows the pointer from button to button at once.
    MoveCursorTo(bar, SlotX(5), 15);
    ASSERT_NE(BubbleWindow(), nullptr);
    EXPECT_EQ(BubbleText(), "Copy to Clipboard");

    // Off the bar it goes within a poll.
    POINT away{w.left + 100, w.bottom + 200};
    SetCursorPos(away.x, away.y);
    Pump(600);
    EXPECT_EQ(BubbleWindow(), nullptr);
}

TEST_F(ButtonBarTest, RightButtonBrowsesBubblesEvenWhenTheyAreOff) {
    SetIni("[Lectorix]\r\nShowBubbles=0\r\n");
    MessageRecorder rec;
    StartApp("");
    HWND bar = Frame.buttonBar;
    ASSERT_EQ(Buttons.showBubbles, 0);
    MoveCursorTo(bar, SlotX(3), 15);
    Pump(2000);
    EXPECT_EQ(BubbleWindow(), nullptr);

    SendMessageA(bar, WM_RBUTTONDOWN, MK_RBUTTON, At(SlotX(3), 15));
    ASSERT_NE(BubbleWindow(), nullptr);
    EXPECT_EQ(BubbleText(), "Print file");
    MoveCursorTo(bar, SlotX(13), 15);
    EXPECT_EQ(BubbleText(), "Help Index");
    // A left press is ignored during right-button browsing.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, At(SlotX(0), 15));
    SendMessageA(bar, WM_LBUTTONUP, MK_RBUTTON, At(SlotX(0), 15));
    EXPECT_EQ(TakePostedCommand(App.mainWindow), 0u);
    SendMessageA(bar, WM_RBUTTONUP, 0, At(SlotX(13), 15));
    EXPECT_EQ(BubbleWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Every button names itself in its bubble, the newest ones included.
TEST_F(ButtonBarTest, EveryButtonHasABubble) {
    std::string all;
    for (int b = 0; b < ButtonCount; ++b) all += (b < 10 ? "0" : "") + std::to_string(b);
    SetIni("[Lectorix]\r\nButtons=" + all + "\r\n");
    MessageRecorder rec;
    StartApp("");
    HWND bar = Frame.buttonBar;
    ASSERT_EQ(Buttons.slots.count, ButtonCount);
    for (int b = 0; b < ButtonCount; ++b) {
        SendMessageA(bar, WM_RBUTTONDOWN, MK_RBUTTON, At(SlotX(b), 15));
        ASSERT_NE(BubbleWindow(), nullptr) << "button " << b;
        EXPECT_FALSE(BubbleText().empty()) << "button " << b;
        if (b == 24) {
            EXPECT_EQ(BubbleText(), "Follow file");
        }
        SendMessageA(bar, WM_RBUTTONUP, 0, At(SlotX(b), 15));
    }
}

TEST_F(ButtonBarTest, CustomizeDialogChangesAndStoresTheLayout) {
    SetIni("[Lectorix]\r\nButtons=1817060100\r\n");
    MessageRecorder rec;
    HWND main = StartApp("");
    ASSERT_EQ(Buttons.slots.count, 5);

    auto items = [](HWND d, int list) {
        std::vector<int> v;
        const int n = static_cast<int>(SendDlgItemMessageA(d, list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) v.push_back(static_cast<int>(SendDlgItemMessageA(d, list, LB_GETITEMDATA, i, 0)));
        return v;
    };
    std::vector<int> available, onBar, afterMoves;
    WhenDialogOpens("Customize Button Bar", [&](HWND d) {
        available = items(d, IDC_BB_AVAILABLE);
        onBar = items(d, IDC_BB_ONBAR);
        EXPECT_EQ(IsDlgButtonChecked(d, IDC_BB_BUBBLES), BST_CHECKED);
        // Add with nothing selected on the bar: to the end.
        SendDlgItemMessageA(d, IDC_BB_AVAILABLE, LB_SETCURSEL, 0, 0);   // button 2
        Press(d, IDC_BB_ADD);
        // Add before the bar's selection.
        SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_SETCURSEL, 1, 0);       // Exit
        SendDlgItemMessageA(d, IDC_BB_AVAILABLE, LB_SETCURSEL, 0, 0);   // button 3
        Press(d, IDC_BB_ADD);
        // Up on the first item does nothing; Down moves and keeps the selection.
        SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_SETCURSEL, 0, 0);
        Press(d, IDC_BB_UP);
        Press(d, IDC_BB_DOWN);
        EXPECT_EQ(SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_GETCURSEL, 0, 0), 1);
        // Down on the last item does nothing.
        SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_SETCURSEL, 6, 0);
        Press(d, IDC_BB_DOWN);
        EXPECT_EQ(SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_GETITEMDATA, 6, 0), 2);
        // Remove Open: it goes to the end of the available list.
        SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_SETCURSEL, 5, 0);
        Press(d, IDC_BB_REMOVE);
        afterMoves = items(d, IDC_BB_ONBAR);
        EXPECT_EQ(items(d, IDC_BB_AVAILABLE).back(), 0);
        CheckDlgButton(d, IDC_BB_BUBBLES, BST_UNCHECKED);
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_CUSTOMIZEBAR, 0);
    EXPECT_EQ(onBar, (std::vector<int>{18, 17, 6, 1, 0}));
    EXPECT_EQ(available,
              (std::vector<int>{2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26}));
    const std::vector<int> expected{3, 18, 17, 6, 1, 2};
    EXPECT_EQ(afterMoves, expected);
    EXPECT_EQ(std::vector<int>(Buttons.slots.button.begin(), Buttons.slots.button.begin() + Buttons.slots.count),
              expected);
    EXPECT_EQ(Buttons.table[3].slot, 1);
    EXPECT_EQ(Buttons.table[0].slot, 0);
    EXPECT_EQ(Buttons.showBubbles, 0);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
    EXPECT_NE(IniText().find("Buttons=031817060102"), std::string::npos);
    EXPECT_NE(IniText().find("ShowBubbles=0"), std::string::npos);
    // The bar now answers at the new places.
    EXPECT_EQ(Click(Frame.buttonBar, SlotX(2)), static_cast<UINT>(IDM_EXIT));   // taken off the queue unrun

    // Cancel after moves changes nothing.
    WhenDialogOpens("Customize Button Bar", [&](HWND d) {
        SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_SETCURSEL, 0, 0);
        Press(d, IDC_BB_REMOVE);
        Press(d, IDCANCEL);
    });
    SendMessageA(main, WM_COMMAND, IDM_CUSTOMIZEBAR, 0);
    EXPECT_EQ(Buttons.slots.count, 6);

    // Everything removed: an empty bar now, the stored layout kept for the next start.
    WhenDialogOpens("Customize Button Bar", [&](HWND d) {
        while (SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_GETCOUNT, 0, 0) > 0) {
            SendDlgItemMessageA(d, IDC_BB_ONBAR, LB_SETCURSEL, 0, 0);
            Press(d, IDC_BB_REMOVE);
        }
        Press(d, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_CUSTOMIZEBAR, 0);
    EXPECT_EQ(Buttons.slots.count, 0);
    EXPECT_EQ(Click(Frame.buttonBar, SlotX(0)), 0u);
    StopApp();
    StartApp("");
    EXPECT_EQ(Buttons.slots.count, 6);
    EXPECT_EQ(Buttons.slots.button[0], 3);
}
