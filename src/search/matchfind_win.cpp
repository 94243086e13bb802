// Find in the match list: while its rows have the keyboard, Find, Find Next and Find
// Previous search the rows' text, as the rows show it, instead of the document.
#include <windows.h>

#include "app/appcontext_win.h"
#include "app/message_win.h"
#include "app/progress_win.h"
#include "base/ids.h"
#include "search/matchlist.h"
#include "search/matchlist_parts_win.h"
#include "search/matchlist_win.h"
#include "search/regex.h"
#include "search/search_win.h"

using namespace matchlist;

namespace {

// The frame takes the keyboard when a dialog or message box that it owns ends: the rows,
// which had it, take it back, so that F3 goes on in the list.
void KeepKeyboard() {
    if (L.rows && IsWindowVisible(L.rows)) SetFocus(L.rows);
}

// Searches the rows for Find's text from row `from` in Find's direction (reverse turns it
// over): the row found is chosen and brought into view, else Find's "not found".
void SearchRows(HWND main, int64_t from, bool reverse) {
    if (!Usable()) return;
    const bool backwards = Find.backwards != reverse;
    L.list->findInRows = true;
    const std::string pattern = PatternFor(ListedDoc().doc.Encoding, Find.lastSearch);
    SearchRequest r = DocumentRequest();
    r.text = pattern;
    r.utf8Text = Find.lastSearch;
    r.hex = Find.hexText;
    r.matchCase = Find.matchCase;
    r.regex = Find.regex && Find.hexText.empty();
    RowMatcher matcher(r);
    if (!matcher.Usable()) {
        // The pattern compiled in the dialog; a document in another encoding may still refuse it.
        RegexError error;
        if (r.regex && !CheckRegex(r, error)) ShowMessage(main, IDS_BADPATTERN, error.reason.c_str(), error.column);
        return;
    }
    SendMessageW(main, UM_BUSY, 0, 0);
    JobProgress job;
    BeginJob(job, IDS_SEARCHING);
    RowFound found;
    {
        const MutedNotices muted(ListedDoc().doc.Cache);
        found = FindListRow(
            L.list->lines, from, backwards, [&matcher](int64_t line) { return matcher.Holds(ListedDoc().doc, line); },
            [&job](int64_t done, int64_t total) { return JobStep(job, done, total); });
    }
    EndJob(job);
    SendMessageW(main, UM_READY, 0, 0);
    if (found.cancelled) return;
    if (found.row >= 0) MoveTo(found.row, false);
    else ShowMessage(main, IDS_NOTFOUND);
    KeepKeyboard();
    RefreshStatus();
}

}   // namespace

void MatchListFind(HWND main) {
    KeepKeyboard();
    if (!Usable()) return;
    // From the top of the list (its end backwards), or on from the chosen row.
    SearchRows(main,
               ListFindStart(L.list->cursor.current, L.list->lines.Size(), Find.backwards, Find.fromCurrentPosition),
               false);
}

void MatchListFindAgain(HWND main, bool reverse) {
    if (!Usable()) return;
    if (Find.lastSearch.empty() && Find.hexText.empty()) {
        // Nothing to find yet: Find asks, as it asks for the view.
        PostMessageW(main, WM_COMMAND, IDM_FIND, 0);
        return;
    }
    const bool backwards = Find.backwards != reverse;
    SearchRows(main, ListFindStart(L.list->cursor.current, L.list->lines.Size(), backwards, true), reverse);
}
