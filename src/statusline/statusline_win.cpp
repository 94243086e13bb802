// STATUSWNDPROC: position, file counter, prompts and menu help.
#include "statusline/statusline_win.h"

#include "shell/app_win.h"
#include "shell/ids.h"

namespace {
int statusHeight = 0;
}

HWND CreateStatusLine(HWND mainWindow) {
    HDC dc = GetDC(mainWindow);
    TEXTMETRICA tm{};
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(mainWindow, dc);
    statusHeight = 8 * GetSystemMetrics(SM_CYBORDER) + tm.tmHeight + tm.tmExternalLeading;
    return CreateWindowA("LctxSt", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, mainWindow,
                         reinterpret_cast<HMENU>(ID_STATUS), App.instance, nullptr);
}

int StatusHeight() { return statusHeight; }

LRESULT CALLBACK STATUSWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
