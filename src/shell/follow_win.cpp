// The file watch: a 250 ms timer. The front tab's file takes one attribute query a tick,
// which works the same on Windows and under Wine, where change notifications on a folder
// do not report every append. A tab behind it is looked at when its folder's change
// notification says something changed there (at most once in BackgroundLookMs), and
// besides in turn, one tab a tick: many tabs at rest cost one wait a tick, and an append
// the notifications missed is still seen within as many ticks as there are tabs.
#include "shell/follow_win.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/filesource.h"
#include "document/follow.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "base/pathtext_win.h"
#include "search/matchlist_win.h"
#include "buttonbar/buttonbar_win.h"
#include "shell/app_win.h"
#include "shell/document_win.h"
#include "shell/tabs_win.h"
#include "viewer/view_win.h"

namespace {

// A rotation renames the file and creates a new one: between the two the name is free.
// Only a second tick without a file counts as a deletion; a followed file is then waited
// for, as programs that create their log lazily leave the name free for a while.
constexpr int MissingTicksForGone = 2;

void SetWaiting(DocumentSession& d, bool on) {
    if (d.followWaiting == on) return;
    d.followWaiting = on;
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
}

// Wrapped, the end is a row within the last top line.
bool ViewAtEnd(const ViewWindow& v) {
    const ViewState& vs = v.state;
    return vs.topLine > vs.maxTopLine || (vs.topLine == vs.maxTopLine && (!vs.wrap || vs.topRow >= vs.maxTopRow));
}

void GoToEnd(ViewWindow& v) {
    if (ViewAtEnd(v)) return;
    if (v.state.wrap) SendMessageW(v.hwnd, UM_SCROLLTO, ScrollBottom, 0);
    else SendMessageW(v.hwnd, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(v.state.maxTopLine));
}

// A tab not shown has new lines: its name on the strip says so until it is shown.
void MarkUnseen(Tab& t) {
    if (t.doc->unseenLines) return;
    t.doc->unseenLines = true;
    RefreshTabStrip(App.mainWindow);
}

// New bytes at the end: the scroll range takes them in, a followed view at the end moves
// down with them, and the rows are painted again (the last line may have grown).
void ShowGrowth(Tab& t, bool wasAtEnd) {
    ViewWindow& v = t.View();
    ForgetMeasuredLine(v);
    SendMessageW(v.hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(v.state.clientWidth, v.state.clientHeight));
    if (t.doc->followOn && wasAtEnd) GoToEnd(v);
    InvalidateRect(v.hwnd, nullptr, TRUE);
    if (&t == &ActiveTab()) {
        SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
        MatchListGrew();
    } else {
        MarkUnseen(t);
    }
}

// The shown bytes are no longer the file's: open it again where the view was, in the same
// mode and with the same headings locked, and say so on the status line.
void Reload(HWND owner, Tab& t) {
    // Posted: the position text that the reading posted comes first, the note after it.
    if (!ReloadDocument(owner, t)) return;
    if (&t == &ActiveTab()) PostMessageW(Frame.status, UM_STATUSTEXT, IDS_FILERELOADED, 0);
    else MarkUnseen(t);
}

// What a compressed file holds is not followed: any change to the file reads it again.
bool ShowsDecompressed(const DocumentSession& d) {
    return d.memberInPlace || (d.compression.Kind != Compression::None && !d.compression.Stored);
}

// The file that is shown, changed: its new bytes are taken in, or it has to be read again.
FileChange TakeChange(Tab& t, const FileIdentity& now) {
    DocumentSession& d = t.Doc();
    if (ShowsDecompressed(d)) return FileChange::Reload;
    // A document of one block let its handle go after reading it; the identity was just
    // checked, and the bytes already shown are compared before any new one is used.
    if (!FileHandleOpen(d.doc) && !d.doc.Cache.Source->Open(d.path.c_str())) return FileChange::None;
    const bool wasAtEnd = ViewAtEnd(t.View());
    const FileChange change = FollowFile(d.doc, now.size, now.time, now.ticks != d.watch.shown.ticks);
    if (change != FileChange::Reload) d.watch.shown = now;
    if (change == FileChange::Grown) ShowGrowth(t, wasAtEnd);
    return change;
}

// What the name leads to now, against what is shown.
void CompareWithShown(HWND owner, Tab& t, const FileIdentity& now) {
    const FileWatchState& w = t.doc->watch;
    if (!SameFile(now, w.shown)) {
        Reload(owner, t);
        return;
    }
    if (now.size == w.shown.size && now.ticks == w.shown.ticks) return;
    if (TakeChange(t, now) == FileChange::Reload) Reload(owner, t);
}

// One tick of one tab's watch.
void CheckTab(HWND owner, Tab& t) {
    DocumentSession& d = t.Doc();
    if (!d.watch.active || d.watch.checking || !d.open) return;
    // The active tab's handle may have been let go for the icon: the restore checks it.
    if (&t == &ActiveTab() && Frame.ReopenPending) return;
    d.watch.checking = true;
    d.watch.changeSeen = false;
    d.watch.lastLook = GetTickCount();
    FileIdentity now;
    if (!IdentifyPath(d.path.c_str(), now)) {
        // Followed, the last text stays while the name is free; otherwise it closes.
        if (++d.watch.missing >= MissingTicksForGone) {
            if (d.followOn) SetWaiting(d, true);
            else CloseVanishedDocument(owner, t);
        }
    } else if (d.followWaiting) {
        // Back: whatever the file is now (a new one, or the old one renamed back), it is read.
        d.watch.missing = 0;
        Reload(owner, t);
    } else {
        d.watch.missing = 0;
        CompareWithShown(owner, t, now);
    }
    // A reload replaced the document; the new one has its own watch.
    if (t.doc.get() == &d) d.watch.checking = false;
}

// The folder of the file at path, as a change notification watches it; empty when the
// path names none.
std::wstring FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos) return {};
    return FileCallPath(path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut));
}

