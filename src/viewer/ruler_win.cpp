// RULERWNDPROC, the ruler above the view, and SCROLLWNDPROC, the position indicator
// shown while the thumb is dragged over a long document.
#include "viewer/ruler_win.h"

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/handles_win.h"
#include "base/scale.h"
#include "base/wide_win.h"
#include "viewer/palette_win.h"
#include "viewer/ruler.h"
#include "viewer/view_win.h"
#include "base/wintext_win.h"

namespace {

// Child-window id given to CreateWindowW for the indicator.
constexpr int kIndicatorId = 6;
// Equals the length of tick 0, so each inch tick runs from the baseline up to the top edge.
constexpr int kInchBaseline = 20;

// The one indicator window; null when none. CloseScrollIndicator and its WM_DESTROY set it back to
// null.
HWND indicator = nullptr;
// Kept here because the indicator window only draws the text it is sent and does not keep it.
std::string indicatorText;
std::string lineLabel, offsetLabel;
bool labelsLoaded = false;

void PaintRuler(HWND hwnd) {
    PaintDC paint(hwnd);
    // The ruler measures the frame's view.
    const ViewWindow* v = ViewOf(Frame.view);
    if (!v || v->hexMode || !Options.Ruler) return;
    HDC dc = paint.dc;
    // A fixed-pitch font lets the text ruler line up with the columns; any other font gets the
    // inch scale.
    if (ViewFont.fixedPitch) {
        SelectedObject font(dc, ViewFont.viewFont);
        SetTextColor(dc, RegionForeground(RegionTextRuler));
        SetBkColor(dc, RegionBackground(RegionTextRuler));
        const std::wstring text = Wide(CharacterRulerText(v->state.leftColumn));
        TextOutW(dc, 0, 0, text.data(), static_cast<int>(text.size()));
        return;
    }
    // The inch scale stands still while the text scrolls sideways.
    SelectedObject pen(dc, RulerPen);
    const int w = Frame.clientWidth;
    // The scale starts one character width in from the left edge.
    const int left = v->state.charWidth;
    // A true inch of the display the window is on, in sixteenths.
    const int baseline = ScaleForDpi(kInchBaseline, Frame.dpi);
    // Top, right and bottom edges of the scale box; no left edge is drawn.
    MoveToEx(dc, left, 0, nullptr);
    LineTo(dc, w - 1, 0);
    LineTo(dc, w - 1, baseline);
    LineTo(dc, left, baseline);
    // Pixels per sixteenth of an inch, at least 1 so the loop always advances; at 96 dpi that is
    // 6, and tick 16 falls 96 pixels after tick 0.
    const int step = Frame.dpi / 16 > 0 ? Frame.dpi / 16 : 1;
    int64_t n = 0;
    for (int x = left; x <= w; x += step, ++n) {
        MoveToEx(dc, x, baseline, nullptr);
        LineTo(dc, x, baseline - ScaleForDpi(InchTickLength(n), Frame.dpi));
    }
}

void LoadLabels() {
    if (labelsLoaded) return;
    lineLabel = LoadText(App.instance, IDS_INDICATORLINE, 9);
    offsetLabel = LoadText(App.instance, IDS_INDICATOROFFSET, 9);
    labelsLoaded = true;
}

void CreateIndicator(const ViewWindow& v) {
    LoadLabels();
    indicator = CreateWindowW(L"LctxSb", nullptr, WS_CHILD, 0, 0, 0, 0, v.hwnd,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIndicatorId)), App.instance, nullptr);
    if (!indicator) return;
    // Measured once at creation from the largest value this document can show (0 with no document
    // open), so the box keeps its size as the thumb moves.
    const std::string widest = WidestIndicatorText(v.hexMode, v.Open() ? v.doc->doc.Index.LineCount : 0,
                                                   v.Open() ? v.doc->doc.Cache.FileSize : 0, lineLabel, offsetLabel);
    SIZE size{};
    {
        WindowDC dc(indicator);
        SelectedObject font(dc.dc, StatusFont());
        const std::wstring text = Wide(widest);
        GetTextExtentPoint32W(dc.dc, text.data(), static_cast<int>(text.size()), &size);
    }
    // 10 pixels of padding; hex mode widens it by a sixth more, so 120 becomes 140.
    int width = size.cx + 10;
    if (v.hexMode) width += width / 6;
    const int height = size.cy + size.cy / 2;
    // Right-aligned just left of the vertical scroll bar and centred vertically in the view.
    SetWindowPos(indicator, nullptr, v.state.clientWidth - width - GetSystemMetrics(SM_CXVSCROLL),
                 (v.state.clientHeight - height) / 2, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // Shown without activating it.
    ShowWindow(indicator, SW_SHOWNA);
    UpdateWindow(indicator);
}

void DrawIndicatorText(HWND hwnd, const std::wstring& text) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The 1-pixel inset leaves the frame drawn on WM_ERASEBKGND untouched.
    InflateRect(&r, -1, -1);
    WindowDC dc(hwnd);
    SelectedObject font(dc.dc, StatusFont());
    SetBkColor(dc.dc, RGB(192, 192, 192));
    // ETO_OPAQUE fills the whole inset rectangle, which wipes any longer text from before.
    ExtTextOutW(dc.dc, 4, r.bottom / 4, ETO_OPAQUE, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
}

void DrawIndicatorFrame(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Uses the DC's current pen; the interior is not filled here.
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, r.right - 1, 0);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, 0, r.bottom - 1);
    LineTo(dc, 0, 0);
}

}   // namespace

void ShowScrollIndicator(HWND view, int64_t position) {
    const ViewWindow* v = ViewOf(view);
    if (!v) return;
    // Created on the first call of a drag; later calls only change its text.
    if (!indicator) CreateIndicator(*v);
    if (!indicator) return;
    indicatorText = IndicatorText(v->hexMode, IndicatorTarget(v->state, position), lineLabel, offsetLabel);
    SetWindowTextW(indicator, Wide(indicatorText).c_str());
}

void CloseScrollIndicator() {
    if (!indicator) return;
    HWND w = indicator;
    // Cleared before DestroyWindow, so the WM_DESTROY handler and any call made meanwhile find no
    // indicator.
    indicator = nullptr;
    DestroyWindow(w);
}

HWND ScrollIndicatorWindow() { return indicator; }
const std::string& ScrollIndicatorText() { return indicatorText; }

LRESULT CALLBACK RULERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        // The background of the ruler region, from the colour options.
        HBRUSH brush = RegionBrush[RegionTextRuler];
        UnrealizeObject(brush);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_PAINT:
        PaintRuler(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SCROLLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // Drawn, not kept: uncovering the box redraws only its frame.
        DrawIndicatorText(hwnd, lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
        return 0;
    case WM_ERASEBKGND:
        DrawIndicatorFrame(hwnd, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_DESTROY:
        // Only the window now in use resets the shared handle.
        if (hwnd == indicator) indicator = nullptr;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
