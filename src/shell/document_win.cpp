// The document session: OpenSession makes a document and shows it in a tab, CloseSession
// closes a tab's document, and the archive member shown comes and goes through them.
#include "shell/document_win.h"

#include <cstring>
#include <vector>

#include "base/ids.h"
#include "base/pathtext.h"
#include "base/pathtext_win.h"
#include "base/trace_win.h"
#include "base/wide_win.h"
#include "document/compressed.h"
#include "document/filelist.h"
#include "document/filesource.h"
#include "document/rangesource.h"
#include "document/format.h"
#include "document/timelines.h"
#include "app/message_win.h"
#include "app/progress_win.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "shell/app_win.h"
#include "shell/archives_win.h"
#include "shell/commands_win.h"
#include "shell/dialogs_win.h"
#include "shell/follow_win.h"
#include "shell/incoming.h"
#include "shell/mainwnd_win.h"
#include "shell/marks_win.h"
#include "shell/services_win.h"
#include "statusline/statusline_win.h"
#include "viewer/encoding_win.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"

namespace {

// What is wrong with a compressed file's data: what comes before the damage is shown.
void ShowCompressionFault(HWND owner, const DocumentSession& d) {
    std::string why[3];
    if (const int id = CompressionFaultMessage(d.compression, why))
        ShowMessage(owner, static_cast<UINT>(id), why[0].c_str(), why[1].c_str(), why[2].c_str());
}

void StatusText(int id) {
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, static_cast<WPARAM>(id), 0);
}

// The format of the archive whose member is being expanded or shown.
const ArchiveHandler* ShownArchive = nullptr;

// The headings the next document opens with when its request names none: -L, for the
// first document only.
HeadingLock FirstDocumentLock;

// Opens d from path; counting a large file's lines shows its progress, and Esc stops it
// so that the file shows in hex mode at once.
OpenResult OpenWithProgress(DocumentSession& d, const std::string& path) {
    JobProgress job;
    BeginJob(job, IDS_COUNTING);
    d.doc.CountProgress = [&job](int64_t done, int64_t total) {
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
        const MutedNotices muted(d.doc.Cache);
        const double t0 = TraceClock();
        result = OpenDocument(d.doc, path.c_str(), d.kind);
        if (result == OpenResult::Opened) TraceOpen(d.doc.Cache.FileSize, TraceClock() - t0, job.cancelled);
    }
    d.doc.CountProgress = nullptr;
    EndJob(job);
    return result;
}

// Where the request's name leads: the first match of a wild-card (which becomes the list
// the tab walks), else the name itself; empty when there is nothing to open.
std::string ResolveName(HWND owner, Tab& t, const std::string& name) {
    if (!IsWildcardPath(name)) return name;
    std::string wildcard = FullPath(name);
    if (wildcard.empty()) wildcard = name;
    const WildcardResult r = ExpandWildcard(t.walk.files, wildcard, t.walk.at);
    if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
    if (r.matched == 0) ShowMessage(owner, IDS_NOMATCHINGFILES);
    return wildcard;
}

// The open failed with no document shown: everything that shows the tab says so.
OpenOutcome FailOpen(HWND owner, Tab& t, OpenOutcome outcome) {
    SendMessageW(owner, UM_READY, 0, 0);
    ClearHighlight(t.View());
    DocumentChanged(owner, t);
    return outcome;
}

// The shown copy of an archive member is ours: it goes when it is closed.
void DeleteMemberCopy(HWND owner, DocumentSession& d) {
    if (!DeleteFileW(FileCallPath(d.memberCopy).c_str()))
        ShowMessageWithReason(owner, GetLastError(), IDS_ZIPDELETEFAILED, d.memberCopy.c_str());
    d.memberCopy.clear();
}

