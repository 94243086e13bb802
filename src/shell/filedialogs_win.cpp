// The Open and Save As common dialogs, and the "Select a file" dialog over the file list.
//
// The Open dialog is the Explorer-style common dialog with a hook: it works the same on
// current Windows and under Wine, where the old Windows 3.1 style would show 8.3 names
// and no network places. That dialog has no file list box to read, so on
// "commdlg_FileNameOK" the hook lists the chosen file's directory under the chosen
// filter itself, in the dialog's order, and makes that the file list.
#include <windows.h>
#include <dlgs.h>
#include <commdlg.h>
#include <cderr.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/filedetails_win.h"
#include "shell/app_win.h"
#include "shell/dialogs_win.h"
#include "shell/document_win.h"
#include "shell/filedialogs.h"
#include "document/filelist.h"
#include "app/appcontext_win.h"
#include "base/pathtext_win.h"
#include "base/wintext_win.h"
#include "base/ids.h"
#include "shell/mainwnd_win.h"
#include "app/message_win.h"
#include "shell/services_win.h"
#include "base/findfile_win.h"

namespace {

// One record for both dialogs, so Save As starts with the filter chosen in Open.
OPENFILENAMEW FileDialogRecord;
bool FileDialogReady = false;
std::string FilterText;       // prepared: pairs of zero-terminated texts
std::wstring FilterWide;      // the same for the dialog
UINT FileNameOkMessage = 0;   // "commdlg_FileNameOK"
bool HookMadeList = false;    // the hook saw the confirmation of this Open
// The dialog's "Open in a new tab" box: whether File > Open offers it (Open in New Tab shows
// it ticked and fixed), what it shows now, and what the last Open confirmed with it, which
// the next one starts with.
bool OfferNewTab = false;
bool NewTabTicked = false;
bool NewTabRemembered = false;
// Room for the longest path the wide calls take, so no name is refused for its length.
constexpr DWORD FileBufferChars = 32768;
// The files the dialog lists, or makes from the chosen folder: the walk of the tab it is for.
FileWalk* DialogWalk = nullptr;
std::wstring FileBuffer(FileBufferChars, L'\0');
std::wstring TitleBuffer(FileBufferChars, L'\0');
std::string SaveAsName;   // the last name chosen, offered by the next Save As

// The Select-a-file dialog.
bool DetailsShown = false;
std::string SelectedPath;
int SelectFullHeight = 0, SelectWidth = 0, SelectShortHeight = 0;

std::string LoadResourceText(UINT id) { return LoadText(App.instance, id); }

void PrepareFileDialogs() {
    if (FileDialogReady) return;
    FilterText = PrepareFilterText(Options.FilterSpec.empty() ? LoadResourceText(IDS_OPENFILTER) : Options.FilterSpec);
    FilterWide = Wide(FilterText);
    FileNameOkMessage = RegisterWindowMessageW(FILEOKSTRINGW);
    FileDialogRecord = OPENFILENAMEW{};
    FileDialogRecord.lStructSize = sizeof FileDialogRecord;
    FileDialogRecord.lpstrFilter = FilterWide.c_str();
    FileDialogRecord.nFilterIndex = 1;
    FileDialogRecord.nMaxFile = FileBufferChars;
    FileDialogRecord.nMaxFileTitle = FileBufferChars;
    FileDialogRecord.lpstrDefExt = L"TXT";
    FileDialogReady = true;
}

// The files (no folders, hidden or system files) of directory that match the filter,
// in the order the dialog lists them.
std::vector<std::string> ListDirectory(const std::string& directory, const std::string& patterns) {
    std::vector<std::string> names;
    FileFinder finder(Wide(directory + "\\*"));
    while (const WIN32_FIND_DATAW* found = finder.NextPlainFile()) {
        const std::string name = Narrow(found->cFileName);
        if (MatchesFilter(name, patterns)) names.push_back(name);
    }
    SortListing(names);
    return names;
}

// Makes the file list from the chosen file's directory; message 118 goes over owner.
void ListChosenDirectory(HWND owner, const OPENFILENAMEW& record) {
    const std::string chosen = Narrow(record.lpstrFile);
    const size_t slash = chosen.find_last_of('\\');
    std::vector<std::string> listing;
    if (slash != std::string::npos)
        listing =
            ListDirectory(chosen.substr(0, slash), FilterPattern(FilterText, static_cast<int>(record.nFilterIndex)));
    const DirectoryListResult r = FillListFromDirectory(DialogWalk->files, chosen, listing);
    if (r.listFull) ShowMessage(owner, IDS_LISTTRUNCATED);
    DialogWalk->at.MoveTo(r.entry);
}

// The long, fully qualified form of path, for comparing two names of one file.
std::string CanonicalPath(const std::string& path) {
    const std::string full = FullPath(path);
    if (full.empty()) return path;
    const std::wstring wide = Wide(full);
    std::wstring longer(FileBufferChars, L'\0');
    const DWORD n = GetLongPathNameW(wide.c_str(), longer.data(), FileBufferChars);
    return (n == 0 || n >= FileBufferChars) ? full : Narrow(std::wstring_view(longer.data(), n));
}

// The common dialog refused a name too long for our buffer: say so rather than cut it.
void ReportDialogFailure(HWND owner, const std::string& name) {
    if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) ShowMessage(owner, IDS_CANTOPEN, name.c_str());
}

