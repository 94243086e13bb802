// The watch on the open document's file and the Follow command. A timer compares the
// file's identity, size and modification time with what is shown: growth is indexed as it
// comes (once the bytes already indexed are found unchanged), truncation, a rewrite or a
// new file under the name opens the document again, deletion closes it. While Follow is
// on, a view at the end of the file stays at its end, and a name that leads to no file is
// waited for (FollowWaiting) with the last text on screen, until a file comes under it or
// the document is closed.
#ifndef LECTORIX_SHELL_FOLLOW_WIN_H
#define LECTORIX_SHELL_FOLLOW_WIN_H

#include <windows.h>

constexpr UINT FileWatchMs = 250;

// After an open: takes what the file is now as what is shown, and starts the timer.
void StartFileWatch(HWND owner);
void StopFileWatch(HWND owner);
// The timer's tick (WM_TIMER with TIMER_FILEWATCH).
void CheckWatchedFile(HWND owner);

// After a restore from an icon found the file changed: true when it only grew and the
// new bytes were taken in, so that nothing needs to be said or read again.
bool TakeGrowthAfterRestore();

// IDM_FOLLOW: turns following on or off; on, it goes to the end of the document.
void ToggleFollow(HWND owner);
void SetFollow(HWND owner, bool on);

#endif