// What the times of a document's lines are read with: its file's time for a syslog
// year, the system's zone for times written without one, its date order.
TimeContext TimeContextOf(const Document& doc) {
    TIME_ZONE_INFORMATION zone{};
    const DWORD which = GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (which == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    TimeContext context;
    context.FileTime = doc.Index.FileTime;
    context.LocalOffset = static_cast<int32_t>(-bias) * 60;
    context.Order = DateOrderOf(Intl.iDate);
    return context;
}

// A new document for path, opened with the request's reading; the outcome says why not.
OpenOutcome MakeDocument(HWND owner, const OpenRequest& request, const std::string& full, DocumentSession& d) {
    d.doc.Settings = CurrentDocumentSettings();
    d.kind.WantDetails = 1;   // File Information describes a program's parts
    // A far jump decompresses as far as there with progress, and Esc stops it.
    const auto progress = [](int64_t done, int64_t total) { return LongWorkStep(IDS_DECOMPRESSING, done, total); };
    if (request.member) {
        // A member in place: a stretch of what the archive's file decompresses to (the
        // archive's own bytes when it is not compressed), itself read as any file is.
        auto archive = std::make_unique<CompressedSource>(MakeFileSource());
        archive->SetLongDecodeProgress(progress);
        d.source =
            std::make_unique<CompressedSource>(std::make_unique<RangeSource>(std::move(archive), *request.member));
    } else {
        d.source = std::make_unique<CompressedSource>(MakeFileSource());
    }
    d.source->ShowStoredBytes(request.storedBytes);
    d.source->SetLongDecodeProgress(progress);
    d.doc.Cache.Source = d.source.get();
    d.doc.Cache.StatusText = StatusText;
    if (!PrepareCache(d.doc)) {
        ShowMessage(owner, IDS_NOBUFFERS);
        return OpenOutcome::NoBuffers;
    }
    const OpenResult result = OpenWithProgress(d, full);
    if (result == OpenResult::Opened) {
        d.compression = d.source->Facts();
        // A sample of the lines: a few hundred at the start and a few dozen further on.
        if (d.doc.Index.IsText) {
            const MutedNotices muted(d.doc.Cache);
            d.times = RecogniseDocument(d.doc, TimeContextOf(d.doc));
        }
        return OpenOutcome::Opened;
    }
    // The system's reason, when it was the file that could not be opened.
    const DWORD error = result == OpenResult::CannotOpen ? LastFileOpenError() : 0;
    const bool stat = result == OpenResult::CannotStat;
    if (request.reportFailure)
        ShowMessageWithReason(owner, error, stat ? IDS_CANTSTAT : IDS_CANTOPEN, d.displayName.c_str());
    ReleaseCache(d.doc);
    return stat ? OpenOutcome::CannotStat : OpenOutcome::CannotOpen;
}

// The tab shows d, just opened, in place of its document, which closes.
void ShowNewDocument(HWND owner, Tab& t, std::unique_ptr<DocumentSession> d, const OpenRequest& request) {
    ViewWindow& v = t.View();
    DropSelection(v);
    // Opened again, an expanded member stays ours: its copy goes with the new document.
    if (!t.doc->memberCopy.empty() && t.doc->memberCopy == d->path) {
        d->memberCopy = t.doc->memberCopy;
        d->viewingArchiveMember = t.doc->viewingArchiveMember;
        d->archivePath = t.doc->archivePath;
        t.doc->memberCopy.clear();
    }
    d->followOn = t.doc->followOn;
    CloseSession(owner, t);
    SetTabDocument(t, std::move(d));
    ApplyLock(v, request.lock ? *request.lock : FirstDocumentLock);
    FirstDocumentLock = HeadingLock{};
    ResetForDocument(v);
    if (!t.doc->doc.Index.IsText) FitViewFontToMode(owner, true);
    MatchViewFontToText(owner);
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

std::string FileNamePart(const std::string& path) {
    const std::string full = FullPath(path);
    const std::string& name = full.empty() ? path : full;
    const size_t slash = name.find_last_of("\\/:");
    return name.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool FileOpens(const std::string& path, DWORD& error) {
    const std::unique_ptr<FileSource> probe = MakeFileSource();
    const bool opens = !path.empty() && probe->Open(path.c_str());
    error = opens ? 0 : LastFileOpenError();
    return opens;
}

OpenOutcome OpenSession(HWND owner, Tab& t, const OpenRequest& request) {
    auto d = std::make_unique<DocumentSession>();
    std::string target;
    if (request.origin == OpenOrigin::Dialog) {
        // The dialog's file is one file, never a wild-card; its walk is the tab's already.
        target = request.path;
        d->displayName = request.chosenName.empty() ? FileNamePart(target) : request.chosenName;
        if (target.empty()) return OpenOutcome::NothingToOpen;
    } else {
        // A wild-card that matches nothing, or an empty name, leaves the open document
        // with its own path, so no command ever runs on an empty one.
        target = ResolveName(owner, t, request.path);
        if (target.empty()) return OpenOutcome::NothingToOpen;
        d->displayName = FileNamePart(target);
    }
    // A member in place is named by its own name; the title adds its archive's.
    if (request.member) d->displayName = FileNamePart(request.member->name);
    // A name the system would cut short is refused: it would open another file. A file
    // that cannot be opened leaves the document shown as it is.
    const std::string full = LosesTrailingDotOrBlank(target) ? std::string() : FullPath(target);
    DWORD error = 0;
    if (!FileOpens(full, error)) {
        if (request.reportFailure) ShowMessageWithReason(owner, error, IDS_CANTOPEN, d->displayName.c_str());
        return t.doc->open ? OpenOutcome::CannotOpen : FailOpen(owner, t, OpenOutcome::CannotOpen);
    }

    d->openedFromDialog = request.origin == OpenOrigin::Dialog;
    d->path = target;
    SendMessageW(owner, UM_BUSY, 0, 0);
    const OpenOutcome made = MakeDocument(owner, request, full, *d);
    if (made != OpenOutcome::Opened) return t.doc->open ? made : FailOpen(owner, t, made);

    d->open = true;
    // Kept as the system qualified it: a path re-cased by other rules than the file
    // system's could name another file.
    d->path = full;
    if (request.origin == OpenOrigin::ArchiveMember || request.member) {
        d->viewingArchiveMember = true;
        d->archivePath = request.archivePath;
        if (request.member) {
            d->memberInPlace = true;
            d->member = *request.member;
        } else {
            d->memberCopy = full;
        }
    }
    ShowNewDocument(owner, t, std::move(d), request);
    RestoreKeptMarks(t);
    DocumentSession& shown = t.Doc();
    SetLaunchFacts(shown);
    SetDocumentMode(owner, t, request.hexMode || !shown.doc.Index.IsText, true);
    SendMessageW(owner, UM_READY, 0, 0);
    if (shown.openedFromDialog) AddRecentFile(owner, shown.path);
    DocumentChanged(owner, t);
    StartFileWatch(owner, t);
    ViewWindow& v = t.View();
    if (request.topLine > v.state.topLine)
        SendMessageW(v.hwnd, UM_SCROLLTO, ScrollAbsolute,
                     static_cast<LPARAM>(std::min(request.topLine, v.state.maxTopLine)));
    ShowCompressionFault(owner, shown);
    return OpenOutcome::Opened;
}

OpenOutcome OpenInNewTab(HWND owner, const OpenRequest& request, FileWalk walk) {
    Tab* t = AddTab(owner);
    if (!t) return OpenOutcome::NoBuffers;
    t->walk = std::move(walk);
    const OpenOutcome outcome = OpenSession(owner, *t, request);
    if (outcome == OpenOutcome::Opened) ActivateTab(owner, IndexOfTab(*t));
    else CloseTab(owner, IndexOfTab(*t));
    return outcome;
}

OpenOutcome OpenFromDialog(HWND owner, Tab& t, bool alwaysNewTab) {
    OpenDialogChoice chosen;
    if (!RunOpenDialog(owner, !alwaysNewTab, chosen)) return OpenOutcome::NothingToOpen;
    OpenRequest request{chosen.path, OpenOrigin::Dialog};
    request.chosenName = chosen.displayName;
    if (chosen.newTab) return OpenInNewTab(owner, request, std::move(chosen.walk));
    t.walk = std::move(chosen.walk);
    return OpenSession(owner, t, request);
}

bool ReloadDocument(HWND owner, Tab& t) {
    if (t.doc->memberInPlace) {
        // The archive changed under a member shown in place: the member may lie elsewhere
        // in it now, or be gone, so the archive itself is shown again, as Redisplay shows it.
        const std::string archive = t.doc->archivePath;
        t.walk.at.Resume(FileListCount(t.walk.files));
        if (OpenSession(owner, t, OpenRequest{archive, OpenOrigin::Reload}) == OpenOutcome::Opened) return true;
        if (t.doc->open) CloseSession(owner, t);
        ShowNoDocument(t);
        return false;
    }
    const ViewWindow& v = t.View();
    const ViewState& vs = v.state;
    OpenRequest request{t.doc->path, OpenOrigin::Reload};
    request.lock = HeadingLock{vs.lockedFirstColumn, vs.lockedFirstLine, vs.lockedColumns, vs.lockedRows};
    request.topLine = vs.topLine;
    request.hexMode = v.hexMode;
    request.storedBytes = t.doc->compression.Stored;
    request.archivePath = t.doc->archivePath;
    // The marks stay when the same file is read again, as far as it still has lines; a
    // new file under the name (a rotated log) starts without.
    LineMarks marks = t.doc->marks;
    const FileIdentity was = t.doc->watch.shown;
    if (OpenSession(owner, t, request) == OpenOutcome::Opened) {
        DocumentSession& d = t.Doc();
        if (SameFile(was, d.watch.shown) && !marks.lines.empty()) {
            KeepMarksWithin(marks, d.doc.Index.LineCount);
            d.marks = std::move(marks);
            InvalidateRect(t.view, nullptr, FALSE);
        }
        return true;
    }
    // What is shown no longer stands for the file.
    if (t.doc->open) CloseSession(owner, t);
    ShowNoDocument(t);
    return false;
}

void DocumentChanged(HWND owner, Tab& t) {
    RelayoutView(t.View());
    RefreshTabStrip(owner);
    // The match list lists the active tab's document; a tab behind lists its again when it
    // comes back.
    if (&t != &ActiveTab()) {
        KeptMatchListDocumentChanged(t.list.get());
        return;
    }
    MatchListDocumentChanged(owner);
    SetWindowTitle(owner);
    SetListMenuState();
    RefreshStatus();
}

void SetDocumentMode(HWND owner, Tab& t, bool toHex, bool opening) {
    ViewWindow& v = t.View();
    if (!t.doc->open) return;
    if (toHex == v.hexMode && !opening) {
        RefreshStatus();
        return;
    }
    const bool changed = toHex != v.hexMode;
    if (changed) ClearGotoText();
    if (v.sel.startLine) DropSelection(v);
    SetViewMode(v, toHex);
    SetListMenuState();
    if (!changed) return;
    // The headings go, and the view starts at the text's first line or at the hex row
    // that holds the line at the top.
    const int64_t top = toHex && t.doc->doc.Index.IsText ? HexRowOfLine(t.doc->doc, v.state.topLine + 1) : 0;
    ApplyLock(v, HeadingLock{});
    StartViewAt(v, top);
    // A tab behind the active one takes the frame's font and layout when it comes forward.
    if (&t != &ActiveTab()) {
        KeptMatchListDocumentChanged(t.list.get());
        return;
    }
    Relayout(owner);
    FitViewFontToMode(owner, toHex);
    InvalidateRect(v.hwnd, nullptr, TRUE);
    PostMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    MatchListDocumentChanged(owner);
}

void ToggleCompressedBytes(HWND owner, Tab& t) {
    const DocumentSession& d = t.Doc();
    if (!d.open || d.compression.Kind == Compression::None) return;
    OpenRequest request{d.path};
    request.storedBytes = !d.compression.Stored;
    if (d.memberInPlace) {
        request.member = d.member;
        request.archivePath = d.archivePath;
    }
    // Back from the file's own bytes, the text shows where it was left.
    const int64_t textTop = request.storedBytes ? t.View().state.topLine : 0;
    if (!request.storedBytes) request.topLine = d.textTop;
    if (OpenSession(owner, t, request) == OpenOutcome::Opened) t.doc->textTop = textTop;
    else if (!t.doc->open) ShowNoDocument(t);
}

void CloseSession(HWND owner, Tab& t) {
    KeepMarksOf(t);
    DocumentSession& d = t.Doc();
    if (&t == &ActiveTab()) MatchListDocumentClosing();
    else KeptMatchListDocumentChanged(t.list.get());
    StopFileWatch(owner, t);
    ReleaseCache(d.doc);
    d.open = false;
    d.launch = LaunchFacts{};
    if (&t == &ActiveTab()) Frame.ReopenPending = false;
    d.displayName.clear();
    d.kind.Archive = ArchiveFormat::None;
    d.kind.ArchiveOffset = 0;
    d.doc.Index.LongestLine = 0;
    d.compression = CompressionFacts{};
    d.marks = LineMarks{};
    ViewWindow& v = t.View();
    ApplyLock(v, HeadingLock{});
    ClearHighlight(v);
    v.match = ViewMatch{};
    if (!d.memberCopy.empty()) DeleteMemberCopy(owner, d);
    d.viewingArchiveMember = false;
    d.memberInPlace = false;
    if (&t == &ActiveTab()) {
        SetListMenuState();
        if (owner) SetWindowTitle(owner);
    }
}

void ShowNoDocument(Tab& t) {
    // Nothing of the closed file stays on screen: no rows, no position, no thumb.
    ResetForDocument(t.View());
    if (App.mainWindow) DocumentChanged(App.mainWindow, t);
}

void ListArchive(HWND owner, Tab& t) {
    const ArchiveHandler* handler = t.doc->open ? FindArchiveHandler(t.doc->kind.Archive) : nullptr;
    if (!handler) return;
    ShownArchive = handler;
    handler->chooseMember(owner, t.Doc());
}

void OnArchiveMemberReady(HWND owner, Tab& t) {
    if (!ShownArchive) return;
    if (ShownArchive->takeRange) {
        // Viewed in place: the archive stays shown until the member opens over it.
        MemberRange range;
        if (!t.doc->open || !ShownArchive->takeRange(owner, range)) return;
        OpenRequest request{t.doc->path, OpenOrigin::ArchiveMember};
        request.archivePath = t.doc->path;
        request.member = range;
        t.walk.at.Suspend();
        if (OpenSession(owner, t, request) != OpenOutcome::Opened) t.walk.at.Resume(FileListCount(t.walk.files));
        return;
    }
    const std::string member = ShownArchive->takeMember(owner);
    if (member.empty()) {
        // Nothing to show: the archive comes back as it was.
        ReopenDocument(owner, t);
        return;
    }
    OpenRequest request{member, OpenOrigin::ArchiveMember};
    request.archivePath = t.doc->path;
    t.walk.at.Suspend();
    // A copy that cannot be shown is not left behind.
    if (OpenSession(owner, t, request) != OpenOutcome::Opened) {
        DeleteFileW(FileCallPath(member).c_str());
        t.walk.at.Resume(FileListCount(t.walk.files));
    }
}

void ReopenDocument(HWND owner, Tab& t) {
    OpenRequest request{t.doc->path};
    request.archivePath = t.doc->archivePath;
    if (t.doc->memberInPlace) request.member = t.doc->member;
    OpenSession(owner, t, request);
    RefreshStatus();
}

void RedisplayArchive(HWND owner, Tab& t) {
    if (!t.doc->viewingArchiveMember) return;
    std::string path = t.doc->archivePath;
    CloseSession(owner, t);
    t.walk.at.Resume(FileListCount(t.walk.files));
    if (t.walk.at.count != 0) FileListGet(t.walk.files, t.walk.at.entry, path);
    if (OpenSession(owner, t, OpenRequest{path}) != OpenOutcome::Opened || !ShownArchive) return;
    RefreshStatus();
    ShownArchive->listAgain(owner);
}

void CheckReopen(HWND owner, Tab& t) {
    DocumentSession& d = t.Doc();
    if (!d.open || !Frame.ReopenPending) return;
    Frame.ReopenPending = false;
    switch (CheckFileChanged(d.doc, d.path.c_str())) {
    case FileCheck::Unchanged:
        break;
    case FileCheck::Changed:
        if (TakeGrowthAfterRestore(t)) break;
        ShowMessage(owner, IDS_FILECHANGED);
        ReopenDocument(owner, t);
        break;
    case FileCheck::Gone:
        CloseVanishedDocument(owner, t, LastFileOpenError());
        break;
    }
}

void CloseVanishedDocument(HWND owner, Tab& t, DWORD error) {
    CloseSession(owner, t);
    ShowNoDocument(t);
    ShowMessageWithReason(owner, error, IDS_CANTREOPEN);
}

bool ShowOpenableEntry(HWND owner, Tab& t, int from, int step) {
    bool reported = false;
    for (int k = from; k >= 1 && k <= FileListCount(t.walk.files); k += step) {
        std::string path;
        if (!FileListGet(t.walk.files, k, path)) break;
        OpenRequest request{path};
        request.reportFailure = !reported;
        // The walk stands on the entry while it opens, so that what shows it is current.
        const WalkPosition before = t.walk.at;
        t.walk.at.MoveTo(k);
        const OpenOutcome outcome = OpenSession(owner, t, request);
        if (outcome == OpenOutcome::Opened) return true;
        t.walk.at = before;
        if (outcome != OpenOutcome::CannotOpen) break;
        reported = true;
    }
    SetListMenuState();
    return false;
}
