// The details panel of the Select-a-file dialog.
#ifndef LECTORIX_SHELL_FILEDETAILS_WIN_H
#define LECTORIX_SHELL_FILEDETAILS_WIN_H

#include <windows.h>

#include "document/filelist.h"

// Fills controls 601 to 605 of dialog for the file-list entry with 0-based list index
// index. An index that names no entry empties all five.
void ShowFileDetails(HWND dialog, const FileList& files, int index);

#endif
