// Dialogs the dispatcher and the document session open, each owned by its subsystem.
#ifndef LECTORIX_SHELL_DIALOGS_WIN_H
#define LECTORIX_SHELL_DIALOGS_WIN_H

#include <windows.h>
#include <string>

#include "app/appcontext_win.h"

// What the Open dialog chose: the file, its name as the dialog showed it, the files of its
// folder (the walk the file opens with), and whether it opens in a tab of its own.
struct OpenDialogChoice {
    std::string path;
    std::string displayName;
    FileWalk walk;
    bool newTab = false;
};
// The Open dialog; false when cancelled. With offerNewTab its "Open in a new tab" box can
// be ticked, and keeps its state until the program ends; without, the box shows ticked and
// cannot be changed (Open in New Tab).
bool RunOpenDialog(HWND owner, bool offerNewTab, OpenDialogChoice& chosen);
// "Select a file" from the list the tab walks (IDM_SELECTFILE); opens the entry chosen.
struct Tab;
void RunSelectFileDialog(HWND owner, Tab& t);
// Save As: path gets the chosen full path. False when cancelled, and when the name is the
// file viewed (message 125: the program never writes that file).
bool ChooseSaveFile(HWND owner, const DocumentSession& viewed, std::string& path);
// Preferences (PREFER): true when OK applied new options.
bool RunPreferencesDialog(HWND owner);

#endif
