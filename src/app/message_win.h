// Message boxes from string-table texts, caption "Lectorix". Every message box of the
// program goes through these two, so tests can answer them without a modal loop.
#ifndef LECTORIX_APP_MESSAGE_WIN_H
#define LECTORIX_APP_MESSAGE_WIN_H

#include <windows.h>

void ShowMessage(HWND owner, UINT textId, ...);
int AskYesNo(HWND owner, UINT textId, ...);   // IDYES or IDNO; No is the default
// ShowMessage for a failure the system gave a reason for: the text, then on a line of its
// own what the system says error (GetLastError's number) means, so that the user can act
// on it (a write-protected file, a missing program, a full disk). Error 0 adds nothing.
void ShowMessageWithReason(HWND owner, DWORD error, UINT textId, ...);

// A hook that replaces MessageBox: it receives the string number, the formatted text and
// the MessageBox style, and returns the answer (IDOK, IDYES, IDNO).
using MessageHook = int (*)(HWND owner, UINT textId, const char* text, UINT style);
void SetMessageHook(MessageHook hook);

#endif
