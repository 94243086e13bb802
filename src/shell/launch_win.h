// Launch, Edit File and Delete: the commands that act on the file being viewed.
#ifndef LECTORIX_SHELL_LAUNCH_WIN_H
#define LECTORIX_SHELL_LAUNCH_WIN_H

#include <windows.h>

struct Tab;
// Launch (223) or Edit File (252) of the tab's document.
void LaunchOrEdit(HWND owner, Tab& t, UINT command);
// Delete (224) of the tab's document, after the CONFIRMDEL question, which names it.
void DeleteDocument(HWND owner, Tab& t);

INT_PTR CALLBACK CONFIRMDELETE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
