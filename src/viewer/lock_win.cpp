// ToggleLock and its chooser: a modal loop that tracks the mouse with an inverted cross
// until Enter or a click accepts it, or Escape (or a lost capture) cancels it.
#include "viewer/lock_win.h"

#include <windowsx.h>

#include "base/ids.h"
#include "app/appcontext_win.h"
#include "base/handles_win.h"
#include "app/modalloop_win.h"
#include "viewer/lockarea.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"

namespace {

bool chooserRunning = false;
bool chooserCancelled = false;

// The lines are inverted, so drawing them again erases them.
void DrawCross(HDC dc, const LockChooser& c) {
    PatBlt(dc, 0, c.y, c.width, 2, PATINVERT);
    if (c.verticalShown) PatBlt(dc, c.x, 0, 2, c.height, PATINVERT);
}

// Only what the chooser needs leaves the queue: keys and the mouse (one range, so they
// come in the order they were made), paints and a quit. Posted messages past the mouse
// range (a hand-over's end, a drop, our own) stay for the main loop.
bool TakeChooserMessage(MSG& msg) {
    static constexpr UINT ranges[][2] = {{WM_QUIT, WM_QUIT}, {WM_KEYFIRST, WM_MOUSELAST}, {WM_PAINT, WM_PAINT}};
    for (const auto& r : ranges)
        if (PeekMessageW(&msg, nullptr, r[0], r[1], PM_REMOVE)) return true;
    return false;
}

// One message while the cross is up: Esc ends the choice, Enter or a click accepts it,
// the mouse moves the cross and paints go on around it. True when the choice is over.
bool ChooserMessage(MSG& msg, HWND view, HDC dc, LockChooser& c, bool& accepted) {
    switch (msg.message) {
    case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) return true;
        if (msg.wParam == VK_RETURN) {
            accepted = true;
            return true;
        }
        MessageBeep(0);
        return false;
    case WM_LBUTTONDOWN:
        accepted = true;
        return true;
    case WM_MOUSEMOVE:
        if (msg.hwnd == view) {
            DrawCross(dc, c);
            MoveLockChooser(c, GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            DrawCross(dc, c);
        }
        return false;
    case WM_PAINT:
        // Other windows still paint (the status line shows the prompt); a repaint of
        // the view would break the inverted lines, so they are taken off around it.
        if (msg.hwnd == view) DrawCross(dc, c);
        DispatchMessageW(&msg);
        if (msg.hwnd == view) DrawCross(dc, c);
        return false;
    case WM_QUIT:
        PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
    default:
        return false;   // other keys and mouse messages do nothing while the cross is up
    }
}

}   // namespace

void LockChooserCaptureLost() {
    if (chooserRunning) chooserCancelled = true;
}

void ChooseLockArea(ViewWindow& v) {
    HWND view = v.hwnd;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    SetCapture(view);
    RECT client;
    GetClientRect(view, &client);
    LockChooser c =
        StartLockChooser(client.right, client.bottom, v.state.charWidth, v.state.lineHeight, ViewFont.fixedPitch);
    POINT start{c.x, c.y};
    ClientToScreen(view, &start);
    SetCursorPos(start.x, start.y);

    WindowDC dc(view);
    DrawCross(dc.dc, c);
    chooserRunning = true;
    chooserCancelled = false;
    bool accepted = false, done = false;
    ModalLoop modal;
    while (!done && !chooserCancelled) {
        MSG msg;
        if (!TakeChooserMessage(msg)) {
            // Wakes for input, paints and sent messages (a lost capture arrives as one);
            // posted messages wait in the queue for the main loop.
            MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_INPUT | QS_PAINT | QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
            continue;
        }
        done = ChooserMessage(msg, view, dc.dc, c, accepted);
        if (GetCapture() != view) chooserCancelled = true;
    }
    DrawCross(dc.dc, c);
    chooserRunning = false;
    SetCursor(previous);
    ReleaseCapture();
    if (!accepted || chooserCancelled) return;
    const LockArea area = AcceptedLockArea(c);
    v.state.lockedRows = area.rows;
    if (c.verticalShown) v.state.lockedColumns = area.columns;
}

void ToggleLock(ViewWindow& v) {
    HWND view = v.hwnd;
    ViewState& vs = v.state;
    if (ViewLocked(vs)) {
        ApplyLock(v, HeadingLock{});
    } else {
        // The chooser starts from the top left of the file.
        if (vs.topLine + vs.leftColumn != 0) {
            vs.topLine = 0;
            vs.leftColumn = 0;
            InvalidateRect(view, nullptr, TRUE);
            UpdateWindow(view);
        }
        if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, IDS_LOCKPROMPT, 0);
        ChooseLockArea(v);
    }
    Relayout(GetParent(view));
    InvalidateRect(view, nullptr, TRUE);
}
