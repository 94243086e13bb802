// Find, Find Next, Find Previous and Goto on the main window.
#ifndef LECTORIX_SEARCH_SEARCH_WIN_H
#define LECTORIX_SEARCH_SEARCH_WIN_H

#include <windows.h>
#include <cstdint>
#include <string>

#include "base/textcodec.h"
#include "search/findsettings.h"
#include "viewer/match_win.h"

// The find options and strings of the running program, changed by the Find dialog
// (defined in runsearch_win.cpp, beneath the dialog and the match list that read them).
// Each view keeps its own last match (ViewWindow::match).
extern FindSettings Find;
// Another tab comes to the front: Find's texts and options go to leaving, the tab's that
// leaves the front, and coming's become Find's; the histories stay the program's.
void SwapFind(FindSettings& leaving, const FindSettings& coming);

// Searches the view's document in the view's mode and Find's direction from (startLine,
// startColumn) and shows the result in the view: the match highlighted, or message 117.
// True when it found a match (the caller tells the match list).
bool RunSearch(HWND owner, ViewWindow& v, const std::string& text, int64_t startLine, int64_t startColumn);
// Where Find's options put a match found: into sight, or to the top or middle of the view.
MatchPlacement FoundPlacement();

// The Find dialog's UTF-8 text as an 8-bit document holds it: in the code page the view
// reads it in (ShownCodePage). A Unicode document takes the UTF-8 as it is.
std::string PatternFor(TextEncoding encoding, const std::string& text);

INT_PTR CALLBACK FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GOTODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GOTOTIMEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Each acts on the view given, the frame's own. forAll: the dialog comes for Find All,
// which is then its default button.
void FindCommand(HWND owner, ViewWindow& v, bool forAll);
// The Find dialog for the view v (its one-line selection offered as the text): 0 when
// cancelled, 1 for Find, 2 for Find All; Find and its lastSearch take what was chosen.
int AskFind(HWND owner, ViewWindow& v, bool forAll);
// Find Next, or Find Previous with reverse set.
void FindAgain(HWND owner, ViewWindow& v, bool reverse);
void GotoCommand(HWND owner, ViewWindow& v);
// Go to Time: the first line at or after the date and time typed (a time alone on the
// top line's day), by bisection when the lines are in time order, else by a scan.
void GoToTimeCommand(HWND owner, ViewWindow& v);
// Find, Find Next, Find Previous, Find All and Goto by their command numbers.
void RunSearchCommand(HWND owner, ViewWindow& v, UINT command);
// Forgets the Goto dialog's text (the view mode changed).
void ClearGotoText();

#endif
