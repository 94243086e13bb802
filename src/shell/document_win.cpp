// BrowseFile and CloseDocument, and the file lists that drops and hand-overs make.
#include "shell/document_win.h"

#include <shellapi.h>
#include <cstring>

#include "document/filesource.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "document/filelist.h"
#include "base/handover.h"
#include "base/pathtext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "app/message_win.h"
#include "shell/dialogs_win.h"
#include "statusline/statusline_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "zip/zip_win.h"

namespace {

std::unique_ptr<FileSource> DocumentSource;

void StatusText(int id) {
    if (Frame.status) SendMessageA(Frame.status, UM_STATUSTEXT, static_cast<WPARAM>(id), 0);
}

void RepaintView() {
    if (Frame.view) InvalidateRect(Frame.view, nullptr, TRUE);
}

void FailOpen(HWND owner) {
    SendMessageA(owner, UM_READY, 0, 0);
    RepaintView();
    View.highlightLine = 0;
    View.highlightLength = 0;
    Session.displayName.clear();
    SetListMenuState();
}

}  // namespace

DocumentSettings CurrentDocumentSettings() {
    DocumentSettings s;
    s.FixedLineLen = Options.FixedLineLen;
    s.MaxLineLen = Options.MaxLineLen;
    s.MaxTextSize = Options.MaxTextSize;
    s.Ptabs = Options.Ptabs != 0;
    s.TabSize = Options.TabSize;
    s.Buffers = ReadSettingInt(Section, "Buffers", 5);
    return s;
}

