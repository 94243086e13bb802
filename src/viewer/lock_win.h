// View > Lock/Unlock text: freezing the first rows and columns as headings.
#ifndef LECTORIX_VIEWER_LOCK_WIN_H
#define LECTORIX_VIEWER_LOCK_WIN_H

#include <windows.h>

struct ViewWindow;

void ToggleLock(ViewWindow& v);
// The cross of lines the user places over the view; leaves the lock unchanged when cancelled.
void ChooseLockArea(ViewWindow& v);
// The view lost the capture: a running chooser ends as Escape would end it.
void LockChooserCaptureLost();

#endif
