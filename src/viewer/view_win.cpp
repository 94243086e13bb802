// CHILDWNDPROC: the view. Geometry and scrolling come from the portable ViewState
// arithmetic; this file applies them with scroll bars and GDI.
#include "viewer/view_win.h"

#include "shell/globals_win.h"
#include "viewer/palette_win.h"

ViewState View;

void ClearSelection(int64_t, int64_t) {}

LRESULT CALLBACK CHILDWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, RegionBrush[0]);
        return 1;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
