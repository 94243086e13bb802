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

// The view's last announcement: text is selected.
bool SelectionShown = false;

HMENU MainMenu() { return Frame.mainMenu; }

// The file's extension with its dot, from the last dot of the file name; empty when none.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

// The menu's inputs, all read from the program's state now.
DocumentMenuInputs CurrentMenuInputs() {
    DocumentMenuInputs in;
    in.documentOpen = Session.open;
    in.isText = Session.open && Session.doc.Index.IsText;
    in.hexMode = Commands.hexMode;
    in.isArchive = Session.open && Session.kind.Archive != ArchiveFormat::None;
    in.archiveMemberShown = Session.open && Session.viewingArchiveMember;
    in.editorNameEmpty = Options.EditorName.empty();
    in.launchable = Session.open && (Commands.launchAsProgram || Commands.launchByType || Commands.launchInEditor);
    in.prevAvailable = Walk.CanStepBack();
    in.nextAvailable = Walk.CanStepForward();
    in.selectionExists = SelectionShown;
    in.matchExists = Commands.matchExists;
    in.compressed = Session.open && Session.compression.Kind != Compression::None;
    in.storedBytesShown = Session.compression.Stored;
    return in;
}

// Every command of the table: its menu item grayed or enabled and checked by its rules,
// its button enabled when the command applies.
void ApplyMenuState() {
    const DocumentMenuInputs MenuInputs = CurrentMenuInputs();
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

}   // namespace

void SetFileMenuState(bool open, const char* path) {
    SelectionShown = false;
    Commands.matchExists = false;
    Commands.launchInEditor = false;
    Commands.launchAsProgram = false;
    Commands.launchByType = false;
    Commands.typeText.clear();
    if (open) {
        const std::string ext = ExtensionOf(path ? path : "");
        const bool editable = Session.doc.Index.IsText && !Options.EditorName.empty();
        std::string bare = ext.size() > 1 ? ext.substr(1) : std::string();
        std::string description;
        if (!bare.empty() && Session.kind.Kind == Win16Program) {
            Commands.launchAsProgram = true;
        } else if (!bare.empty() && DescribeExtension(FileAssociations(), bare, description)) {
            Commands.typeText = description;
            Commands.launchByType = true;
        } else if (editable) {
            Commands.launchInEditor = true;
        }
    }
    ApplyMenuState();
}

void SetListMenuState() { ApplyMenuState(); }

void SetModeMenuState(bool hex) {
    Commands.hexMode = hex;
    Commands.matchExists = false;
    ApplyMenuState();
}

bool CommandEnabled(UINT id) {
    const CommandRow* row = FindCommandRow(static_cast<int>(id));
    return row && RuleHolds(row->applies, CurrentMenuInputs());
}

void shell::SetMatchMenuState(bool exists) {
    Commands.matchExists = exists;
    ApplyMenuState();
}

void shell::SetSelectionMenuState(bool on) {
    SelectionShown = on;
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
