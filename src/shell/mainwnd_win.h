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
    int HandOverState = 0;         // 0 idle, 1 receiving names, 2 complete, waiting to be applied
    int logPixelsX = 96, logPixelsY = 96;
    bool helpUsed = false;
};

extern MainWindowState Frame;
// The frame could not make its child windows: start-up ends with a message.
extern bool StartupFailed;

// Sends WM_SIZE with the recorded client size, so the children are laid out again.
void Relayout(HWND main);

// The command dispatcher: WM_COMMAND and the two system-menu items.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
