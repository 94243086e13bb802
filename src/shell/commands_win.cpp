// The menu state that follows the document (items, checks, buttons, the match and
// selection items), the window title and the recent files. Dispatch, which runs the
// commands, is in dispatch_win.cpp.
#include "shell/commands_win.h"

#include "buttonbar/buttonbar_win.h"
#include "document/associations_win.h"
#include "print/print_win.h"
#include "shell/app_win.h"
#include "shell/dialogs_win.h"
#include "shell/docdialogs_win.h"
#include "search/search_win.h"
#include "shell/document_win.h"
#include "document/filelist.h"
#include "shell/launch_win.h"
#include "base/ids.h"
#include "base/pathtext_win.h"
#include "base/wintext_win.h"
#include "shell/mainwnd_win.h"
#include "shell/menustate.h"
#include "base/pathtext.h"
#include "app/message_win.h"
#include "viewer/fontcmds_win.h"
#include "viewer/lock_win.h"
#include "viewer/palette_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
#include "zip/zip_win.h"
#include "shell/services_win.h"

namespace {

DocumentMenuInputs MenuInputs;

HMENU MainMenu() { return Frame.mainMenu; }

// The file's extension with its dot, from the last dot of the file name; empty when none.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

// Every command of the table: its menu item grayed or enabled and checked by its rules,
// its button enabled when the command applies.
void ApplyMenuState() {
    HMENU menu = MainMenu();
    for (const CommandRow& row : CommandTable) {
        if (row.button != NoButton) EnableBarButton(row.button, RuleHolds(row.applies, MenuInputs));
        if (!menu || row.source != CommandSource::MainMenu) continue;
        const UINT item = static_cast<UINT>(row.id);
        EnableMenuItem(menu, item, MF_BYCOMMAND | (ItemEnabled(row, MenuInputs) ? MF_ENABLED : MF_GRAYED));
        if (row.checked != CommandRule::None)
            CheckMenuItem(menu, item, MF_BYCOMMAND | (RuleHolds(row.checked, MenuInputs) ? MF_CHECKED : MF_UNCHECKED));
    }
}

}  // namespace

void SetFileMenuState(bool open, const char* path) {
    MenuInputs.documentOpen = open;
    MenuInputs.isText = open && Session.doc.Index.IsText;
    MenuInputs.editorNameEmpty = Options.EditorName.empty();
    MenuInputs.selectionExists = false;
    MenuInputs.matchExists = false;
    MenuInputs.launchable = false;
    MenuInputs.zipMemberShown = open && Session.viewingArchiveMember;
    MenuInputs.compressed = open && Session.compression.Kind != Compression::None;
    MenuInputs.storedBytesShown = Session.compression.Stored;
    Commands.matchExists = false;
    if (open) {
        Commands.launchInEditor = false;
        Commands.launchAsProgram = false;
        Commands.typeText.clear();
        const std::string ext = ExtensionOf(path ? path : "");
        const bool editable = Session.doc.Index.IsText && !Options.EditorName.empty();
        if (ext.size() > 1) {
            std::string bare = ext.substr(1);
            std::string description;
            if (Session.kind.Kind == Win16Program) {
                Commands.launchAsProgram = true;
                MenuInputs.launchable = true;
            } else if (DescribeExtension(FileAssociations(), bare, description)) {
                Commands.typeText = description;
                MenuInputs.launchable = true;
            } else if (editable) {
                Commands.launchInEditor = true;
                MenuInputs.launchable = true;
            }
        } else if (editable) {
            Commands.launchInEditor = true;
            MenuInputs.launchable = true;
        }
    }
    ApplyMenuState();
}

void SetListMenuState() {
    Commands.nextAvailable = Walk.CanStepForward();
    Commands.prevAvailable = Walk.CanStepBack();
    MenuInputs.prevAvailable = Commands.prevAvailable;
    MenuInputs.nextAvailable = Commands.nextAvailable;
    MenuInputs.isZip = Session.open && Session.kind.Archive != ArchiveFormat::None;
    ApplyMenuState();
}

void SetModeMenuState(bool hex) {
    Commands.hexMode = hex;
    Commands.matchExists = false;
    MenuInputs.hexMode = hex;
    MenuInputs.matchExists = false;
    ApplyMenuState();
}

bool CommandEnabled(UINT id) {
    const CommandRow* row = FindCommandRow(static_cast<int>(id));
    return row && RuleHolds(row->applies, MenuInputs);
}

void shell::SetMatchMenuState(bool exists) {
    Commands.matchExists = exists;
    MenuInputs.matchExists = exists;
    ApplyMenuState();
}

void shell::SetSelectionMenuState(bool on) {
    MenuInputs.selectionExists = on;
    ApplyMenuState();
}

void SetWindowTitle(HWND window) {
    std::string title = Session.displayName.empty() ? std::string("Lectorix") : "Lectorix-" + Session.displayName;
    const std::string compression = CompressionSummary(Session.compression);
    if (!Session.displayName.empty() && !compression.empty()) title += " (" + compression + ")";
    SetText(window, title);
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
        AppendMenuW(file, MF_STRING, IDM_RECENT1 + k - 1, Wide(text).c_str());
    }
    DrawMenuBar(window);
}

void AddRecentFile(HWND window) {
    RecentFiles& r = Options.Recent;
    for (int k = 0; k < r.count; ++k)
        if (CompareNames(r.path[k], Session.path) == 0) return;
    for (int k = RecentFileSlots - 1; k > 0; --k) r.path[k] = r.path[k - 1];
    if (r.count < RecentFileSlots) ++r.count;
    r.path[0] = Session.path;
    BuildRecentFilesMenu(window);
}

