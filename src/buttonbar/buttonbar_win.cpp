// BUTTONWNDPROC, the button bar, and BUBBLEWNDPROC, its help bubbles.
#include "buttonbar/buttonbar_win.h"

#include <algorithm>

#include "app/appcontext_win.h"
#include "viewer/view_win.h"
#include "base/dpi_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"
#include "base/handles_win.h"

// Buttons.table is indexed by button and its slot field is 1-based, with 0 meaning the button is
// not on the bar. Buttons.slots.button maps a bar position to a button.
ButtonTableState Buttons;

namespace {

// Fixed colours: the pictures are drawn for this face, whatever the system colours are.
const COLORREF Face = RGB(192, 192, 192);
const COLORREF Shadow = RGB(128, 128, 128);
const COLORREF Highlight = RGB(255, 255, 255);
const COLORREF Frame3D = RGB(0, 0, 0);
const COLORREF LatchedFace = RGB(224, 224, 224);
// Paints the brush where the mask is black and leaves the rest of the bar alone.
const DWORD MaskedBrush = 0x00B8074A;

// Milliseconds the pointer must rest over the bar before the first bubble appears.
constexpr UINT BubbleDelay = 1500;
// Once a bubble is shown, the timer is rerun at this interval to notice when the pointer has left
// the bar.
constexpr UINT BubblePoll = 250;
constexpr int BubbleId = 5;
// UTF-16 units kept from a bubble's string-table text.
constexpr int BubbleTextMax = 39;

struct BarState {
    HWND hwnd = nullptr;
    KeptObject<HBITMAP> strip;   // the buttons' pictures side by side
    int width = 0, height = 0;
    bool leftPress = false, rightPress = false;
    bool bubbleShown = false, timer = false;
    // bubbleSlot equal to Buttons.slots.count means "no slot", because real slots run from 0 to
    // count - 1.
    int pressSlot = 0, pressButton = 0, bubbleSlot = 0;
    RECT pressRect{};
    bool pressed[ButtonCount] = {};   // by slot: held down by the mouse
    bool latched[ButtonCount] = {};   // by button: a command that is on (Follow)
};

// All bar state lives in this one instance; WM_CREATE and WM_DESTROY both reset it.
BarState Bar;

struct BubbleState {
    HWND hwnd = nullptr;
    std::string text;
    std::wstring wideText;       // the same, as it is drawn
    KeptObject<HBITMAP> saved;   // the screen under the bubble
};

BubbleState Bubble;

RECT ToRect(const BarRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

void Fill(HDC dc, int x, int y, int w, int h, COLORREF colour) {
    SetBkColor(dc, colour);
    RECT r{x, y, x + w, y + h};
    // ETO_OPAQUE with no text fills r with the background colour. This leaves the DC's background
    // colour changed, so later code that needs a particular one sets it itself.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void StatusText(int id) {
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, static_cast<WPARAM>(id), 0);
}

void StatusRefresh() { RefreshStatus(); }

// Bar.timer records that TIMER_BUBBLE is running. StopTimer kills only a timer that was set, and
// OnMouseMove does not restart the delay on every move.
void StartTimer(UINT ms) {
    SetTimer(Bar.hwnd, TIMER_BUBBLE, ms, nullptr);
    Bar.timer = true;
}

void StopTimer() {
    if (Bar.timer) KillTimer(Bar.hwnd, TIMER_BUBBLE);
    Bar.timer = false;
}

bool CursorOverBar() {
    POINT p;
    GetCursorPos(&p);
    // True only when the bar itself is the window under the pointer, so a pointer over the
    // bubble's own pop-up window counts as off the bar.
    return WindowFromPoint(p) == Bar.hwnd;
}

// The embossed grey outline of a disabled button's picture.
void DrawDisabledImage(HDC dc, HDC stripDC, int button, int x, int y) {
    OwnedDC maskOwner(CreateCompatibleDC(dc));
    HDC maskDC = maskOwner.dc;
    OwnedObject mask(CreateBitmap(ButtonImageWidth, ButtonImageHeight, 1, 1, nullptr));
    {
        // The mask is selected inside this scope, so it is deselected before its owner deletes it.
        SelectedObject selMask(maskDC, mask.object);
        PatBlt(maskDC, 0, 0, ButtonImageWidth, ButtonImageHeight, WHITENESS);
        const int sx = ButtonImageWidth * button;
        // White where the picture shows the face colour or white, black elsewhere.
        SetBkColor(stripDC, Face);
        // A colour-to-monochrome copy turns pixels matching the source's background colour white
        // and all others black. Running it once for Face and ORing in a run for Highlight whitens
        // both colours.
        BitBlt(maskDC, 0, 0, ButtonImageWidth, ButtonImageHeight, stripDC, sx, 0, SRCCOPY);
        SetBkColor(stripDC, Highlight);
        BitBlt(maskDC, 0, 0, ButtonImageWidth, ButtonImageHeight, stripDC, sx, 0, SRCPAINT);

        // For a monochrome-to-colour copy, 0 bits take the text colour and 1 bits the background,
        // so the mask reaches the raster operation as plain black and white.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        {
            OwnedObject brush(CreateSolidBrush(Highlight));
            SelectedObject sel(dc, brush.object);
            // The highlight is painted one pixel down and right first, then the shadow at the
            // picture's place. The highlight remains visible only where the shadow leaves it
            // uncovered.
            BitBlt(dc, x + 1, y + 1, ButtonImageWidth, ButtonImageHeight, maskDC, 0, 0, MaskedBrush);
        }
        {
            OwnedObject brush(CreateSolidBrush(Shadow));
            SelectedObject sel(dc, brush.object);
            BitBlt(dc, x, y, ButtonImageWidth, ButtonImageHeight, maskDC, 0, 0, MaskedBrush);
        }
    }
}

