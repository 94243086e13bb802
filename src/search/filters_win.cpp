// The match list's Filters dialog (FILTERS): the rows of patterns in a list, each shown as
// "On  Include  text  options", and under it the fields of the row chosen, which change it
// as they are typed in. OK lists what the rows choose; a row whose regular expression does
// not compile keeps the dialog open with that row chosen.
#include <windowsx.h>

#include <string>
#include <utility>
#include <vector>

#include "app/appcontext_win.h"
#include "app/message_win.h"
#include "base/ids.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "search/linefilter.h"
#include "search/matchlist_parts_win.h"
#include "search/matchlist_win.h"
#include "search/regex.h"
#include "search/search_win.h"
#include "viewer/encoding_win.h"

namespace {

struct FiltersDialog {
    std::vector<FilterRow> rows;
    int current = -1;
    bool loading = false;   // the fields are being filled: their notifications change nothing
};

FiltersDialog* StateOf(HWND dialog) { return reinterpret_cast<FiltersDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

std::string Load(UINT id) { return LoadText(App.instance, id); }

// A row as the list shows it: on or off, include or exclude, the text, its options.
std::wstring RowText(const FilterRow& row) {
    std::string options;
    auto add = [&options](UINT id) { options += (options.empty() ? "" : ", ") + Load(id); };
    if (!row.hex.empty()) add(IDS_FILTERHEX);
    if (row.regex && row.hex.empty()) add(IDS_FILTERREGEX);
    if (row.matchCase) add(IDS_FILTERCASE);
    return Wide(Load(row.on ? IDS_FILTERON : IDS_FILTEROFF) + "\t" +
                Load(row.exclude ? IDS_FILTEREXCLUDE : IDS_FILTERINCLUDE) + "\t" +
                (row.hex.empty() ? row.text : row.hex) + (options.empty() ? "" : "\t(" + options + ")"));
}

void ShowRowInList(HWND dialog, int i) {
    FiltersDialog& d = *StateOf(dialog);
    HWND list = GetDlgItem(dialog, IDC_FLT_LIST);
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(RowText(d.rows[static_cast<size_t>(i)]).c_str()));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(d.current), 0);
}

// The fields show row current (greyed when there is none) and the buttons what they can do.
void LoadFields(HWND dialog) {
    FiltersDialog& d = *StateOf(dialog);
    const bool has = d.current >= 0 && d.current < static_cast<int>(d.rows.size());
    const FilterRow none;
    const FilterRow& row = has ? d.rows[static_cast<size_t>(d.current)] : none;
    d.loading = true;
    SetDlgItemTextW(dialog, IDC_FLT_TEXT, Wide(row.hex.empty() ? row.text : row.hex).c_str());
    CheckRadioButton(dialog, IDC_FLT_INCLUDE, IDC_FLT_EXCLUDE, row.exclude ? IDC_FLT_EXCLUDE : IDC_FLT_INCLUDE);
    CheckDlgButton(dialog, IDC_FLT_ON, row.on ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FLT_REGEX, row.regex ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FLT_CASE, row.matchCase ? BST_CHECKED : BST_UNCHECKED);
    d.loading = false;
    for (int id : {IDC_FLT_TEXT, IDC_FLT_INCLUDE, IDC_FLT_EXCLUDE, IDC_FLT_ON, IDC_FLT_CASE, IDC_FLT_REMOVE})
        EnableWindow(GetDlgItem(dialog, id), has);
    // A byte string is a byte string: no pattern, no case.
    EnableWindow(GetDlgItem(dialog, IDC_FLT_REGEX), has && row.hex.empty());
    EnableWindow(GetDlgItem(dialog, IDC_FLT_CASE), has && row.hex.empty());
    EnableWindow(GetDlgItem(dialog, IDC_FLT_UP), has && d.current > 0);
    EnableWindow(GetDlgItem(dialog, IDC_FLT_DOWN), has && d.current + 1 < static_cast<int>(d.rows.size()));
}

void FillList(HWND dialog) {
    FiltersDialog& d = *StateOf(dialog);
    HWND list = GetDlgItem(dialog, IDC_FLT_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const FilterRow& row : d.rows)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowText(row).c_str()));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(d.current), 0);
    LoadFields(dialog);
}

// A field of the row chosen changed: the row takes it.
void TakeField(HWND dialog, int id) {
    FiltersDialog& d = *StateOf(dialog);
    if (d.loading || d.current < 0 || d.current >= static_cast<int>(d.rows.size())) return;
    FilterRow& row = d.rows[static_cast<size_t>(d.current)];
    switch (id) {
    case IDC_FLT_TEXT:
        (row.hex.empty() ? row.text : row.hex) = GetItemText(dialog, IDC_FLT_TEXT, FindTextMax);
        break;
    case IDC_FLT_INCLUDE:
    case IDC_FLT_EXCLUDE:
        row.exclude = IsDlgButtonChecked(dialog, IDC_FLT_EXCLUDE) == BST_CHECKED;
        break;
    case IDC_FLT_ON:
        row.on = IsDlgButtonChecked(dialog, IDC_FLT_ON) == BST_CHECKED;
        break;
    case IDC_FLT_REGEX:
        row.regex = IsDlgButtonChecked(dialog, IDC_FLT_REGEX) == BST_CHECKED;
        break;
    case IDC_FLT_CASE:
        row.matchCase = IsDlgButtonChecked(dialog, IDC_FLT_CASE) == BST_CHECKED;
        break;
    }
    ShowRowInList(dialog, d.current);
}

