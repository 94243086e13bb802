// Dialogs the dispatcher and BrowseFile open, each owned by its subsystem.
#ifndef LECTORIX_SHELL_DIALOGS_WIN_H
#define LECTORIX_SHELL_DIALOGS_WIN_H

#include <windows.h>
#include <string>

// The Open dialog: sets CurrentPath, DisplayName, the FileList and CurrentEntry; false
// when cancelled.
bool RunOpenDialog(HWND owner);
// Save As: path gets the chosen full path. False when cancelled, and when the name is the
// file being viewed (message 125: the program never writes that file).
bool ChooseSaveFile(HWND owner, std::string& path);
// "Select a file" over the main window; opens the entry chosen.
void RunSelectFileDialog(HWND owner);
// File Information (FINFO).
void RunFileInfoDialog(HWND owner);
// Set Line Length (SETLEN): true when a new length was set.
bool RunSetLineLengthDialog(HWND owner);
// Find, Find Next, Find Previous and Goto.
void RunSearchCommand(HWND owner, UINT command);
// Forgets the Goto dialog's text (the view mode changed).
void ClearGotoText();
// Preferences (PREFER): true when OK applied new options.
bool RunPreferencesDialog(HWND owner);

#endif