void DrawButton(HDC dc, HDC stripDC, int slot) {
    const int button = Buttons.slots.button[slot];
    const bool enabled = Buttons.table[button].enabled != 0;
    // A disabled button never moves, even while it is held.
    const bool latched = Bar.latched[button] && enabled;
    // A button is drawn down when the mouse holds it or when it is latched.
    const bool down = (Bar.pressed[slot] || latched) && enabled;
    const int x = SlotPitch * slot;

    Fill(dc, x + 1, 3, 32, 1, Frame3D);
    Fill(dc, x + 1, 30, 32, 1, Frame3D);
    Fill(dc, x, 4, 1, 26, Frame3D);
    Fill(dc, x + 33, 4, 1, 26, Frame3D);
    // A command that is on stays down on a lighter face, so it reads as on, not as held.
    Fill(dc, x + 1, 4, 32, 26, latched ? LatchedFace : Face);
    int ix, iy;
    // Sunken: shadow on the top and left, and the picture shifted one pixel right and down (5,7
    // instead of 4,6).
    if (down) {
        Fill(dc, x + 1, 4, 1, 26, Shadow);
        Fill(dc, x + 1, 4, 32, 1, Shadow);
        ix = x + 5;
        iy = 7;
    } else {
        Fill(dc, x + 1, 4, 1, 25, Highlight);
        Fill(dc, x + 1, 4, 31, 1, Highlight);
        Fill(dc, x + 32, 4, 1, 26, Shadow);
        Fill(dc, x + 1, 29, 32, 1, Shadow);
        Fill(dc, x + 31, 5, 1, 24, Shadow);
        Fill(dc, x + 2, 28, 30, 1, Shadow);
        ix = x + 4;
        iy = 6;
    }
    // With no strip, only the empty button is drawn.
    if (!stripDC) return;
    // TransparentBlt skips the strip's Face-coloured pixels, so LatchedFace shows through.
    if (latched)   // the picture's face shows the lighter face through it
        TransparentBlt(dc, ix, iy, ButtonImageWidth, ButtonImageHeight, stripDC, ButtonImageWidth * button, 0,
                       ButtonImageWidth, ButtonImageHeight, Face);
    else if (enabled)
        BitBlt(dc, ix, iy, ButtonImageWidth, ButtonImageHeight, stripDC, ButtonImageWidth * button, 0, SRCCOPY);
    else DrawDisabledImage(dc, stripDC, button, ix, iy);
}

