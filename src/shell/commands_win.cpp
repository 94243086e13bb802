// Dispatch: every command number of menus, accelerators, buttons and internal requests,
// and the menu state that follows the document.
#include "shell/commands_win.h"

#include <htmlhelp.h>

#include "buttonbar/buttonbar_win.h"
#include "print/print_win.h"
#include "shell/app_win.h"
#include "shell/dialogs_win.h"
#include "shell/document_win.h"
#include "shell/filelist.h"
#include "shell/follow_win.h"
#include "shell/globals_win.h"
#include "shell/helpmap.h"
#include "shell/launch_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "shell/menustate.h"
#include "base/pathtext.h"
#include "shell/message_win.h"
#include "viewer/fontcmds_win.h"
#include "viewer/lock_win.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "zip/zip_win.h"

bool HexMode = false;
bool LaunchAsProgram = false;
bool LaunchInEditor = false;
std::string DocumentTypeText;
bool PrevAvailable = false;
bool NextAvailable = false;
bool MatchExists = false;
bool OpenedFromDialog = false;

namespace {

DocumentMenuInputs MenuInputs;

HMENU MainMenu() { return Frame.mainMenu; }

void ApplyMenuState() {
    const MenuState state = ComputeMenuState(MenuInputs);
    for (const MenuItemState& item : state.items) EnableCommand(static_cast<UINT>(item.id), item.enabled);
    // Buttons follow their items, except where they differ (Close & Iconize is always usable).
    for (int b = 0; b < BarButtonCount; ++b)
        EnableBarButton(b, state.buttons[b]);
    HMENU menu = MainMenu();
    if (menu) {
        CheckMenuItem(menu, IDM_TEXTMODE, MF_BYCOMMAND | (state.textModeChecked ? MF_CHECKED : MF_UNCHECKED));
        CheckMenuItem(menu, IDM_HEXMODE, MF_BYCOMMAND | (state.hexModeChecked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void Refresh() {
    if (Frame.status) SendMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
}

// The file's extension with its dot, from the last dot of the file name; empty when none.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

void SwitchMode(HWND hwnd, bool toHex) {
    if (!DocumentOpen) return;
    if (toHex == HexMode) {
        Refresh();
        return;
    }
    ClearGotoText();
    HexMode = toHex;
    View.lockedFirstLine = 0;
    View.lockedFirstColumn = 0;
    View.lockedRows = 0;
    View.lockedColumns = 0;
    View.highlightLine = 0;
    View.highlightLength = 0;
    MatchExists = false;
    if (Sel.startLine) SetSelectionMenuState(false);
    MenuInputs.hexMode = HexMode;
    MenuInputs.matchExists = false;
    ApplyMenuState();
    if (HexMode)
        View.topLine = Doc.Index.IsText ? HexRowOfLine(Doc, View.topLine + 1) : 0;
    else
        View.topLine = View.lockedFirstLine;
    View.leftColumn = View.lockedFirstColumn;
    Relayout(hwnd);
    if (HexMode && !ViewFont.fixedPitch) {
        HexFontSubstituted = true;
        CreateViewFont(hwnd, true);
    } else if (!HexMode && HexFontSubstituted) {
        CreateViewFont(hwnd, false);
        HexFontSubstituted = false;
    }
    InvalidateRect(Frame.view, nullptr, TRUE);
    PostMessageA(Frame.status, UM_STATUSREFRESH, 0, 0);
}

void OpenListEntry(HWND hwnd) {
    CurrentDeleted = false;
    std::string path;
    if (FileListGet(CurrentEntry, path)) BrowseFile(hwnd, path.c_str());
    Refresh();
}

void CloseAndIconize(HWND hwnd) {
    CloseDocument();
    FileListClear();
    EntryCount = 0;
    CurrentDeleted = false;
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
    SaveSettings(Section, Options, w);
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

}  // namespace

void EnableCommand(UINT item, bool enabled) {
    EnableBarButton(ButtonForCommand(static_cast<int>(item)), enabled);
    HMENU menu = MainMenu();
    if (!menu) return;
    EnableMenuItem(menu, item, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void SetFileMenuState(bool open, const char* path) {
    MenuInputs.documentOpen = open;
    MenuInputs.isText = open && Doc.Index.IsText;
    MenuInputs.editorNameEmpty = Options.EditorName.empty();
    MenuInputs.selectionExists = false;
    MenuInputs.matchExists = false;
    MenuInputs.launchable = false;
    MenuInputs.zipMemberShown = open && ViewingZipMember;
    MatchExists = false;
    if (open) {
        LaunchInEditor = false;
        LaunchAsProgram = false;
        DocumentTypeText.clear();
        const std::string ext = ExtensionOf(path ? path : "");
        const bool editable = Doc.Index.IsText && !Options.EditorName.empty();
        if (ext.size() > 1) {
            std::string bare = ext.substr(1);
            std::string description;
            if (DocumentKind.Kind == Win16Program) {
                LaunchAsProgram = true;
                MenuInputs.launchable = true;
            } else if (DescribeExtension(bare, description)) {
                DocumentTypeText = description;
                MenuInputs.launchable = true;
            } else if (editable) {
                LaunchInEditor = true;
                MenuInputs.launchable = true;
            }
        } else if (editable) {
            LaunchInEditor = true;
            MenuInputs.launchable = true;
        }
    }
    ApplyMenuState();
}

void SetListMenuState() {
    if (EntryCount == 0) {
        PrevAvailable = NextAvailable = false;
    } else {
        NextAvailable = CurrentEntry < EntryCount;
        PrevAvailable = CurrentEntry + (CurrentDeleted ? 1 : 0) > 1;
    }
    MenuInputs.prevAvailable = PrevAvailable;
    MenuInputs.nextAvailable = NextAvailable;
    MenuInputs.isZip = DocumentOpen && DocumentKind.ZipEndOffset != 0;
    ApplyMenuState();
}

void SetZipMemberMenuState(bool shown) {
    MenuInputs.zipMemberShown = shown;
    ApplyMenuState();
}

void SetMatchMenuState(bool exists) {
    MatchExists = exists;
    MenuInputs.matchExists = exists;
    ApplyMenuState();
}

void SetSelectionMenuState(bool on) {
    MenuInputs.selectionExists = on;
    if (!on) {
        Sel.startLine = 0;
        Sel.endLine = 0;
    }
    ApplyMenuState();
}

void SetWindowTitle(HWND window) {
    const std::string title = DisplayName.empty() ? std::string("Lectorix") : "Lectorix-" + DisplayName;
    SetWindowTextA(window, title.c_str());
}

void BuildRecentFilesMenu(HWND window) {
    HMENU file = GetSubMenu(Frame.mainMenu, 0);
    if (!file) return;
    for (UINT id = IDM_RECENT1; id <= IDM_RECENT9; ++id) DeleteMenu(file, id, MF_BYCOMMAND);
    for (int k = 1; k <= Options.Recent.count; ++k) {
        // A "&" in a path is doubled, or the menu would take it for a mnemonic.
        std::string path;
        for (char c : Options.Recent.path[k - 1]) {
            path += c;
            if (c == '&') path += '&';
        }
        const std::string text = ShortenPath("&" + std::to_string(k) + " " + path, 30, false);
        AppendMenuA(file, MF_STRING, IDM_RECENT1 + k - 1, text.c_str());
    }
    DrawMenuBar(window);
}

void AddRecentFile(HWND window) {
    RecentFiles& r = Options.Recent;
    for (int k = 0; k < r.count; ++k)
        if (r.path[k] == CurrentPath) return;
    for (int k = RecentFileSlots - 1; k > 0; --k) r.path[k] = r.path[k - 1];
    if (r.count < RecentFileSlots) ++r.count;
    r.path[0] = CurrentPath;
    BuildRecentFilesMenu(window);
}

namespace {

// The help viewer is loaded when first asked for, so a missing one costs nothing at start.
HWND CallHtmlHelp(HWND owner, const char* file, UINT command, DWORD_PTR data) {
    using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    static HtmlHelpFn fn = [] {
        HMODULE lib = LoadLibraryA("hhctrl.ocx");
        return lib ? reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(GetProcAddress(lib, "HtmlHelpA"))) : nullptr;
    }();
    return fn ? fn(owner, file, command, data) : nullptr;
}

}  // namespace

void ShowHelp(HWND owner, UINT command, DWORD context) {
    Frame.helpUsed = true;
    // The index, a context topic and help on help are all topics of the one help file.
    (void)command;
    const std::string target = App.HelpFilePath + "::/" + HelpTopicFile(static_cast<int>(context));
    CallHtmlHelp(owner, target.c_str(), HH_DISPLAY_TOPIC, 0);
}

void CloseHelp() { CallHtmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0); }

LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (message == WM_SYSCOMMAND) {
        if (wParam == IDM_TOGGLEMENU) ToggleMenuBar(hwnd);
        else ToggleIconOnTop(hwnd);
        return 0;
    }
    switch (id) {
    case IDM_TOGGLEMENU: ToggleMenuBar(hwnd); return 0;
    case IDM_ICONONTOP: ToggleIconOnTop(hwnd); return 0;
    case IDM_OPEN:
        BrowseFile(hwnd, nullptr);
        Refresh();
        return 0;
    case IDM_CLOSE: CloseAndIconize(hwnd); return 0;
    case IDM_LAUNCH: case IDM_EDITFILE: LaunchOrEdit(hwnd, id); return 0;
    case IDM_DELETE: DeleteDocument(hwnd); return 0;
    case IDM_PREVIOUS:
        CurrentEntry = std::min(CurrentEntry + (CurrentDeleted ? 1 : 0) - 1, EntryCount);
        OpenListEntry(hwnd);
        return 0;
    case IDM_NEXT:
        CurrentEntry = CurrentEntry + 1;
        OpenListEntry(hwnd);
        return 0;
    case IDM_PREVKEY:
        if (PrevAvailable) return Dispatch(hwnd, WM_COMMAND, IDM_PREVIOUS, 0);
        MessageBeep(0);
        return 0;
    case IDM_NEXTKEY:
        if (NextAvailable) return Dispatch(hwnd, WM_COMMAND, IDM_NEXT, 0);
        MessageBeep(0);
        return 0;
    case IDM_SAVEAS: {
        if (!DocumentOpen || Sel.startLine == 0) return 0;
        std::string path;
        if (ChooseSaveFile(hwnd, path) && !SaveSelection(path.c_str())) ShowMessage(hwnd, IDS_SAVEFAILED);
        return 0;
    }
    case IDM_PRINT:
        if (DocumentOpen) PrintDocument(hwnd, DisplayName, ViewFont.viewFont, HexMode, Sel.startLine, Sel.endLine);
        if (App.startup.PrintAndExit) {
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        } else if (PrintInProgress) {
            PrintInProgress = false;
            InvalidateRect(Frame.view, nullptr, TRUE);
        }
        return 0;
    case IDM_PRINTERSETUP:
        if (PrinterSetup(hwnd)) CreateViewFont(hwnd, HexFontSubstituted);
        return 0;
    case IDM_PAGESETUP: PageSetup(hwnd, nullptr); return 0;
    case IDM_FILEINFO: RunFileInfoDialog(hwnd); return 0;
    case IDM_EXIT: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
    case IDM_FIND: case IDM_FINDNEXT: case IDM_FINDPREV: case IDM_GOTO:
        RunSearchCommand(hwnd, id);
        return 0;
    case IDM_VIEWZIP:
        if (DocumentOpen && DocumentKind.ZipEndOffset != 0) ExtractZipMember(hwnd, DocumentKind);
        return 0;
    case IDM_REDISPLAYZIP:
        if (ViewingZipMember) RedisplayZipFile(hwnd);
        return 0;
    case IDM_COPY: CopySelection(hwnd); return 0;
    case IDM_SELECTALL: SelectAll(Frame.view); return 0;
    case IDM_LOCK:
        if (DocumentOpen && !HexMode) ToggleLock(Frame.view);
        return 0;
    case IDM_FOLLOW: ToggleFollow(hwnd); return 0;
    case IDM_TEXTMODE: SwitchMode(hwnd, false); return 0;
    case IDM_HEXMODE: SwitchMode(hwnd, true); return 0;
    case IDM_SETLINELEN:
        if (RunSetLineLengthDialog(hwnd) && DocumentOpen && !Doc.Index.IsText && !HexMode) {
            View.highlightLine = 0;
            View.highlightLength = 0;
            View.topLine = 0;
            View.leftColumn = View.lockedFirstColumn;
            SetSelectionMenuState(false);
            SendMessageA(Frame.view, WM_SIZE, SIZE_RESTORED, MAKELPARAM(View.clientWidth, View.clientHeight));
            InvalidateRect(Frame.view, nullptr, TRUE);
        }
        return 0;
    case IDM_SAVESETTINGS: SaveAllSettings(hwnd); return 0;
    case IDM_FONTBIGGER: case IDM_FONTSMALLER: StepFontSize(hwnd, id); return 0;
    case IDM_SELECTFONT:
        SelectViewFont(hwnd);
        Refresh();
        return 0;
    case IDM_COLOURS: RunColoursDialog(hwnd); return 0;
    case IDM_PREFERENCES: RunPreferencesDialog(hwnd); return 0;
    case IDM_CUSTOMIZEBAR:
        if (RunCustomizeBarDialog(hwnd)) InvalidateRect(Frame.buttonBar, nullptr, TRUE);
        return 0;
    case IDM_HELPINDEX:
        ShowHelp(hwnd, HELP_INDEX, IDM_HELPINDEX);
        Refresh();
        return 0;
    case IDM_HELPKEYBOARD:
        ShowHelp(hwnd, HELP_CONTEXT, IDM_HELPKEYBOARD);
        Refresh();
        return 0;
    case IDM_HELPONHELP:
        ShowHelp(hwnd, HELP_HELPONHELP, IDM_HELPONHELP);
        Refresh();
        return 0;
    case IDM_ABOUT:
        DialogBoxParamA(App.instance, "ABOUTBOX", hwnd, ABOUTPROC, 0);
        return 0;
    case IDM_INTERNALCLOSE:
        CloseDocument();
        SetListMenuState();
        InvalidateRect(Frame.view, nullptr, TRUE);
        return 0;
    case IDM_INTERNALREOPEN: {
        const std::string path = CurrentPath;
        BrowseFile(hwnd, path.c_str());
        Refresh();
        return 0;
    }
    default:
        break;
    }
    if (id >= IDM_RECENT1 && id <= IDM_RECENT9) {
        const int k = static_cast<int>(id - IDM_RECENT1);
        if (k < Options.Recent.count) {
            FileListClear();
            EntryCount = 0;
            CurrentDeleted = false;
            const std::string path = Options.Recent.path[k];
            BrowseFile(hwnd, path.c_str());
            Refresh();
        }
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
