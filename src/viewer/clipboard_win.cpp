// Copy and Save As of the selection: the text comes from the portable walk over the
// selected lines, this file hands it to the clipboard or writes it to the chosen file.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/appcontext_win.h"
#include "base/handles_win.h"
#include "base/ids.h"
#include "app/message_win.h"
#include "base/wide_win.h"
#include "viewer/encoding_win.h"
#include "viewer/paintsource.h"
#include "viewer/palette_win.h"
#include "viewer/selecttext.h"
#include "viewer/textout_win.h"
#include "viewer/selection.h"
#include "viewer/selection_win.h"
#include "viewer/view_win.h"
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
    explicit GlobalBlock(HGLOBAL h) : handle(h) {}
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
};

// A movable block holding the n characters and a terminating zero; null when there is no
// memory.
template <typename Char>
HGLOBAL TextBlock(const Char* text, size_t n) {
    GlobalBlock block((n + 1) * sizeof(Char));
    void* p = block.handle ? GlobalLock(block.handle) : nullptr;
    if (!p) return nullptr;
    std::memcpy(p, text, n * sizeof(Char));
    static_cast<Char*>(p)[n] = Char{};
    GlobalUnlock(block.handle);
    return block.Release();
}

struct OpenedClipboard {
    bool open;
    explicit OpenedClipboard(HWND owner) : open(OpenClipboard(owner) != 0) {}
    ~OpenedClipboard() {
        if (open) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

bool IdentityOf(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
    OwnedHandle f(CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return f.valid() && GetFileInformationByHandle(f.handle, &info);
}

}   // namespace

bool IsViewedFile(const DocumentSession& d, const char* path) {
    if (!d.open) return false;
    BY_HANDLE_FILE_INFORMATION target{}, viewed{};
    if (!IdentityOf(path, target) || !IdentityOf(d.path.c_str(), viewed)) return false;
    return target.dwVolumeSerialNumber == viewed.dwVolumeSerialNumber &&
           target.nFileIndexHigh == viewed.nFileIndexHigh && target.nFileIndexLow == viewed.nFileIndexLow;
}

void CopySelection(HWND owner, ViewWindow& v) {
    if (!v.Open() || v.sel.startLine == 0 || v.sel.endLine == 0) return;
    Document& doc = v.doc->doc;
    DocumentLines lines(doc, ShownTranslation());
    DocumentRows rows(doc);
    const ClipboardText text =
        CollectClipboardText(MarksOf(v.sel), v.hexMode, lines, rows, HexRowFormatter(EbcdicToAscii));
    if (text.truncated) ShowMessage(owner, IDS_CLIPTRUNCATED);

    std::wstring units;
    std::string bytes;
    if (IsUnicode(doc.Encoding) && !v.hexMode) {
        std::u16string u;
        for (char32_t c : text.text) AppendUtf16(u, c);
        units.assign(u.begin(), u.end());
        bytes = BytesInCodePage(units, CP_ACP);
    } else {
        // The bytes read as the view reads them; programs that take CF_TEXT get them in
        // the ANSI code page whichever view that was.
        CharsToBytes(text.text, bytes);
        const UINT codePage = v.hexMode ? CP_ACP : ShownCodePage();
        units = UnitsFromCodePage(bytes, codePage);
        if (codePage != CP_ACP) bytes = BytesInCodePage(units, CP_ACP);
    }
    PutClipboardText(owner, units, bytes);
}

bool PutClipboardText(HWND owner, std::wstring_view units, std::string_view ansi) {
    GlobalBlock wide(TextBlock(units.data(), units.size()));
    GlobalBlock narrow(TextBlock(ansi.data(), ansi.size()));
    if (!wide.handle || !narrow.handle) {
        ShowMessage(owner, IDS_NOCLIPMEMORY);
        return false;
    }
    OpenedClipboard clipboard(owner);
    if (!clipboard.open) return false;
    EmptyClipboard();
    // The clipboard owns a block once it has taken it. Programs that read only CF_TEXT
    // get the text in the ANSI code page.
    if (SetClipboardData(CF_UNICODETEXT, wide.handle)) wide.Release();
    if (SetClipboardData(CF_TEXT, narrow.handle)) narrow.Release();
    return true;
}

bool PutClipboardText(HWND owner, std::wstring_view units) {
    return PutClipboardText(owner, units, BytesInCodePage(units, CP_ACP));
}

bool SaveSelection(ViewWindow& v, const char* path) {
    // Never a single byte into the file being viewed, whatever the name looks like.
    if (!path || !v.Open() || v.sel.startLine == 0 || v.sel.endLine == 0 || IsViewedFile(*v.doc, path)) {
        SetLastError(0);   // no reason of the system's to give
        return false;
    }
    NewFile file(Wide(path));
    if (!file.valid()) return file.Finish(false);
    Document& doc = v.doc->doc;
    DocumentLines lines(doc, ShownTranslation());
    DocumentRows rows(doc);
    // A Unicode document's selection is written as the file's own bytes.
    FileBytes own;
    own.encoding = doc.Encoding;
    own.tabSize = doc.Settings.Ptabs ? doc.Settings.TabSize : 0;
    own.raw = [&lines](int64_t line) { return lines.Raw(line); };
    own.lineEnd = [&](int64_t line) {
        lines.Raw(line);
        std::string end;
        const LineEnd kind = doc.Index.LastLineEnd;
        if (kind == LineEnd::Cr || kind == LineEnd::CrLf) AppendEncoded(own.encoding, U'\r', end);
        if (kind == LineEnd::Lf || kind == LineEnd::CrLf) AppendEncoded(own.encoding, U'\n', end);
        return end;
    };
    const bool unicode = IsUnicode(doc.Encoding);
    return file.Finish(WriteSelectionText(
        MarksOf(v.sel), v.hexMode, lines, rows, HexRowFormatter(EbcdicToAscii),
        [&file](std::string_view piece) { return file.Write(piece); }, kSaveChunk, unicode ? &own : nullptr));
}
