// Launch, Edit File and Delete: the commands that act on the file being viewed.
#ifndef LECTORIX_SHELL_LAUNCH_WIN_H
#define LECTORIX_SHELL_LAUNCH_WIN_H

#include <windows.h>

// Launch (223) or Edit File (252).
void LaunchOrEdit(HWND owner, UINT command);
// Delete (224), after the CONFIRMDEL question.
void DeleteDocument(HWND owner);

INT_PTR CALLBACK CONFIRMDELETE(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