void Choose(HWND dialog, int i) {
    FiltersDialog& d = *StateOf(dialog);
    d.current = d.rows.empty() ? -1 : std::clamp(i, 0, static_cast<int>(d.rows.size()) - 1);
    SendMessageW(GetDlgItem(dialog, IDC_FLT_LIST), LB_SETCURSEL, static_cast<WPARAM>(d.current), 0);
    LoadFields(dialog);
}

// Add: a new include row, on, with Find's options, its text field ready for typing.
void AddRow(HWND dialog) {
    FiltersDialog& d = *StateOf(dialog);
    FilterRow row;
    row.matchCase = Find.matchCase;
    row.regex = Find.regex;
    d.rows.push_back(row);
    d.current = static_cast<int>(d.rows.size()) - 1;
    FillList(dialog);
    SetFocus(GetDlgItem(dialog, IDC_FLT_TEXT));
}

void RemoveRow(HWND dialog) {
    FiltersDialog& d = *StateOf(dialog);
    if (d.current < 0 || d.current >= static_cast<int>(d.rows.size())) return;
    d.rows.erase(d.rows.begin() + d.current);
    d.current = std::min(d.current, static_cast<int>(d.rows.size()) - 1);
    FillList(dialog);
    SetFocus(GetDlgItem(dialog, d.rows.empty() ? IDC_FLT_ADD : IDC_FLT_LIST));
}

void MoveRow(HWND dialog, int by) {
    FiltersDialog& d = *StateOf(dialog);
    const int to = d.current + by;
    if (d.current < 0 || to < 0 || to >= static_cast<int>(d.rows.size())) return;
    std::swap(d.rows[static_cast<size_t>(d.current)], d.rows[static_cast<size_t>(to)]);
    d.current = to;
    FillList(dialog);
}

// OK: rows without text go; a pattern that does not compile keeps the dialog open on it.
bool TakeRows(HWND dialog) {
    FiltersDialog& d = *StateOf(dialog);
    std::vector<FilterRow> kept;
    for (const FilterRow& row : d.rows)
        if (!row.text.empty() || !row.hex.empty()) kept.push_back(row);
    const ViewWindow* v = ViewOf(Frame.view);
    const TextEncoding encoding = v && v->Open() ? v->doc->doc.Encoding : TextEncoding::Utf8;
    for (size_t i = 0; i < kept.size(); ++i) {
        FilterRow& row = kept[i];
        if (!row.regex || !row.hex.empty()) continue;
        row.pattern = PatternFor(encoding, row.text);
        SearchRequest base;
        base.encoding = encoding;
        base.byteCase = &ShownByteCase();
        RegexError error;
        if (!CheckRegex(RowRequest(row, base), error)) {
            d.rows = kept;
            d.current = static_cast<int>(i);
            FillList(dialog);
            ShowMessage(dialog, IDS_BADPATTERN, error.reason.c_str(), error.column);
            HWND text = GetDlgItem(dialog, IDC_FLT_TEXT);
            SetFocus(text);
            Edit_SetSel(text, 0, -1);
            return false;
        }
    }
    d.rows = std::move(kept);
    return true;
}

}   // namespace

INT_PTR CALLBACK FILTERSDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        FiltersDialog& d = *StateOf(dialog);
        // Columns: On, Include, the text, its options (dialog units).
        const int stops[] = {24, 62, 170};
        SendDlgItemMessageW(dialog, IDC_FLT_LIST, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
        SendDlgItemMessageW(dialog, IDC_FLT_TEXT, EM_LIMITTEXT, FindTextMax, 0);
        d.current = d.rows.empty() ? -1 : 0;
        FillList(dialog);
        SetFocus(GetDlgItem(dialog, d.rows.empty() ? IDC_FLT_ADD : IDC_FLT_LIST));
        return FALSE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDC_FLT_LIST:
            if (code == LBN_SELCHANGE)
                Choose(dialog, static_cast<int>(SendDlgItemMessageW(dialog, IDC_FLT_LIST, LB_GETCURSEL, 0, 0)));
            // A double click goes to the text, to change it.
            if (code == LBN_DBLCLK) SetFocus(GetDlgItem(dialog, IDC_FLT_TEXT));
            return TRUE;
        case IDC_FLT_TEXT:
            if (code == EN_CHANGE) TakeField(dialog, id);
            return TRUE;
        case IDC_FLT_INCLUDE:
        case IDC_FLT_EXCLUDE:
        case IDC_FLT_ON:
        case IDC_FLT_REGEX:
        case IDC_FLT_CASE:
            if (code == BN_CLICKED) TakeField(dialog, id);
            return TRUE;
        case IDC_FLT_ADD:
            AddRow(dialog);
            return TRUE;
        case IDC_FLT_REMOVE:
            RemoveRow(dialog);
            return TRUE;
        case IDC_FLT_UP:
        case IDC_FLT_DOWN:
            MoveRow(dialog, id == IDC_FLT_UP ? -1 : 1);
            return TRUE;
        case IDOK:
            if (TakeRows(dialog)) EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

void MatchListFiltersCommand(HWND main) {
    using namespace matchlist;
    if (!Usable()) return;
    FiltersDialog d;
    // The list's rows; with none yet, Find's text as the first include row.
    if (L.shown && !L.list->marked && !L.list->query.empty()) d.rows = L.list->query;
    else if (!Find.lastSearch.empty() || !Find.hexText.empty()) {
        FilterRow row;
        row.text = Find.lastSearch;
        row.hex = Find.hexText;
        row.matchCase = Find.matchCase;
        row.regex = Find.regex;
        d.rows.push_back(row);
    }
    if (DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_FILTERS), main, FILTERSDLGPROC, reinterpret_cast<LPARAM>(&d)) !=
        IDOK)
        return;
    SetMatchListRows(main, std::move(d.rows));
    FocusMatchList();
}
