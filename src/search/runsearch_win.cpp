// RunSearch: one search of the open document, bracketed by the busy cursor, with the
// old highlight taken away and the new one shown, or message 117.
#include "search/search_win.h"

#include "search/findsettings.h"
#include "search/searchengine.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "base/translate.h"

void RunSearch(HWND owner, const std::string& text, int64_t startLine, int64_t startColumn) {
    SearchMatch found;
    bool ok = false;
    if (Session.open && Session.doc.Index.LineCount > 0) {
        SendMessageA(owner, UM_BUSY, 0, 0);
        if (LastMatch.line != 0)
            SendMessageA(owner, UM_CLEARMATCH, static_cast<WPARAM>(LastMatch.column),
                         static_cast<LPARAM>(LastMatch.line));
        SearchRequest r;
        r.text = text;
        r.hex = Find.hexText;
        r.matchCase = Find.matchCase;
        r.backwards = Find.backwards;
        r.hexMode = Commands.hexMode;
        r.ebcdic = EbcdicToAscii;
        r.startLine = startLine;
        r.startColumn = startColumn;
        ok = SearchDocument(Session.doc, r, found);
    }
    if (ok) {
        LastMatch.line = found.line;
        LastMatch.column = found.column;
        LastMatch.length = found.length;
        SendMessageA(owner, UM_SHOWMATCH, static_cast<WPARAM>(LastMatch.column), static_cast<LPARAM>(LastMatch.line));
        SendMessageA(owner, UM_READY, 0, 0);
        SetMatchMenuState(true);
        RefreshStatus();
        LastMatch.exists = true;
        return;
    }
    LastMatch.line = 0;
    SendMessageA(owner, UM_READY, 0, 0);
    SetMatchMenuState(false);
    LastMatch.exists = false;
    ShowMessage(owner, IDS_NOTFOUND);
    RefreshStatus();
}
