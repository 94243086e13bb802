// The command dispatcher's state and the routines that keep menu items, buttons, the
// title and the recent files in step with the document.
#ifndef LECTORIX_SHELL_COMMANDS_WIN_H
#define LECTORIX_SHELL_COMMANDS_WIN_H

#include "app/appcontext_win.h"

void SetFileMenuState(bool open, const char* path);
void SetListMenuState();
// The view mode changed: Text/Hex checks follow it, and no match is current any more.
void SetModeMenuState(bool hex);
// Whether the menu enables item id now (the rule Dispatch applies to every menu command).
bool CommandEnabled(UINT id);
void SetWindowTitle(HWND window);
void BuildRecentFilesMenu(HWND window);
void AddRecentFile(HWND window);


// Enables or grays a main-menu item and the bar button that does the same.
void EnableCommand(UINT item, bool enabled);

#endif
