// The button bar (class LctxBt), its help bubbles (class LctxBb) and the Customize
// Button Bar dialog.
#ifndef LECTORIX_BUTTONBAR_BUTTONBAR_WIN_H
#define LECTORIX_BUTTONBAR_BUTTONBAR_WIN_H

#include <windows.h>
#include <string>

#include "buttonbar/buttontable.h"

// The buttons and their layout on the bar. Read at start-up (shell), changed by the
// Customize dialog and by EnableBarButton; defined in buttonbar_win.cpp.
extern ButtonTableState Buttons;

// Records whether button is usable and redraws it when it is on the bar and changed.
void EnableBarButton(int button, bool enabled);

// Shows button as down while its command is on (Follow file), as a checked menu item.
void LatchBarButton(int button, bool on);
bool BarButtonLatched(int button);

// The bubble of button n, replacing any on the screen; HideBubble removes it, putting
// back the pixels it covered when restore is set.
void ShowBubble(int button);
void HideBubble(bool restore);

// The bubble window now on the screen (null when none) and the text it shows.
HWND BubbleWindow();
const std::string& BubbleText();

// The strip of button pictures the bar loaded; null before the bar exists.
HBITMAP ButtonStrip();

// Customize Button Bar: true when the layout was changed (the caller repaints the bar).
bool RunCustomizeBarDialog(HWND owner);

LRESULT CALLBACK BUTTONWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK BUBBLEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CUSTBUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
