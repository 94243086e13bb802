// BrowseFile and CloseDocument, and the file lists that drops and hand-overs make.
#include "shell/document_win.h"

#include <shellapi.h>
#include <cstring>
#include <vector>

#include "document/compressed.h"
#include "document/filesource.h"
#include "document/format.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "document/filelist.h"
#include "shell/follow_win.h"
#include "app/modalloop_win.h"
#include "shell/incoming.h"
#include "base/handover.h"
#include "base/pathtext.h"
#include "base/pathtext_win.h"
#include "base/wide_win.h"
#include "base/ids.h"
#include "search/matchlist_win.h"
#include "base/trace_win.h"
#include "shell/mainwnd_win.h"
#include "app/message_win.h"
#include "shell/dialogs_win.h"
#include "app/progress_win.h"
#include "statusline/statusline_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "zip/zip_win.h"
#include "shell/services_win.h"

UINT HandOverTimeLimitMs = 10000;

namespace {

// Every file is read through it: a compressed one is shown as what it holds.
std::unique_ptr<CompressedSource> DocumentSource;
// The next open shows a compressed file's own bytes (View > Compressed bytes).
bool OpenStoredBytes = false;
IncomingFiles Incoming;

void StatusText(int id) {
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, static_cast<WPARAM>(id), 0);
}

void RepaintView() {
    if (Frame.view) InvalidateRect(Frame.view, nullptr, TRUE);
}

void FailOpen(HWND owner) {
    SendMessageW(owner, UM_READY, 0, 0);
    RepaintView();
    View.highlightLine = 0;
    View.highlightLength = 0;
    Session.displayName.clear();
    SetListMenuState();
    MatchListDocumentChanged(owner);
}

// Opens the document; counting a large file's lines shows its progress, and Esc stops it
// so that the file shows in hex mode at once.
int OpenWithProgress(const std::string& path) {
    JobProgress job;
    BeginJob(job, IDS_COUNTING);
    Session.doc.CountProgress = [&job](int64_t done, int64_t total) {
        const bool goOn = JobStep(job, done, total);
        // The first file counted at start-up, before the window shows: once the count
        // lasts long enough to show a percentage, the window shows with it, so that the
        // progress can be seen and Esc pressed.
        if (job.shown >= 0) ShowFrameNow(App.mainWindow);
        return goOn;
    };
    // The percentage stands for the notices of every block read.
    Session.doc.Cache.StatusText = nullptr;
    const double t0 = TraceClock();
    const int result = OpenDocument(Session.doc, path.c_str(), Session.kind);
    if (result == 0) TraceOpen(Session.doc.Cache.FileSize, TraceClock() - t0, job.cancelled);
    Session.doc.Cache.StatusText = StatusText;
    Session.doc.CountProgress = nullptr;
    EndJob(job);
    return result;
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
    s.Encoding = ChosenEncoding;
    return s;
}

void shell::BrowseFile(HWND owner, const char* name) {
    Session.openedFromDialog = false;
    if (name) {
        // The path shown stays until there is another to open: a wild-card that matches
        // nothing, or an empty name, leaves the open document with its own path, so no
        // command ever runs on an empty one.
        std::string target = name;
        if (IsWildcardPath(target)) {
            std::string wildcard = FullPath(target);
            if (wildcard.empty()) wildcard = target;
            const WildcardResult r = ExpandWildcard(Files, wildcard, Walk);
            if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
            if (r.matched == 0) ShowMessage(owner, IDS_NOMATCHINGFILES);
            target = wildcard;
        }
        if (target.empty()) return;
        Session.path = target;
        std::string full = FullPath(Session.path);
        const size_t slash = (full.empty() ? Session.path : full).find_last_of("\\/:");
        Session.displayName = (full.empty() ? Session.path : full).substr(slash == std::string::npos ? 0 : slash + 1);
    } else {
        if (!RunOpenDialog(owner)) return;
        Walk.count = FileListCount(Files);
        Walk.deleted = false;
        Session.openedFromDialog = true;
    }

    SendMessageW(owner, UM_BUSY, 0, 0);
    View.bookmarkLine = View.returnLine = View.toggleLine = 0;
    SetSelectionMenuState(false);
    const std::string keepName = Session.displayName;
    CloseDocument();
    Session.displayName = keepName;

    Session.doc.Settings = CurrentDocumentSettings();
    if (!DocumentSource) DocumentSource = std::make_unique<CompressedSource>(MakeFileSource());
    DocumentSource->ShowStoredBytes(OpenStoredBytes);
    OpenStoredBytes = false;
    Session.doc.Cache.Source = DocumentSource.get();
    Session.doc.Cache.StatusText = StatusText;
    if (!PrepareCache(Session.doc)) {
        ShowMessage(owner, IDS_NOBUFFERS);
        FailOpen(owner);
        return;
    }
    // A name the system would cut short is refused: it would open another file.
    const std::string full = LosesTrailingDotOrBlank(Session.path) ? std::string() : FullPath(Session.path);
    const int result = full.empty() ? 1 : OpenWithProgress(full);
    // The system's reason, when it was the file that could not be opened.
    const DWORD error = !full.empty() && result == 1 ? LastFileOpenError() : 0;
    Session.compression = result == 0 ? DocumentSource->Facts() : CompressionFacts{};
    if (result != 0) {
        ShowMessageWithReason(owner, error, result == 2 ? IDS_CANTSTAT : IDS_CANTOPEN, Session.displayName.c_str());
        FailOpen(owner);
        return;
    }

    View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    if (!Session.doc.Index.IsText) FitViewFontToMode(owner, true);
    Session.open = true;
    MatchViewFontToText(owner);
    // Kept as the system qualified it: a path re-cased by other rules than the file
    // system's could name another file.
    Session.path = full;
    SetFileMenuState(true, Session.path.c_str());
    View.highlightLine = 0;
    View.highlightLength = 0;
    SendMessageW(owner, WM_COMMAND, Session.doc.Index.IsText ? IDM_TEXTMODE : IDM_HEXMODE, 0);
    SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
    RepaintView();
    SendMessageW(owner, UM_READY, 0, 0);
    if (Session.openedFromDialog) AddRecentFile(owner);
    SetWindowTitle(owner);
    SetListMenuState();
    StartFileWatch(owner);
    MatchListDocumentChanged(owner);
    // What comes before the damage is shown; the rest cannot be.
    if (Session.compression.Damaged)
        ShowMessage(owner, IDS_COMPRESSEDDAMAGED, FormatThousands(Session.compression.Size).c_str());
}

