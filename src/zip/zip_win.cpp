// ZIPLISTPROC and WAITFORZIPPROC, and the expansion of a member by LCXZIP.EXE.
#include "zip/zip_win.h"

#include <cstdio>

#include "document/blockcache.h"
#include "app/appcontext_win.h"
#include "document/filelist.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "app/modalloop_win.h"
#include "zip/zipdirectory.h"
#include "zip/zipnames.h"
#include "zip/zipnames_win.h"
#include "base/unicode.h"
#include "document/format.h"
#include "base/pathtext.h"
#include "base/pathtext_win.h"
#include "base/wintext_win.h"
#include "base/process_win.h"

int32_t ZipSelection = 0;
bool KeepZipSelection = false;
int ZipChoice = 0;
std::string ExtractedFilePath;
std::string UnzipProgramPath;
DWORD (*UnzipTickCount)() = GetTickCount;

namespace {

// The archive the list dialog shows.
DocumentSession* ListedArchive = nullptr;

// The running LCXZIP.EXE and the wait for it.
struct UnzipWait {
    OwnedHandle process;
    DWORD exitCode = 0;
    DWORD startTick = 0;
    uint16_t minutesAsked = 0;
    uint64_t expected = 0;   // the member's declared size
    std::wstring partial;    // where LCXZIP.EXE writes until the member is whole
    std::wstring target;
    std::string member;   // the member's name, for the message when it is damaged
    bool shown = false;   // the wait dialog was made visible for progress
};
UnzipWait Unzip;

std::string ProgramPath() { return UnzipProgramPath.empty() ? App.ProgramDirectory + "LCXZIP.EXE" : UnzipProgramPath; }

std::string StringText(UINT id) { return LoadText(App.instance ? App.instance : GetModuleHandleW(nullptr), id); }

std::string TempDirectory() {
    std::wstring temp(32768, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"TEMP", temp.data(), static_cast<DWORD>(temp.size()));
    temp.resize(n < temp.size() ? n : 0);
    std::wstring windows = WindowsFolder();
    if (windows.empty()) windows = L"C:\\";
    // An empty TEMP counts as unset.
    const std::string tempText = Narrow(temp);
    return UnzipTempDirectory(temp.empty() ? nullptr : tempText.c_str(), Narrow(windows));
}

bool FileExists(const std::string& path) {
    const DWORD a = GetFileAttributesW(FileCallPath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t FileSizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Cancel, or No to "continue waiting": the tool is ended and its partial output removed.
void StopUnzip() {
    if (Unzip.process.valid() && WaitForSingleObject(Unzip.process.handle, 0) == WAIT_TIMEOUT) {
        TerminateProcess(Unzip.process.handle, UnzipWriteError);
        WaitForSingleObject(Unzip.process.handle, 5000);
    }
    if (!Unzip.partial.empty()) DeleteFileW(Unzip.partial.c_str());
}

// Bytes written of the member's size, once the expansion has run for a second.
void ShowUnzipProgress(HWND dialog) {
    const int64_t written = FileSizeOf(Unzip.partial);
    if (written < 0 || UnzipTickCount() - Unzip.startTick < 1000) return;
    if (!Unzip.shown) {
        Unzip.shown = true;
        RECT r = {0, 0, 160, 48};
        MapDialogRect(dialog, &r);
        RECT owner;
        GetWindowRect(GetParent(dialog) ? GetParent(dialog) : GetDesktopWindow(), &owner);
        const int width = r.right + GetSystemMetrics(SM_CXDLGFRAME) * 2;
        const int height = r.bottom + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME) * 2;
        MoveWindow(dialog, (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2, width,
                   height, TRUE);
    }
    SetItemText(dialog, IDC_ZIPWAIT_PROGRESS,
                FormatText(StringText(IDS_UNZIPPROGRESS).c_str(), FormatThousands(written).c_str(),
                           FormatThousands(static_cast<int64_t>(Unzip.expected)).c_str()));
}

void CloseUnzipProcess() { Unzip.process.reset(); }

void CheckUnzipDone(HWND dialog) {
    const bool running = Unzip.process.valid() && WaitForSingleObject(Unzip.process.handle, 0) == WAIT_TIMEOUT;
    const UnzipWaitStep step = NextUnzipWaitStep(running, Unzip.startTick, UnzipTickCount(), Unzip.minutesAsked);
    switch (step.kind) {
    case UnzipWaitStep::Wait:
        ShowUnzipProgress(dialog);
        break;
    case UnzipWaitStep::Ask:
        Unzip.minutesAsked = static_cast<uint16_t>(step.minutes);
        KillTimer(dialog, TIMER_ZIPWAIT);
        if (AskYesNo(dialog, IDS_UNZIPSLOW, static_cast<int>(step.minutes)) == IDNO) {
            StopUnzip();
            EndDialog(dialog, 0);
        } else SetTimer(dialog, TIMER_ZIPWAIT, 200, nullptr);
        break;
    case UnzipWaitStep::Done:
        KillTimer(dialog, TIMER_ZIPWAIT);
        Unzip.exitCode = 1;
        if (Unzip.process.valid() && !GetExitCodeProcess(Unzip.process.handle, &Unzip.exitCode)) Unzip.exitCode = 1;
        EndDialog(dialog, 1);
        break;
    }
}

}   // namespace

void ListZipDirectory(HWND dialog, DocumentSession& d) {
    const FileKindInfo& info = d.kind;
    DocumentReader reader(d.doc);
    ZipEndRecord end;
    ZipDirectory dir;
    if (!LoadZipDirectory(reader, info.ArchiveOffset, end, dir, OemZipName)) {
        ShowMessage(dialog, IDS_ZIPNOMEMORY);
        return;
    }
    if (!KeepZipSelection) ZipSelection = 0;
    KeepZipSelection = false;
    const ZipListing listing = ListZipMembers(dir, Intl, ZipSelection);
    if (listing.broken) ShowMessage(dialog, IDS_ZIPBADFORMAT);
    else if (listing.memberCount == 0) ShowMessage(dialog, IDS_ZIPNOFILES);

    HWND list = GetDlgItem(dialog, IDC_ZIP_LIST);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // Member names may hold any character: the lines go in through the wide call.
    for (const std::string& line : listing.lines)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(line).c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ZipSelection = listing.selection;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(ZipSelection - 1), 0);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(ZipSelection - 1), 0);