// The bar is drawn in its 96-dpi pixels and shown pixel for pixel, or with each pixel
// repeated on a larger display: the pictures stay sharp at every scale.
void Paint(HWND hwnd) {
    // Drawing goes into a Bar.width × Bar.height bitmap and is copied to the client area in one
    // blit. COLORONCOLOR drops or repeats pixels instead of blending them.
    PaintDC paint(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    // Before the first WM_SIZE the size is zero, and nothing is drawn.
    if (Bar.width <= 0 || Bar.height <= 0) return;
    OwnedDC canvasDC(CreateCompatibleDC(paint.dc));
    OwnedObject canvas(CreateCompatibleBitmap(paint.dc, Bar.width, Bar.height));
    if (!canvasDC.dc || !canvas.object) return;
    HDC dc = canvasDC.dc;
    SelectedObject selCanvas(dc, canvas.object);
    RECT all{0, 0, Bar.width, Bar.height};
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND)));
    {
        // When there is no strip, stripDC is null and DrawButton draws the frames only. The scope
        // deselects the strip before the bar's edge lines are drawn.
        OwnedDC stripDC(Bar.strip ? CreateCompatibleDC(dc) : nullptr);
        SelectedObject sel(stripDC.dc, Bar.strip);
        for (int s = 0; s < Buttons.slots.count; ++s) DrawButton(dc, stripDC.dc, s);
    }
    Fill(dc, 0, 0, Bar.width, 1, Highlight);
    Fill(dc, 0, Bar.height - 2, Bar.width, 1, Shadow);
    Fill(dc, 0, Bar.height - 1, Bar.width, 1, Frame3D);
    SetStretchBltMode(paint.dc, COLORONCOLOR);
    StretchBlt(paint.dc, 0, 0, client.right, client.bottom, dc, 0, 0, Bar.width, Bar.height, SRCCOPY);
}

// r in the bar's 96-dpi pixels, widened to whole window pixels.
void InvalidateBarRect(const RECT& r) {
    const int dpi = WindowDpi(Bar.hwnd);
    // The scaled rectangle is grown by one window pixel on each side, so that a stretched button's
    // edge pixels, which scaling can round outward, are repainted as well.
    RECT w{ScaleForDpi(r.left, dpi) - 1, ScaleForDpi(r.top, dpi) - 1, ScaleForDpi(r.right, dpi) + 1,
           ScaleForDpi(r.bottom, dpi) + 1};
    InvalidateRect(Bar.hwnd, &w, FALSE);
}

void InvalidateSlot(int slot) { InvalidateBarRect(ToRect(SlotRect(slot))); }

// A disabled button can still be pressed, showing its status text, but it is never redrawn and
// never posts its command.
bool PressEnabled() { return Buttons.table[Bar.pressButton].enabled != 0; }

void OnLeftDown(HWND hwnd, int x) {
    if (Bar.rightPress) return;
    StopTimer();
    if (Bar.bubbleShown) {
        HideBubble(true);
        Bar.bubbleShown = false;
    }
    const int slot = SlotAtX(x, Buttons.slots.count);
    if (slot < 0) return;
    Bar.pressSlot = slot;
    Bar.pressButton = Buttons.slots.button[slot];
    Bar.pressed[slot] = true;
    const ViewWindow* shown = ViewOf(Frame.view);
    // Launch's status text is recomputed on each press from the document open in the view, so it
    // describes what Launch would do now. With no open document, a default LaunchFacts is used.
    const LaunchFacts launch = shown && shown->Open() ? shown->doc->launch : LaunchFacts{};
    Buttons.table[ButtonForCommand(Buttons, IDM_LAUNCH)].statusText =
        static_cast<uint16_t>(LaunchStatusText(launch.asProgram, launch.inEditor));
    StatusText(Buttons.table[Bar.pressButton].statusText);
    Bar.pressRect = ToRect(SlotRect(slot));
    if (PressEnabled()) InvalidateBarRect(Bar.pressRect);
    // Capture makes the button-up and moves outside the bar come here until EndLeftPress.
    SetCapture(hwnd);
    Bar.leftPress = true;
}

// Ends a left press: a release inside the pressed button posts its command, unless the
// press was taken away from us (the capture went elsewhere).
void EndLeftPress(HWND hwnd, POINT pt, WPARAM keys, bool released) {
    // leftPress is cleared before ReleaseCapture because that call sends WM_CAPTURECHANGED, whose
    // handler would otherwise end the press a second time.
    Bar.leftPress = false;
    if (released) ReleaseCapture();
    StatusRefresh();
    // A cleared flag means the pointer left the button before the release, so there is nothing to
    // redraw or post.
    if (!Bar.pressed[Bar.pressSlot]) return;
    Bar.pressed[Bar.pressSlot] = false;
    if (!PressEnabled()) return;
    InvalidateBarRect(Bar.pressRect);
    // Redraws the button raised now, before the posted command runs.
    UpdateWindow(hwnd);
    if (!released || !PtInRect(&Bar.pressRect, pt)) return;
    const BarButton& b = Buttons.table[Bar.pressButton];
    // With Shift held and a shiftCommand set, the command after b.command is posted instead.
    // Example: command N becomes N + 1.
    const UINT command = b.command + ((keys & MK_SHIFT) && b.shiftCommand ? 1 : 0);
    PostMessageW(GetParent(hwnd), WM_COMMAND, command, 0);
}

