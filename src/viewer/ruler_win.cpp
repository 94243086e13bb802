// RULERWNDPROC, the ruler above the view, and SCROLLWNDPROC, the position indicator
// shown while the thumb is dragged over a long document.
#include <windows.h>

LRESULT CALLBACK RULERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SCROLLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
