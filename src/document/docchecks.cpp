// The open document from outside the line index: has its file changed since it was
// opened (and the bytes kept to tell), is a Set Line Length field a length, and the fixed
// length of non-text lines.
#include "document/lineindex.h"

#include <algorithm>
#include <cstring>

#include "base/numtext.h"

FileCheck CheckFileChanged(Document& doc, const char* path) {
    BlockCache& c = doc.Cache;
    if (!c.Source || !c.Source->Open(path)) return FileCheck::Gone;
    FileStat st;
    if (!c.Source->Stat(path, st)) {
        c.Source->Close();
        return FileCheck::Gone;
    }
    if (st.time != doc.Index.FileTime) {
        c.Source->Close();
        return FileCheck::Changed;
    }
    // A block that had to be taken while the handle was closed came back empty or
    // short: read it again now that the file can be read.
    if (c.Main && c.CurrentBlock > 0) {
        const int64_t start = (c.CurrentBlock - 1) * BlockSize;
        const int64_t expected = std::clamp<int64_t>(c.FileSize - start, 0, BlockSize);
        if (c.BlockBytes < expected) {
            const int64_t block = c.CurrentBlock;
            c.CurrentBlock = 0;
            LoadBlock(doc, block);
            doc.Index.CurrentLine = 0;
        }
    }
    return FileCheck::Unchanged;
}

bool ParseLineLength(std::string_view field, int& value) {
    const int64_t v = ParseInt64(field.substr(0, 4));
    if (v < 1 || v > 255) return false;
    value = static_cast<int>(v);
    return true;
}

void SetFixedLineLength(Document& doc, int n) {
    n = std::clamp(n, 1, 255);
    doc.Settings.FixedLineLen = n;
    if (doc.Cache.FileSize != 0 && !doc.Index.IsText) {
        const int64_t row = int64_t{n} * (IsUtf16(doc.Encoding) ? 2 : 1);   // code units
        doc.Index.LineCount = doc.Cache.FileSize / row + (doc.Cache.FileSize % row ? 1 : 0);
        doc.Index.LongestLine = n;
        doc.Index.CurrentLine = 0;
    }
}

void RememberEndBytes(Document& doc) {
    LineIndex& x = doc.Index;
    const int64_t n = std::min<int64_t>(EndBytesKept, doc.Cache.FileSize);
    x.EndCount = ReadAt(doc, doc.Cache.FileSize - n, x.EndBytes, n) == n ? static_cast<int>(n) : 0;
    const BlockCache& c = doc.Cache;
    const auto keep = [&doc](std::vector<uint8_t>& bytes, int64_t from, int64_t to) {
        bytes.resize(static_cast<size_t>(to - from));
        if (to > from && ReadAt(doc, from, bytes.data(), to - from) != to - from) bytes.clear();
    };
    x.TailFrom = c.FileSize > 0 ? (c.FileSize - 1) / BlockSize * BlockSize : 0;
    keep(x.HeadBytes, 0, std::min(BlockSize, c.FileSize));
    keep(x.TailBytes, x.TailFrom, c.FileSize);
}

bool FileHoldsBytes(Document& doc, int64_t offset, std::span<const uint8_t> bytes) {
    uint8_t piece[8192];
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = std::min(sizeof piece, bytes.size() - i);
        if (ReadAt(doc, offset + static_cast<int64_t>(i), piece, static_cast<int64_t>(n)) != static_cast<int64_t>(n) ||
            std::memcmp(piece, bytes.data() + i, n) != 0)
            return false;
        i += n;
    }
    return true;
}
