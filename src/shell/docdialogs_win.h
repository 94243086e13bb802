// The document's own dialogs: File Information and Set Line Length.
#ifndef LECTORIX_SHELL_DOCDIALOGS_WIN_H
#define LECTORIX_SHELL_DOCDIALOGS_WIN_H

#include <windows.h>

#include "app/appcontext_win.h"

// File Information (FINFO).
void RunFileInfoDialog(HWND owner, DocumentSession& d);
// Set Line Length (SETLEN): true when a new length was set.
bool RunSetLineLengthDialog(HWND owner, Document& doc);

#endif
