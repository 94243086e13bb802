// Dispatch: every command number of menus, accelerators, buttons and internal requests,
// through the command table (base/commandtable.h), whose rows this file binds to their
// handlers. A command that does not apply by its row's rule does nothing, whoever sent
// it (a posted message, a key, a button), so the state can never run ahead of what the
// menu offers.
#include "shell/mainwnd_win.h"

#include <array>

#include "base/commandtable.h"
#include "buttonbar/buttonbar_win.h"
#include "document/filelist.h"
#include "print/print_win.h"
#include "shell/app_win.h"
#include "shell/commands_win.h"
#include "shell/dialogs_win.h"
#include "shell/docdialogs_win.h"
#include "shell/document_win.h"
#include "shell/follow_win.h"
#include "shell/launch_win.h"
#include "app/message_win.h"
#include "search/matchlist_win.h"
#include "search/search_win.h"
#include "viewer/encoding_win.h"
#include "viewer/fontcmds_win.h"
#include "viewer/lock_win.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "zip/zip_win.h"

namespace {

void SwitchMode(HWND hwnd, bool toHex) {
    if (!Session.open) return;
    if (toHex == Commands.hexMode) {
        RefreshStatus();
        return;
    }
    ClearGotoText();
    if (Sel.startLine) DropSelection();
    SetModeMenuState(toHex);
    // The headings go, and the view starts at the text's first line or at the hex row
    // that holds the line at the top.
    const int64_t top = toHex && Session.doc.Index.IsText ? HexRowOfLine(Session.doc, View.topLine + 1) : 0;
    ApplyLock(HeadingLock{});
    StartViewAt(top);
    Relayout(hwnd);
    FitViewFontToMode(hwnd, Commands.hexMode);
    InvalidateRect(Frame.view, nullptr, TRUE);
    PostMessageW(Frame.status, UM_STATUSREFRESH, 0, 0);
    MatchListDocumentChanged(hwnd);
}

void CloseAndIconize(HWND hwnd) {
    CloseSession(hwnd);
    MatchListDocumentChanged(hwnd);
    FileListClear(Files);
    Walk.Stop();
    SetListMenuState();
    InvalidateRect(Frame.view, nullptr, TRUE);
    ShowWindow(hwnd, SW_MINIMIZE);
}

void ToggleMenuBar(HWND hwnd) {
    SetMenu(hwnd, Options.SuppressMenu ? Frame.mainMenu : nullptr);
    Options.SuppressMenu = Options.SuppressMenu ? 0 : 1;
    CheckMenuItem(Frame.systemMenu, IDM_TOGGLEMENU, MF_BYCOMMAND | (Options.SuppressMenu ? MF_CHECKED : MF_UNCHECKED));
}

void ToggleIconOnTop(HWND hwnd) {
    Options.IconOnTop = Options.IconOnTop ? 0 : 1;
    CheckMenuItem(Frame.systemMenu, IDM_ICONONTOP, MF_BYCOMMAND | (Options.IconOnTop ? MF_CHECKED : MF_UNCHECKED));
    WriteSetting(Section, "IconOnTop", Options.IconOnTop);
    if (IsIconic(hwnd)) {
        SetWindowPos(hwnd, Options.IconOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Frame.topmost = Options.IconOnTop != 0;
    }
}

void SaveAllSettings(HWND hwnd) {
    SavedWindow w;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    RECT r;
    if (IsIconic(hwnd)) {
        r = wp.rcNormalPosition;
        w.show = (wp.flags & WPF_RESTORETOMAXIMIZED) ? WindowShow::Maximised : WindowShow::Minimised;
    } else {
        GetWindowRect(hwnd, &r);
        w.show = IsZoomed(hwnd) ? WindowShow::Maximised : WindowShow::Normal;
    }
    w.left = r.left;
    w.top = r.top;
    w.right = r.right;
    w.bottom = r.bottom;
    w.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    w.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A file that refuses the settings (read-only, a full disk) is reported with the reason.
    if (Section.store) Section.store->writeFailure = {};
    SaveSettings(Section, Options, w);
    if (Section.store && Section.store->writeFailure.failed)
        ShowMessageWithReason(hwnd, Section.store->writeFailure.error, IDS_SETTINGSNOTSAVED,
                              Section.store->writeFailure.file.c_str());
}

INT_PTR CALLBACK ABOUTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---- Handlers: one per command, each given the window and the command number ----

void OnOpen(HWND hwnd, UINT) {
    OpenSession(hwnd, OpenRequest{{}, OpenOrigin::Dialog});
    RefreshStatus();
}

// An entry that cannot be opened (deleted since the list was made) is passed over.
void OnPrevious(HWND hwnd, UINT) {
    WalkPosition to = Walk;
    to.StepBack();
    ShowOpenableEntry(hwnd, to.entry, -1);
    RefreshStatus();
}

void OnNext(HWND hwnd, UINT) {
    WalkPosition to = Walk;
    to.StepForward();
    ShowOpenableEntry(hwnd, to.entry, 1);
    RefreshStatus();
}

// The keys for Previous and Next beep where the commands do not apply.
void OnPreviousKey(HWND hwnd, UINT) {
    if (CommandEnabled(IDM_PREVIOUS)) OnPrevious(hwnd, IDM_PREVIOUS);
    else MessageBeep(0);
}

void OnNextKey(HWND hwnd, UINT) {
    if (CommandEnabled(IDM_NEXT)) OnNext(hwnd, IDM_NEXT);
    else MessageBeep(0);
}

void OnSaveAs(HWND hwnd, UINT) {
    if (!Session.open || Sel.startLine == 0) return;
    std::string path;
    if (ChooseSaveFile(hwnd, path) && !SaveSelection(path.c_str()))
        ShowMessageWithReason(hwnd, GetLastError(), IDS_SAVEFAILED);
}

// Copy and Save As while the match list has the keyboard: its lines, not the selection.
bool ToMatchList(HWND hwnd, UINT id) {
    if ((id != IDM_COPY && id != IDM_SAVEAS) || !MatchListHasKeyboard()) return false;
    if (id == IDM_COPY) {
        CopyMatchList(hwnd);
        return true;
    }
    std::string path;
    if (ChooseSaveFile(hwnd, path) && !SaveMatchList(path.c_str()))
        ShowMessageWithReason(hwnd, GetLastError(), IDS_SAVEFAILED);
    return true;
}

void OnPrint(HWND hwnd, UINT) {
    if (Session.open)
        PrintDocument(hwnd, Session.displayName, ViewFont.viewFont, Commands.hexMode, Sel.startLine, Sel.endLine);
    if (App.printAndExit) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
    } else if (PrintInProgress) {
        PrintInProgress = false;
        InvalidateRect(Frame.view, nullptr, TRUE);
    }
}

void OnPrinterSetup(HWND hwnd, UINT) {
    if (PrinterSetup(hwnd)) CreateViewFont(hwnd, HexFontSubstituted);
}

void OnLock(HWND, UINT) {
    if (Session.open && !Commands.hexMode) ToggleLock(Frame.view);
}

void OnSetLineLength(HWND hwnd, UINT) {
    if (!RunSetLineLengthDialog(hwnd) || !Session.open || Session.doc.Index.IsText || Commands.hexMode) return;
    StartViewAt(0);
    DropSelection();
    SendMessageW(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
    InvalidateRect(Frame.view, nullptr, TRUE);
}

void OnCustomizeBar(HWND hwnd, UINT) {
    if (RunCustomizeBarDialog(hwnd)) InvalidateRect(Frame.buttonBar, nullptr, TRUE);
}

// The index, the keyboard and help on help: the topic of the command's row.
void OnHelp(HWND hwnd, UINT id) {
    const UINT command = id == IDM_HELPINDEX ? HELP_INDEX : id == IDM_HELPKEYBOARD ? HELP_CONTEXT : HELP_HELPONHELP;
    ShowHelp(hwnd, command, static_cast<DWORD>(FindCommandRow(static_cast<int>(id))->helpContext));
    RefreshStatus();
}

void OnInternalClose(HWND hwnd, UINT) {
    CloseSession(hwnd);
    SetListMenuState();
    InvalidateRect(Frame.view, nullptr, TRUE);
}

void OnInternalReopen(HWND hwnd, UINT) { ReopenDocument(hwnd); }

void OnRecentFile(HWND hwnd, UINT id) {
    const int k = static_cast<int>(id - IDM_RECENT1);
    if (k >= Options.Recent.count) return;
    FileListClear(Files);
    Walk.Stop();
    OpenSession(hwnd, OpenRequest{Options.Recent.path[k]});
    RefreshStatus();
}

void OnEncoding(HWND hwnd, UINT id) {
    RunEncodingCommand(hwnd, id);
    MatchListDocumentChanged(hwnd);
}

// The handler of each row of the command table, by the row's (first) command number.
struct CommandHandler {
    int id;
    void (*run)(HWND hwnd, UINT id);
};

constexpr CommandHandler Handlers[] = {
    {IDM_TOGGLEMENU, [](HWND h, UINT) { ToggleMenuBar(h); }},
    {IDM_ICONONTOP, [](HWND h, UINT) { ToggleIconOnTop(h); }},
    {IDM_OPEN, OnOpen},
    {IDM_SAVEAS, OnSaveAs},
    {IDM_CLOSE, [](HWND h, UINT) { CloseAndIconize(h); }},
    {IDM_LAUNCH, [](HWND h, UINT id) { LaunchOrEdit(h, id); }},
    {IDM_DELETE, [](HWND h, UINT) { DeleteDocument(h); }},
    {IDM_PREVIOUS, OnPrevious},
    {IDM_NEXT, OnNext},
    {IDM_PREVKEY, OnPreviousKey},
    {IDM_NEXTKEY, OnNextKey},
    {IDM_PRINT, OnPrint},
    {IDM_PAGESETUP, [](HWND h, UINT) { PageSetup(h, nullptr); }},
    {IDM_PRINTERSETUP, OnPrinterSetup},
    {IDM_FILEINFO, [](HWND h, UINT) { RunFileInfoDialog(h); }},
    {IDM_EXIT, [](HWND h, UINT) { SendMessageW(h, WM_CLOSE, 0, 0); }},
    {IDM_RECENT1, OnRecentFile},
    {IDM_COPY, [](HWND h, UINT) { CopySelection(h); }},
    {IDM_SELECTALL, [](HWND, UINT) { SelectAll(Frame.view); }},
    {IDM_EDITFILE, [](HWND h, UINT id) { LaunchOrEdit(h, id); }},
    {IDM_FIND, [](HWND h, UINT id) { RunSearchCommand(h, id); }},
    {IDM_FINDNEXT, [](HWND h, UINT id) { RunSearchCommand(h, id); }},
    {IDM_FINDPREV, [](HWND h, UINT id) { RunSearchCommand(h, id); }},
    {IDM_FINDALL, [](HWND h, UINT id) { RunSearchCommand(h, id); }},
    {IDM_GOTO, [](HWND h, UINT id) { RunSearchCommand(h, id); }},
    {IDM_TEXTMODE, [](HWND h, UINT) { SwitchMode(h, false); }},
    {IDM_HEXMODE, [](HWND h, UINT) { SwitchMode(h, true); }},
    {IDM_VIEWZIP, [](HWND h, UINT) { ListArchive(h); }},
    {IDM_REDISPLAYZIP, [](HWND h, UINT) { RedisplayArchive(h); }},
    {IDM_LOCK, OnLock},
    {IDM_FONTBIGGER, [](HWND h, UINT id) { StepFontSize(h, id); }},
    {IDM_FONTSMALLER, [](HWND h, UINT id) { StepFontSize(h, id); }},
    {IDM_FOLLOW, [](HWND h, UINT) { ToggleFollow(h); }},
    {IDM_COMPRESSEDBYTES, [](HWND h, UINT) { ToggleCompressedBytes(h); }},
    {IDM_ENC_AUTO, OnEncoding},
    {IDM_ENC_ANSI, OnEncoding},
    {IDM_ENC_OEM, OnEncoding},
    {IDM_ENC_EBCDIC, OnEncoding},
    {IDM_ENC_UTF8, OnEncoding},
    {IDM_ENC_UTF16LE, OnEncoding},
    {IDM_ENC_UTF16BE, OnEncoding},
    {IDM_SELECTFONT,
     [](HWND h, UINT) {
         SelectViewFont(h);
         RefreshStatus();
     }},
    {IDM_PREFERENCES, [](HWND h, UINT) { RunPreferencesDialog(h); }},
    {IDM_CUSTOMIZEBAR, OnCustomizeBar},
    {IDM_COLOURS, [](HWND h, UINT) { RunColoursDialog(h); }},
    {IDM_SETLINELEN, OnSetLineLength},
    {IDM_SAVESETTINGS, [](HWND h, UINT) { SaveAllSettings(h); }},
    {IDM_HELPINDEX, OnHelp},
    {IDM_HELPKEYBOARD, OnHelp},
    {IDM_HELPONHELP, OnHelp},
    {IDM_ABOUT, [](HWND h, UINT) { DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_ABOUT), h, ABOUTPROC, 0); }},
    {IDM_INTERNALCLOSE, OnInternalClose},
    {IDM_INTERNALREOPEN, OnInternalReopen},
    {IDM_SELECTFILE, [](HWND h, UINT) { RunSelectFileDialog(h); }},
};

constexpr std::array<int, std::size(Handlers)> HandlerIds = [] {
    std::array<int, std::size(Handlers)> ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = Handlers[i].id;
    return ids;
}();
static_assert(CoversEveryRowOnce(HandlerIds), "every row of the command table needs one handler here, and only they");

void RunHandler(const CommandRow& row, HWND hwnd, UINT id) {
    for (const CommandHandler& h : Handlers)
        if (h.id == row.id) return h.run(hwnd, id);
}

}   // namespace

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system menu's two items arrive as WM_SYSCOMMAND with the whole wParam.
    const UINT id = message == WM_SYSCOMMAND ? static_cast<UINT>(wParam) : LOWORD(wParam);
    const CommandRow* row = FindCommandRow(static_cast<int>(id));
    if (!row) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (ToMatchList(hwnd, id)) return 0;
    if (CommandEnabled(id)) RunHandler(*row, hwnd, id);
    return 0;
}