void ResizeSelectDialog(HWND dialog, bool repaint) {
    SetWindowPos(dialog, nullptr, 0, 0, SelectWidth, DetailsShown ? SelectFullHeight : SelectShortHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void SetDetailsButton(HWND dialog) {
    SetItemText(dialog, IDC_SEL_DETAILS, LoadResourceText(DetailsShown ? IDS_DETAILSHIDE : IDS_DETAILSSHOW));
}

int SelectedItem(HWND dialog) {
    const LRESULT item = SendDlgItemMessageW(dialog, IDC_SEL_LIST, LB_GETCURSEL, 0, 0);
    return item == LB_ERR ? -1 : static_cast<int>(item);
}

void SelectInit(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_SEL_LIST);
    const int count = std::min(DialogWalk->at.count, FileListCount(DialogWalk->files));
    for (int k = 1; k <= count; ++k) {
        std::string directory, name;
        FileListGet(DialogWalk->files, k, directory, name);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(name).c_str()));
    }

    RECT whole, line;
    GetWindowRect(dialog, &whole);
    GetWindowRect(GetDlgItem(dialog, IDC_SEL_CUTLINE), &line);
    SelectFullHeight = whole.bottom - whole.top;
    SelectWidth = whole.right - whole.left;
    SelectShortHeight = line.top - whole.top;
    if (!DetailsShown) {
        SetWindowPos(dialog, nullptr, line.left, whole.top, SelectWidth, SelectShortHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    SetDetailsButton(dialog);

    // The file shown, or after a delete the one that followed it; kept inside the list
    // whatever the counters say.
    if (count > 0) {
        const WalkPosition& at = DialogWalk->at;
        const int item = std::clamp(at.entry + (at.deleted ? 1 : 0) - 1, 0, count - 1);
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(item), 0);
        if (DetailsShown) ShowFileDetails(dialog, DialogWalk->files, item);
    }
}

}   // namespace

UINT_PTR CALLBACK FILEOPENHOOK(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
    // The hook is the dialog of our own template (OPENEXTRA), the box its one control.
    if (message == WM_INITDIALOG) {
        CheckDlgButton(hook, IDC_OPEN_NEWTAB, NewTabTicked ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(hook, IDC_OPEN_NEWTAB), OfferNewTab);
        return TRUE;
    }
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE) {
        // The box lines up with the dialog's own labels ("File name", "Files of type"),
        // wherever the system's dialog puts them.
        HWND label = GetDlgItem(GetParent(hook), stc3);
        HWND box = GetDlgItem(hook, IDC_OPEN_NEWTAB);
        RECT at{}, was{};
        if (label && box && GetWindowRect(label, &at) && GetWindowRect(box, &was)) {
            MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&at), 2);
            MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&was), 2);
            SetWindowPos(box, nullptr, at.left, was.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_OPEN_NEWTAB && HIWORD(wParam) == BN_CLICKED) {
        NewTabTicked = IsDlgButtonChecked(hook, IDC_OPEN_NEWTAB) == BST_CHECKED;
        return TRUE;
    }
    if (message != 0 && message == FileNameOkMessage && lParam) {
        // In the Explorer style the hook is a child of the dialog the user sees.
        HWND dialog = GetParent(hook) ? GetParent(hook) : hook;
        ListChosenDirectory(dialog, *reinterpret_cast<const OPENFILENAMEW*>(lParam));
        HookMadeList = true;
        return 0;   // accept the file
    }
    return 0;
}

