// The command dispatcher's state and the routines that keep menu items, buttons, the
// title and the recent files in step with the document.
#ifndef LECTORIX_SHELL_COMMANDS_WIN_H
#define LECTORIX_SHELL_COMMANDS_WIN_H

#include "app/appcontext_win.h"

void SetFileMenuState(bool open, const char* path);
void SetListMenuState();
// The view mode changed: Text/Hex checks follow it, and no match is current any more.
void SetModeMenuState(bool hex);
// Whether command id applies now: the rule of its row in the command table, which
// Dispatch holds every command to. False for a number no command has.
bool CommandEnabled(UINT id);
void SetWindowTitle(HWND window);
void BuildRecentFilesMenu(HWND window);
void AddRecentFile(HWND window);

#endif
