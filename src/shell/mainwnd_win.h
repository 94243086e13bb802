// The main frame window: its children, layout, busy cursor and hand-over state.
#ifndef LECTORIX_SHELL_MAINWND_WIN_H
#define LECTORIX_SHELL_MAINWND_WIN_H

#include <windows.h>

struct MainWindowState {
    HWND view = nullptr, ruler = nullptr, status = nullptr, buttonBar = nullptr;
    HMENU mainMenu = nullptr;      // kept while the menu bar is hidden
    HMENU systemMenu = nullptr;
    int clientWidth = 0, clientHeight = 0;
    bool Busy = false;
    bool topmost = false;          // the minimised window was made topmost by IconOnTop
    bool ReopenPending = false;    // the file handle was given up; check the file on restore
    int HandOverState = 0;         // 0 idle, 1 receiving names, 2 finishing
    // The layout's inch: FontSize and the saved lengths are in 96-dpi units whatever the
    // display, so settings mean the same on every monitor.
    int logPixelsX = 96, logPixelsY = 96;
    int dpi = 96;                  // the display the window is on; lengths are scaled to it
    bool helpUsed = false;
};

extern MainWindowState Frame;

// Sends WM_SIZE with the recorded client size, so the children are laid out again.
void Relayout(HWND main);

// The command dispatcher: WM_COMMAND and the two system-menu items.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
