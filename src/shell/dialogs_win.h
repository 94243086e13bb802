// Dialogs the dispatcher and the document session open, each owned by its subsystem.
#ifndef LECTORIX_SHELL_DIALOGS_WIN_H
#define LECTORIX_SHELL_DIALOGS_WIN_H

#include <windows.h>
#include <string>

// The Open dialog: path and displayName get the file chosen, and the FileList and
// Walk.entry its folder; false when cancelled.
bool RunOpenDialog(HWND owner, std::string& path, std::string& displayName);
// "Select a file" from the list walked (IDM_SELECTFILE); opens the entry chosen.
void RunSelectFileDialog(HWND owner);
// Save As: path gets the chosen full path. False when cancelled, and when the name is the
// file being viewed (message 125: the program never writes that file).
bool ChooseSaveFile(HWND owner, std::string& path);
// Preferences (PREFER): true when OK applied new options.
bool RunPreferencesDialog(HWND owner);

#endif
