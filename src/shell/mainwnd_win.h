// The main frame window: its children, layout, busy cursor and hand-over state.
#ifndef LECTORIX_SHELL_MAINWND_WIN_H
#define LECTORIX_SHELL_MAINWND_WIN_H

#include "app/appcontext_win.h"

// The frame could not make its child windows: start-up ends with a message.
extern bool StartupFailed;

// The command dispatcher: WM_COMMAND and the two system-menu items.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
