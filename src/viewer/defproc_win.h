// Default message handling for the windows of the viewer, the ruler and the status line.
// Their classes are registered by the shell; while a class may still be an ANSI one the
// default procedure must be of the same kind, or WM_SETTEXT and WM_GETTEXT would read
// one kind of string as the other.
#ifndef LECTORIX_VIEWER_DEFPROC_WIN_H
#define LECTORIX_VIEWER_DEFPROC_WIN_H

#include <windows.h>

#include <string>

#include "base/wide_win.h"

inline LRESULT DefaultWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return IsWindowUnicode(hwnd) ? DefWindowProcW(hwnd, message, wParam, lParam)
                                 : DefWindowProcA(hwnd, message, wParam, lParam);
}

// The text of a WM_SETTEXT as UTF-8, whichever kind of window received it.
inline std::string SetTextParameter(HWND hwnd, LPARAM lParam) {
    if (!lParam) return {};
    if (IsWindowUnicode(hwnd)) return Narrow(reinterpret_cast<const wchar_t*>(lParam));
    // An ANSI window's text: ours is ASCII, so its bytes are its UTF-8.
    return reinterpret_cast<const char*>(lParam);
}

#endif