bool RunOpenDialog(HWND owner, bool offerNewTab, OpenDialogChoice& chosen) {
    // The list is made into the choice's walk, never the tab's: a cancel leaves that as it was.
    FileWalk& walk = chosen.walk;
    DialogWalk = &walk;
    OfferNewTab = offerNewTab;
    NewTabTicked = offerNewTab ? NewTabRemembered : true;
    PrepareFileDialogs();
    OPENFILENAMEW& r = FileDialogRecord;
    FileBuffer.assign(FileBufferChars, L'\0');
    TitleBuffer.assign(FileBufferChars, L'\0');
    r.hwndOwner = owner;
    r.lpstrFile = FileBuffer.data();
    r.nMaxFile = FileBufferChars;
    r.lpstrFileTitle = TitleBuffer.data();
    r.nMaxFileTitle = FileBufferChars;
    r.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST |
              OFN_EXPLORER | OFN_ENABLESIZING;
    r.lpfnHook = FILEOPENHOOK;
    r.hInstance = App.instance;
    r.lpTemplateName = LCX_WIDE(LCX_DLG_OPENEXTRA);
    HookMadeList = false;
    if (!GetOpenFileNameW(&r)) {
        ReportDialogFailure(owner, Narrow(TitleBuffer.c_str()));
        return false;
    }
    // A dialog that did not send the confirmation to the hook still gets its list.
    if (!HookMadeList) ListChosenDirectory(owner, r);
    walk.at.Start(FileListCount(walk.files), walk.at.entry);
    chosen.path = Narrow(FileBuffer.c_str());
    chosen.displayName =
        TitleBuffer[0] ? Narrow(TitleBuffer.c_str()) : chosen.path.substr(chosen.path.find_last_of('\\') + 1);
    chosen.newTab = NewTabTicked;
    if (offerNewTab) NewTabRemembered = NewTabTicked;
    return true;
}

bool ChooseSaveFile(HWND owner, const DocumentSession& viewed, std::string& path) {
    PrepareFileDialogs();
    OPENFILENAMEW& r = FileDialogRecord;
    std::wstring buffer = Wide(SaveAsName);
    buffer.resize(FileBufferChars, L'\0');
    buffer[FileBufferChars - 1] = L'\0';
    r.hwndOwner = owner;
    r.lpstrFile = buffer.data();
    r.nMaxFile = FileBufferChars;
    r.lpstrFileTitle = nullptr;
    r.nMaxFileTitle = 0;
    r.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    r.lpfnHook = nullptr;
    const BOOL chosen = GetSaveFileNameW(&r);
    r.lpstrFile = nullptr;   // the buffer is ours only for this call
    if (!chosen) {
        ReportDialogFailure(owner, "");
        return false;
    }
    SaveAsName = Narrow(buffer.c_str());
    // The program never writes the file it shows.
    if (viewed.open && CompareNames(CanonicalPath(SaveAsName), CanonicalPath(viewed.path)) == 0) {
        ShowMessage(owner, IDS_SAVEFAILED);
        return false;
    }
    path = SaveAsName;
    return true;
}

INT_PTR CALLBACK SELECTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SelectInit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SEL_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                const int item = SelectedItem(dialog);
                if (DetailsShown && item >= 0) ShowFileDetails(dialog, DialogWalk->files, item);
                return TRUE;
            }
            if (HIWORD(wParam) == LBN_DBLCLK) {
                SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                return TRUE;
            }
            return FALSE;
        case IDC_SEL_DETAILS: {
            DetailsShown = !DetailsShown;
            ResizeSelectDialog(dialog, true);
            SetDetailsButton(dialog);
            const int item = SelectedItem(dialog);
            if (DetailsShown && item >= 0) ShowFileDetails(dialog, DialogWalk->files, item);
            SetFocus(GetDlgItem(dialog, IDC_SEL_LIST));
            return TRUE;
        }
        case IDOK: {
            const int item = SelectedItem(dialog);
            if (item < 0) {
                MessageBeep(0);
                return TRUE;
            }
            DialogWalk->at.MoveTo(item + 1);
            SelectedPath.clear();
            FileListGet(DialogWalk->files, DialogWalk->at.entry, SelectedPath);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

void RunSelectFileDialog(HWND owner, Tab& t) {
    DialogWalk = &t.walk;
    if (DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_SELECTLIST), owner, SELECTPROC, 0) != 1) return;
    if (SelectedPath.empty()) return;
    OpenSession(owner, t, OpenRequest{SelectedPath});
    RefreshStatus();
}