void ToggleCompressedBytes(HWND owner) {
    if (!Session.open || Session.compression.Kind == Compression::None) return;
    OpenStoredBytes = !Session.compression.Stored;
    const std::string path = Session.path;
    BrowseFile(owner, path.c_str());
    if (!Session.open) ShowNoDocument();
}

void shell::CloseDocument() {
    MatchListDocumentClosing();
    StopFileWatch(App.mainWindow);
    ReleaseCache(Session.doc);
    Session.open = false;
    Commands.launchInEditor = false;
    Commands.launchAsProgram = false;
    Frame.ReopenPending = false;
    SetFileMenuState(false, nullptr);
    Session.displayName.clear();
    Session.kind.ZipEndOffset = 0;
    Session.doc.Index.LongestLine = 0;
    Session.compression = CompressionFacts{};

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

void ShowNoDocument() {
    // Nothing of the closed file stays on screen: no rows, no position, no thumb.
    View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    View.highlightLine = 0;
    View.highlightLength = 0;
    if (Frame.view) {
        RECT r;
        GetClientRect(Frame.view, &r);
        SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    }
    RepaintView();
    RefreshStatus();
    if (App.mainWindow) MatchListDocumentChanged(App.mainWindow);
}

void CheckReopen(HWND owner) {
    if (!Session.open || !Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    switch (CheckFileChanged(Session.doc, Session.path.c_str())) {
    case 0:
        break;
    case 1: {
        if (TakeGrowthAfterRestore()) break;
        ShowMessage(owner, IDS_FILECHANGED);
        const std::string path = Session.path;
        BrowseFile(owner, path.c_str());
        RefreshStatus();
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
    ShowNoDocument();
    ShowMessage(owner, IDS_CANTREOPEN);
}

void OnDropFiles(HWND owner, HDROP drop) {
    const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> names;
    for (UINT i = 0; i < n; ++i) {
        // The length first: a name is never read cut short, and a failed query gives
        // no name rather than whatever the buffer held.
        const UINT len = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(len, L'\0');
        if (len == 0 || DragQueryFileW(drop, i, path.data(), len + 1) != len) continue;
        names.push_back(Narrow(path));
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
    if (!data) return 1;
    const auto tag = static_cast<uint32_t>(data->dwData);
    uint32_t k = 0;
    std::string name;
    if (tag == LcxHandOverTagW) {
        std::u16string path;
        if (!ParseHandOverW(tag, data->lpData, data->cbData, k, path)) return 1;
        name = Utf16ToUtf8(path);
    } else {
        // An older sender: the path is in its ANSI code page, which is ours too.
        std::string_view path;
        if (!ParseHandOver(tag, data->lpData, data->cbData, k, path)) return 1;
        const std::wstring wide = UnitsFromCodePage(path, CP_ACP);
        if (wide.empty()) return 1;
        name = Narrow(wide);
    }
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
    FileListClear(Files);
    Walk.deleted = false;
    for (const std::string& name : names.usable) {
        if (FileListAdd(Files, name)) {
            ShowMessage(owner, IDS_LISTTRUNCATED);
            break;
        }
    }
    FileListShrink(Files);
    std::string open;
    if (!FileListGet(Files, 1, open)) open = names.usable.front();
    Walk.count = FileListCount(Files);
    if (Walk.count == 1) {
        FileListClear(Files);
        Walk.count = 0;
    }
    Walk.entry = 1;
    BrowseFile(owner, open.c_str());
    SetListMenuState();
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    if (IsIconic(owner)) {
        if (Session.open) ShowWindow(owner, SW_RESTORE);
    } else {
        SetFocus(owner);
    }
}
