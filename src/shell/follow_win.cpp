// The file watch: a 250 ms timer and one attribute query a tick, which costs next to
// nothing while the file rests and works the same on Windows and under Wine, where change
// notifications on a folder do not report every append.
#include "shell/follow_win.h"

#include <algorithm>

#include "document/filesource.h"
#include "document/follow.h"
#include "app/appcontext_win.h"
#include "base/ids.h"
#include "search/matchlist_win.h"
#include "buttonbar/buttonbar_win.h"
#include "shell/app_win.h"
#include "shell/document_win.h"
#include "viewer/view_win.h"

namespace {

struct FileWatch {
    bool active = false;
    FileIdentity shown;      // the file as the document shows it
    int missing = 0;         // ticks in a row on which the name led to no file
    bool checking = false;   // a check is under way (its message boxes run the timer too)
};

FileWatch Watch;

// A rotation renames the file and creates a new one: between the two the name is free.
// Only a second tick without a file counts as a deletion; a followed file is then waited
// for, as programs that create their log lazily leave the name free for a while.
constexpr int MissingTicksForGone = 2;

void SetWaiting(bool on) {
    if (FollowWaiting == on) return;
    FollowWaiting = on;
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
}

bool ViewAtEnd() { return View.topLine >= View.maxTopLine; }

void GoToEnd() {
    if (View.topLine < View.maxTopLine)
        SendMessageW(Frame.view, UM_SCROLLTO, ScrollAbsolute, static_cast<LPARAM>(View.maxTopLine));
}

// New bytes at the end: the scroll range takes them in, a followed view at the end moves
// down with them, and the rows are painted again (the last line may have grown).
void ShowGrowth(bool wasAtEnd) {
    ForgetMeasuredLine();
    SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
    if (FollowOn && wasAtEnd) GoToEnd();
    InvalidateRect(Frame.view, nullptr, TRUE);
    SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    MatchListGrew();
}

// The shown bytes are no longer the file's: open it again where the view was, in the same
// mode and with the same headings locked, and say so on the status line.
void Reload(HWND owner) {
    // Posted: the position text that the reading posted comes first, the note after it.
    if (ReloadDocument(owner)) PostMessageW(Frame.status, UM_STATUSTEXT, IDS_FILERELOADED, 0);
}

// What a compressed file holds is not followed: any change to the file reads it again.
bool ShowsDecompressed() { return Session.compression.Kind != Compression::None && !Session.compression.Stored; }

bool SameFile(const FileIdentity& a, const FileIdentity& b) { return a.volume == b.volume && a.index == b.index; }

// The file that is shown, changed: its new bytes are taken in, or it has to be read again.
FileChange TakeChange(const FileIdentity& now) {
    if (ShowsDecompressed()) return FileChange::Reload;
    // A document of one block let its handle go after reading it; the identity was just
    // checked, and the bytes already shown are compared before any new one is used.
    if (!FileHandleOpen(Session.doc) && !Session.doc.Cache.Source->Open(Session.path.c_str())) return FileChange::None;
    const bool wasAtEnd = ViewAtEnd();
    const FileChange change = FollowFile(Session.doc, now.size, now.time, now.ticks != Watch.shown.ticks);
    if (change != FileChange::Reload) Watch.shown = now;
    if (change == FileChange::Grown) ShowGrowth(wasAtEnd);
    return change;
}

// What the name leads to now, against what is shown.
void CompareWithShown(HWND owner, const FileIdentity& now) {
    if (!SameFile(now, Watch.shown)) {
        Reload(owner);
        return;
    }
    if (now.size == Watch.shown.size && now.ticks == Watch.shown.ticks) {
        // Unchanged since the last look: the lines counted before the last growth are
        // still being checked, and a block read since may have shown a rewrite.
        if (!ShowsDecompressed() && RecheckFollowed(Session.doc) == FileChange::Reload) Reload(owner);
        return;
    }
    if (TakeChange(now) == FileChange::Reload) Reload(owner);
}

}   // namespace

void StartFileWatch(HWND owner) {
    Watch = FileWatch{};
    FollowWaiting = false;
    if (!Session.open || !IdentifyPath(Session.path.c_str(), Watch.shown)) return;
    // Changed between the count and now: the first tick compares what was counted.
    const int64_t counted = ShowsDecompressed() ? Session.compression.StoredSize : Session.doc.Cache.FileSize;
    if (Watch.shown.size != counted) {
        Watch.shown.size = counted;
        Watch.shown.ticks = 0;
    }
    Watch.active = SetTimer(owner, TIMER_FILEWATCH, FileWatchMs, nullptr) != 0;
    if (FollowOn) GoToEnd();
}

void StopFileWatch(HWND owner) {
    if (Watch.active && owner) KillTimer(owner, TIMER_FILEWATCH);
    Watch.active = false;
    FollowWaiting = false;
}

void CheckWatchedFile(HWND owner) {
    // Not while a dialog or message box is up (the owner is disabled then), nor in a drag
    // or the lock chooser (they hold the capture), nor while the handle is let go for the
    // icon: the restore checks the file itself.
    if (!Watch.active || Watch.checking || !Session.open || Frame.ReopenPending || Frame.Busy ||
        !IsWindowEnabled(owner) || GetCapture())
        return;
    Watch.checking = true;
    FileIdentity now;
    if (!IdentifyPath(Session.path.c_str(), now)) {
        // Followed, the last text stays while the name is free; otherwise it closes.
        if (++Watch.missing >= MissingTicksForGone) {
            if (FollowOn) SetWaiting(true);
            else CloseVanishedDocument(owner);
        }
    } else if (FollowWaiting) {
        // Back: whatever the file is now (a new one, or the old one renamed back), it is read.
        Watch.missing = 0;
        Reload(owner);
    } else {
        Watch.missing = 0;
        CompareWithShown(owner, now);
    }
    Watch.checking = false;
}

bool TakeGrowthAfterRestore() {
    FileIdentity now;
    if (!Watch.active || !Session.open || !IdentifyPath(Session.path.c_str(), now) || !SameFile(now, Watch.shown))
        return false;
    return TakeChange(now) != FileChange::Reload;
}

void SetFollow(HWND owner, bool on) {
    FollowOn = on;
    if (Frame.mainMenu) CheckMenuItem(Frame.mainMenu, IDM_FOLLOW, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    LatchBarButton(ButtonForCommand(Buttons, IDM_FOLLOW), on);
    if (on && Session.open) {
        CheckWatchedFile(owner);
        GoToEnd();
    }
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    if (on && Session.open && ShowsDecompressed() && Frame.status)
        PostMessageW(Frame.status, UM_STATUSTEXT, IDS_COMPRESSEDNOFOLLOW, 0);
}

void ToggleFollow(HWND owner) { SetFollow(owner, !FollowOn); }
