// The File Information dialog (FINFO): what was learnt about the document when it was
// opened, and for a program its version information or its imported libraries.
#include <windows.h>

#include <string>
#include <vector>

#include "document/fileinfo.h"
#include "document/programdetails.h"
#include "document/timelines.h"
#include "app/appcontext_win.h"
#include "shell/docdialogs_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"

namespace {

// The document the dialog describes, taken when it opens.
DocumentSession* InfoDoc = nullptr;

bool ImportListShown = false;
std::string VersionGroupText;
std::string ImportsGroupText;

// A version text: UTF-8 from a PE program, bytes of the ANSI code page from an NE one.
void SetDetailText(HWND dialog, int id, const std::string& text, bool ansi) {
    if (!ansi) {
        SetItemText(dialog, id, text);
        return;
    }
    SetDlgItemTextW(dialog, id, UnitsFromCodePage(text, CP_ACP).c_str());
}

void FillImportList(HWND dialog, int control) {
    DocumentReader reader(InfoDoc->doc);
    for (const std::string& name : ImportedModuleNames(reader, InfoDoc->doc.Details))
        SendDlgItemMessageW(dialog, control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
}

// Cuts the dialog at the hidden line 417: same top and width, moved to the line's left
// edge, without repainting.
void RemoveLowerHalf(HWND dialog) {
    RECT whole, line;
    GetWindowRect(dialog, &whole);
    GetWindowRect(GetDlgItem(dialog, IDC_FI_CUTLINE), &line);
    SetWindowPos(dialog, nullptr, line.left, whole.top, whole.right - whole.left, line.top - whole.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// The Build and Linked rows are PE facts: for other programs they fold away and what lies
// below them moves up.
void RemovePeRows(HWND dialog) {
    RECT rows = {0, 0, 0, 28};
    MapDialogRect(dialog, &rows);
    const int dy = rows.bottom;
    for (int id : {IDC_FI_BUILD, IDC_FI_LINKED, IDC_FI_BUILDLABEL, IDC_FI_LINKEDLABEL})
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    for (int id : {IDC_FI_GROUP, IDC_FI_IMPORTS}) {
        HWND control = GetDlgItem(dialog, id);
        RECT r;
        GetWindowRect(control, &r);
        SetWindowPos(control, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    HWND more = GetDlgItem(dialog, IDC_FI_MORE);
    RECT r;
    GetWindowRect(more, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(more, nullptr, r.left, r.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The first and last time of a log's lines and the span between them; N/A for a file
// whose lines carry no time.
void ShowTimes(HWND dialog, DocumentSession& d) {
    TimeSpan span;
    if (d.times.Form != TimeForm::None) {
        const MutedNotices muted(d.doc.Cache);
        span = DocumentTimeSpan(d.doc, d.times);
    }
    if (span.FirstLine == 0) {
        const std::string none = LoadText(App.instance, IDS_NOTAVAILABLE);
        for (int id : {IDC_FI_FIRSTTIME, IDC_FI_LASTTIME, IDC_FI_TIMESPAN}) SetItemText(dialog, id, none);
        return;
    }
    SetItemText(dialog, IDC_FI_FIRSTTIME, FormatTime(span.First, d.times.LocalOffset));
    SetItemText(dialog, IDC_FI_LASTTIME, FormatTime(span.Last, d.times.LocalOffset));
    // Out of order, the last line can be earlier than the first: the span is then unknown.
    SetItemText(
        dialog, IDC_FI_TIMESPAN,
        span.Last >= span.First ? FormatDuration(span.Last - span.First) : LoadText(App.instance, IDS_NOTAVAILABLE));
}

void FileInfoInit(HWND dialog) {
    ImportListShown = false;
    VersionGroupText = LoadText(App.instance, IDS_PROGVERSIONINFO);
    ImportsGroupText = LoadText(App.instance, IDS_IMPORTEDDLLS);

    if (InfoDoc->doc.Details.ImportCount != 0) FillImportList(dialog, IDC_FI_IMPORTS);
    else EnableWindow(GetDlgItem(dialog, IDC_FI_MORE), FALSE);

    FileInfoInputs in;
    in.Path = InfoDoc->path;
    in.Kind = InfoDoc->kind.Kind;
    in.DocumentTypeText = InfoDoc->launch.typeText;
    in.IsText = InfoDoc->doc.Index.IsText;
    in.ViewingZipMember = InfoDoc->viewingArchiveMember;
    in.FileSize = InfoDoc->doc.Cache.FileSize;
    in.LineCount = InfoDoc->doc.Index.LineCount;
    in.FileTime = InfoDoc->doc.Index.FileTime;
    in.Attributes = InfoDoc->kind.Attributes;
    in.Intl = Intl;
    if (!InfoDoc->compression.Stored) {
        in.Compression = CompressionName(InfoDoc->compression.Kind);
        in.StoredSize = InfoDoc->compression.StoredSize;
    }
    in.CompressionNote = CompressionNote(InfoDoc->compression);
    const FileInfoText text = DescribeFileInfo(in, InfoDoc->doc.Details);

    // Shortened by what the field can show, not by a count of characters: CJK names are
    // twice as wide as Latin ones.
    SetDlgItemTextW(dialog, IDC_FI_PATH, PathFittedToControl(GetDlgItem(dialog, IDC_FI_PATH), InfoDoc->path).c_str());
    SetItemText(dialog, IDC_FI_TYPE, text.Type);
    SetItemText(dialog, IDC_FI_SIZE, text.Size);
    SetItemText(dialog, IDC_FI_LINES, text.Lines);
    SetItemText(dialog, IDC_FI_DATE, text.Date);
    SetItemText(dialog, IDC_FI_TIME, text.Time);
    SetItemText(dialog, IDC_FI_ATTRIBUTES, text.Attributes);
    ShowTimes(dialog, *InfoDoc);
    if (text.ProgramPart) {
        const ProgramDetails& d = InfoDoc->doc.Details;
        SetDetailText(dialog, IDC_FI_DESCRIPTION, d.Description, d.AnsiTexts);
        SetDetailText(dialog, IDC_FI_VERSION, d.Version, d.AnsiTexts);
        SetDetailText(dialog, IDC_FI_COMPANY, d.Company, d.AnsiTexts);
        SetItemText(dialog, IDC_FI_BUILD, text.Build);
        SetItemText(dialog, IDC_FI_LINKED, text.Linked);
        if (!InfoDoc->doc.Details.Pe.Present) RemovePeRows(dialog);
    } else {
        RemoveLowerHalf(dialog);
    }
}

// "&More..." swaps the version values for the import list, which lies over them. The
// texts under the list are hidden with it shown, so they cannot paint through it.
void ToggleImportList(HWND dialog) {
    ImportListShown = !ImportListShown;
    HWND list = GetDlgItem(dialog, IDC_FI_IMPORTS);
    RECT area;
    GetWindowRect(list, &area);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const int id = GetDlgCtrlID(child);
        const bool peRow =
            id == IDC_FI_BUILD || id == IDC_FI_LINKED || id == IDC_FI_BUILDLABEL || id == IDC_FI_LINKEDLABEL;
        if (peRow && !InfoDoc->doc.Details.Pe.Present) continue;
        if (child != list && id != IDC_FI_GROUP && PtInRect(&area, centre))
            ShowWindow(child, ImportListShown ? SW_HIDE : SW_SHOW);
    }
    ShowWindow(list, ImportListShown ? SW_SHOW : SW_HIDE);
    SetItemText(dialog, IDC_FI_GROUP, ImportListShown ? ImportsGroupText : VersionGroupText);
}

}   // namespace

INT_PTR CALLBACK FINFOPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        FileInfoInit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_FI_MORE:
            ToggleImportList(dialog);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void RunFileInfoDialog(HWND owner, DocumentSession& d) {
    InfoDoc = &d;
    DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_FINFO), owner, FINFOPROC, 0);
    InfoDoc = nullptr;
}