void OnRightDown(HWND hwnd, int x) {
    if (Bar.leftPress) return;
    StopTimer();
    const int slot = SlotAtX(x, Buttons.slots.count);
    // A right press shows the slot's bubble at once and keeps it up while the button is held.
    if (slot < 0) return;
    Bar.bubbleSlot = slot;
    ShowBubble(Buttons.slots.button[slot]);
    SetCapture(hwnd);
    Bar.rightPress = true;
    Bar.bubbleShown = true;
}

void EndRightPress(bool released) {
    // Cleared before ReleaseCapture for the same reason as leftPress in EndLeftPress.
    Bar.rightPress = false;
    if (released) ReleaseCapture();
    if (Bar.bubbleShown) {
        HideBubble(true);
        Bar.bubbleShown = false;
    }
    StatusRefresh();
}

void OnMouseMove(POINT pt) {
    if (Bar.leftPress) {
        // During a left press, the button goes up and down and the status text follows as the
        // pointer leaves and re-enters the pressed button.
        const bool inside = PtInRect(&Bar.pressRect, pt) != 0;
        bool& flag = Bar.pressed[Bar.pressSlot];
        if (inside && !flag) {
            StatusText(Buttons.table[Bar.pressButton].statusText);
            flag = true;
            if (PressEnabled()) InvalidateBarRect(Bar.pressRect);
        } else if (!inside && flag) {
            flag = false;
            StatusRefresh();
            if (PressEnabled()) InvalidateBarRect(Bar.pressRect);
        }
        return;
    }
    if (Bar.rightPress || Bar.bubbleShown) {
        if (CursorOverBar()) {
            const int slot = SlotAtX(pt.x, Buttons.slots.count);
            // Comparing with bubbleSlot stops the bubble from being rebuilt on every move within
            // one button.
            if (slot >= 0 && slot != Bar.bubbleSlot) {
                Bar.bubbleSlot = slot;
                ShowBubble(Buttons.slots.button[slot]);
            }
        } else if (Bar.bubbleShown) {
            Bar.bubbleShown = false;
            StopTimer();
            HideBubble(true);
            Bar.bubbleSlot = Buttons.slots.count;
        }
        return;
    }
    // A resting pointer: the bubble comes after a pause, but not over a button just clicked.
    if (Buttons.showBubbles && !Bar.timer && !PtInRect(&Bar.pressRect, pt)) StartTimer(BubbleDelay);
}

void OnTimer(HWND hwnd) {
    // The timer serves two purposes. Without a bubble it is the resting delay: it shows a bubble
    // and switches to polling. With a bubble it is the poll that hides the bubble once the pointer
    // is off the bar.
    if (!Bar.bubbleShown) {
        StopTimer();
        if (!CursorOverBar()) return;
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        // The cursor position is in window pixels and is scaled back to the bar's 96-dpi pixels,
        // as PointOf does.
        const int slot = SlotAtX(UnscaleForDpi(p.x, WindowDpi(hwnd)), Buttons.slots.count);
        if (slot < 0) return;
        Bar.bubbleSlot = slot;
        Bar.bubbleShown = true;
        ShowBubble(Buttons.slots.button[slot]);
        StartTimer(BubblePoll);
        if (!Bar.leftPress) SetRectEmpty(&Bar.pressRect);
    } else if (!CursorOverBar()) {
        StopTimer();
        Bar.bubbleShown = false;
        HideBubble(false);
    }
}

// A mouse position in the bar's 96-dpi pixels, where the slots are measured.
POINT PointOf(LPARAM lParam) {
    const int dpi = WindowDpi(Bar.hwnd);
    // The cast to short keeps coordinates negative when the captured pointer is left of or above
    // the bar; LOWORD alone would make them large positive values.
    return POINT{UnscaleForDpi(static_cast<short>(LOWORD(lParam)), dpi),
                 UnscaleForDpi(static_cast<short>(HIWORD(lParam)), dpi)};
}

