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
#include "shell/marks_win.h"
#include "shell/tabs_win.h"
#include "app/message_win.h"
#include "search/colourrules_win.h"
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

void CloseAndIconize(HWND hwnd, Tab& t) {
    CloseSession(hwnd, t);
    MatchListDocumentChanged(hwnd);
    FileListClear(t.walk.files);
    t.walk.at.Stop();
    SetListMenuState();
    RefreshTabStrip(hwnd);
    InvalidateRect(t.view, nullptr, TRUE);
    ShowWindow(hwnd, SW_MINIMIZE);
}

// Ctrl+W, Ctrl+F4: the tab goes with its document; the last one closes its file as Close
// File does, leaving the empty window.
void OnCloseTab(HWND hwnd, Tab& t, UINT) {
    if (!CloseTab(hwnd, ActiveTabIndex())) CloseAndIconize(hwnd, t);
    RefreshStatus();
}

// The file chosen opens in a tab of its own, which comes to the front; nothing chosen, or
// a file that cannot be opened, leaves no tab behind.
void OnOpenInNewTab(HWND hwnd, Tab& t, UINT) {
    OpenFromDialog(hwnd, t, true);
    RefreshStatus();
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the tabs; with one tab they take the keyboard to
// the match list and back, as Tab does.
void OnCycleTab(HWND hwnd, Tab&, UINT id) {
    const size_t n = TabCount();
    if (n < 2) {
        if (MatchListHasKeyboard()) SetFocus(hwnd);
        else FocusMatchList();
        return;
    }
    ActivateTab(hwnd, (ActiveTabIndex() + (id == IDM_NEXTTAB ? 1 : n - 1)) % n);
}

void OnPickTab(HWND hwnd, Tab&, UINT id) {
    const size_t i = id - IDM_TAB1;
    if (i < TabCount()) ActivateTab(hwnd, i);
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

// View > Wrap long lines: the option turns, is kept in the settings file at once, and
// every view lays its text out again from its top line.
void ToggleWrapLines() {
    Options.WrapLines = Options.WrapLines ? 0 : 1;
    if (Section.store) WriteSetting(Section, "WrapLines", Options.WrapLines);
    ForEachView([](ViewWindow& v) { WrapChanged(v); });
    SetListMenuState();
    RefreshStatus();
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

// ---- Handlers: one per command, each given the window, the active tab and the command number ----

void OnOpen(HWND hwnd, Tab& t, UINT) {
    OpenFromDialog(hwnd, t, false);
    RefreshStatus();
}

// An entry that cannot be opened (deleted since the list was made) is passed over.
void OnPrevious(HWND hwnd, Tab& t, UINT) {
    WalkPosition to = t.walk.at;
    to.StepBack();
    ShowOpenableEntry(hwnd, t, to.entry, -1);
    RefreshStatus();
}

void OnNext(HWND hwnd, Tab& t, UINT) {
    WalkPosition to = t.walk.at;
    to.StepForward();
    ShowOpenableEntry(hwnd, t, to.entry, 1);
    RefreshStatus();
}

// The keys for Previous and Next beep where the commands do not apply.
void OnPreviousKey(HWND hwnd, Tab& t, UINT) {
    if (CommandEnabled(IDM_PREVIOUS)) OnPrevious(hwnd, t, IDM_PREVIOUS);
    else MessageBeep(0);
}

void OnNextKey(HWND hwnd, Tab& t, UINT) {
    if (CommandEnabled(IDM_NEXT)) OnNext(hwnd, t, IDM_NEXT);
    else MessageBeep(0);
}

// The selection of the view the dialog was opened for, from the document it was opened for.
void OnSaveAs(HWND hwnd, Tab& t, UINT) {
    ViewWindow& v = t.View();
    DocumentSession* const viewed = t.doc.get();
    if (!viewed->open || v.sel.startLine == 0) return;
    std::string path;
    if (!ChooseSaveFile(hwnd, *viewed, path) || t.doc.get() != viewed) return;
    if (!SaveSelection(v, path.c_str())) ShowMessageWithReason(hwnd, GetLastError(), IDS_SAVEFAILED);
}

// Copy and Save As while the match list has the keyboard: its lines, not the selection;
// Find: its rows, not the document, and then Find Next and Find Previous too.
bool ToMatchList(HWND hwnd, Tab& t, UINT id) {
    if (!MatchListHasKeyboard()) return false;
    if (id == IDM_FIND) {
        // Find All in the dialog lists its text anew; Find searches the rows.
        const int chosen = AskFind(hwnd, t.View(), false);
        if (chosen == 1) MatchListFind(hwnd);
        else FocusMatchList();
        if (chosen == 2) OpenMatchList(hwnd);
        return true;
    }
    if ((id == IDM_FINDNEXT || id == IDM_FINDPREV) && MatchListFindsInRows()) {
        MatchListFindAgain(hwnd, id == IDM_FINDPREV);
        return true;
    }
    if (id != IDM_COPY && id != IDM_SAVEAS) return false;
    if (id == IDM_COPY) {
        CopyMatchList(hwnd);
        return true;
    }
    std::string path;
    if (ChooseSaveFile(hwnd, t.Doc(), path) && !SaveMatchList(path.c_str()))
        ShowMessageWithReason(hwnd, GetLastError(), IDS_SAVEFAILED);
    return true;
}

void OnPrint(HWND hwnd, Tab& t, UINT) {
    const ViewWindow& v = t.View();
    DocumentSession& d = t.Doc();
    if (d.open) PrintDocument(hwnd, d.doc, d.displayName, ViewFont.viewFont, v.hexMode, v.sel.startLine, v.sel.endLine);
    if (App.printAndExit) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
    } else if (PrintInProgress) {
        PrintInProgress = false;
        InvalidateRect(t.view, nullptr, TRUE);
    }
}

void OnPrinterSetup(HWND hwnd, Tab&, UINT) {
    if (PrinterSetup(hwnd)) CreateViewFont(hwnd, HexFontSubstituted);
}

void OnLock(HWND, Tab& t, UINT) {
    if (t.doc->open && !t.View().hexMode) ToggleLock(t.View());
}

void OnSetLineLength(HWND hwnd, Tab& t, UINT) {
    DocumentSession* const d = t.doc.get();
    if (!RunSetLineLengthDialog(hwnd, d->doc) || t.doc.get() != d || !d->open || d->doc.Index.IsText ||
        t.View().hexMode)
        return;
    ViewWindow& v = t.View();
    StartViewAt(v, 0);
    DropSelection(v);
    RelayoutView(v);
}

void OnCustomizeBar(HWND hwnd, Tab&, UINT) {
    if (RunCustomizeBarDialog(hwnd)) InvalidateRect(Frame.buttonBar, nullptr, TRUE);
}

// The index, the keyboard and help on help: the topic of the command's row.
void OnHelp(HWND hwnd, Tab&, UINT id) {
    const UINT command = id == IDM_HELPINDEX ? HELP_INDEX : id == IDM_HELPKEYBOARD ? HELP_CONTEXT : HELP_HELPONHELP;
    ShowHelp(hwnd, command, static_cast<DWORD>(FindCommandRow(static_cast<int>(id))->helpContext));
    RefreshStatus();
}

void OnInternalClose(HWND hwnd, Tab& t, UINT) {
    CloseSession(hwnd, t);
    SetListMenuState();
    RefreshTabStrip(hwnd);
    InvalidateRect(t.view, nullptr, TRUE);
}

// Shift or Ctrl held as a recent file is chosen (clicked, or Enter in the menu): it opens in
// a tab of its own, as a link does in a browser; without, it takes the place of the file
// in front.
bool NewTabKeyHeld() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0; }

void OnRecentFile(HWND hwnd, Tab& t, UINT id) {
    const int k = static_cast<int>(id - IDM_RECENT1);
    if (k >= Options.Recent.count) return;
    if (NewTabKeyHeld()) {
        OpenInNewTab(hwnd, OpenRequest{Options.Recent.path[k]});
        RefreshStatus();
        return;
    }
    FileListClear(t.walk.files);
    t.walk.at.Stop();
    OpenSession(hwnd, t, OpenRequest{Options.Recent.path[k]});
    RefreshStatus();
}

void OnEncoding(HWND hwnd, Tab& t, UINT id) {
    RunEncodingCommand(hwnd, t.View(), id);
    MatchListDocumentChanged(hwnd);
}

void OnSearch(HWND hwnd, Tab& t, UINT id) { RunSearchCommand(hwnd, t.View(), id); }

// The handler of each row of the command table, by the row's (first) command number.
struct CommandHandler {
    int id;
    void (*run)(HWND hwnd, Tab& t, UINT id);
};

constexpr CommandHandler Handlers[] = {
    {IDM_TOGGLEMENU, [](HWND h, Tab&, UINT) { ToggleMenuBar(h); }},
    {IDM_ICONONTOP, [](HWND h, Tab&, UINT) { ToggleIconOnTop(h); }},
    {IDM_OPEN, OnOpen},
    {IDM_SAVEAS, OnSaveAs},
    {IDM_CLOSE, [](HWND h, Tab& t, UINT) { CloseAndIconize(h, t); }},
    {IDM_LAUNCH, [](HWND h, Tab& t, UINT id) { LaunchOrEdit(h, t, id); }},
    {IDM_DELETE, [](HWND h, Tab& t, UINT) { DeleteDocument(h, t); }},
    {IDM_PREVIOUS, OnPrevious},
    {IDM_NEXT, OnNext},
    {IDM_PREVKEY, OnPreviousKey},
    {IDM_NEXTKEY, OnNextKey},
    {IDM_PRINT, OnPrint},
    {IDM_PAGESETUP, [](HWND h, Tab&, UINT) { PageSetup(h, nullptr); }},
    {IDM_PRINTERSETUP, OnPrinterSetup},
    {IDM_FILEINFO, [](HWND h, Tab& t, UINT) { RunFileInfoDialog(h, t.Doc()); }},
    {IDM_EXIT, [](HWND h, Tab&, UINT) { SendMessageW(h, WM_CLOSE, 0, 0); }},
    {IDM_OPENTAB, OnOpenInNewTab},
    {IDM_CLOSETAB, OnCloseTab},
    {IDM_NEXTTAB, OnCycleTab},
    {IDM_PREVTAB, OnCycleTab},
    {IDM_TAB1, OnPickTab},
    {IDM_RECENT1, OnRecentFile},
    {IDM_COPY, [](HWND h, Tab& t, UINT) { CopySelection(h, t.View()); }},
    {IDM_SELECTALL, [](HWND, Tab& t, UINT) { SelectAll(t.View()); }},
    {IDM_EDITFILE, [](HWND h, Tab& t, UINT id) { LaunchOrEdit(h, t, id); }},
    {IDM_FIND, OnSearch},
    {IDM_FINDNEXT, OnSearch},
    {IDM_FINDPREV, OnSearch},
    {IDM_FINDALL, OnSearch},
    {IDM_LISTEXCLUDE, [](HWND, Tab&, UINT) { ToggleMatchListExclude(); }},
    {IDM_LISTCLOSE, [](HWND h, Tab&, UINT) { CloseMatchList(h); }},
    {IDM_LISTFILTERS, [](HWND h, Tab&, UINT) { MatchListFiltersCommand(h); }},
    {IDM_LISTRESUME, [](HWND, Tab&, UINT) { ResumeMatchList(); }},
    {IDM_GOTO, OnSearch},
    {IDM_GOTOTIME, OnSearch},
    {IDM_MARKLINE, [](HWND, Tab& t, UINT) { MarkCurrentLine(t); }},
    {IDM_NEXTMARK, [](HWND, Tab& t, UINT) { GoToMark(t, false); }},
    {IDM_PREVMARK, [](HWND, Tab& t, UINT) { GoToMark(t, true); }},
    {IDM_CLEARMARKS, [](HWND, Tab& t, UINT) { ClearMarks(t); }},
    {IDM_LISTMARKS, [](HWND h, Tab&, UINT) { ListMarkedLines(h); }},
    {IDM_TEXTMODE, [](HWND h, Tab& t, UINT) { SetDocumentMode(h, t, false); }},
    {IDM_HEXMODE, [](HWND h, Tab& t, UINT) { SetDocumentMode(h, t, true); }},
    {IDM_VIEWZIP, [](HWND h, Tab& t, UINT) { ListArchive(h, t); }},
    {IDM_REDISPLAYZIP, [](HWND h, Tab& t, UINT) { RedisplayArchive(h, t); }},
    {IDM_LOCK, OnLock},
    {IDM_FONTBIGGER, [](HWND h, Tab&, UINT id) { StepFontSize(h, id); }},
    {IDM_FONTSMALLER, [](HWND h, Tab&, UINT id) { StepFontSize(h, id); }},
    {IDM_WRAP, [](HWND, Tab&, UINT) { ToggleWrapLines(); }},
    {IDM_FOLLOW, [](HWND h, Tab& t, UINT) { ToggleFollow(h, t); }},
    {IDM_COMPRESSEDBYTES, [](HWND h, Tab& t, UINT) { ToggleCompressedBytes(h, t); }},
    {IDM_ENC_AUTO, OnEncoding},
    {IDM_ENC_ANSI, OnEncoding},
    {IDM_ENC_OEM, OnEncoding},
    {IDM_ENC_EBCDIC, OnEncoding},
    {IDM_ENC_UTF8, OnEncoding},
    {IDM_ENC_UTF16LE, OnEncoding},
    {IDM_ENC_UTF16BE, OnEncoding},
    {IDM_SELECTFONT,
     [](HWND h, Tab&, UINT) {
         SelectViewFont(h);
         RefreshStatus();
     }},
    {IDM_PREFERENCES, [](HWND h, Tab&, UINT) { RunPreferencesDialog(h); }},
    {IDM_CUSTOMIZEBAR, OnCustomizeBar},
    {IDM_COLOURS, [](HWND h, Tab&, UINT) { RunColoursDialog(h); }},
    {IDM_COLOURRULES, [](HWND h, Tab&, UINT) { RunColourRulesDialog(h); }},
    {IDM_SETLINELEN, OnSetLineLength},
    {IDM_SAVESETTINGS, [](HWND h, Tab&, UINT) { SaveAllSettings(h); }},
    {IDM_HELPINDEX, OnHelp},
    {IDM_HELPKEYBOARD, OnHelp},
    {IDM_HELPONHELP, OnHelp},
    {IDM_ABOUT, [](HWND h, Tab&, UINT) { DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_ABOUT), h, ABOUTPROC, 0); }},
    {IDM_INTERNALCLOSE, OnInternalClose},
    {IDM_INTERNALREOPEN, [](HWND h, Tab& t, UINT) { ReopenDocument(h, t); }},
    {IDM_SELECTFILE, [](HWND h, Tab& t, UINT) { RunSelectFileDialog(h, t); }},
};

constexpr std::array<int, std::size(Handlers)> HandlerIds = [] {
    std::array<int, std::size(Handlers)> ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = Handlers[i].id;
    return ids;
}();
static_assert(CoversEveryRowOnce(HandlerIds), "every row of the command table needs one handler here, and only they");

void RunHandler(const CommandRow& row, HWND hwnd, Tab& t, UINT id) {
    for (const CommandHandler& h : Handlers)
        if (h.id == row.id) return h.run(hwnd, t, id);
}

}   // namespace

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The system menu's two items arrive as WM_SYSCOMMAND with the whole wParam.
    const UINT id = message == WM_SYSCOMMAND ? static_cast<UINT>(wParam) : LOWORD(wParam);
    const CommandRow* row = FindCommandRow(static_cast<int>(id));
    if (!row || TabCount() == 0) return DefWindowProcW(hwnd, message, wParam, lParam);
    Tab& t = ActiveTab();
    if (ToMatchList(hwnd, t, id)) return 0;
    if (CommandEnabled(id)) RunHandler(*row, hwnd, t, id);
    return 0;
}