void BrowseFile(HWND owner, const char* name) {
    Session.openedFromDialog = false;
    if (name) {
        Session.path = name;
        if (Session.path.find_first_of("?*") != std::string::npos) {
            std::string wildcard = FullPath(Session.path);
            if (wildcard.empty()) wildcard = Session.path;
            const WildcardResult r = ExpandWildcard(wildcard);
            if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
            if (r.matched == 0) ShowMessage(owner, IDS_NOMATCHINGFILES);
            Session.path = wildcard;
            if (Session.path.empty()) return;
        }
        std::string full = FullPath(Session.path);
        const size_t slash = (full.empty() ? Session.path : full).find_last_of("\\/:");
        Session.displayName = Lower((full.empty() ? Session.path : full).substr(slash == std::string::npos ? 0 : slash + 1));
    } else {
        if (!RunOpenDialog(owner)) return;
        EntryCount = FileListCount();
        CurrentDeleted = false;
        Session.openedFromDialog = true;
    }

    SendMessageA(owner, UM_BUSY, 0, 0);
    View.bookmarkLine = View.returnLine = View.toggleLine = 0;
    SetSelectionMenuState(false);
    const std::string keepName = Session.displayName;
    CloseDocument();
    Session.displayName = keepName;

    Session.doc.Settings = CurrentDocumentSettings();
    if (!DocumentSource) DocumentSource = MakeFileSource();
    Session.doc.Cache.Source = DocumentSource.get();
    Session.doc.Cache.StatusText = StatusText;
    if (!PrepareCache(Session.doc)) {
        ShowMessage(owner, IDS_NOBUFFERS);
        FailOpen(owner);
        return;
    }
    const std::string full = FullPath(Session.path);
    const int result = full.empty() ? 1 : OpenDocument(Session.doc, full.c_str(), Session.kind);
    if (result != 0) {
        ShowMessage(owner, result == 2 ? IDS_CANTSTAT : IDS_CANTOPEN, Session.displayName.c_str());
        FailOpen(owner);
        return;
    }

    View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    if (!Session.doc.Index.IsText) FitViewFontToMode(owner, true);
    Session.open = true;
    Session.path = Lower(full);
    SetFileMenuState(true, Session.path.c_str());
    View.highlightLine = 0;
    View.highlightLength = 0;
    SendMessageA(owner, WM_COMMAND, Session.doc.Index.IsText ? IDM_TEXTMODE : IDM_HEXMODE, 0);
    SendMessageA(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
    RepaintView();
    SendMessageA(owner, UM_READY, 0, 0);
    if (Session.openedFromDialog) AddRecentFile(owner);
    SetWindowTitle(owner);
    SetListMenuState();
}

void CloseDocument() {
    ReleaseCache(Session.doc);
    Session.open = false;
    Commands.launchInEditor = false;
    Commands.launchAsProgram = false;
    Frame.ReopenPending = false;
    SetFileMenuState(false, nullptr);
    Session.displayName.clear();
    Session.kind.ZipEndOffset = 0;
    Session.doc.Index.LongestLine = 0;

    PendingLock& lock = Startup.Lock;
    View.lockedFirstColumn = static_cast<int32_t>(lock.firstColumn);
    View.lockedFirstLine = lock.firstLine;
    View.lockedColumns = lock.columns;
    View.lockedRows = lock.rows;
    lock = PendingLock{};
    if (App.mainWindow) SetWindowTitle(App.mainWindow);
    // The expanded copy of a ZIP member is ours: it goes when it is closed.
    if (Session.viewingZipMember) {
        DeleteExtractedFile(App.mainWindow);
        Session.viewingZipMember = false;
        SetZipMemberMenuState(false);
    }
}

void CheckReopen(HWND owner) {
    if (!Session.open || !Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    switch (CheckFileChanged(Session.doc, Session.path.c_str())) {
    case 0:
        break;
    case 1: {
        ShowMessage(owner, IDS_FILECHANGED);
        const std::string path = Session.path;
        BrowseFile(owner, path.c_str());
        RefreshStatus();
        break;
    }
    default:
        ShowMessage(owner, IDS_CANTREOPEN);
        CloseDocument();
        SetListMenuState();
        RepaintView();
        break;
    }
}

void OnDropFiles(HWND owner, HDROP drop) {
    const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    FileListClear();
    CurrentDeleted = false;
    HandOverReset();
    std::string single;
    for (UINT i = 0; i < n; ++i) {
        char path[MAX_PATH + 1];
        const UINT len = DragQueryFileA(drop, i, path, sizeof path);
        if (len == 0 || len > MAX_PATH - 1) {
            ShowMessage(owner, IDS_CANTOPEN, path);   // too long to hold: never truncated
            continue;
        }
        if (n == 1) {
            single = path;
        } else if (FileListAdd(path)) {
            ShowMessage(owner, IDS_LISTTRUNCATED);
            break;
        }
    }
    FileListShrink();
    EntryCount = FileListCount();
    std::string open = single;
    if (n > 1 && EntryCount > 0) {
        FileListGet(1, open);
        CurrentEntry = 1;
    }
    if (!open.empty()) BrowseFile(owner, open.c_str());
    if (IsIconic(owner))
        ShowWindow(owner, SW_RESTORE);
    else
        SetFocus(owner);
    DragFinish(drop);
}

LRESULT AddHandedOverFile(int k, const char* path) {
    if (k == 0) {
        if (Frame.HandOverState != 0) return 1;
        Frame.HandOverState = 1;
        FileListClear();
        CurrentDeleted = false;
    } else if (Frame.HandOverState != 1) {
        return 1;
    }
    const bool full = FileListAdd(path);
    // A list refused on its very first name gets no UM_ENDFILES: go back to idle now.
    if (full && k == 0 && FileListCount() == 0) Frame.HandOverState = 0;
    return full ? 1 : 0;
}

LRESULT OnCopyData(HWND, const COPYDATASTRUCT* data) {
    // Anything malformed is answered with "stop".
    uint32_t k = 0;
    std::string_view path;
    if (!data || !ParseHandOver(static_cast<uint32_t>(data->dwData), data->lpData, data->cbData, k, path)) return 1;
    const std::string name(path);
    return AddHandedOverFile(static_cast<int>(k), name.c_str());
}

void HandOverReset() {
    Frame.HandOverState = 0;
}

void OnEndFiles(HWND owner) {
    if (Frame.HandOverState != 1) return;
    Frame.HandOverState = 2;
    if (FileListFull()) ShowMessage(owner, IDS_LISTTRUNCATED);
    FileListShrink();
    std::string open;
    FileListGet(1, open);
    EntryCount = FileListCount();
    if (EntryCount == 1) {
        FileListClear();
        EntryCount = 0;
    }
    CurrentEntry = 1;
    if (!open.empty()) BrowseFile(owner, open.c_str());
    if (IsIconic(owner)) {
        if (Session.open) ShowWindow(owner, SW_RESTORE);
    } else {
        SetFocus(owner);
    }
    Frame.HandOverState = 0;
}