// The screen pixels under rect, kept so the bubble can be taken away without a repaint.
HBITMAP SaveScreen(int x, int y, int w, int h) {
    OwnedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (!screen.dc) return nullptr;
    OwnedDC mem(CreateCompatibleDC(screen.dc));
    HBITMAP saved = CreateBitmap(w, h, static_cast<UINT>(GetDeviceCaps(screen.dc, PLANES)),
                                 static_cast<UINT>(GetDeviceCaps(screen.dc, BITSPIXEL)), nullptr);
    if (saved) {
        // The selection ends before mem is deleted, so saved survives as an unselected bitmap.
        SelectedObject sel(mem.dc, saved);
        BitBlt(mem.dc, 0, 0, w, h, screen.dc, x, y, SRCCOPY);
    }
    return saved;
}

void RestoreScreen(HBITMAP saved, const RECT& r) {
    OwnedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
    if (!screen.dc) return;
    OwnedDC mem(CreateCompatibleDC(screen.dc));
    // saved is copied back at r, the bubble's window rectangle.
    SelectedObject sel(mem.dc, saved);
    BitBlt(screen.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem.dc, 0, 0, SRCCOPY);
}

}   // namespace

void EnableBarButton(int button, bool enabled) {
    if (button < 0 || button >= ButtonCount) return;
    BarButton& b = Buttons.table[button];
    const uint16_t flag = enabled ? 1 : 0;
    // An unchanged state returns early, so no repaint is triggered.
    if (b.enabled == flag) return;
    b.enabled = flag;
    // slot is 1-based; 0 means the button is not on the bar and nothing needs repainting.
    if (b.slot && Bar.hwnd) InvalidateSlot(b.slot - 1);
}

void LatchBarButton(int button, bool on) {
    if (button < 0 || button >= ButtonCount || Bar.latched[button] == on) return;
    Bar.latched[button] = on;
    const BarButton& b = Buttons.table[button];
    if (b.slot && Bar.hwnd) InvalidateSlot(b.slot - 1);
}

bool BarButtonLatched(int button) { return button >= 0 && button < ButtonCount && Bar.latched[button]; }

HBITMAP ButtonStrip() { return Bar.strip; }

HWND BubbleWindow() { return Bubble.hwnd; }

const std::string& BubbleText() { return Bubble.text; }

