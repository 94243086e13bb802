// Files that reach the frame from outside: dropped, or handed over by the File Manager
// extension. They are gathered first and applied whole to the active tab, and never while
// a dialog or a loop of ours runs; files dropped on the strip of tabs open each in a tab.
#include "shell/document_win.h"

#include <shellapi.h>
#include <vector>

#include "app/message_win.h"
#include "app/modalloop_win.h"
#include "base/handover.h"
#include "base/ids.h"
#include "base/pathtext_win.h"
#include "base/wide_win.h"
#include "document/filelist.h"
#include "shell/commands_win.h"
#include "shell/incoming.h"
#include "shell/tabs_win.h"

UINT HandOverTimeLimitMs = 10000;

namespace {

IncomingFiles Incoming;

// A point of the frame's client area lies on the strip of tabs, while it shows.
bool OnTabStrip(HWND frame, POINT at) {
    HWND strip = Frame.tabStrip;
    if (!strip || !IsWindowVisible(strip)) return false;
    RECT r{};
    GetWindowRect(strip, &r);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    return PtInRect(&r, at) != 0;
}

}   // namespace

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
    POINT at{};
    const bool onStrip = DragQueryPoint(drop, &at) && OnTabStrip(owner, at);
    DragFinish(drop);
    if (names.empty()) return;
    if (onStrip && !InModalLoop()) {
        // Dropped on the strip of tabs: each file in a tab of its own.
        for (const std::string& name : names) OpenInNewTab(owner, OpenRequest{name});
        RefreshStatus();
        return;
    }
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
    // The first name that opens is shown, and the list starts there; the first before it
    // that does not (deleted, or cut short by the sender) is reported. With none, nothing
    // changes.
    size_t first = 0;
    DWORD error = 0;
    for (DWORD e = 0; first < names.usable.size() && !FileOpens(FullPath(names.usable[first]), e); ++first)
        if (first == 0) error = e;
    if (first > 0) ShowMessageWithReason(owner, error, IDS_CANTOPEN, names.usable[0].c_str());
    if (first == names.usable.size()) return;
    // The files walk in the active tab.
    Tab& t = ActiveTab();
    FileList& files = t.walk.files;
    FileListClear(files);
    for (size_t k = first; k < names.usable.size(); ++k) {
        if (FileListAdd(files, names.usable[k])) {
            ShowMessage(owner, IDS_LISTTRUNCATED);
            break;
        }
    }
    FileListShrink(files);
    // A single file needs no list.
    if (FileListCount(files) == 1) FileListClear(files);
    t.walk.at.Start(FileListCount(files));
    OpenSession(owner, t, OpenRequest{names.usable[first]});
    SetListMenuState();
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    if (IsIconic(owner)) {
        if (t.doc->open) ShowWindow(owner, SW_RESTORE);
    } else {
        SetFocus(owner);
    }
}
