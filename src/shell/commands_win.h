// The command dispatcher's state and the routines that keep menu items, buttons, the
// title and the recent files in step with the document.
#ifndef LECTORIX_SHELL_COMMANDS_WIN_H
#define LECTORIX_SHELL_COMMANDS_WIN_H

#include "app/appcontext_win.h"

// How an open document can be launched: as a program, by its type's association, or in
// the editor (none for a document that is not open).
void SetLaunchFacts(DocumentSession& d);
// Every menu item and button follows the active tab's state.
void SetListMenuState();
// Whether command id applies now: the rule of its row in the command table, which
// Dispatch holds every command to. False for a number no command has.
bool CommandEnabled(UINT id);
void SetWindowTitle(HWND window);
void BuildRecentFilesMenu(HWND window);
void AddRecentFile(HWND window, const std::string& path);

#endif