void ShowBubble(int button) {
    if (Bubble.hwnd) HideBubble(true);
    if (button < 0 || button >= ButtonCount || !Bar.hwnd) return;
    // The text is cut in UTF-16 units. text keeps the UTF-8 form for BubbleText.
    Bubble.wideText = Wide(LoadText(App.instance, Buttons.table[button].bubbleText)).substr(0, BubbleTextMax);
    Bubble.text = Narrow(Bubble.wideText);

    // Created as a child of the bar, then detached and restyled below.
    Bubble.hwnd = CreateWindowW(L"LctxBb", nullptr, WS_CHILD, 0, 0, 0, 0, Bar.hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(BubbleId)), App.instance, nullptr);
    if (!Bubble.hwnd) return;
    // Detached from the bar, it lives in screen co-ordinates and may reach below the window.
    // A window without a parent must be a pop-up; as a tool window it never takes the
    // activation nor gets a task-bar button.
    SetParent(Bubble.hwnd, nullptr);
    SetWindowLongPtrW(Bubble.hwnd, GWL_STYLE, (GetWindowLongPtrW(Bubble.hwnd, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
    SetWindowLongPtrW(Bubble.hwnd, GWL_EXSTYLE,
                      GetWindowLongPtrW(Bubble.hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);

    SIZE extent{};
    {
        WindowDC dc(Bubble.hwnd);
        SelectedObject font(dc.dc, StatusFont());
        GetTextExtentPoint32W(dc.dc, Bubble.wideText.c_str(), static_cast<int>(Bubble.wideText.size()), &extent);
    }
    const int dpi = WindowDpi(Bar.hwnd);
    // The margins, 14 wide and 9 high, match the 7,4 text offset in BUBBLEWNDPROC plus the 2-pixel
    // shadow.
    const int width = extent.cx + ScaleForDpi(14, dpi), height = extent.cy + ScaleForDpi(9, dpi);
    RECT bar;
    GetWindowRect(Bar.hwnd, &bar);
    const BubblePosition p =
        PlaceBubble(BarRect{bar.left, bar.top, bar.right, bar.bottom}, Buttons.table[button].slot, width, height,
                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dpi);
    // The screen is saved before SetWindowPos shows the bubble, so the saved pixels do not include
    // the bubble.
    Bubble.saved.Reset(SaveScreen(p.x, p.y, width, height));
    SetWindowPos(Bubble.hwnd, HWND_TOPMOST, p.x, p.y, width, height, SWP_NOACTIVATE);
    ShowWindow(Bubble.hwnd, SW_SHOWNA);   // never takes the focus from the main window
}

void HideBubble(bool restore) {
    if (Bubble.hwnd) {
        RECT r;
        // The rectangle is read before DestroyWindow, because it is needed to put the saved pixels
        // back.
        GetWindowRect(Bubble.hwnd, &r);
        DestroyWindow(Bubble.hwnd);
        Bubble.hwnd = nullptr;
        if (restore && Bubble.saved) RestoreScreen(Bubble.saved, r);
    }
    // The saved pixels are released in every case, even when there is no window.
    Bubble.saved.Reset();
}

LRESULT CALLBACK BUTTONWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Bar = BarState{};
        Bar.hwnd = hwnd;
        Bar.bubbleSlot = Buttons.slots.count;
        Bar.strip.Reset(LoadBitmapW(App.instance, MAKEINTRESOURCEW(LCX_BUTTONBITMAP)));
        return 0;
    case WM_SIZE:
        // WM_SIZE reports window pixels; they are stored in the bar's 96-dpi pixels, where slots
        // are measured.
        Bar.width = UnscaleForDpi(LOWORD(lParam), WindowDpi(hwnd));
        Bar.height = UnscaleForDpi(HIWORD(lParam), WindowDpi(hwnd));
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftDown(hwnd, PointOf(lParam).x);
        return 0;
    case WM_LBUTTONUP:
        if (Bar.leftPress) EndLeftPress(hwnd, PointOf(lParam), wParam, true);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightDown(hwnd, PointOf(lParam).x);
        return 0;
    case WM_RBUTTONUP:
        if (Bar.rightPress) EndRightPress(true);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(PointOf(lParam));
        // Falls through to DefWindowProcW after handling.
        break;
    case WM_CAPTURECHANGED:
        // Capture taken away (Alt+Tab, a dialog): the press ends and nothing is posted.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            // A point of -1,-1 together with released = false ensures no command is posted and
            // ReleaseCapture is not called again.
            if (Bar.leftPress) EndLeftPress(hwnd, POINT{-1, -1}, 0, false);
            if (Bar.rightPress) EndRightPress(false);
        }
        break;
    case WM_TIMER:
        if (wParam == TIMER_BUBBLE) OnTimer(hwnd);
        break;
    case WM_DESTROY:
        StopTimer();
        HideBubble(false);
        Bar = BarState{};   // gives the strip back
        // Destroying the bar ends the thread's message loop.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK BUBBLEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // A grey rounded rectangle offset by shade is drawn first as the shadow, then the yellow
    // bubble with a black border over it. Returning 1 reports the background as erased.
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT r;
        GetClientRect(hwnd, &r);
        const int dpi = WindowDpi(hwnd), shade = ScaleForDpi(2, dpi), round = ScaleForDpi(16, dpi);
        {
            OwnedObject brush(CreateSolidBrush(RGB(128, 128, 128)));
            OwnedObject pen(CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
            SelectedObject b(dc, brush.object), p(dc, pen.object);
            RoundRect(dc, shade, shade, r.right, r.bottom, round, round);
        }
        {
            OwnedObject brush(CreateSolidBrush(RGB(255, 255, 128)));
            OwnedObject pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
            SelectedObject b(dc, brush.object), p(dc, pen.object);
            RoundRect(dc, 0, 0, r.right - shade, r.bottom - shade, round, round);
        }
        return 1;
    }
    case WM_PAINT: {
        PaintDC paint(hwnd);
        SetBkMode(paint.dc, TRANSPARENT);
        SelectedObject font(paint.dc, StatusFont());
        const int dpi = WindowDpi(hwnd);
        // Drawn transparently over the background that WM_ERASEBKGND painted, in the same font
        // ShowBubble measured with.
        TextOutW(paint.dc, ScaleForDpi(7, dpi), ScaleForDpi(4, dpi), Bubble.wideText.c_str(),
                 static_cast<int>(Bubble.wideText.size()));
        return 0;
    }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
