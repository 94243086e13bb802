// The match list of each tab behind the front one: its rows, patterns and place kept while
// another tab's list shows, and given back to the pane when its tab comes to the front.
#include "search/matchlist_win.h"

#include <windowsx.h>
#include <memory>

#include "search/matchlist_parts_win.h"

using namespace matchlist;

// What a tab behind keeps of its list.
struct KeptMatchList {
    std::unique_ptr<ListContent> list;
    bool shown = false;
    bool filling = false;   // paused when the tab went behind
    bool stale = false;     // its document changed meanwhile
    int64_t fileSize = 0;   // the document's bytes when the tab went behind
};

void KeptMatchListFree::operator()(KeptMatchList* kept) const { delete kept; }

void KeepMatchList(HWND main, KeptMatchListPtr& kept) {
    const bool filling = L.filling;
    StopFill(false);
    MarkInView(nullptr);
    // The keyboard leaves a pane that hides.
    if (L.pane && IsChild(L.pane, GetFocus())) SetFocus(main);
    kept.reset(new KeptMatchList);
    kept->shown = L.shown;
    kept->filling = filling;
    kept->fileSize = Usable() ? ListedDoc().doc.Cache.FileSize : 0;
    kept->list = std::move(L.list);
    L.list = std::make_unique<ListContent>();
    ShowPane(main, false);
}

void RestoreMatchList(HWND main, KeptMatchListPtr& kept) {
    bool shown = false, filling = false, stale = false, grew = false;
    if (kept && kept->list) {
        L.list = std::move(kept->list);
        shown = kept->shown;
        filling = kept->filling;
        stale = kept->stale;
        grew = Usable() && ListedDoc().doc.Cache.FileSize != kept->fileSize;
    } else {
        L.list = std::make_unique<ListContent>();
    }
    kept.reset();
    // The heading's box as this list left it.
    if (L.exclude) {
        Button_SetCheck(L.exclude, L.list->excluding ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(L.exclude, !L.list->marked);
    }
    if (!shown) {
        L.list = std::make_unique<ListContent>();
        ShowPane(main, false);
        return;
    }
    if (!Usable()) {
        CloseMatchList(main);
        return;
    }
    ShowPane(main, true);
    if (stale) {
        Refill();
        return;
    }
    MarkInView(L.list->filter && L.list->filter->Marks() ? &ListMarks() : nullptr);
    if (filling) StartFill();
    else if (grew) MatchListGrew();
    RowsChanged();
}

void KeptMatchListDocumentChanged(KeptMatchList* kept) {
    if (!kept || !kept->list) return;
    // Those lines are of what was shown: none are kept, and the list is made again.
    kept->stale = true;
    kept->filling = false;
    kept->list->lines.Clear();
    kept->list->filler.reset();
    kept->list->filter.reset();
}
