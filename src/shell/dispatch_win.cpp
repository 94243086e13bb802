// Dispatch: every command number of menus, accelerators, buttons and internal requests,
// through one table of commands. Each row names its handler and when the command applies;
// a command that does not apply does nothing, whoever sent it (a posted message, a key,
// a button), so the state can never run ahead of what the menu offers.
#include "shell/mainwnd_win.h"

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

void OpenListEntry(HWND hwnd) {
    std::string path;
    if (FileListGet(Files, Walk.entry, path)) OpenSession(hwnd, OpenRequest{path});
    RefreshStatus();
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

void OnPrevious(HWND hwnd, UINT) {
    Walk.StepBack();
    OpenListEntry(hwnd);
}

void OnNext(HWND hwnd, UINT) {
    Walk.StepForward();
    OpenListEntry(hwnd);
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
    if (ChooseSaveFile(hwnd, path) && !SaveSelection(path.c_str())) ShowMessageWithReason(hwnd, GetLastError(), IDS_SAVEFAILED);
}

// Copy and Save As while the match list has the keyboard: its lines, not the selection.
bool ToMatchList(HWND hwnd, UINT id) {
    if ((id != IDM_COPY && id != IDM_SAVEAS) || !MatchListHasKeyboard()) return false;
    if (id == IDM_COPY) {
        CopyMatchList(hwnd);
        return true;
    }
    std::string path;
    if (ChooseSaveFile(hwnd, path) && !SaveMatchList(path.c_str())) ShowMessageWithReason(hwnd, GetLastError(), IDS_SAVEFAILED);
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

void OnHelp(HWND hwnd, UINT id) {
    const UINT command = id == IDM_HELPINDEX ? HELP_INDEX : id == IDM_HELPKEYBOARD ? HELP_CONTEXT : HELP_HELPONHELP;
    ShowHelp(hwnd, command, id);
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

// When a command applies. Menu: the rule that enables its menu item (and button).
// Always: commands the menu never grays, and those it does not hold (the system menu's,
// the keys', the internal requests); their handlers check what they need themselves.
enum class Applies { Always, Menu };

struct CommandRow {
    UINT first, last;              // a range of command numbers sharing a handler
    void (*run)(HWND hwnd, UINT id);
    Applies applies;
};

// Close & Iconize is always usable from its button and from Esc, though the menu grays
// its item without a document, so it is Always here.
constexpr CommandRow CommandTable[] = {
    {IDM_TOGGLEMENU, IDM_TOGGLEMENU, [](HWND h, UINT) { ToggleMenuBar(h); }, Applies::Always},
    {IDM_ICONONTOP, IDM_ICONONTOP, [](HWND h, UINT) { ToggleIconOnTop(h); }, Applies::Always},
    {IDM_OPEN, IDM_OPEN, OnOpen, Applies::Menu},
    {IDM_CLOSE, IDM_CLOSE, [](HWND h, UINT) { CloseAndIconize(h); }, Applies::Always},
    {IDM_LAUNCH, IDM_LAUNCH, [](HWND h, UINT id) { LaunchOrEdit(h, id); }, Applies::Menu},
    {IDM_EDITFILE, IDM_EDITFILE, [](HWND h, UINT id) { LaunchOrEdit(h, id); }, Applies::Menu},
    {IDM_DELETE, IDM_DELETE, [](HWND h, UINT) { DeleteDocument(h); }, Applies::Menu},
    {IDM_PREVIOUS, IDM_PREVIOUS, OnPrevious, Applies::Menu},
    {IDM_NEXT, IDM_NEXT, OnNext, Applies::Menu},
    {IDM_PREVKEY, IDM_PREVKEY, OnPreviousKey, Applies::Always},
    {IDM_NEXTKEY, IDM_NEXTKEY, OnNextKey, Applies::Always},
    {IDM_SAVEAS, IDM_SAVEAS, OnSaveAs, Applies::Menu},
    {IDM_PRINT, IDM_PRINT, OnPrint, Applies::Menu},
    {IDM_PRINTERSETUP, IDM_PRINTERSETUP, OnPrinterSetup, Applies::Menu},
    {IDM_PAGESETUP, IDM_PAGESETUP, [](HWND h, UINT) { PageSetup(h, nullptr); }, Applies::Menu},
    {IDM_FILEINFO, IDM_FILEINFO, [](HWND h, UINT) { RunFileInfoDialog(h); }, Applies::Menu},
    {IDM_EXIT, IDM_EXIT, [](HWND h, UINT) { SendMessageW(h, WM_CLOSE, 0, 0); }, Applies::Menu},
    {IDM_FIND, IDM_FIND, [](HWND h, UINT id) { RunSearchCommand(h, id); }, Applies::Menu},
    {IDM_FINDNEXT, IDM_FINDNEXT, [](HWND h, UINT id) { RunSearchCommand(h, id); }, Applies::Menu},
    {IDM_FINDPREV, IDM_FINDPREV, [](HWND h, UINT id) { RunSearchCommand(h, id); }, Applies::Menu},
    {IDM_GOTO, IDM_GOTO, [](HWND h, UINT id) { RunSearchCommand(h, id); }, Applies::Menu},
    {IDM_FINDALL, IDM_FINDALL, [](HWND h, UINT id) { RunSearchCommand(h, id); }, Applies::Menu},
    {IDM_VIEWZIP, IDM_VIEWZIP, [](HWND h, UINT) { ListArchive(h); }, Applies::Menu},
    {IDM_REDISPLAYZIP, IDM_REDISPLAYZIP, [](HWND h, UINT) { RedisplayArchive(h); }, Applies::Menu},
    {IDM_COPY, IDM_COPY, [](HWND h, UINT) { CopySelection(h); }, Applies::Menu},
    {IDM_SELECTALL, IDM_SELECTALL, [](HWND, UINT) { SelectAll(Frame.view); }, Applies::Menu},
    {IDM_LOCK, IDM_LOCK, OnLock, Applies::Menu},
    {IDM_FOLLOW, IDM_FOLLOW, [](HWND h, UINT) { ToggleFollow(h); }, Applies::Menu},
    {IDM_COMPRESSEDBYTES, IDM_COMPRESSEDBYTES, [](HWND h, UINT) { ToggleCompressedBytes(h); }, Applies::Menu},
    {IDM_ENC_AUTO, IDM_ENC_UTF16BE,
     [](HWND h, UINT id) {
         RunEncodingCommand(h, id);
         MatchListDocumentChanged(h);
     },
     Applies::Always},
    {IDM_TEXTMODE, IDM_TEXTMODE, [](HWND h, UINT) { SwitchMode(h, false); }, Applies::Menu},
    {IDM_HEXMODE, IDM_HEXMODE, [](HWND h, UINT) { SwitchMode(h, true); }, Applies::Menu},
    {IDM_SETLINELEN, IDM_SETLINELEN, OnSetLineLength, Applies::Menu},
    {IDM_SAVESETTINGS, IDM_SAVESETTINGS, [](HWND h, UINT) { SaveAllSettings(h); }, Applies::Menu},
    {IDM_FONTBIGGER, IDM_FONTBIGGER, [](HWND h, UINT id) { StepFontSize(h, id); }, Applies::Menu},
    {IDM_FONTSMALLER, IDM_FONTSMALLER, [](HWND h, UINT id) { StepFontSize(h, id); }, Applies::Menu},
    {IDM_SELECTFONT, IDM_SELECTFONT, [](HWND h, UINT) { SelectViewFont(h); RefreshStatus(); }, Applies::Menu},
    {IDM_COLOURS, IDM_COLOURS, [](HWND h, UINT) { RunColoursDialog(h); }, Applies::Menu},
    {IDM_PREFERENCES, IDM_PREFERENCES, [](HWND h, UINT) { RunPreferencesDialog(h); }, Applies::Menu},
    {IDM_CUSTOMIZEBAR, IDM_CUSTOMIZEBAR, OnCustomizeBar, Applies::Menu},
    {IDM_HELPINDEX, IDM_HELPINDEX, OnHelp, Applies::Menu},
    {IDM_HELPKEYBOARD, IDM_HELPKEYBOARD, OnHelp, Applies::Menu},
    {IDM_HELPONHELP, IDM_HELPONHELP, OnHelp, Applies::Menu},
    {IDM_ABOUT, IDM_ABOUT,
     [](HWND h, UINT) { DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_ABOUT), h, ABOUTPROC, 0); }, Applies::Menu},
    {IDM_INTERNALCLOSE, IDM_INTERNALCLOSE, OnInternalClose, Applies::Always},
    {IDM_INTERNALREOPEN, IDM_INTERNALREOPEN, OnInternalReopen, Applies::Always},
    {IDM_SELECTFILE, IDM_SELECTFILE, [](HWND h, UINT) { RunSelectFileDialog(h); }, Applies::Always},
    {IDM_RECENT1, IDM_RECENT9, OnRecentFile, Applies::Always},
};

const CommandRow* FindCommand(UINT id) {
    for (const CommandRow& row : CommandTable)
        if (id >= row.first && id <= row.last) return &row;
    return nullptr;
}

}  // namespace

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system menu's two items arrive as WM_SYSCOMMAND with the whole wParam.
    const UINT id = message == WM_SYSCOMMAND ? static_cast<UINT>(wParam) : LOWORD(wParam);
    const CommandRow* row = FindCommand(id);
    if (!row) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (ToMatchList(hwnd, id)) return 0;
    if (row->applies == Applies::Always || CommandEnabled(id)) row->run(hwnd, id);
    return 0;
}
