// TARLISTPROC: a tar's members listed from the open document's bytes (what a .tar.gz
// decompresses to), and the member chosen handed to the shell as a range to view in place.
#include "tar/tar_win.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/appcontext_win.h"
#include "app/message_win.h"
#include "base/ids.h"
#include "base/wide_win.h"
#include "base/wintext_win.h"
#include "document/blockcache.h"
#include "document/format.h"
#include "tar/tarlist.h"

int32_t TarSelection = 0;
bool KeepTarSelection = false;

namespace {

// The archive the dialog lists, and what its list found.
struct TarListState {
    DocumentSession* archive = nullptr;
    TarDirectory dir;
    MemberRange chosen;
    bool hasChoice = false;
};
TarListState Listed;

std::string StringText(UINT id) { return LoadText(App.instance ? App.instance : GetModuleHandleW(nullptr), id); }

void FillTarList(HWND dialog) {
    const TarDirectory& dir = Listed.dir;
    HWND list = GetDlgItem(dialog, IDC_ZIP_LIST);
    // Date, time and size in columns, the name after them (dialog units).
    const int stops[] = {52, 96, 150};
    SendMessageW(list, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops));
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    int64_t total = 0;
    size_t widest = 0;
    for (const TarEntry& e : dir.entries) {
        const std::string line = TarListLine(e, Intl);
        widest = std::max(widest, line.size());
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
        total += e.size;
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // Long names scroll sideways: about one average character per byte of the longest line.
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest * 7 + 200), 0);
    if (!KeepTarSelection || TarSelection < 1 || TarSelection > static_cast<int32_t>(dir.entries.size()))
        TarSelection = dir.entries.empty() ? 0 : 1;
    KeepTarSelection = false;
    if (TarSelection > 0) {
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(TarSelection - 1), 0);
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(TarSelection - 1), 0);
    }
    const size_t n = dir.entries.size();
    SetItemText(
        dialog, IDC_ZIP_LISTGROUP,
        n == 1 ? StringText(IDS_TARLISTGROUPONE)
               : FormatText(StringText(IDS_TARLISTGROUP).c_str(), FormatThousands(static_cast<int64_t>(n)).c_str()));
    const DocumentSession& d = *Listed.archive;
    const int64_t archiveSize = d.compression.Kind != Compression::None ? d.compression.StoredSize : d.kind.Size;
    SetItemText(dialog, IDC_ZIP_COMPRESSED, FormatThousands(archiveSize / 1024));
    SetItemText(dialog, IDC_ZIP_UNCOMPRESSED, FormatThousands(total / 1024));
    // Where the list stops, when the archive is damaged.
    std::string why[2];
    const int fault = TarFaultMessage(dir, why);
    SetItemText(dialog, IDC_ZIP_VERSION,
                fault ? FormatText(StringText(static_cast<UINT>(fault)).c_str(), why[0].c_str(), why[1].c_str())
                      : std::string());
}

// The member at the list's selection, when it can be viewed; otherwise says why not.
bool ChooseSelected(HWND dialog) {
    const LRESULT sel = SendDlgItemMessageW(dialog, IDC_ZIP_LIST, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR || sel < 0 || static_cast<size_t>(sel) >= Listed.dir.entries.size()) {
        MessageBeep(0);
        return false;
    }
    const TarEntry& e = Listed.dir.entries[static_cast<size_t>(sel)];
    TarSelection = static_cast<int32_t>(sel) + 1;
    if (!TarViewable(e)) {
        ShowMessage(dialog, e.cut ? IDS_TARCUTMEMBER : IDS_TARNOTVIEWABLE);
        return false;
    }
    Listed.chosen = MemberRange{e.name, e.dataOffset, e.size, e.time};
    Listed.hasChoice = true;
    return true;
}

}   // namespace

INT_PTR CALLBACK TARLISTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        FillTarList(dialog);
        // A tar that is itself a member viewed in place is listed, not opened further.
        if (Listed.archive->viewingArchiveMember) EnableWindow(GetDlgItem(dialog, IDC_ZIP_VIEW), FALSE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_ZIP_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) SendMessageW(dialog, WM_COMMAND, IDC_ZIP_VIEW, 0);
            return TRUE;
        case IDC_ZIP_VIEW:
            if (Listed.archive->viewingArchiveMember) {
                MessageBeep(0);
                return TRUE;
            }
            if (ChooseSelected(dialog)) EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

void ChooseTarMember(HWND owner, DocumentSession& d) {
    Listed.archive = &d;
    Listed.hasChoice = false;
    {
        // The list reads every header: a long job for a large compressed archive, whose
        // block notices would only repaint the status line.
        const MutedNotices muted(d.doc.Cache);
        DocumentReader reader(d.doc);
        Listed.dir = ReadTarDirectory(reader);
    }
    if (Listed.dir.entries.empty() && Listed.dir.fault == TarFault::None) {
        ShowMessage(owner, IDS_TARNOFILES);
        return;
    }
    const INT_PTR chosen = DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_TARLIST), owner, TARLISTPROC, 0);
    Listed.dir = TarDirectory{};
    if (chosen == 1) PostMessageW(owner, UM_MEMBERREADY, 0, 0);
}

bool TakeTarMember(HWND, MemberRange& member) {
    if (!Listed.hasChoice) return false;
    member = Listed.chosen;
    Listed.hasChoice = false;
    return true;
}

void ListTarAgain(HWND owner) {
    KeepTarSelection = true;
    PostMessageW(owner, WM_COMMAND, IDM_VIEWZIP, 0);
}
