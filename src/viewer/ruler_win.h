// The ruler above the view and the scroll-position indicator over it.
#ifndef LECTORIX_VIEWER_RULER_WIN_H
#define LECTORIX_VIEWER_RULER_WIN_H

#include <windows.h>
#include <cstdint>
#include <string>

LRESULT CALLBACK RULERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK SCROLLWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Shows where the view goes when the vertical thumb, now at position, is released.
void ShowScrollIndicator(HWND view, int64_t position);
void CloseScrollIndicator();
// The indicator window (null when none) and the text it shows last, for tests and tools.
HWND ScrollIndicatorWindow();
const std::string& ScrollIndicatorText();

#endif
