// Copy and Save As of the selection: the text comes from the portable walk over the
// selected lines, this file hands it to the clipboard or writes it to the chosen file.
#include <windows.h>

#include <cstring>
#include <string>

#include "app/appcontext_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/selecttext.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "base/translate.h"

namespace {

// A movable global block, freed unless the clipboard took it.
struct GlobalBlock {
    HGLOBAL handle;
    explicit GlobalBlock(SIZE_T bytes) : handle(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes)) {}
    ~GlobalBlock() {
        if (handle) GlobalFree(handle);
    }
    HGLOBAL Release() {
        HGLOBAL h = handle;
        handle = nullptr;
        return h;
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
};

struct OpenedClipboard {
    bool open;
    explicit OpenedClipboard(HWND owner) : open(OpenClipboard(owner) != 0) {}
    ~OpenedClipboard() {
        if (open) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

struct FileHandle {
    HANDLE handle;
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle() {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
};

// The text as the view shows it: EBCDIC and OEM translation as on the screen.
TextTranslation ShownTranslation() {
    return TextTranslation{EbcdicToAscii, Options.OemToAnsi != 0 && ViewFont.ansiCharset};
}

bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
    FileHandle f(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return f.handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(f.handle, &info);
}

// The name may reach the file being viewed by another spelling (a short name, a link):
// the volume and file index tell.
bool IsViewedFile(const char* path) {
    if (!Session.open) return false;
    BY_HANDLE_FILE_INFORMATION target{}, viewed{};
    if (!FileIdentity(path, target) || !FileIdentity(Session.path.c_str(), viewed)) return false;
    return target.dwVolumeSerialNumber == viewed.dwVolumeSerialNumber &&
           target.nFileIndexHigh == viewed.nFileIndexHigh && target.nFileIndexLow == viewed.nFileIndexLow;
}

}  // namespace

void CopySelection(HWND owner) {
    if (!Session.open || Sel.startLine == 0 || Sel.endLine == 0) return;
    DocumentLines lines(Session.doc, ShownTranslation());
    DocumentRows rows(Session.doc);
    const ClipboardText text =
        CollectClipboardText(MarksOf(Sel), Commands.hexMode, lines, rows, HexRowFormatter(EbcdicToAscii));
    if (text.truncated) ShowMessage(owner, IDS_CLIPTRUNCATED);

    GlobalBlock block(text.text.size() + 1);
    void* p = block.handle ? GlobalLock(block.handle) : nullptr;
    if (!p) {
        ShowMessage(owner, IDS_NOCLIPMEMORY);
        return;
    }
    std::memcpy(p, text.text.data(), text.text.size());
    static_cast<char*>(p)[text.text.size()] = '\0';
    GlobalUnlock(block.handle);

    OpenedClipboard clipboard(owner);
    if (!clipboard.open) return;
    EmptyClipboard();
    // The clipboard owns the block once it has taken it.
    if (SetClipboardData(CF_TEXT, block.handle)) block.Release();
}

bool SaveSelection(const char* path) {
    if (!path || !Session.open || Sel.startLine == 0 || Sel.endLine == 0) return false;
    // Never a single byte into the file being viewed, whatever the name looks like.
    if (IsViewedFile(path)) return false;
    FileHandle file(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    DocumentLines lines(Session.doc, ShownTranslation());
    DocumentRows rows(Session.doc);
    return WriteSelectionText(MarksOf(Sel), Commands.hexMode, lines, rows, HexRowFormatter(EbcdicToAscii),
                              [&](std::string_view piece) {
                                  DWORD written = 0;
                                  const DWORD wanted = static_cast<DWORD>(piece.size());
                                  return WriteFile(file.handle, piece.data(), wanted, &written, nullptr) &&
                                         written == wanted;
                              });
}
