// BrowseFile and CloseDocument, and the file lists that drops and hand-overs make.
#include "shell/document_win.h"

#include <shellapi.h>
#include <cstring>
#include <vector>

#include "document/filesource.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "shell/filelist.h"
#include "shell/globals_win.h"
#include "shell/incoming.h"
#include "shell/modalloop_win.h"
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
UINT HandOverTimeLimitMs = 10000;

namespace {

std::unique_ptr<FileSource> DocumentSource;
IncomingFiles Incoming;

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
        // The path shown stays until there is another to open: a wild-card that matches
        // nothing, or an empty name, leaves the open document with its own path, so no
        // command ever runs on an empty one.
        std::string target = name;
        if (IsWildcardPath(target)) {
            std::string wildcard = FullPath(target);
            if (wildcard.empty()) wildcard = target;
            const WildcardResult r = ExpandWildcard(wildcard);
            if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
            if (r.matched == 0) ShowMessage(owner, IDS_NOMATCHINGFILES);
            target = wildcard;
        }
        if (target.empty()) return;
        CurrentPath = target;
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
}

void CloseDocument() {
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

void ShowNoDocument() {
    // The position, the counter and the thumbs belonged to the closed document.
    View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    if (Frame.view) {
        RECT r;
        GetClientRect(Frame.view, &r);
        SendMessageA(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    }
    RepaintView();
    if (Frame.status) SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
}

void CheckReopen(HWND owner) {
    if (!DocumentOpen || !Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    switch (CheckFileChanged(Doc, CurrentPath.c_str())) {
    case 0:
        break;
    case 1: {
        ShowMessage(owner, IDS_FILECHANGED);
        const std::string path = CurrentPath;
        BrowseFile(owner, path.c_str());
        SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
        break;
    }
    default:
        ShowMessage(owner, IDS_CANTREOPEN);
        CloseDocument();
        SetListMenuState();
        ShowNoDocument();
        break;
    }
}

void OnDropFiles(HWND owner, HDROP drop) {
    const UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> names;
    for (UINT i = 0; i < n; ++i) {
        // The length first: a name is never read cut short, and a failed query gives
        // no name rather than whatever the buffer held.
        const UINT len = DragQueryFileA(drop, i, nullptr, 0);
        std::string path(len, '\0');
        if (len == 0 || DragQueryFileA(drop, i, path.data(), len + 1) != len) continue;
        names.push_back(std::move(path));
    }
    DragFinish(drop);
    if (names.empty()) return;
    KillTimer(owner, TIMER_HANDOVER);
    DropIncoming(Incoming, std::move(names));
    Frame.HandOverState = Incoming.state;
    if (!InModalLoop()) ApplyIncomingFiles(owner);
}

LRESULT AddHandedOverFile(HWND owner, int k, const char* path) {
    const LRESULT stop = AddIncomingName(Incoming, static_cast<uint32_t>(k), path);
    Frame.HandOverState = Incoming.state;
    // Each name restarts the clock: a sender that stops without the end message (its send
    // timed out) must not hold every later hand-over off for good.
    if (Incoming.state == 1 && owner) SetTimer(owner, TIMER_HANDOVER, HandOverTimeLimitMs, nullptr);
    return stop;
}

LRESULT OnCopyData(HWND owner, const COPYDATASTRUCT* data) {
    // Anything malformed is answered with "stop".
    uint32_t k = 0;
    std::string_view path;
    if (!data || !ParseHandOver(static_cast<uint32_t>(data->dwData), data->lpData, data->cbData, k, path)) return 1;
    const std::string name(path);
    return AddHandedOverFile(owner, static_cast<int>(k), name.c_str());
}

void HandOverReset() {
    Incoming = IncomingFiles{};
    Frame.HandOverState = 0;
}

void OnEndFiles(HWND owner) {
    KillTimer(owner, TIMER_HANDOVER);
    if (!EndIncoming(Incoming)) return;
    Frame.HandOverState = Incoming.state;
    if (!InModalLoop()) ApplyIncomingFiles(owner);
}

void ApplyIncomingFiles(HWND owner) {
    if (InModalLoop()) return;
    const IncomingNames names = SortIncoming(TakeIncoming(Incoming));
    Frame.HandOverState = Incoming.state;
    // Unusable names are reported once, by the first; with none usable the list and the
    // document the user has stay as they are.
    if (names.unusableCount > 0) ShowMessage(owner, IDS_CANTOPEN, names.firstUnusable.c_str());
    if (names.usable.empty()) return;
    FileListClear();
    CurrentDeleted = false;
    for (const std::string& name : names.usable) {
        if (FileListAdd(name)) {
            ShowMessage(owner, IDS_LISTTRUNCATED);
            break;
        }
    }
    FileListShrink();
    std::string open;
    if (!FileListGet(1, open)) open = names.usable.front();
    EntryCount = FileListCount();
    if (EntryCount == 1) {
        FileListClear();
        EntryCount = 0;
    }
    CurrentEntry = 1;
    BrowseFile(owner, open.c_str());
    SetListMenuState();
    if (Frame.status) SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
    if (IsIconic(owner)) {
        if (DocumentOpen) ShowWindow(owner, SW_RESTORE);
    } else {
        SetFocus(owner);
    }
}
