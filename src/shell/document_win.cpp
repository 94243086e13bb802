// BrowseFile and CloseDocument, and the file lists that drops and hand-overs make.
#include "shell/document_win.h"

#include <shellapi.h>
#include <cstring>

#include "document/filesource.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "shell/filelist.h"
#include "shell/follow_win.h"
#include "shell/globals_win.h"
#include "base/handover.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "shell/message_win.h"
#include "shell/dialogs_win.h"
#include "statusline/statusline_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "zip/zip_win.h"

Settings Options;
ProfileSection Section;
IntlSettings Intl;
Document Doc;
FileKindInfo DocumentKind;

bool DocumentOpen = false;
std::string CurrentPath;
std::string DisplayName;
std::string PreviousZipPath;
bool ViewingZipMember = false;

namespace {

std::unique_ptr<FileSource> DocumentSource;

std::string Lower(std::string s) {
    if (!s.empty()) CharLowerBuffA(s.data(), static_cast<DWORD>(s.size()));
    return s;
}

// The fully qualified form of path; empty when it is not a path we can hold.
std::string FullPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return {};
    return std::string(full, n);
}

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
    DisplayName.clear();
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
    OpenedFromDialog = false;
    if (name) {
        CurrentPath = name;
        if (CurrentPath.find_first_of("?*") != std::string::npos) {
            std::string wildcard = FullPath(CurrentPath);
            if (wildcard.empty()) wildcard = CurrentPath;
            const WildcardResult r = ExpandWildcard(wildcard);
            if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
            if (r.matched == 0) ShowMessage(owner, IDS_NOMATCHINGFILES);
            CurrentPath = wildcard;
            if (CurrentPath.empty()) return;
        }
        std::string full = FullPath(CurrentPath);
        const size_t slash = (full.empty() ? CurrentPath : full).find_last_of("\\/:");
        DisplayName = Lower((full.empty() ? CurrentPath : full).substr(slash == std::string::npos ? 0 : slash + 1));
    } else {
        if (!RunOpenDialog(owner)) return;
        EntryCount = FileListCount();
        CurrentDeleted = false;
        OpenedFromDialog = true;
    }

    SendMessageA(owner, UM_BUSY, 0, 0);
    View.bookmarkLine = View.returnLine = View.toggleLine = 0;
    SetSelectionMenuState(false);
    const std::string keepName = DisplayName;
    CloseDocument();
    DisplayName = keepName;

    Doc.Settings = CurrentDocumentSettings();
    if (!DocumentSource) DocumentSource = MakeFileSource();
    Doc.Cache.Source = DocumentSource.get();
    Doc.Cache.StatusText = StatusText;
    if (!PrepareCache(Doc)) {
        ShowMessage(owner, IDS_NOBUFFERS);
        FailOpen(owner);
        return;
    }
    const std::string full = FullPath(CurrentPath);
    const int result = full.empty() ? 1 : OpenDocument(Doc, full.c_str(), DocumentKind);
    if (result != 0) {
        ShowMessage(owner, result == 2 ? IDS_CANTSTAT : IDS_CANTOPEN, DisplayName.c_str());
        FailOpen(owner);
        return;
    }

    View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    if (!Doc.Index.IsText && !ViewFont.fixedPitch) {
        HexFontSubstituted = true;
        CreateViewFont(owner, true);
    }
    DocumentOpen = true;
    CurrentPath = Lower(full);
    SetFileMenuState(true, CurrentPath.c_str());
    View.highlightLine = 0;
    View.highlightLength = 0;
    SendMessageA(owner, WM_COMMAND, Doc.Index.IsText ? IDM_TEXTMODE : IDM_HEXMODE, 0);
    SendMessageA(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
    RepaintView();
    SendMessageA(owner, UM_READY, 0, 0);
    if (OpenedFromDialog) AddRecentFile(owner);
    SetWindowTitle(owner);
    SetListMenuState();
    StartFileWatch(owner);
}

void CloseDocument() {
    StopFileWatch(App.mainWindow);
    ReleaseCache(Doc);
    DocumentOpen = false;
    LaunchInEditor = false;
    LaunchAsProgram = false;
    Frame.ReopenPending = false;
    SetFileMenuState(false, nullptr);
    DisplayName.clear();
    DocumentKind.ZipEndOffset = 0;
    Doc.Index.LongestLine = 0;

    PendingLock& lock = App.startup.Lock;
    View.lockedFirstColumn = static_cast<int32_t>(lock.firstColumn);
    View.lockedFirstLine = lock.firstLine;
    View.lockedColumns = lock.columns;
    View.lockedRows = lock.rows;
    lock = PendingLock{};
    if (App.mainWindow) SetWindowTitle(App.mainWindow);
    // The expanded copy of a ZIP member is ours: it goes when it is closed.
    if (ViewingZipMember) {
        DeleteExtractedFile(App.mainWindow);
        ViewingZipMember = false;
        SetZipMemberMenuState(false);
    }
}

void CheckReopen(HWND owner) {
    if (!DocumentOpen || !Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    switch (CheckFileChanged(Doc, CurrentPath.c_str())) {
    case 0:
        break;
    case 1: {
        if (TakeGrowthAfterRestore()) break;
        ShowMessage(owner, IDS_FILECHANGED);
        const std::string path = CurrentPath;
        BrowseFile(owner, path.c_str());
        SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
        break;
    }
    default:
        CloseVanishedDocument(owner);
        break;
    }
}

void CloseVanishedDocument(HWND owner) {
    CloseDocument();
    SetListMenuState();
    ClearClosedDocument();
    ShowMessage(owner, IDS_CANTREOPEN);
}

void ClearClosedDocument() {
    // Nothing of the closed file stays on screen: no rows, no position, no thumb.
    View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    View.highlightLine = 0;
    View.highlightLength = 0;
    if (Frame.view) SendMessageA(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
    RepaintView();
    if (Frame.status) SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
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
        if (DocumentOpen) ShowWindow(owner, SW_RESTORE);
    } else {
        SetFocus(owner);
    }
    Frame.HandOverState = 0;
}
