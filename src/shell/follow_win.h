// The watch on the open document's file and the Follow command. A timer compares the
// file's identity, size and modification time with what is shown: growth is indexed as it
// comes (once the bytes already indexed are found unchanged), truncation, a rewrite or a
// new file under the name opens the document again, deletion closes it. While Follow is
// on, a view at the end of the file stays at its end, and a name that leads to no file is
// waited for (followWaiting) with the last text on screen, until a file comes under it or
// the document is closed.
#ifndef LECTORIX_SHELL_FOLLOW_WIN_H
#define LECTORIX_SHELL_FOLLOW_WIN_H

#include <windows.h>

constexpr UINT FileWatchMs = 250;
// The least time between two looks at the file of a tab behind the front one.
constexpr DWORD BackgroundLookMs = 1000;

struct Tab;
// After an open: takes what the file is now as what the tab shows, and starts the timer.
void StartFileWatch(HWND owner, Tab& t);
void StopFileWatch(HWND owner, Tab& t);
// The timer's tick (WM_TIMER with TIMER_FILEWATCH): every tab's watch; the timer stops
// when no tab watches.
void CheckWatchedFiles(HWND owner);
// After a restore from an icon found the file changed: true when it only grew and the
// new bytes were taken in, so that nothing needs to be said or read again.
bool TakeGrowthAfterRestore(Tab& t);
// IDM_FOLLOW: turns following the tab's file on or off; on, it goes to the end of the document.
void ToggleFollow(HWND owner, Tab& t);
void SetFollow(HWND owner, Tab& t, bool on);
// The view is about to change size (a pane opened under it, the window resized): a
// followed view at its end is taken to the new end afterwards. Call before and after.
bool FollowedAtEnd(const Tab& t);
void KeepFollowedEnd(Tab& t, bool wasAtEnd);
// The Follow item's check and its latched button show on or off (the active tab's).
void ShowFollowState(bool on);

#endif
