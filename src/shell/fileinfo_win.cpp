// The File Information dialog (FINFO): what was learnt about the document when it was
// opened, and for a program its version information or its imported libraries.
#include <windows.h>

#include <string>
#include <vector>

#include "document/fileinfo.h"
#include "document/programdetails.h"
#include "app/appcontext_win.h"
#include "shell/docdialogs_win.h"
#include "base/ids.h"

namespace {

bool ImportListShown = false;
char VersionGroupText[30];
char ImportsGroupText[30];

void FillImportList(HWND dialog, int control) {
    DocumentReader reader(Session.doc);
    for (const std::string& name : ImportedModuleNames(reader, Session.doc.Details))
        SendDlgItemMessageA(dialog, control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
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

void FileInfoInit(HWND dialog) {
    ImportListShown = false;
    LoadStringA(App.instance, IDS_PROGVERSIONINFO, VersionGroupText, sizeof VersionGroupText);
    LoadStringA(App.instance, IDS_IMPORTEDDLLS, ImportsGroupText, sizeof ImportsGroupText);

    if (Session.doc.Details.ImportCount != 0)
        FillImportList(dialog, IDC_FI_IMPORTS);
    else
        EnableWindow(GetDlgItem(dialog, IDC_FI_MORE), FALSE);

    if (!Session.path.empty()) CharLowerBuffA(Session.path.data(), static_cast<DWORD>(Session.path.size()));
    FileInfoInputs in;
    in.Path = Session.path;
    in.Kind = Session.kind.Kind;
    in.DocumentTypeText = Commands.typeText;
    in.IsText = Session.doc.Index.IsText;
    in.ViewingZipMember = Session.viewingZipMember;
    in.FileSize = Session.doc.Cache.FileSize;
    in.LineCount = Session.doc.Index.LineCount;
    in.FileTime = Session.doc.Index.FileTime;
    in.Attributes = Session.kind.Attributes;
    const FileInfoText text = DescribeFileInfo(in, Session.doc.Details);

    SetDlgItemTextA(dialog, IDC_FI_PATH, text.Path.c_str());
    SetDlgItemTextA(dialog, IDC_FI_TYPE, text.Type.c_str());
    SetDlgItemTextA(dialog, IDC_FI_SIZE, text.Size.c_str());
    SetDlgItemTextA(dialog, IDC_FI_LINES, text.Lines.c_str());
    SetDlgItemTextA(dialog, IDC_FI_DATE, text.Date.c_str());
    SetDlgItemTextA(dialog, IDC_FI_TIME, text.Time.c_str());
    SetDlgItemTextA(dialog, IDC_FI_ATTRIBUTES, text.Attributes.c_str());
    if (text.ProgramPart) {
        SetDlgItemTextA(dialog, IDC_FI_DESCRIPTION, Session.doc.Details.Description.c_str());
        SetDlgItemTextA(dialog, IDC_FI_VERSION, Session.doc.Details.Version.c_str());
        SetDlgItemTextA(dialog, IDC_FI_COMPANY, Session.doc.Details.Company.c_str());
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
        if (child != list && GetDlgCtrlID(child) != IDC_FI_GROUP && PtInRect(&area, centre))
            ShowWindow(child, ImportListShown ? SW_HIDE : SW_SHOW);
    }
    ShowWindow(list, ImportListShown ? SW_SHOW : SW_HIDE);
    SetDlgItemTextA(dialog, IDC_FI_GROUP, ImportListShown ? ImportsGroupText : VersionGroupText);
}

}  // namespace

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

void RunFileInfoDialog(HWND owner) {
    DialogBoxParamA(App.instance, LCX_DLG_FINFO, owner, FINFOPROC, 0);
}
