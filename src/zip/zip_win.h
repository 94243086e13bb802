// The ZIP contents dialog, the expansion of a member through LCXZIP.EXE, and the expanded
// copy's life: shown after UM_MEMBERREADY, deleted when closed, the archive redisplayed.
#ifndef LECTORIX_ZIP_ZIP_WIN_H
#define LECTORIX_ZIP_ZIP_WIN_H

#include <windows.h>
#include <cstdint>
#include <string>

#include "document/filekind.h"

extern int32_t ZipSelection;            // 1-based line selected when the dialog opens; 0 none
extern bool KeepZipSelection;           // the next showing keeps ZipSelection (after Redisplay)
extern int ZipChoice;                   // 0-based list index of the member chosen with View
extern std::string ExtractedFilePath;   // where the expanded member is expected
// LCXZIP.EXE beside the program unless set (tests point it elsewhere).
extern std::string UnzipProgramPath;
// The clock of the wait (tests make minutes pass quickly).
extern DWORD (*UnzipTickCount)();

INT_PTR CALLBACK ZIPLISTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK WAITFORZIPPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
struct DocumentSession;
void ListZipDirectory(HWND dialog, DocumentSession& d);

// Command 272: choose a member of the archive d (or take the only one) and expand it.
void ExtractZipMember(HWND owner, DocumentSession& d);
// The modal wait for LCXZIP.EXE; ends with UM_MEMBERREADY posted or command 301 sent.
void WaitForUnzip(HWND owner);
// UM_MEMBERREADY: the expanded member's path, or empty after saying why there is none.
std::string TakeExpandedMember(HWND owner);
// After the archive was opened again: its list shows with the member chosen before.
void ListArchiveAgain(HWND owner);

#endif
