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
#include "shell/tabs_win.h"

namespace {

HMENU MainMenu() { return Frame.mainMenu; }

// The file's extension with its dot, from the last dot of the file name; empty when none.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

// The menu's inputs, all read from the active tab now.
DocumentMenuInputs CurrentMenuInputs() {
    DocumentMenuInputs in;
    in.editorNameEmpty = Options.EditorName.empty();
    in.wrapLines = Options.WrapLines != 0;
    if (TabCount() == 0) return in;
    const Tab& t = ActiveTab();
    const DocumentSession& d = t.Doc();
    const ViewWindow& v = t.View();
    in.documentOpen = d.open;
    in.isText = d.open && d.doc.Index.IsText;
    in.hexMode = v.hexMode;
    in.isArchive = d.open && d.kind.Archive != ArchiveFormat::None;
    in.archiveMemberShown = d.open && d.viewingArchiveMember;
    in.launchable = d.open && (d.launch.asProgram || d.launch.byType || d.launch.inEditor);
    in.prevAvailable = t.walk.at.CanStepBack();
    in.nextAvailable = t.walk.at.CanStepForward();
    in.selectionExists = v.selectionShown;
    in.matchExists = v.match.exists;
    in.compressed = d.open && d.compression.Kind != Compression::None;
    in.storedBytesShown = d.compression.Stored;
    return in;
}

// Every command of the table: its menu item grayed or enabled and checked by its rules,
// its button enabled when the command applies.
void ApplyMenuState() {
    const DocumentMenuInputs MenuInputs = CurrentMenuInputs();
    HMENU menu = MainMenu();
    for (const CommandRow& row : CommandTable) {
        if (row.button != NoButton) EnableBarButton(row.button, RuleHolds(row.applies, MenuInputs));
        // Wrap long lines is an option: its button stays down while it is on.
        if (row.id == IDM_WRAP) LatchBarButton(row.button, RuleHolds(row.checked, MenuInputs));
        if (!menu || row.source != CommandSource::MainMenu) continue;
        const UINT item = static_cast<UINT>(row.id);
        EnableMenuItem(menu, item, MF_BYCOMMAND | (ItemEnabled(row, MenuInputs) ? MF_ENABLED : MF_GRAYED));
        if (row.checked != CommandRule::None)
            CheckMenuItem(menu, item, MF_BYCOMMAND | (RuleHolds(row.checked, MenuInputs) ? MF_CHECKED : MF_UNCHECKED));
    }
}

}   // namespace

void SetLaunchFacts(DocumentSession& d) {
    d.launch = LaunchFacts{};
    // A member viewed in place has no file of its own to start or edit.
    if (!d.open || d.memberInPlace) return;
    const std::string ext = ExtensionOf(d.path);
    const bool editable = d.doc.Index.IsText && !Options.EditorName.empty();
    std::string bare = ext.size() > 1 ? ext.substr(1) : std::string();
    std::string description;
    if (!bare.empty() && d.kind.Kind == Win16Program) {
        d.launch.asProgram = true;
    } else if (!bare.empty() && DescribeExtension(FileAssociations(), bare, description)) {
        d.launch.typeText = description;
        d.launch.byType = true;
    } else if (editable) {
        d.launch.inEditor = true;
    }
}

void SetListMenuState() { ApplyMenuState(); }

bool CommandEnabled(UINT id) {
    const CommandRow* row = FindCommandRow(static_cast<int>(id));
    return row && RuleHolds(row->applies, CurrentMenuInputs());
}

void shell::SetMatchMenuState(bool) { ApplyMenuState(); }

void shell::SetSelectionMenuState(bool) { ApplyMenuState(); }

void SetWindowTitle(HWND window) {
    const DocumentSession& d = ActiveTab().Doc();
    std::string title = d.displayName.empty() ? std::string("Lectorix") : "Lectorix-" + d.displayName;
    // A member viewed in place: its archive, then its name in the archive.
    if (d.open && d.memberInPlace) title = "Lectorix-" + FileNamePart(d.archivePath) + " > " + d.member.name;
    const std::string compression = CompressionSummary(d.compression);
    if (!d.displayName.empty() && !compression.empty()) title += " (" + compression + ")";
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

void AddRecentFile(HWND window, const std::string& path) {
    RecentFiles& r = Options.Recent;
    for (int k = 0; k < r.count; ++k)
        if (CompareNames(r.path[k], path) == 0) return;
    for (int k = RecentFileSlots - 1; k > 0; --k) r.path[k] = r.path[k - 1];
    if (r.count < RecentFileSlots) ++r.count;
    r.path[0] = path;
    BuildRecentFilesMenu(window);
}
