// The tar contents dialog, and the member chosen in it, which is viewed in place: a
// stretch of the archive's (decompressed) stream, with no copy and no helper program.
#ifndef LECTORIX_TAR_TAR_WIN_H
#define LECTORIX_TAR_TAR_WIN_H

#include <windows.h>
#include <cstdint>

#include "document/rangesource.h"

struct DocumentSession;

extern int32_t TarSelection;    // 1-based line selected when the dialog opens; 0 none
extern bool KeepTarSelection;   // the next showing keeps TarSelection (after Redisplay)

INT_PTR CALLBACK TARLISTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// View > Contents of a tar: the list; the member chosen is posted as UM_MEMBERREADY.
void ChooseTarMember(HWND owner, DocumentSession& d);
// UM_MEMBERREADY: where the member chosen lies in the archive's stream.
bool TakeTarMember(HWND owner, MemberRange& member);
// After the archive was opened again: its list shows with the member chosen before.
void ListTarAgain(HWND owner);

#endif
