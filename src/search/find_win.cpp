// The Find dialog (FIND) and the Find, Find Next and Find Previous commands.
#include "search/search_win.h"

#include <algorithm>

#include "search/findsettings.h"
#include "search/searchengine.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "viewer/selection.h"
#include "viewer/view_win.h"

namespace {

// The dialog's own copy of Scroll to, so Cancel leaves the setting alone.
bool DialogScrollTo = false;

std::string ComboText(HWND dialog, int id) {
    char buffer[FindTextMax + 1] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void FillHistory(HWND combo, const FindHistory& history) {
    for (int i = 0; i < history.count; ++i)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(history.entries[static_cast<size_t>(i)].c_str()));
}

void EnablePlacement(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDC_FIND_TOP), DialogScrollTo);
    EnableWindow(GetDlgItem(dialog, IDC_FIND_MIDDLE), DialogScrollTo);
}

// Accepts the dialog's fields into Find; false (after a beep) for a bad hex string.
bool Accept(HWND dialog) {
    const std::string text = ComboText(dialog, IDC_FIND_TEXT);
    std::string hex = ComboText(dialog, IDC_FIND_HEX);
    // Kept upper-cased, as the search reads it; it must be whole bytes of hex digits.
    for (char& c : hex)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string bytes;
    if (!hex.empty() && !ParseHexPattern(hex, bytes)) {
        MessageBeep(0);
        return false;
    }
    Find.findText = text;
    Find.hexText = hex;
    Find.matchCase = IsDlgButtonChecked(dialog, IDC_FIND_MATCHCASE) == BST_CHECKED;
    Find.scrollTo = DialogScrollTo;
    if (DialogScrollTo) Find.middle = IsDlgButtonChecked(dialog, IDC_FIND_TOP) != BST_CHECKED;
    Find.fromCurrentPosition = IsDlgButtonChecked(dialog, IDC_FIND_CURRENT) == BST_CHECKED;
    Find.backwards = IsDlgButtonChecked(dialog, IDC_FIND_BACKWARDS) == BST_CHECKED;
    return true;
}

int64_t VisibleLines() { return View.lineHeight > 0 ? View.clientHeight / View.lineHeight : 0; }

}  // namespace

INT_PTR CALLBACK FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND text = GetDlgItem(dialog, IDC_FIND_TEXT);
        HWND hex = GetDlgItem(dialog, IDC_FIND_HEX);
        SendMessageA(text, CB_LIMITTEXT, FindTextMax, 0);
        SendMessageA(hex, CB_LIMITTEXT, FindTextMax, 0);
        SetWindowTextA(text, Find.findText.c_str());
        SetWindowTextA(hex, Find.hexText.c_str());
        CheckDlgButton(dialog, IDC_FIND_MATCHCASE, Find.matchCase ? BST_CHECKED : BST_UNCHECKED);
        DialogScrollTo = Find.scrollTo;
        CheckDlgButton(dialog, IDC_FIND_SCROLLTO, DialogScrollTo ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(dialog, IDC_FIND_TOP, IDC_FIND_MIDDLE, Find.middle ? IDC_FIND_MIDDLE : IDC_FIND_TOP);
        EnablePlacement(dialog);
        CheckRadioButton(dialog, IDC_FIND_FORWARDS, IDC_FIND_BACKWARDS,
                         Find.backwards ? IDC_FIND_BACKWARDS : IDC_FIND_FORWARDS);
        CheckRadioButton(dialog, IDC_FIND_ENTIRE, IDC_FIND_CURRENT,
                         Find.fromCurrentPosition ? IDC_FIND_CURRENT : IDC_FIND_ENTIRE);
        if (Find.findText.empty() && Find.hexText.empty()) EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        FillHistory(text, Find.textHistory);
        FillHistory(hex, Find.hexHistory);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDC_FIND_TEXT:
        case IDC_FIND_HEX: {
            // Typing in one field or picking from its list empties the other.
            const int other = id == IDC_FIND_TEXT ? IDC_FIND_HEX : IDC_FIND_TEXT;
            if (code == CBN_SELCHANGE) {
                EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
                SetDlgItemTextA(dialog, other, "");
                return TRUE;
            }
            if (code == CBN_EDITCHANGE) {
                const bool any = GetWindowTextLengthA(GetDlgItem(dialog, id)) > 0;
                EnableWindow(GetDlgItem(dialog, IDOK), any);
                SetDlgItemTextA(dialog, other, "");
                return TRUE;
            }
            break;
        }
        case IDC_FIND_SCROLLTO:
            if (code == BN_CLICKED) {
                DialogScrollTo = !DialogScrollTo;
                EnablePlacement(dialog);
                return TRUE;
            }
            break;
        case IDOK: {
            if (!Accept(dialog)) return TRUE;
            EndDialog(dialog, 1);
            if (!Find.findText.empty()) AddToHistory(Find.textHistory, Find.findText);
            else AddToHistory(Find.hexHistory, Find.hexText);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

void FindCommand(HWND owner) {
    Find.findText = Find.lastSearch;
    if (!Commands.hexMode && Session.open && Sel.startLine != 0 && Sel.startLine == Sel.endLine) {
        int len = 0;
        const char* line = GetLine(Session.doc, Sel.startLine, len);
        // A selection may reach past the line's end (or start beyond it): take only what
        // the line holds, and never a negative count.
        const int64_t from = std::clamp<int64_t>(std::min(Sel.anchorColumn, Sel.endColumn), 0, len);
        const int64_t count = std::clamp<int64_t>(std::abs(int64_t{Sel.endColumn} - Sel.anchorColumn), 0,
                                                  std::min<int64_t>(FindTextMax, len - from));
        Find.findText.assign(line + from, static_cast<size_t>(count));
        Find.hexText.clear();
    }
    if (DialogBoxParamA(App.instance, LCX_DLG_FIND, owner, FINDDLGPROC, 0) != 1) return;
    Find.lastSearch = Find.findText;
    const SearchStart at = FindCommandStart(Session.doc, Commands.hexMode, Find.fromCurrentPosition, Find.backwards,
                                            View.topLine, VisibleLines(), View.lockedFirstLine);
    RunSearch(owner, Find.lastSearch, at.line, at.column);
}

void FindAgain(HWND owner, bool reverse) {
    if (!Commands.matchExists || !LastMatch.exists) return;
    const bool stored = Find.backwards;
    if (reverse) Find.backwards = !stored;
    const SearchStart at = RepeatStart(LastMatch, RepeatPatternLength(Find), Find.backwards);
    RunSearch(owner, Find.lastSearch, at.line, at.column);
    Find.backwards = stored;
    RefreshStatus();
}

void RunSearchCommand(HWND owner, UINT command) {
    switch (command) {
    case IDM_FIND: FindCommand(owner); break;
    case IDM_FINDNEXT: FindAgain(owner, false); break;
    case IDM_FINDPREV: FindAgain(owner, true); break;
    case IDM_GOTO: GotoCommand(owner); break;
    }
}
