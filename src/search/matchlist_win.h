// The match list: a pane under the view (class LctxLs, a splitter and a heading with the
// count, "Lines that do not match" and Close) whose rows (class LctxLr) show every line
// the current find matches, or does not, with its number and the matches marked. The
// search runs in slices between messages, so the pane fills while the program stays
// usable; while the pane is open the view marks every match it shows.
#ifndef LECTORIX_SEARCH_MATCHLIST_WIN_H
#define LECTORIX_SEARCH_MATCHLIST_WIN_H

#include <windows.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "search/linefilter.h"

LRESULT CALLBACK MATCHLISTPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MATCHROWSPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the pane (hidden) as a child of the main window; null when it cannot be made.
HWND CreateMatchList(HWND main);

// Search > Find All: the list for the current find. False when there is nothing to find
// yet: the Find dialog asks first, with Find All its default button.
bool FindAllCommand(HWND main);
// Opens (or fills again) the list with the current find's text and options.
void OpenMatchList(HWND main);
// Search > List Marked Lines: the list shows the document's marked lines, which Copy and
// Save As take as they take a find's.
void ListMarkedLines(HWND main);
// The marks changed: a list of the marked lines follows them.
void MatchListMarksChanged();
void CloseMatchList(HWND main);
bool MatchListShown();
// What the list holds, and whether it is still being filled (for tests).
class LineNumbers;
const LineNumbers& MatchListLines();
bool MatchListFilling();
// The first row shown, the chosen row (-1: none) and the whole rows in view (for tests).
struct MatchListPlace {
    int64_t top, current, visible;
};
MatchListPlace MatchListCursor();
// The pane's height in a main window whose client area is clientHeight high (0: closed).
int MatchListHeight(int clientHeight);
// A search showed a match on line: the list chooses its row when it holds it.
void MatchListShowLine(int64_t line);
// Esc while the list fills: the fill stops and true comes back.
bool StopMatchList();
// Resume (its button, Alt+U, F5 in the rows): a fill Esc stopped goes on from the line
// where it stopped; false when there is none to go on with.
bool ResumeMatchList();
// The Filters button (Alt+R): the dialog of the list's rows of patterns; OK lists what
// they choose.
void MatchListFiltersCommand(HWND main);
INT_PTR CALLBACK FILTERSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The rows the list was last asked for (Find All: one include row), and a list made
// for rows as the Filters dialog's OK makes it.
const std::vector<FilterRow>& MatchListRows();
void SetMatchListRows(HWND main, std::vector<FilterRow> rows);
// The document was opened, closed, re-read or shown in another encoding or mode: the list
// is filled again for it, or closed when there is nothing it can list.
void MatchListDocumentChanged(HWND main);
// The document is about to go: the fill stops and the lines go; the pane stays for the
// next document.
void MatchListDocumentClosing();
// A followed file grew: its new lines are searched too.
void MatchListGrew();
// Each tab keeps its own list: what a tab behind the one in front keeps of it (open or
// closed, its rows of patterns, its line numbers, its chosen row and scroll place), freed
// with the tab.
struct KeptMatchList;
struct KeptMatchListFree {
    void operator()(KeptMatchList* kept) const;
};
using KeptMatchListPtr = std::unique_ptr<KeptMatchList, KeptMatchListFree>;
// The tab in front goes behind: its list goes into kept and the pane hides. A fill that
// was going pauses (nothing is searched for a tab not shown) and goes on from where it
// was when the tab comes back.
void KeepMatchList(HWND main, KeptMatchListPtr& kept);
// A tab came to the front (the frame's view is its view): the list it kept comes back as
// it was left, without being filled again, and takes the lines its document gained
// meanwhile; with none kept the pane is closed.
void RestoreMatchList(HWND main, KeptMatchListPtr& kept);
// The document of a tab behind was opened, closed, re-read or shown in another mode: its
// kept list holds lines of what was shown before, and is filled again when the tab comes
// back.
void KeptMatchListDocumentChanged(KeptMatchList* kept);
// Find while the rows have the keyboard, once the Find dialog has given Find its text: the
// rows' text is searched (not the document), from the first row or on from the chosen one
// as Find's origin says, and the row found chosen and brought into view; "not found" as
// Find says it. The rows keep the keyboard.
void MatchListFind(HWND main);
// Find Next, or Find Previous with reverse, in the rows: from the chosen row on; with
// nothing to find yet, Find is posted to main (which asks).
void MatchListFindAgain(HWND main, bool reverse);
// F3 and Shift+F3 go to the rows: they have the keyboard and the last search was Find in
// them. A row shown in the view (double click, Enter) or a match of the view's own Find
// hands F3 back to the view, which goes on from that match.
bool MatchListFindsInRows();
// Ctrl+C, Ctrl+Insert and Ctrl+A in the rows, and F3 and Shift+F3 while they find in the
// rows: theirs, not the main menu's accelerators (whose Copy is grayed while the view has
// nothing selected, and Find Next while the view has no match).
bool MatchListKey(const MSG& msg);
// Tab, F6 and Ctrl+Tab in the view: the keyboard goes to the rows; false when no list is shown.
bool FocusMatchList();
// Alt+L: "Lines that do not match" turns over, as a click on the box does.
void ToggleMatchListExclude();
// WM_SYSCHAR in the frame or the list: Alt+L and Alt+C, the mnemonics of the list's box
// and Close while it is shown, post their commands to the frame. True when it was one.
bool MatchListMnemonic(WPARAM ch);
// Copy and Save As go to the list while its rows have the keyboard.
bool MatchListHasKeyboard();
// The chosen rows with their numbers, to the clipboard.
void CopyMatchList(HWND main);
// Every listed line to path, byte for byte as the file holds it (line ends included);
// false when the file could not be made or written in full. The file being viewed is
// never written.
// After a failure the thread's last error is the system's reason (0: none).
bool SaveMatchList(const char* path);

#endif
