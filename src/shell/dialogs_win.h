// Dialogs the dispatcher and the document session open, each owned by its subsystem.
#ifndef LECTORIX_SHELL_DIALOGS_WIN_H
#define LECTORIX_SHELL_DIALOGS_WIN_H

#include <windows.h>
#include <string>

#include "app/appcontext_win.h"

// The Open dialog: path and displayName get the file chosen, and walk the files of its
// folder; false when cancelled.
bool RunOpenDialog(HWND owner, FileWalk& walk, std::string& path, std::string& displayName);
// "Select a file" from the list the tab walks (IDM_SELECTFILE); opens the entry chosen.
struct Tab;
void RunSelectFileDialog(HWND owner, Tab& t);
// Save As: path gets the chosen full path. False when cancelled, and when the name is the
// file viewed (message 125: the program never writes that file).
bool ChooseSaveFile(HWND owner, const DocumentSession& viewed, std::string& path);
// Preferences (PREFER): true when OK applied new options.
bool RunPreferencesDialog(HWND owner);

#endif