    SetItemText(dialog, IDC_ZIP_LISTGROUP,
                listing.memberCount == 1
                    ? StringText(IDS_ZIPLISTGROUPONE)
                    : FormatText(StringText(IDS_ZIPLISTGROUP).c_str(), FormatThousands(listing.memberCount).c_str()));
    // Signed division, towards zero; grouped as every size the program shows.
    SetItemText(dialog, IDC_ZIP_COMPRESSED, FormatThousands(listing.compressedTotal / 1024));
    SetItemText(dialog, IDC_ZIP_UNCOMPRESSED, FormatThousands(listing.uncompressedTotal / 1024));
    // Version needed counts tenths: 45 is 4.5. With no member there is nothing to expand.
    SetItemText(dialog, IDC_ZIP_VERSION,
                listing.highestVersion == 0
                    ? std::string()
                    : FormatText(StringText(IDS_ZIPVERSION).c_str(), static_cast<int>(listing.highestVersion / 10),
                                 static_cast<int>(listing.highestVersion % 10)));
}

INT_PTR CALLBACK ZIPLISTPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        ListedArchive = reinterpret_cast<DocumentSession*>(lParam);
        ListZipDirectory(dialog, *ListedArchive);
        // A member of an archive that is itself an expanded member is listed, not expanded.
        if (ListedArchive->viewingArchiveMember) EnableWindow(GetDlgItem(dialog, IDC_ZIP_VIEW), FALSE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_ZIP_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) {
                if (ListedArchive->viewingArchiveMember) MessageBeep(0);
                else SendMessageW(dialog, WM_COMMAND, IDC_ZIP_VIEW, 0);
            }
            return TRUE;
        case IDC_ZIP_VIEW: {
            // Grayed for an archive inside an expanded member; refused whoever sends it.
            if (ListedArchive->viewingArchiveMember) {
                MessageBeep(0);
                return TRUE;
            }
            const LRESULT sel = SendDlgItemMessageW(dialog, IDC_ZIP_LIST, LB_GETCURSEL, 0, 0);
            if (sel == LB_ERR) {
                MessageBeep(0);
                return TRUE;
            }
            ZipChoice = static_cast<int>(sel);
            ZipSelection = ZipChoice + 1;
            EndDialog(dialog, 1);
            return TRUE;
        }
        }
        break;
    }
    return FALSE;
}