// The background tab whose turn it is to be looked at without a notice.
size_t BackgroundTurn = 0;

// The tabs to look at this tick: the front one, the background ones whose folder changed,
// which are missing their file, and the one whose turn it is.
std::vector<Tab*> TabsDue() {
    std::vector<Tab*> due;
    const size_t count = TabCount(), front = ActiveTabIndex();
    std::vector<HANDLE> notices;
    std::vector<Tab*> noticed;
    if (count > 1) BackgroundTurn = (BackgroundTurn + 1) % count;
    for (size_t i = 0; i < count; ++i) {
        Tab& t = TabAt(i);
        const FileWatchState& w = t.doc->watch;
        if (!w.active) continue;
        if (i == front || i == BackgroundTurn || w.missing > 0 || t.doc->followWaiting || !w.folderChanged.valid()) {
            due.push_back(&t);
        } else {
            notices.push_back(w.folderChanged.handle);
            noticed.push_back(&t);
        }
    }
    const DWORD now = GetTickCount();
    // A tab nobody sees is looked at after a change at most once in BackgroundLookMs: a
    // folder of busy logs signals at every tick.
    const auto lookNow = [&due, now](Tab& t) {
        if (now - t.doc->watch.lastLook >= BackgroundLookMs) due.push_back(&t);
        else t.doc->watch.changeSeen = true;
    };
    for (Tab* t : noticed)
        if (t->doc->watch.changeSeen) lookNow(*t);
    // Each signalled notice is taken (and armed again) once, in waits of at most
    // MAXIMUM_WAIT_OBJECTS handles.
    for (size_t from = 0; from < notices.size();) {
        const size_t n = std::min<size_t>(notices.size() - from, MAXIMUM_WAIT_OBJECTS);
        const DWORD r = WaitForMultipleObjects(static_cast<DWORD>(n), notices.data() + from, FALSE, 0);
        if (r >= WAIT_OBJECT_0 + n) {
            from += n;
            continue;
        }
        const size_t k = from + (r - WAIT_OBJECT_0);
        FindNextChangeNotification(notices[k]);
        if (!noticed[k]->doc->watch.changeSeen) lookNow(*noticed[k]);
        notices.erase(notices.begin() + static_cast<std::ptrdiff_t>(k));
        noticed.erase(noticed.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return due;
}

}   // namespace

void ShowFollowState(bool on) {
    if (Frame.mainMenu) CheckMenuItem(Frame.mainMenu, IDM_FOLLOW, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    LatchBarButton(ButtonForCommand(Buttons, IDM_FOLLOW), on);
}

bool FollowedAtEnd(const Tab& t) {
    const ViewWindow* v = ViewOf(t.view);
    return v && t.doc->followOn && t.doc->open && ViewAtEnd(*v);
}

void KeepFollowedEnd(Tab& t, bool wasAtEnd) {
    if (wasAtEnd && t.doc->followOn) GoToEnd(t.View());
}

void StartFileWatch(HWND owner, Tab& t) {
    DocumentSession& d = t.Doc();
    d.watch = FileWatchState{};
    d.followWaiting = false;
    if (!d.open || !IdentifyPath(d.path.c_str(), d.watch.shown)) return;
    // Changed between the count and now: the first tick compares what was counted.
    // A member in place is watched as its archive: what was identified is what was read.
    const int64_t counted = d.memberInPlace        ? d.watch.shown.size
                            : ShowsDecompressed(d) ? d.compression.StoredSize
                                                   : d.doc.Cache.FileSize;
    if (d.watch.shown.size != counted) {
        d.watch.shown.size = counted;
        d.watch.shown.ticks = 0;
    }
    const std::wstring folder = FolderOf(d.path);
    if (!folder.empty())
        d.watch.folderChanged = ChangeNotice(FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
    // One timer ticks every tab's watch.
    d.watch.active = SetTimer(owner, TIMER_FILEWATCH, FileWatchMs, nullptr) != 0;
    if (d.followOn) GoToEnd(t.View());
}

void StopFileWatch(HWND, Tab& t) {
    t.doc->watch.active = false;
    t.doc->watch.folderChanged.reset();
    t.doc->followWaiting = false;
}

void CheckWatchedFiles(HWND owner) {
    // Not while a dialog or message box is up (the owner is disabled then), nor in a drag
    // or the lock chooser (they hold the capture), nor while busy.
    if (Frame.Busy || !IsWindowEnabled(owner) || GetCapture()) return;
    std::vector<Tab*> due = TabsDue();
    for (Tab* t : due) {
        // A check may close tabs (a vanished file): only tabs still there are checked.
        for (size_t i = 0; i < TabCount(); ++i)
            if (&TabAt(i) == t) CheckTab(owner, *t);
    }
    bool any = false;
    for (size_t i = 0; i < TabCount(); ++i) any = any || TabAt(i).doc->watch.active;
    if (!any) KillTimer(owner, TIMER_FILEWATCH);
}

bool TakeGrowthAfterRestore(Tab& t) {
    DocumentSession& d = t.Doc();
    FileIdentity now;
    if (!d.watch.active || !d.open || !IdentifyPath(d.path.c_str(), now) || !SameFile(now, d.watch.shown)) return false;
    return TakeChange(t, now) != FileChange::Reload;
}

void SetFollow(HWND owner, Tab& t, bool on) {
    DocumentSession& d = t.Doc();
    d.followOn = on;
    if (&t == &ActiveTab()) ShowFollowState(on);
    if (on && d.open) {
        CheckTab(owner, t);
        GoToEnd(t.View());
    }
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    if (on && t.doc->open && ShowsDecompressed(*t.doc) && Frame.status)
        PostMessageW(Frame.status, UM_STATUSTEXT, IDS_COMPRESSEDNOFOLLOW, 0);
}

void ToggleFollow(HWND owner, Tab& t) { SetFollow(owner, t, !t.doc->followOn); }
