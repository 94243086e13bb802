// The main frame window: its children, layout, busy cursor and hand-over state.
#ifndef LECTORIX_SHELL_MAINWND_WIN_H
#define LECTORIX_SHELL_MAINWND_WIN_H

#include "app/appcontext_win.h"

// The frame could not make its child windows: start-up ends with a message.
extern bool StartupFailed;

// Shows the frame, laid out, before start-up would (nothing once it shows, or when the
// program only prints): a long count of the first file's lines shows its progress.
void ShowFrameNow(HWND hwnd);

// The command dispatcher: WM_COMMAND and the two system-menu items.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
