// The status line (class LctxSt) along the bottom of the main window.
#ifndef LECTORIX_STATUSLINE_STATUSLINE_WIN_H
#define LECTORIX_STATUSLINE_STATUSLINE_WIN_H

#include <windows.h>

HWND CreateStatusLine(HWND mainWindow);
int StatusHeight();
LRESULT CALLBACK STATUSWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
