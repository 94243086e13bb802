// The Goto dialog (GOTO): a line number in text mode, a hex offset in hex mode.
#include "search/search_win.h"

#include "search/findsettings.h"
#include "search/gototarget.h"
#include "search/searchengine.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "viewer/viewstate.h"

namespace {

std::string GotoText;              // shared by both modes until the mode changes
FindHistory GotoHistory[2];        // text mode, hex mode

FindHistory& CurrentHistory() { return GotoHistory[Commands.hexMode ? 1 : 0]; }

}  // namespace

INT_PTR CALLBACK GOTODLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        char prompt[20] = {};
        LoadStringA(App.instance, Commands.hexMode ? IDS_GOTOOFFSETPROMPT : IDS_GOTOLINEPROMPT, prompt, sizeof prompt);
        SetDlgItemTextA(dialog, IDC_GOTO_PROMPT, prompt);
        HWND combo = GetDlgItem(dialog, IDC_GOTO_TARGET);
        SendMessageA(combo, CB_LIMITTEXT, GotoTextMax, 0);
        SetWindowTextA(combo, GotoText.c_str());
        const FindHistory& h = CurrentHistory();
        for (int i = 0; i < h.count; ++i)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(h.entries[static_cast<size_t>(i)].c_str()));
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char text[GotoTextMax + 1] = {};
            GetDlgItemTextA(dialog, IDC_GOTO_TARGET, text, sizeof text);
            GotoText = text;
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

void GotoCommand(HWND owner) {
    if (DialogBoxParamA(App.instance, LCX_DLG_GOTO, owner, GOTODLGPROC, 0) != 1) return;
    int64_t index = 0;
    if (!GotoIndex(GotoText, Commands.hexMode, Session.doc.Index.LineCount, Session.doc.Cache.FileSize, index)) {
        ShowMessage(owner, IDS_BADGOTO);
        return;
    }
    SendMessageA(Frame.view, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(index));
}

void ClearGotoText() { GotoText.clear(); }
