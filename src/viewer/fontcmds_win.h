// Select Font, Larger and Smaller font, and the Colours dialog.
#ifndef LECTORIX_VIEWER_FONTCMDS_WIN_H
#define LECTORIX_VIEWER_FONTCMDS_WIN_H

#include <windows.h>

void SelectViewFont(HWND mainWindow);
// IDM_FONTBIGGER or IDM_FONTSMALLER.
void StepFontSize(HWND mainWindow, UINT command);
// The Colours dialog; after OK the brushes and pen are made again and the view, ruler
// and status line repainted.
void RunColoursDialog(HWND mainWindow);

INT_PTR CALLBACK COLOURSPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
