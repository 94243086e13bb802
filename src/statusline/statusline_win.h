// The status line (class LctxSt) along the bottom of the main window.
#ifndef LECTORIX_STATUSLINE_STATUSLINE_WIN_H
#define LECTORIX_STATUSLINE_STATUSLINE_WIN_H

#include <windows.h>
#include <string>

HWND CreateStatusLine(HWND mainWindow);
int StatusHeight();
// What the pane shows now.
const std::string& StatusLineText();
LRESULT CALLBACK STATUSWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
