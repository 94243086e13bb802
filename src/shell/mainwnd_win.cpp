// WNDPROC: the frame of class Lectorix. It owns the four children and lays them out,
// keeps the busy cursor, turns keys into scrolling, and hands commands to Dispatch.
#include "shell/mainwnd_win.h"

#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "shell/document_win.h"
#include "base/dpi_win.h"
#include "shell/follow_win.h"
#include "base/ids.h"
#include "base/wintext_win.h"
#include "search/search_win.h"
#include "viewer/match_win.h"
#include "app/message_win.h"
#include "app/modalloop_win.h"
#include "print/print_win.h"
#include "search/matchlist_win.h"
#include "statusline/statusline_win.h"
#include "viewer/layout.h"
#include "viewer/palette_win.h"
#include "viewer/view_win.h"
#include "viewer/viewstate.h"
#include "zip/zip_win.h"
#include "shell/services_win.h"
#include "shell/incoming.h"
#include "shell/instance_win.h"
#include "shell/tabs_win.h"
#include "base/savedtabs.h"

bool StartupFailed = false;

void shell::Relayout(HWND main) {
    SendMessageW(main, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Frame.clientWidth, Frame.clientHeight));
}

namespace {

void AppendSystemItems(HWND hwnd) {
    Frame.systemMenu = GetSystemMenu(hwnd, FALSE);
    AppendMenuW(Frame.systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(Frame.systemMenu, MF_STRING | (Options.SuppressMenu ? MF_CHECKED : 0), IDM_TOGGLEMENU,
                Wide(LoadText(App.instance, IDS_HIDEMENUBAR)).c_str());
    AppendMenuW(Frame.systemMenu, MF_STRING | (Options.IconOnTop ? MF_CHECKED : 0), IDM_ICONONTOP,
                Wide(LoadText(App.instance, IDS_KEEPICONONTOP)).c_str());
}

// The item that Esc stands for shows "Esc" as its key.
void MarkEscapeItem() {
    const UINT item = Options.ExitOnEsc ? IDM_EXIT : IDM_CLOSE;
    const std::wstring marked = CutUnits(MenuItemText(Frame.mainMenu, item), 119) + L"\tEsc";
    ModifyMenuW(Frame.mainMenu, item, MF_BYCOMMAND | MF_STRING | (Options.ExitOnEsc ? MF_ENABLED : MF_GRAYED), item,
                marked.c_str());
}

// The files of the command line: the first in the first tab, each further one in a tab of
// its own, the last in front. A file that cannot be opened leaves its place to the next.
void OpenStartFiles(HWND hwnd, Tab& first) {
    for (const std::string& name : Startup.StartFiles) {
        if (!first.doc->open) {
            OpenSession(hwnd, first, OpenRequest{name});
        } else if (OpenInNewTab(hwnd, OpenRequest{name}) == OpenOutcome::Opened) {
            SetFollow(hwnd, ActiveTab(), Startup.Follow);
        }
    }
}

// With RestoreTabs on, at exit before the documents close: each tab's file (not an
// archive member, whose copy goes at exit; not a tab without one) with its top line and
// mode, and the tab in front, replace those saved before.
void SaveTabSession() {
    if (!Options.RestoreTabs || App.printAndExit || TabCount() == 0) return;
    SavedTabs saved;
    const size_t active = ActiveTabIndex();
    for (size_t i = 0; i < TabCount(); ++i) {
        const Tab& t = TabAt(i);
        const DocumentSession& d = *t.doc;
        if (!d.open || d.viewingArchiveMember || d.path.empty()) continue;
        // The tab in front; when it is not kept, the last kept before it, else the first.
        if (i <= active || saved.tabs.empty()) saved.front = saved.tabs.size();
        const ViewWindow& v = t.View();
        saved.tabs.push_back({d.path, v.state.topLine, v.hexMode});
    }
    WriteSavedTabs(Section, saved);
}

// A start with no file named and RestoreTabs on: each saved file opens in a tab of its
// own (the first in the first tab) at its line and mode, and the one that was in front
// comes to the front. A file that cannot be opened makes no tab and no message: one note
// on the status line counts them all.
void RestoreTabSession(HWND hwnd, Tab& first) {
    if (!Options.RestoreTabs) return;
    const SavedTabs saved = ReadSavedTabs(Section);
    int missing = 0;
    Tab* front = nullptr;
    for (size_t i = 0; i < saved.tabs.size(); ++i) {
        const SavedTab& s = saved.tabs[i];
        OpenRequest request{s.path};
        request.topLine = s.topLine;
        request.hexMode = s.hexMode;
        request.reportFailure = false;
        // Only the name of one file: an edited key must not start a wild-card walk.
        OpenOutcome outcome = OpenOutcome::CannotOpen;
        if (UsableFileName(s.path))
            outcome = first.doc->open ? OpenInNewTab(hwnd, request) : OpenSession(hwnd, first, request);
        if (outcome != OpenOutcome::Opened) {
            ++missing;
            continue;
        }
        // OpenInNewTab brings its tab to the front; the first tab is in front already.
        if (i == saved.front) front = &ActiveTab();
    }
    if (front) ActivateTab(hwnd, IndexOfTab(*front));
    // Posted: the status line's own refreshes, which the opening queued, come first.
    if (missing > 0) PostMessageW(hwnd, UM_SESSIONNOTE, static_cast<WPARAM>(missing), 0);
}

void ShowSessionNote(int count) {
    if (count == 1) {
        SetStatusText(LoadText(App.instance, IDS_SESSIONMISSINGONE).c_str());
        return;
    }
    const std::string format = LoadText(App.instance, IDS_SESSIONMISSING);
    SetStatusText(FormatText(format.c_str(), count).c_str());
}

// False when a child window could not be made: the frame is then refused (WM_CREATE -1),
// so the program ends after saying why instead of running without a view or status line.
bool OnCreate(HWND hwnd) {
    App.mainWindow = hwnd;
    Frame = MainWindowState{};
    HandOverReset();   // a new frame has nothing arriving yet, and no tabs until its first
    DestroyTabs();
    Frame.mainMenu = GetMenu(hwnd);

    HDC dc = GetDC(hwnd);
    MatchPaletteToDisplay(dc);
    ReleaseDC(hwnd, dc);
    Frame.logPixelsX = Frame.logPixelsY = BaseDpi;
    Frame.dpi = WindowDpi(hwnd);

    App.accelerators = LoadAcceleratorsW(App.instance, LCX_WIDE(LCX_ACCEL));
    CreateViewFont(hwnd, false);
    CreateColourObjects();
    AppendSystemItems(hwnd);
    MarkEscapeItem();
    BuildRecentFilesMenu(hwnd);
    ReadIntl(*Section.store, Intl);

    const DWORD child = WS_CHILD | WS_VISIBLE;
    const bool tab = CreateFirstTab(hwnd);
    SetListMenuState();   // features this build lacks start grayed too
    Frame.ruler = CreateWindowW(L"LctxRl", nullptr, child, 0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(ID_RULER),
                                App.instance, nullptr);
    Frame.status = CreateStatusLine(hwnd);
    RescaleTabStrip();
    Frame.buttonBar = CreateWindowW(L"LctxBt", nullptr, child, 0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(ID_BUTTONBAR),
                                    App.instance, nullptr);
    Frame.matchList = CreateMatchList(hwnd);
    if (!tab || !Frame.ruler || !Frame.status || !Frame.buttonBar || !Frame.matchList) {
        ShowMessage(hwnd, IDS_NOWINDOWS);
        // Not every system sends WM_DESTROY to a window refused in WM_CREATE: WinMain
        // sees the failure itself and ends without a message loop.
        App.mainWindow = nullptr;
        DestroyTabs();
        Frame.view = nullptr;
        StartupFailed = true;
        return false;
    }

    // Later starts may hand their files over from now on; they open once these have.
    ListenForInstances(Options.SingleInstance && !App.printAndExit);
    Tab& first = ActiveTab();
    SetFollow(hwnd, first, Startup.Follow);
    SetFirstDocumentLock(Startup.Lock);
    // No file named: the last session's tabs, when RestoreTabs asks for them.
    if (Startup.StartFiles.empty() && !App.printAndExit) RestoreTabSession(hwnd, first);
    else OpenStartFiles(hwnd, first);
    if (App.printAndExit) {
        if (ActiveTab().doc->open) PostMessageW(hwnd, WM_COMMAND, IDM_PRINT, 0);
        else SendMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    if (Startup.CommandLineError) ShowMessage(hwnd, IDS_BADCOMMANDLINE);
    return true;
}

void OnSize(HWND hwnd, WPARAM type, int width, int height) {
    Frame.clientWidth = width;
    Frame.clientHeight = height;

    if (Options.IconOnTop && type == SIZE_MINIMIZED) {
        SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Frame.topmost = true;
    } else if (type != SIZE_MINIMIZED && Frame.topmost) {
        SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Frame.topmost = false;
    }
    if (TabCount() == 0) return;
    Tab& t = ActiveTab();
    if (type == SIZE_MINIMIZED && t.doc->open && FileHandleOpen(t.doc->doc)) {
        ReleaseFileHandle(t.doc->doc);
        Frame.ReopenPending = true;
    }

    LayoutInput in;
    in.clientWidth = width;
    in.clientHeight = height;
    in.buttonBar = Options.ButtonBar != 0;
    in.ruler = Options.Ruler != 0;
    in.statusLine = Options.StatusLine != 0;
    const ViewWindow& v = t.View();
    const bool followedEnd = FollowedAtEnd(t);
    in.hexMode = v.hexMode;
    in.fixedPitch = ViewFont.fixedPitch;
    in.lineHeight = v.state.lineHeight;
    in.statusHeight = StatusHeight();
    in.dpi = Frame.dpi;
    in.listHeight = MatchListHeight(height);
    in.tabsHeight = TabStripHeight();
    const MainLayout lay = LayoutMainWindow(in);
    auto place = [](HWND child, const ChildRect& r) { MoveWindow(child, r.x, r.y, r.width, r.height, TRUE); };
    place(Frame.buttonBar, lay.buttonBar);
    if (lay.tabs.height) place(Frame.tabStrip, lay.tabs);
    place(Frame.ruler, lay.ruler);
    place(Frame.status, lay.status);
    place(Frame.view, lay.view);
    if (lay.list.height) place(Frame.matchList, lay.list);
    if (lay.ruler.height) {
        InvalidateRect(Frame.ruler, nullptr, TRUE);
        UpdateWindow(Frame.ruler);
    }
    if (lay.status.height) {
        InvalidateRect(Frame.status, nullptr, TRUE);
        UpdateWindow(Frame.status);
    }
    SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(v.state.clientWidth, v.state.clientHeight));
    KeepFollowedEnd(t, followedEnd);
}

// The portable key table reads virtual-key numbers.
static_assert(VK_PRIOR == 0x21 && VK_NEXT == 0x22 && VK_END == 0x23 && VK_HOME == 0x24 && VK_LEFT == 0x25 &&
              VK_UP == 0x26 && VK_RIGHT == 0x27 && VK_DOWN == 0x28);

void OnKeyDown(HWND hwnd, WPARAM key) {
    if (key == VK_ESCAPE) {
        // Esc first stops a match list that is being filled, then closes the list: the
        // pane taught "Esc stops", and a fill that ended just before must not turn that
        // Esc into closing the file.
        if (StopMatchList()) return;
        if (MatchListShown()) {
            CloseMatchList(hwnd);
            return;
        }
        SendMessageW(hwnd, WM_COMMAND, Options.ExitOnEsc ? IDM_EXIT : IDM_CLOSE, 0);
        return;
    }
    // Tab and F6 hand the keyboard to the match list's rows (Ctrl+Tab is a key of the
    // tabs', which does the same while there is one tab).
    if ((key == VK_TAB || key == VK_F6) && FocusMatchList()) return;
    const KeyScroll scroll = ScrollForKey(static_cast<unsigned>(key));
    if (scroll.handled) SendMessageW(Frame.view, scroll.vertical ? WM_VSCROLL : WM_HSCROLL, scroll.code, 0);
}

// Moved to a display of another scale: fonts and bars are rebuilt for it, then the window
// takes the rectangle the system suggests, which lays the children out again.
void OnDpiChanged(HWND hwnd, int dpi, const RECT& suggested) {
    Frame.dpi = dpi;
    RescaleStatusLine(dpi);
    RescaleTabStrip();
    CreateViewFont(hwnd, HexFontSubstituted);
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT OnNotify(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnTabStripNotify(hwnd, *reinterpret_cast<NMHDR*>(lParam), result)) return result;
    return DefWindowProcW(hwnd, WM_NOTIFY, wParam, lParam);
}

// A middle click on the strip: the last tab closes its file as Ctrl+W does.
void CloseTabAt(HWND hwnd, size_t i) {
    if (i < TabCount() && !CloseTab(hwnd, i)) SendMessageW(hwnd, WM_COMMAND, IDM_CLOSETAB, 0);
}

void OnDestroy(HWND hwnd) {
    ListenForInstances(false);
    DeleteColourObjects();
    DeleteViewFont();
    if (Options.SuppressMenu && Frame.mainMenu) DestroyMenu(Frame.mainMenu);
    if (Frame.helpUsed) CloseHelp();
    SaveTabSession();
    ForEachTab([hwnd](Tab& t) { CloseSession(hwnd, t); });
    ReleasePrinter();
    WriteRecentFiles(Section, Options.Recent);
    DestroyTabs();
    Frame.view = nullptr;
    App.mainWindow = nullptr;
    PostQuitMessage(0);
}

}   // namespace

void ShowFrameNow(HWND hwnd) {
    if (!hwnd || IsWindowVisible(hwnd) || App.printAndExit) return;
    // Still inside WM_CREATE: the children get their places before WM_SIZE would come.
    RECT r{};
    GetClientRect(hwnd, &r);
    OnSize(hwnd, SIZE_RESTORED, r.right, r.bottom);
    ShowWindow(hwnd, App.showCommand);
    UpdateWindow(hwnd);
}

LRESULT CALLBACK MAINWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(hwnd) ? 0 : -1;
    case WM_SIZE:
        OnSize(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(hwnd, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_QUERYOPEN:
        // No dialog may be shown inside WM_QUERYOPEN: the check runs right after the restore.
        if (TabCount() > 0 && ActiveTab().doc->open && Frame.ReopenPending) PostMessageW(hwnd, UM_REOPENCHECK, 0, 0);
        return TRUE;
    case UM_REOPENCHECK:
        if (TabCount() > 0) CheckReopen(hwnd, ActiveTab());
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_FILEWATCH) CheckWatchedFiles(hwnd);
        if (wParam == TIMER_HANDOVER) OnEndFiles(hwnd);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, wParam);
        return 0;
    case WM_SYSCHAR:
        if (MatchListMnemonic(wParam)) return 0;
        break;
    case WM_COMMAND:
        return Dispatch(hwnd, message, wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(hwnd, wParam, lParam);
    case UM_CLOSETAB:
        CloseTabAt(hwnd, wParam);
        return 0;
    case UM_SESSIONNOTE:
        ShowSessionNote(static_cast<int>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == IDM_TOGGLEMENU || wParam == IDM_ICONONTOP) return Dispatch(hwnd, message, wParam, lParam);
        break;
    case WM_MENUSELECT:
        if (Options.StatusLine) SendMessageW(Frame.status, WM_MENUSELECT, wParam, lParam);
        break;
    case WM_SETCURSOR:
        if (Frame.Busy) {
            SetCursor(App.waitCursor);
            return TRUE;
        }
        break;
    case UM_BUSY:
        SetCursor(App.waitCursor);
        Frame.Busy = true;
        return 0;
    case UM_READY:
        SetCursor(App.arrowCursor);
        Frame.Busy = false;
        return 0;
    case WM_SYSCOLORCHANGE:
        break;
    case WM_SETTINGCHANGE:
        // The next print takes the (perhaps new) default printer.
        ReleasePrinter();
        ReadIntl(*Section.store, Intl);
        break;
    case WM_DROPFILES:
        OnDropFiles(hwnd, reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COPYDATA:
        return OnCopyData(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case UM_ENDFILES:
        OnEndFiles(hwnd);
        return 0;
    case UM_APPLYINCOMING:
        ApplyIncomingFiles(hwnd);
        return 0;
    case WM_ENABLE:
        // A dialog has closed: files that arrived under it are applied from the main loop,
        // after whatever the dialog's own loop of ours posts when it ends.
        if (wParam && Frame.HandOverState == 2 && !InModalLoop()) PostMessageW(hwnd, UM_APPLYINCOMING, 0, 0);
        if (wParam && InstanceFilesWaiting() && !InModalLoop()) PostMessageW(hwnd, UM_INSTANCEFILES, 0, 0);
        return 0;
    case UM_INSTANCEFILES:
        OpenInstanceFiles(hwnd);
        return 0;
    case UM_MEMBERREADY:
        if (TabCount() > 0) OnArchiveMemberReady(hwnd, ActiveTab());
        return 0;
    case WM_DESTROY:
        OnDestroy(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
