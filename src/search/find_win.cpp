// The Find dialog (FIND) and the Find, Find Next and Find Previous commands.
#include "search/search_win.h"

#include <algorithm>

#include "search/findsettings.h"
#include "search/searchengine.h"
#include "app/appcontext_win.h"
#include "app/message_win.h"
#include "search/matchlist_win.h"
#include "search/regex.h"
#include "base/ids.h"
#include "base/unicode.h"
#include "base/wide_win.h"
#include "viewer/encoding_win.h"
#include "viewer/paintsource.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/textout_win.h"
#include "viewer/view_win.h"
#include "base/wintext_win.h"

namespace {

// The dialog's own copy of Scroll to, so Cancel leaves the setting alone.
bool DialogScrollTo = false;
// The view the dialog was opened for.
const ViewWindow* DialogView = nullptr;

bool DialogHexMode() { return DialogView && DialogView->hexMode; }

// The field's text as UTF-8 (FindTextMax characters at most, as the field allows).
std::string ComboText(HWND dialog, int id) { return GetItemText(dialog, id, FindTextMax); }

void FillHistory(HWND combo, const FindHistory& history) {
    for (int i = 0; i < history.count; ++i) {
        const std::wstring entry = Wide(history.entries[static_cast<size_t>(i)]);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
}

// The selected characters of a one-line selection as UTF-8, FindTextMax of them at most.
// An 8-bit document's bytes are read in the code page the view reads them in.
std::string SelectedFindText(ViewWindow& v) {
    const Selection& sel = v.sel;
    DocumentLines lines(v.doc->doc, TextTranslation{});
    const std::u32string_view line = lines.Line(sel.startLine);
    const int64_t len = static_cast<int64_t>(line.size());
    // A selection may reach past the line's end (or start beyond it): take only what
    // the line holds, and never a negative count.
    const int64_t from = std::clamp<int64_t>(std::min(sel.anchorColumn, sel.endColumn), 0, len);
    const int64_t count = std::clamp<int64_t>(std::abs(int64_t{sel.endColumn} - sel.anchorColumn), 0,
                                              std::min<int64_t>(FindTextMax, len - from));
    const std::u32string_view chars = line.substr(static_cast<size_t>(from), static_cast<size_t>(count));
    std::string text;
    if (IsUnicode(v.doc->doc.Encoding)) {
        for (char32_t c : chars) AppendUtf8(text, c);
        return text;
    }
    std::string bytes;
    CharsToBytes(chars, bytes);
    return Narrow(UnitsFromCodePage(bytes, ShownCodePage()));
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
    const bool regex = IsWindowEnabled(GetDlgItem(dialog, IDC_FIND_REGEX)) &&
                       IsDlgButtonChecked(dialog, IDC_FIND_REGEX) == BST_CHECKED;
    const bool matchCase = IsDlgButtonChecked(dialog, IDC_FIND_MATCHCASE) == BST_CHECKED;
    if (regex && hex.empty() && !text.empty()) {
        // A pattern that does not compile keeps the dialog open, the pattern selected.
        const TextEncoding encoding =
            DialogView && DialogView->Open() ? DialogView->doc->doc.Encoding : TextEncoding::Utf8;
        const std::string pattern = PatternFor(encoding, text);
        SearchRequest r;
        r.text = pattern;
        r.utf8Text = text;
        r.regex = true;
        r.matchCase = matchCase;
        r.encoding = encoding;
        r.byteCase = &ShownByteCase();
        RegexError error;
        if (!CheckRegex(r, error)) {
            ShowMessage(dialog, IDS_BADPATTERN, error.reason.c_str(), error.column);
            HWND combo = GetDlgItem(dialog, IDC_FIND_TEXT);
            SetFocus(combo);
            SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
            return false;
        }
    }
    Find.findText = text;
    Find.hexText = hex;
    Find.matchCase = matchCase;
    // In hex mode the box is disabled and Find stays a byte search; the choice is kept.
    if (IsWindowEnabled(GetDlgItem(dialog, IDC_FIND_REGEX)))
        Find.regex = IsDlgButtonChecked(dialog, IDC_FIND_REGEX) == BST_CHECKED;
    Find.scrollTo = DialogScrollTo;
    if (DialogScrollTo) Find.middle = IsDlgButtonChecked(dialog, IDC_FIND_TOP) != BST_CHECKED;
    Find.fromCurrentPosition = IsDlgButtonChecked(dialog, IDC_FIND_CURRENT) == BST_CHECKED;
    Find.backwards = IsDlgButtonChecked(dialog, IDC_FIND_BACKWARDS) == BST_CHECKED;
    return true;
}

// Enter presses id instead of the dialog's own default button.
void MakeDefaultButton(HWND dialog, int id) {
    const LRESULT current = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(current) == DC_HASDEFID) SendDlgItemMessageW(dialog, LOWORD(current), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(id), 0);
    SendDlgItemMessageW(dialog, id, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

int64_t VisibleLines(const ViewState& vs) { return vs.lineHeight > 0 ? vs.clientHeight / vs.lineHeight : 0; }

SearchMatch LastMatchOf(const ViewWindow& v) {
    return SearchMatch{v.match.exists, v.match.line, v.match.column, v.match.length};
}

// The dialog as Find's settings left it; forAll: Enter lists every match (Find All).
void InitFindDialog(HWND dialog, bool forAll) {
    HWND text = GetDlgItem(dialog, IDC_FIND_TEXT);
    HWND hex = GetDlgItem(dialog, IDC_FIND_HEX);
    SendMessageW(text, CB_LIMITTEXT, FindTextMax, 0);
    SendMessageW(hex, CB_LIMITTEXT, FindTextMax, 0);
    SetWindowTextW(text, Wide(Find.findText).c_str());
    SetWindowTextW(hex, Wide(Find.hexText).c_str());
    CheckDlgButton(dialog, IDC_FIND_MATCHCASE, Find.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_REGEX, Find.regex ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_FIND_REGEX), !DialogHexMode());
    DialogScrollTo = Find.scrollTo;
    CheckDlgButton(dialog, IDC_FIND_SCROLLTO, DialogScrollTo ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_FIND_TOP, IDC_FIND_MIDDLE, Find.middle ? IDC_FIND_MIDDLE : IDC_FIND_TOP);
    EnablePlacement(dialog);
    CheckRadioButton(dialog, IDC_FIND_FORWARDS, IDC_FIND_BACKWARDS,
                     Find.backwards ? IDC_FIND_BACKWARDS : IDC_FIND_FORWARDS);
    CheckRadioButton(dialog, IDC_FIND_ENTIRE, IDC_FIND_CURRENT,
                     Find.fromCurrentPosition ? IDC_FIND_CURRENT : IDC_FIND_ENTIRE);
    // Find All lists lines of text; the hex view has no lines to list.
    EnableWindow(GetDlgItem(dialog, IDC_FIND_ALL), !DialogHexMode());
    if (Find.findText.empty() && Find.hexText.empty()) {
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_FIND_ALL), FALSE);
    }
    FillHistory(text, Find.textHistory);
    FillHistory(hex, Find.hexHistory);
    if (forAll) MakeDefaultButton(dialog, IDC_FIND_ALL);
}