namespace {

// Each member that cannot be expanded has its own message; a damaged archive keeps 123.
bool RefuseMember(HWND owner, const ZipEntry& e, const std::wstring& tempWide) {
    switch (ZipMemberRefusal(e)) {
    case UnzipUnsafeName:
        ShowMessage(owner, IDS_ZIPUNSAFENAME);
        return true;
    case UnzipEncrypted:
        ShowMessage(owner, IDS_ZIPENCRYPTED);
        return true;
    case UnzipUnsupported:
        ShowMessage(owner, IDS_ZIPMETHOD, ZipMethodName(e.method).c_str());
        return true;
    }
    ULARGE_INTEGER freeBytes;
    if (GetDiskFreeSpaceExW(tempWide.c_str(), &freeBytes, nullptr, nullptr) &&
        e.uncompressedSize > freeBytes.QuadPart) {
        ShowMessage(owner, IDS_ZIPNOSPACE, Narrow(tempWide).c_str());
        return true;
    }
    return false;
}

// The member goes by its place in the directory as well as its name, so that of two
// members of one name the one chosen is expanded.
bool StartUnzip(HWND owner, const std::string& archiveUtf8, const std::string& tempUtf8, const std::string& member,
                int64_t index) {
    const std::string program = ProgramPath();
    // A console program: it works without any window of its own.
    StartedProcess started = StartProcess(
        Wide(program), Wide(UnzipCommandLine(program, archiveUtf8, tempUtf8, member, index)), -1, CREATE_NO_WINDOW);
    if (!started) {
        ShowMessageWithReason(owner, started.error, IDS_UNZIPNOSTART, program.c_str());
        return false;
    }
    Unzip.process = std::move(started.process);
    Unzip.exitCode = 0;
    return true;
}

// With AutoZip, an archive of one entry has it expanded without the list, unless that
// entry is a lone folder: then the list says that there is nothing to view.
bool TakesOnlyMember(DocumentReader& reader, const DocumentSession& d, ZipEndRecord& end, ZipDirectory& dir) {
    if (!Options.AutoZip || d.viewingArchiveMember || end.totalEntries != 1) return false;
    return !LoadZipDirectory(reader, d.kind.ArchiveOffset, end, dir, OemZipName) || dir.broken ||
           ZipListedMember(dir, 0) != nullptr;
}

}   // namespace

