// BUTTONWNDPROC, the button bar, and BUBBLEWNDPROC, its help bubbles.
#include <windows.h>

LRESULT CALLBACK BUTTONWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK BUBBLEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
