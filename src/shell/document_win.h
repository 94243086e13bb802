// Opening and closing the document, and the files that reach the main window from
// outside: dropped, handed over by the File Manager extension, or changed while the
// window was an icon.
#ifndef LECTORIX_SHELL_DOCUMENT_WIN_H
#define LECTORIX_SHELL_DOCUMENT_WIN_H

#include <windows.h>
#include <shellapi.h>
#include <string>

#include "app/appcontext_win.h"

// The document settings as the options hold them now.
DocumentSettings CurrentDocumentSettings();

// The file check after a restore from an icon (posted from WM_QUERYOPEN).
void CheckReopen(HWND owner);
// The file went away under the document: it is closed, the view, scroll bars, status
// line and title are cleared, and message 140 says why.
void CloseVanishedDocument(HWND owner);
// After a close: the view, the scroll bars and the status line show no document.
void ClearClosedDocument();
void OnDropFiles(HWND owner, HDROP drop);
// WM_COPYDATA: one UM_ADDFILE of a hand-over; non-zero tells the sender to stop.
LRESULT OnCopyData(HWND owner, const COPYDATASTRUCT* data);
// UM_ADDFILE itself: k is the name's number in the hand-over (0 for the first).
LRESULT AddHandedOverFile(int k, const char* path);
void OnEndFiles(HWND owner);
// A drop starts a new list: a hand-over left hanging is forgotten.
void HandOverReset();

#endif