void ExtractZipMember(HWND owner, DocumentSession& d) {
    const FileKindInfo& info = d.kind;
    // The archive closes while its member is expanded: what is needed of it is taken now.
    const std::string archivePath = d.path;
    DocumentReader reader(d.doc);
    ZipEndRecord end;
    ReadZipEndRecord(reader, info.ArchiveOffset, end);
    // After Redisplay, an archive of one member is shown as the archive itself.
    if (KeepZipSelection && Options.AutoZip && end.totalEntries == 1) {
        KeepZipSelection = false;
        return;
    }
    ZipChoice = 0;
    ZipDirectory dir;
    if (!TakesOnlyMember(reader, d, end, dir) &&
        DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_ZIPLIST), owner, ZIPLISTPROC, reinterpret_cast<LPARAM>(&d)) != 1)
        return;

    if (!LoadZipDirectory(reader, info.ArchiveOffset, end, dir, OemZipName)) {
        ShowMessage(owner, IDS_ZIPNOMEMORY);
        return;
    }
    std::string member;
    const ZipEntry* chosen = ZipListedMember(dir, ZipChoice);
    if (!chosen) {
        ShowMessage(owner, IDS_ZIPBADFORMAT);
        return;
    }
    // A name we cannot hold whole (a NUL inside, or too long) is no name to write under.
    if (!ZipMemberName(dir, ZipChoice, member)) {
        ShowMessage(owner, IDS_ZIPUNSAFENAME);
        return;
    }
    const std::string temp = TempDirectory();
    if (RefuseMember(owner, *chosen, Wide(temp))) return;
    const std::string target = ExtractedPathFor(temp, member);
    if (!PathFits(target)) {
        ShowMessage(owner, IDS_UNZIPNOFILE, target.c_str());
        return;
    }
    const std::wstring targetWide = FileCallPath(target);
    ExtractedFilePath = target;
    const DWORD a = GetFileAttributesW(targetWide.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) &&
        AskYesNo(owner, IDS_ZIPOVERWRITE, ExtractedFilePath.c_str()) != IDYES)
        return;

    SendMessageW(owner, WM_COMMAND, IDM_INTERNALCLOSE, 0);
    Unzip.expected = chosen->uncompressedSize;
    Unzip.target = targetWide;
    Unzip.partial = FileCallPath(UnzipPartialPath(target));
    Unzip.member = member;
    if (!StartUnzip(owner, UnzipArchiveArgument(archivePath), temp, member, ZipEntryIndex(dir, chosen))) {
        SendMessageW(owner, WM_COMMAND, IDM_INTERNALREOPEN, 0);
        return;
    }
    WaitForUnzip(owner);
}

void WaitForUnzip(HWND owner) {
    // Files handed over meanwhile are applied after UM_MEMBERREADY, so the member shown and
    // the archive it came from stay a pair.
    ModalLoop modal;
    SendMessageW(owner, UM_BUSY, 0, 0);
    if (Frame.status) SendMessageW(Frame.status, UM_STATUSTEXT, IDS_UNZIPWAITING, 0);
    const INT_PTR result = DialogBoxParamW(App.instance, LCX_WIDE(LCX_DLG_ZIPWAIT), owner, WAITFORZIPPROC, 0);
    // Given up or not: the handle is ours to close; the tool may run on.
    CloseUnzipProcess();
    if (result == 1) PostMessageW(owner, UM_MEMBERREADY, 0, 0);
    else SendMessageW(owner, WM_COMMAND, IDM_INTERNALREOPEN, 0);
    SendMessageW(owner, UM_READY, 0, 0);
}

INT_PTR CALLBACK WAITFORZIPPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SetTimer(dialog, TIMER_ZIPWAIT, 200, nullptr);
        Unzip.startTick = UnzipTickCount();
        Unzip.minutesAsked = 0;
        Unzip.shown = false;
        CheckUnzipDone(dialog);
        // Never seen: it only keeps the program modal while the tool runs.
        MoveWindow(dialog, 0, 0, 0, 0, FALSE);
        return TRUE;
    case WM_TIMER:
        if (wParam == TIMER_ZIPWAIT) CheckUnzipDone(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            KillTimer(dialog, TIMER_ZIPWAIT);
            StopUnzip();
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

std::string TakeExpandedMember(HWND owner) {
    // A tool that failed may have left an older file of that name: its exit code counts.
    if (!FileExists(ExtractedFilePath) || Unzip.exitCode != 0) {
        if (Unzip.exitCode == UnzipDataError) ShowMessage(owner, IDS_ZIPDAMAGED, Unzip.member.c_str());
        else ShowMessage(owner, IDS_UNZIPNOFILE, ExtractedFilePath.c_str());
        return {};
    }
    return ExtractedFilePath;
}

void ListArchiveAgain(HWND owner) {
    KeepZipSelection = true;
    PostMessageW(owner, WM_COMMAND, IDM_VIEWZIP, 0);
}
