// The document session (OpenSession, CloseSession, the archive member shown), and the
// file lists that drops and hand-overs make.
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
#include "shell/archives_win.h"
#include "shell/services_win.h"

UINT HandOverTimeLimitMs = 10000;

namespace {

// Every file is read through it: a compressed one is shown as what it holds.
std::unique_ptr<CompressedSource> DocumentSource;
IncomingFiles Incoming;

void StatusText(int id) {
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, static_cast<WPARAM>(id), 0);
}

// The format of the archive whose member is being expanded or shown.
const ArchiveHandler* ShownArchive = nullptr;
// The expanded copy of the member shown: ours, deleted when it is closed. Kept apart from
// Session.path, which already names the next file while the old one closes.
std::string ShownMemberCopy;

// The headings the next document opens with when its request names none: -L, for the
// first document only.
HeadingLock FirstDocumentLock;

// Opens the document; counting a large file's lines shows its progress, and Esc stops it
// so that the file shows in hex mode at once.
OpenResult OpenWithProgress(const std::string& path) {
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
    OpenResult result;
    {
        // The percentage stands for the notices of every block read.
        const MutedNotices muted(Session.doc.Cache);
        const double t0 = TraceClock();
        result = OpenDocument(Session.doc, path.c_str(), Session.kind);
        if (result == OpenResult::Opened) TraceOpen(Session.doc.Cache.FileSize, TraceClock() - t0, job.cancelled);
    }
    Session.doc.CountProgress = nullptr;
    EndJob(job);
    return result;
}

// Where the request's name leads: the first match of a wild-card (which becomes the list
// walked), else the name itself; empty when there is nothing to open.
std::string ResolveName(HWND owner, const std::string& name) {
    if (!IsWildcardPath(name)) return name;
    std::string wildcard = FullPath(name);
    if (wildcard.empty()) wildcard = name;
    const WildcardResult r = ExpandWildcard(Files, wildcard, Walk);
    if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
    if (r.matched == 0) ShowMessage(owner, IDS_NOMATCHINGFILES);
    return wildcard;
}

std::string FileNamePart(const std::string& path) {
    const std::string full = FullPath(path);
    const std::string& name = full.empty() ? path : full;
    const size_t slash = name.find_last_of("\\/:");
    return name.substr(slash == std::string::npos ? 0 : slash + 1);
}

// The open failed: nothing is shown, and everything that shows the document says so.
OpenOutcome FailOpen(HWND owner, OpenOutcome outcome) {
    SendMessageW(owner, UM_READY, 0, 0);
    ClearHighlight();
    Session.displayName.clear();
    DocumentChanged(owner);
    return outcome;
}

// The shown copy of an archive member is ours: it goes when it is closed.
void DeleteShownMember(HWND owner) {
    if (!DeleteFileW(FileCallPath(ShownMemberCopy).c_str()))
        ShowMessageWithReason(owner, GetLastError(), IDS_ZIPDELETEFAILED, ShownMemberCopy.c_str());
    ShownMemberCopy.clear();
}

}   // namespace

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

void SetFirstDocumentLock(const HeadingLock& lock) { FirstDocumentLock = lock; }

// Whether path can be opened now; error gets the system's reason when it cannot.
bool FileOpens(const std::string& path, DWORD& error) {
    const std::unique_ptr<FileSource> probe = MakeFileSource();
    const bool opens = probe->Open(path.c_str());
    error = opens ? 0 : LastFileOpenError();
    return opens;
}

