// RULERWNDPROC, the ruler above the view, and SCROLLWNDPROC, the position indicator
// shown while the thumb is dragged over a long document.
#include "viewer/ruler_win.h"

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/handles_win.h"
#include "viewer/palette_win.h"
#include "viewer/ruler.h"
#include "viewer/view_win.h"

namespace {

constexpr int kIndicatorId = 6;
constexpr int kInchBaseline = 20;

HWND indicator = nullptr;
std::string indicatorText;
std::string lineLabel, offsetLabel;
bool labelsLoaded = false;

void PaintRuler(HWND hwnd) {
    PaintDC paint(hwnd);
    if (Commands.hexMode || !Options.Ruler) return;
    HDC dc = paint.dc;
    if (ViewFont.fixedPitch) {
        SelectedObject font(dc, ViewFont.viewFont);
        SetTextColor(dc, RegionForeground(RegionTextRuler));
        SetBkColor(dc, RegionBackground(RegionTextRuler));
        const std::string text = CharacterRulerText(View.leftColumn);
        TextOutA(dc, 0, 0, text.data(), static_cast<int>(text.size()));
        return;
    }
    // The inch scale stands still while the text scrolls sideways.
    SelectedObject pen(dc, RulerPen);
    const int w = Frame.clientWidth;
    const int left = View.charWidth;
    MoveToEx(dc, left, 0, nullptr);
    LineTo(dc, w - 1, 0);
    LineTo(dc, w - 1, kInchBaseline);
    LineTo(dc, left, kInchBaseline);
    const int step = Frame.logPixelsX / 16 > 0 ? Frame.logPixelsX / 16 : 1;
    int64_t n = 0;
    for (int x = left; x <= w; x += step, ++n) {
        MoveToEx(dc, x, kInchBaseline, nullptr);
        LineTo(dc, x, kInchBaseline - InchTickLength(n));
    }
}

void LoadLabels() {
    if (labelsLoaded) return;
    char text[10];
    LoadStringA(App.instance, IDS_INDICATORLINE, text, sizeof text);
    lineLabel = text;
    LoadStringA(App.instance, IDS_INDICATOROFFSET, text, sizeof text);
    offsetLabel = text;
    labelsLoaded = true;
}

void CreateIndicator(HWND view) {
    LoadLabels();
    indicator = CreateWindowA("LctxSb", nullptr, WS_CHILD, 0, 0, 0, 0, view,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIndicatorId)), App.instance, nullptr);
    if (!indicator) return;
    const std::string widest = WidestIndicatorText(Commands.hexMode, Session.open ? Session.doc.Index.LineCount : 0,
                                                   Session.open ? Session.doc.Cache.FileSize : 0, lineLabel, offsetLabel);
    SIZE size{};
    {
        WindowDC dc(indicator);
        SelectedObject font(dc.dc, StatusFont());
        GetTextExtentPoint32A(dc.dc, widest.data(), static_cast<int>(widest.size()), &size);
    }
    int width = size.cx + 10;
    if (Commands.hexMode) width += width / 6;
    const int height = size.cy + size.cy / 2;
    SetWindowPos(indicator, nullptr, View.clientWidth - width - GetSystemMetrics(SM_CXVSCROLL),
                 (View.clientHeight - height) / 2, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    ShowWindow(indicator, SW_SHOWNA);
    UpdateWindow(indicator);
}

void DrawIndicatorText(HWND hwnd, const char* text) {
    RECT r;
    GetClientRect(hwnd, &r);
    InflateRect(&r, -1, -1);
    WindowDC dc(hwnd);
    SelectedObject font(dc.dc, StatusFont());
    SetBkColor(dc.dc, RGB(192, 192, 192));
    ExtTextOutA(dc.dc, 4, r.bottom / 4, ETO_OPAQUE, &r, text, text ? lstrlenA(text) : 0, nullptr);
}

void DrawIndicatorFrame(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, r.right - 1, 0);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, 0, r.bottom - 1);
    LineTo(dc, 0, 0);
}

}  // namespace

void ShowScrollIndicator(HWND view, int64_t position) {
    if (!indicator) CreateIndicator(view);
    if (!indicator) return;
    indicatorText = IndicatorText(Commands.hexMode, IndicatorTarget(View, position), lineLabel, offsetLabel);
    SetWindowTextA(indicator, indicatorText.c_str());
}

void CloseScrollIndicator() {
    if (!indicator) return;
    HWND w = indicator;
    indicator = nullptr;
    DestroyWindow(w);
}

HWND ScrollIndicatorWindow() { return indicator; }
const std::string& ScrollIndicatorText() { return indicatorText; }

LRESULT CALLBACK RULERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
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
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SCROLLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // Drawn, not kept: uncovering the box redraws only its frame.
        DrawIndicatorText(hwnd, reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_ERASEBKGND:
        DrawIndicatorFrame(hwnd, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_DESTROY:
        if (hwnd == indicator) indicator = nullptr;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