// Typing in one field or picking from its list empties the other; the buttons are
// offered while there is something to look for. False for other notifications.
bool PatternEdited(HWND dialog, int id, int code) {
    const int other = id == IDC_FIND_TEXT ? IDC_FIND_HEX : IDC_FIND_TEXT;
    if (code == CBN_SELCHANGE) {
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        EnableWindow(GetDlgItem(dialog, IDC_FIND_ALL), !DialogHexMode());
        SetDlgItemTextW(dialog, other, L"");
        return true;
    }
    if (code == CBN_EDITCHANGE) {
        const bool any = GetWindowTextLengthW(GetDlgItem(dialog, id)) > 0;
        EnableWindow(GetDlgItem(dialog, IDOK), any);
        EnableWindow(GetDlgItem(dialog, IDC_FIND_ALL), any && !DialogHexMode());
        SetDlgItemTextW(dialog, other, L"");
        return true;
    }
    return false;
}

}   // namespace

INT_PTR CALLBACK FINDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitFindDialog(dialog, lParam != 0);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDC_FIND_TEXT:
        case IDC_FIND_HEX:
            if (PatternEdited(dialog, id, code)) return TRUE;
            break;
        case IDC_FIND_SCROLLTO:
            if (code == BN_CLICKED) {
                DialogScrollTo = !DialogScrollTo;
                EnablePlacement(dialog);
                return TRUE;
            }
            break;
        case IDOK:
        case IDC_FIND_ALL: {
            if (!Accept(dialog)) return TRUE;
            EndDialog(dialog, id == IDOK ? 1 : 2);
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

int AskFind(HWND owner, ViewWindow& v, bool forAll) {
    Find.findText = Find.lastSearch;
    if (!v.hexMode && v.Open() && v.sel.startLine != 0 && v.sel.startLine == v.sel.endLine) {
        Find.findText = SelectedFindText(v);
        Find.hexText.clear();
    }
    DialogView = &v;
    const INT_PTR chosen = DialogBoxParamW(App.instance, L"" LCX_DLG_FIND, owner, FINDDLGPROC, forAll);
    DialogView = nullptr;
    if (chosen != 1 && chosen != 2) return 0;
    Find.lastSearch = Find.findText;
    return static_cast<int>(chosen);
}

void FindCommand(HWND owner, ViewWindow& v, bool forAll) {
    const int chosen = AskFind(owner, v, forAll);
    if (chosen == 0) return;
    if (chosen == 2) {
        OpenMatchList(owner);
        return;
    }
    const SearchStart at = FindCommandStart(v.doc->doc, v.hexMode, Find.fromCurrentPosition, Find.backwards,
                                            v.state.topLine, VisibleLines(v.state), v.state.lockedFirstLine);
    if (RunSearch(owner, v, Find.lastSearch, at.line, at.column)) MatchListShowLine(v.match.line);
}

void FindAgain(HWND owner, ViewWindow& v, bool reverse) {
    if (!v.match.exists) return;
    const bool stored = Find.backwards;
    if (reverse) Find.backwards = !stored;
    const SearchStart at = RepeatStart(LastMatchOf(v), RepeatPatternLength(Find), Find.backwards,
                                       Find.regex && Find.hexText.empty() && !v.hexMode);
    if (RunSearch(owner, v, Find.lastSearch, at.line, at.column)) MatchListShowLine(v.match.line);
    Find.backwards = stored;
    RefreshStatus();
}

void RunSearchCommand(HWND owner, ViewWindow& v, UINT command) {
    switch (command) {
    case IDM_FIND:
        FindCommand(owner, v, false);
        break;
    case IDM_FINDNEXT:
        FindAgain(owner, v, false);
        break;
    case IDM_FINDPREV:
        FindAgain(owner, v, true);
        break;
    case IDM_GOTO:
        GotoCommand(owner, v);
        break;
    case IDM_GOTOTIME:
        GoToTimeCommand(owner, v);
        break;
    case IDM_FINDALL:
        if (!FindAllCommand(owner)) FindCommand(owner, v, true);
        break;
    }
}