OpenOutcome OpenSession(HWND owner, const OpenRequest& request) {
    std::string target, displayName;
    if (request.origin == OpenOrigin::Dialog) {
        if (!RunOpenDialog(owner, target, displayName)) return OpenOutcome::NothingToOpen;
        Walk.Start(FileListCount(Files), Walk.entry);
    } else {
        // A wild-card that matches nothing, or an empty name, leaves the open document
        // with its own path, so no command ever runs on an empty one.
        target = ResolveName(owner, request.path);
        if (target.empty()) return OpenOutcome::NothingToOpen;
        displayName = FileNamePart(target);
    }
    // A name the system would cut short is refused: it would open another file. A file
    // that cannot be opened leaves the document shown as it is.
    const std::string full = LosesTrailingDotOrBlank(target) ? std::string() : FullPath(target);
    DWORD error = 0;
    if (full.empty() || !FileOpens(full, error)) {
        if (request.reportFailure) ShowMessageWithReason(owner, error, IDS_CANTOPEN, displayName.c_str());
        return Session.open ? OpenOutcome::CannotOpen : FailOpen(owner, OpenOutcome::CannotOpen);
    }

    Session.openedFromDialog = request.origin == OpenOrigin::Dialog;
    Session.path = target;
    SendMessageW(owner, UM_BUSY, 0, 0);
    DropSelection();
    CloseSession(owner);
    Session.displayName = displayName;
    ApplyLock(request.lock ? *request.lock : FirstDocumentLock);
    FirstDocumentLock = HeadingLock{};

    Session.doc.Settings = CurrentDocumentSettings();
    if (!DocumentSource) DocumentSource = std::make_unique<CompressedSource>(MakeFileSource());
    DocumentSource->ShowStoredBytes(request.storedBytes);
    Session.doc.Cache.Source = DocumentSource.get();
    Session.doc.Cache.StatusText = StatusText;
    if (!PrepareCache(Session.doc)) {
        ShowMessage(owner, IDS_NOBUFFERS);
        return FailOpen(owner, OpenOutcome::NoBuffers);
    }
    const OpenResult result = OpenWithProgress(full);
    // The system's reason, when it was the file that could not be opened.
    error = result == OpenResult::CannotOpen ? LastFileOpenError() : 0;
    Session.compression = result == OpenResult::Opened ? DocumentSource->Facts() : CompressionFacts{};
    if (result != OpenResult::Opened) {
        const bool stat = result == OpenResult::CannotStat;
        if (request.reportFailure)
            ShowMessageWithReason(owner, error, stat ? IDS_CANTSTAT : IDS_CANTOPEN, Session.displayName.c_str());
        return FailOpen(owner, stat ? OpenOutcome::CannotStat : OpenOutcome::CannotOpen);
    }

    ResetForDocument();
    if (!Session.doc.Index.IsText) FitViewFontToMode(owner, true);
    Session.open = true;
    Session.viewingArchiveMember = request.origin == OpenOrigin::ArchiveMember;
    MatchViewFontToText(owner);
    // Kept as the system qualified it: a path re-cased by other rules than the file
    // system's could name another file.
    Session.path = full;
    if (Session.viewingArchiveMember) ShownMemberCopy = full;
    SetFileMenuState(true, Session.path.c_str());
    const bool hex = request.hexMode || !Session.doc.Index.IsText;
    SendMessageW(owner, WM_COMMAND, hex ? IDM_HEXMODE : IDM_TEXTMODE, 0);
    SendMessageW(owner, UM_READY, 0, 0);
    if (Session.openedFromDialog) AddRecentFile(owner);
    DocumentChanged(owner);
    StartFileWatch(owner);
    if (request.topLine > View.topLine)
        SendMessageW(Frame.view, UM_SCROLLTO, ScrollAbsolute,
                     static_cast<LPARAM>(std::min(request.topLine, View.maxTopLine)));
    // What comes before the damage is shown; the rest cannot be.
    if (Session.compression.Damaged)
        ShowMessage(owner, IDS_COMPRESSEDDAMAGED, FormatThousands(Session.compression.Size).c_str());
    return OpenOutcome::Opened;
}

bool ReloadDocument(HWND owner) {
    const bool hex = Commands.hexMode;
    OpenRequest request{Session.path, OpenOrigin::Reload};
    request.lock = HeadingLock{View.lockedFirstColumn, View.lockedFirstLine, View.lockedColumns, View.lockedRows};
    request.topLine = View.topLine;
    request.hexMode = hex;
    request.storedBytes = Session.compression.Stored;
    if (OpenSession(owner, request) == OpenOutcome::Opened) return true;
    // What is shown no longer stands for the file.
    if (Session.open) CloseSession(owner);
    ShowNoDocument();
    return false;
}

void DocumentChanged(HWND owner) {
    if (Frame.view) {
        SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
        InvalidateRect(Frame.view, nullptr, TRUE);
    }
    SetWindowTitle(owner);
    SetListMenuState();
    RefreshStatus();
    MatchListDocumentChanged(owner);
}

void ToggleCompressedBytes(HWND owner) {
    if (!Session.open || Session.compression.Kind == Compression::None) return;
    OpenRequest request{Session.path};
    request.storedBytes = !Session.compression.Stored;
    if (OpenSession(owner, request) != OpenOutcome::Opened && !Session.open) ShowNoDocument();
}

void CloseSession(HWND owner) {
    MatchListDocumentClosing();
    StopFileWatch(owner);
    ReleaseCache(Session.doc);
    Session.open = false;
    Commands.launchInEditor = false;
    Commands.launchAsProgram = false;
    Frame.ReopenPending = false;
    SetFileMenuState(false, nullptr);
    Session.displayName.clear();
    Session.kind.Archive = ArchiveFormat::None;
    Session.kind.ArchiveOffset = 0;
    Session.doc.Index.LongestLine = 0;
    Session.compression = CompressionFacts{};
    ApplyLock(HeadingLock{});
    if (owner) SetWindowTitle(owner);
    if (Session.viewingArchiveMember) {
        DeleteShownMember(owner);
        Session.viewingArchiveMember = false;
    }
}

