// LaunchOrEdit and DeleteDocument: running the file, opening it in the editor, deleting it.
// The file handle is given up first, so the started program or the delete meets no open
// handle of ours; a failure takes it up again if the file is still the same.
#include "shell/launch_win.h"

#include <shellapi.h>

#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "shell/launch.h"
#include "shell/mainwnd_win.h"
#include "app/message_win.h"
#include "base/pathtext.h"
#include "base/pathtext_win.h"
#include "base/wintext_win.h"
#include "base/process_win.h"

namespace {

// The file the Delete confirmation asks about.
std::string ConfirmedPath;

// The editor as a full path: CreateProcess is given the program itself, never a line a
// shell would split, so a name like "my editor" or "x & y" runs nothing else.
std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    const std::wstring wide = Wide(name);
    std::wstring found(MAX_PATH, L'\0');
    DWORD n = SearchPathW(nullptr, wide.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (n >= found.size()) {   // the length it needs, terminator included
        found.resize(n);
        n = SearchPathW(nullptr, wide.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
    }
    if (n == 0 || n >= found.size()) return {};
    found.resize(n);
    return Narrow(found);
}

// 0 when the program started, else the system's reason (ERROR_FILE_NOT_FOUND when no
// program was found to start).
DWORD StartProgram(const LaunchPlan& plan) {
    if (plan.program.empty()) return ERROR_FILE_NOT_FOUND;
    const StartedProcess started = StartProcess(Wide(plan.program), Wide(plan.commandLine), SW_SHOW);
    return started ? 0 : (started.error ? started.error : ERROR_GEN_FAILURE);
}

void GiveUpFileHandle(DocumentSession& d) {
    if (d.open && FileHandleOpen(d.doc)) {
        ReleaseFileHandle(d.doc);
        Frame.ReopenPending = true;
    }
}

// After a failed start or delete: the handle comes back if the file is unchanged;
// otherwise the document cannot be trusted any more and is closed.
void TakeBackFileHandle(HWND owner, Tab& t) {
    if (!Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    const FileCheck check = CheckFileChanged(t.doc->doc, t.doc->path.c_str());
    if (check == FileCheck::Unchanged) return;
    // Gone: why the file could not be opened again; changed: nothing of the system's to say.
    ShowMessageWithReason(owner, check == FileCheck::Gone ? LastFileOpenError() : 0, IDS_CANTREOPEN);
    CloseSession(owner, t);
    FileListClear(t.walk.files);
    t.walk.at.Stop();
    ShowNoDocument(t);
}

}   // namespace

void LaunchOrEdit(HWND owner, Tab& t, UINT command) {
    DocumentSession& d = t.Doc();
    if (!d.open || d.path.empty()) return;   // an empty path would start the editor on "."
    // A member viewed in place has no file of its own: its path is the archive's.
    if (d.memberInPlace) {
        MessageBeep(0);
        return;
    }
    const bool useEditor = d.launch.inEditor || command == IDM_EDITFILE;
    // A value that names a program whole is that program, blanks and all: the profile
    // reader strips the quotes of EditorName="c:\my tools\ed.exe". Otherwise the
    // program comes first and its own arguments follow.
    EditorCommand editor{Options.EditorName, {}};
    std::string program = useEditor ? FindProgram(editor.program) : std::string();
    if (useEditor && program.empty()) {
        editor = SplitEditorCommand(Options.EditorName);
        program = FindProgram(editor.program);
    }
    const LaunchPlan plan =
        PlanLaunch(static_cast<int>(command), d.launch.asProgram, d.launch.inEditor, program, d.path, editor.arguments);
    SendMessageW(owner, UM_BUSY, 0, 0);
    if (Options.MinOnLaunch) GiveUpFileHandle(d);
    bool started;
    DWORD error = 0;
    if (plan.way == LaunchWay::Association) {
        const INT_PTR result =
            reinterpret_cast<INT_PTR>(ShellExecuteW(owner, nullptr, Wide(d.path).c_str(), nullptr, nullptr,
                                                    Options.MaxLaunchApp ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL));
        started = result > 32;
        if (!started) error = GetLastError();
    } else {
        error = StartProgram(plan);
        started = error == 0;
    }
    SendMessageW(owner, UM_READY, 0, 0);
    if (started) {
        if (Options.MinOnLaunch) ShowWindow(owner, SW_MINIMIZE);
        return;
    }
    TakeBackFileHandle(owner, t);
    ShowMessageWithReason(owner, error, static_cast<UINT>(plan.failureMessage));
}

void DeleteDocument(HWND owner, Tab& t) {
    // The document the confirmation names is the one deleted, or none: the dialog holds it.
    DocumentSession* const confirmed = t.doc.get();
    if (!confirmed->open || confirmed->path.empty()) return;
    ConfirmedPath = confirmed->path;
    if (DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_CONFIRMDEL), owner, CONFIRMDELETE, 0) != 1) return;
    if (t.doc.get() != confirmed || !confirmed->open) return;
    GiveUpFileHandle(*confirmed);
    if (!DeleteFileW(FileCallPath(ConfirmedPath).c_str())) {
        const DWORD error = GetLastError();
        TakeBackFileHandle(owner, t);
        ShowMessageWithReason(owner, error, IDS_DELETEFAILED);
        return;
    }
    CloseSession(owner, t);
    SetListMenuState();
    InvalidateRect(t.view, nullptr, TRUE);
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, IDS_FILEDELETED, 0);
    WalkPosition& walk = t.walk.at;
    if (walk.count == 0) return;   // no list: the view stays empty
    FileListRemove(t.walk.files, walk.entry);
    walk.RemoveShown();
    if (walk.count != 0) {
        if (Options.LoadOnDelete) PostMessageW(owner, WM_COMMAND, walk.entry < walk.count ? IDM_NEXT : IDM_PREVIOUS, 0);
    } else {
        FileListClear(t.walk.files);
    }
    SetListMenuState();
}

INT_PTR CALLBACK CONFIRMDELETE(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextW(dialog, IDC_DEL_PATH,
                        PathFittedToControl(GetDlgItem(dialog, IDC_DEL_PATH), ConfirmedPath).c_str());
        return TRUE;
    case WM_PAINT: {
        // The icon goes where the hidden frame is, after the background has been erased.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        RECT r;
        if (HWND place = GetDlgItem(dialog, IDC_DEL_ICON)) {
            GetWindowRect(place, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            DrawIcon(dc, r.left, r.top, LoadIcon(nullptr, IDI_EXCLAMATION));
        }
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
