// Find, Find Next, Find Previous and Goto on the main window.
#ifndef LECTORIX_SEARCH_SEARCH_WIN_H
#define LECTORIX_SEARCH_SEARCH_WIN_H

#include <windows.h>
#include <cstdint>
#include <string>

#include "base/textcodec.h"
#include "search/findsettings.h"

// The find options and strings of the running program, changed by the Find dialog, and
// the last match, changed by each search (both defined in runsearch_win.cpp, beneath the
// dialog and the match list that read them).
extern FindSettings Find;
extern SearchMatch LastMatch;

// Searches the open document in the current view mode and direction from (startLine,
// startColumn) and shows the result: the match highlighted, or message 117. True when it
// found a match (the caller tells the match list).
bool RunSearch(HWND owner, const std::string& text, int64_t startLine, int64_t startColumn);

// The Find dialog's UTF-8 text as an 8-bit document holds it: in the code page the view
// reads it in (ShownCodePage). A Unicode document takes the UTF-8 as it is.
std::string PatternFor(TextEncoding encoding, const std::string& text);

INT_PTR CALLBACK FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GOTODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void FindCommand(HWND owner);
// Find Next, or Find Previous with reverse set.
void FindAgain(HWND owner, bool reverse);
void GotoCommand(HWND owner);
// Find, Find Next, Find Previous and Goto by their command numbers.
void RunSearchCommand(HWND owner, UINT command);
// Forgets the Goto dialog's text (the view mode changed).
void ClearGotoText();

#endif