void ShowNoDocument() {
    // Nothing of the closed file stays on screen: no rows, no position, no thumb.
    ResetForDocument();
    if (App.mainWindow) DocumentChanged(App.mainWindow);
}

void ListArchive(HWND owner) {
    const ArchiveHandler* handler = Session.open ? FindArchiveHandler(Session.kind.Archive) : nullptr;
    if (!handler) return;
    ShownArchive = handler;
    handler->chooseMember(owner, Session.kind);
}

void OnArchiveMemberReady(HWND owner) {
    if (!ShownArchive) return;
    const std::string member = ShownArchive->takeMember(owner);
    if (member.empty()) {
        // Nothing to show: the archive comes back as it was.
        ReopenDocument(owner);
        return;
    }
    Session.archivePath = Session.path;
    Walk.Suspend();
    // A copy that cannot be shown is not left behind.
    if (OpenSession(owner, OpenRequest{member, OpenOrigin::ArchiveMember}) != OpenOutcome::Opened)
        DeleteFileW(FileCallPath(member).c_str());
}

void ReopenDocument(HWND owner) {
    OpenSession(owner, OpenRequest{Session.path});
    RefreshStatus();
}

void RedisplayArchive(HWND owner) {
    if (!Session.viewingArchiveMember) return;
    CloseSession(owner);
    Walk.Resume(FileListCount(Files));
    std::string path = Session.archivePath;
    if (Walk.count != 0) FileListGet(Files, Walk.entry, path);
    if (OpenSession(owner, OpenRequest{path}) != OpenOutcome::Opened || !ShownArchive) return;
    RefreshStatus();
    ShownArchive->listAgain(owner);
}

void CheckReopen(HWND owner) {
    if (!Session.open || !Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    switch (CheckFileChanged(Session.doc, Session.path.c_str())) {
    case FileCheck::Unchanged:
        break;
    case FileCheck::Changed:
        if (TakeGrowthAfterRestore()) break;
        ShowMessage(owner, IDS_FILECHANGED);
        ReopenDocument(owner);
        break;
    case FileCheck::Gone:
        CloseVanishedDocument(owner, LastFileOpenError());
        break;
    }
}

void CloseVanishedDocument(HWND owner, DWORD error) {
    CloseSession(owner);
    ShowNoDocument();
    ShowMessageWithReason(owner, error, IDS_CANTREOPEN);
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

bool ShowOpenableEntry(HWND owner, int from, int step) {
    bool reported = false;
    for (int k = from; k >= 1 && k <= FileListCount(Files); k += step) {
        std::string path;
        if (!FileListGet(Files, k, path)) break;
        OpenRequest request{path};
        request.reportFailure = !reported;
        // The walk stands on the entry while it opens, so that what shows it is current.
        const WalkPosition before = Walk;
        Walk.MoveTo(k);
        const OpenOutcome outcome = OpenSession(owner, request);
        if (outcome == OpenOutcome::Opened) return true;
        Walk = before;
        if (outcome != OpenOutcome::CannotOpen) break;
        reported = true;
    }
    SetListMenuState();
    return false;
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
    // The first name that opens is shown, and the list starts there; the first before it
    // that does not (deleted, or cut short by the sender) is reported. With none, nothing
    // changes.
    size_t first = 0;
    DWORD error = 0;
    for (DWORD e = 0; first < names.usable.size() && !FileOpens(FullPath(names.usable[first]), e); ++first)
        if (first == 0) error = e;
    if (first > 0) ShowMessageWithReason(owner, error, IDS_CANTOPEN, names.usable[0].c_str());
    if (first == names.usable.size()) return;
    FileListClear(Files);
    for (size_t k = first; k < names.usable.size(); ++k) {
        if (FileListAdd(Files, names.usable[k])) {
            ShowMessage(owner, IDS_LISTTRUNCATED);
            break;
        }
    }
    FileListShrink(Files);
    // A single file needs no list.
    if (FileListCount(Files) == 1) FileListClear(Files);
    Walk.Start(FileListCount(Files));
    OpenSession(owner, OpenRequest{names.usable[first]});
    SetListMenuState();
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    if (IsIconic(owner)) {
        if (Session.open) ShowWindow(owner, SW_RESTORE);
    } else {
        SetFocus(owner);
    }
}
