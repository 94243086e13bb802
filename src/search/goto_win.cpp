// The Goto dialog (GOTO): a line number in text mode, a hex offset in hex mode.
#include "search/search_win.h"

#include "search/findsettings.h"
#include "search/gototarget.h"
#include "search/searchengine.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "base/wide_win.h"
#include "viewer/viewstate.h"
#include "base/wintext_win.h"

namespace {

std::string GotoText;         // shared by both modes until the mode changes
FindHistory GotoHistory[2];   // text mode, hex mode

// The mode of the view the dialog was opened for.
bool DialogHexMode = false;

FindHistory& CurrentHistory() { return GotoHistory[DialogHexMode ? 1 : 0]; }

}   // namespace

INT_PTR CALLBACK GOTODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        SetItemText(dialog, IDC_GOTO_PROMPT,
                    LoadText(App.instance, DialogHexMode ? IDS_GOTOOFFSETPROMPT : IDS_GOTOLINEPROMPT, 19));
        HWND combo = GetDlgItem(dialog, IDC_GOTO_TARGET);
        SendMessageW(combo, CB_LIMITTEXT, GotoTextMax, 0);
        SetWindowTextW(combo, Wide(GotoText).c_str());
        const FindHistory& h = CurrentHistory();
        for (int i = 0; i < h.count; ++i) {
            const std::wstring entry = Wide(h.entries[static_cast<size_t>(i)]);
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            GotoText = GetItemText(dialog, IDC_GOTO_TARGET, GotoTextMax);
            EndDialog(dialog, 1);
            // Kept as typed, even when it is no number.
            AddToHistory(CurrentHistory(), GotoText);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void GotoCommand(HWND owner, ViewWindow& v) {
    DialogHexMode = v.hexMode;
    if (DialogBoxParamW(App.instance, L"" LCX_DLG_GOTO, owner, GOTODLGPROC, 0) != 1 || !v.Open()) return;
    int64_t index = 0;
    const Document& doc = v.doc->doc;
    if (!GotoIndex(GotoText, v.hexMode, doc.Index.LineCount, doc.Cache.FileSize, index)) {
        ShowMessage(owner, IDS_BADGOTO);
        return;
    }
    SendMessageW(v.hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(index));
}

void ClearGotoText() { GotoText.clear(); }
