// Dialogs the dispatcher and BrowseFile open, each owned by its subsystem.
#ifndef LECTORIX_SHELL_DIALOGS_WIN_H
#define LECTORIX_SHELL_DIALOGS_WIN_H

#include <windows.h>

// The Open dialog: sets CurrentPath, DisplayName, the FileList and CurrentEntry; false
// when cancelled.
bool RunOpenDialog(HWND owner);
// File Information (FINFO).
void RunFileInfoDialog(HWND owner);
// Set Line Length (SETLEN): true when a new length was set.
bool RunSetLineLengthDialog(HWND owner);
// Find, Find Next, Find Previous and Goto.
void RunSearchCommand(HWND owner, UINT command);
// Forgets the Goto dialog's text (the view mode changed).
void ClearGotoText();

#endif
