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
// After a close that opens nothing else: the view, its scroll bars and the status line
// show no document.
void ShowNoDocument();

// View > Compressed bytes: opens the compressed file again showing its own bytes, or
// what they hold when they are shown.
void ToggleCompressedBytes(HWND owner);
// The file check after a restore from an icon (posted from WM_QUERYOPEN).
void CheckReopen(HWND owner);
// The file went away under the document: it is closed, the view, scroll bars, status
// line and title are cleared, and message 140 says why.
void CloseVanishedDocument(HWND owner);
// Drops and hand-overs gather their names first; the list is replaced when they are
// complete, and not before a modal loop of ours has ended (UM_APPLYINCOMING).
void OnDropFiles(HWND owner, HDROP drop);
// WM_COPYDATA: one UM_ADDFILE of a hand-over; non-zero tells the sender to stop.
LRESULT OnCopyData(HWND owner, const COPYDATASTRUCT* data);
// UM_ADDFILE itself: k is the name's number in the hand-over (0 for the first).
LRESULT AddHandedOverFile(HWND owner, int k, const char* path);
// UM_ENDFILES, or TIMER_HANDOVER when the end never came.
void OnEndFiles(HWND owner);
// UM_APPLYINCOMING: replaces the list and opens its first name, when at least one name
// is usable; the first unusable one is reported with message 108.
void ApplyIncomingFiles(HWND owner);
// Forgets a hand-over under way.
void HandOverReset();
// How long a hand-over may wait for its next name or its end (tests shorten it).
extern UINT HandOverTimeLimitMs;

#endif
