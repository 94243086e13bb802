// The block cache: the current block in the main buffer, earlier ones in spare slots.
// Changing blocks exchanges buffers, never copies them.
#include "document/blockcache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include "document/lineindex.h"

namespace {

std::unique_ptr<BlockBuffer> NewBlockBuffer() {
    // Zero-filled, so a buffer never shows bytes of another run.
    return std::unique_ptr<BlockBuffer>(new (std::nothrow) BlockBuffer());
}

void EmptySlot(SpareSlot& s) {
    s.Block = 0;
    s.Bytes = 0;
    s.Buffer.reset();
}

// The bytes block n holds according to FileSize: 30000, fewer for the last block, 0 at
// or past the end.
int64_t ExpectedBytes(const BlockCache& c, int64_t n) {
    const int64_t start = (n - 1) * BlockSize;
    if (n < 1 || start >= c.FileSize) return 0;
    return std::min<int64_t>(BlockSize, c.FileSize - start);
}

// Reads block n into the main buffer. Never past FileSize and never through a closed
// handle: what cannot be read is an empty (or short) block.
void ReadBlock(BlockCache& c, int64_t n) {
    const int64_t want = ExpectedBytes(c, n);
    int64_t got = 0;
    if (want > 0 && c.Source && c.Source->IsOpen()) {
        if (c.StatusText) c.StatusText(StringReading);
        const int64_t r = c.Source->ReadAt((n - 1) * BlockSize, c.Main->Data, want);
        got = r < 0 ? 0 : std::min(r, want);
    }
    c.BlockBytes = got;
    c.Main->KnownLines = 0;
    c.CurrentBlock = n;
}

// Takes block n from a spare slot if one holds it; either way the current block moves
// into the slot used. CurrentBlock is n when found, else 0.
void SwapInSpare(BlockCache& c, int64_t n) {
    if (c.Buffers <= 0) {
        c.CurrentBlock = 0;
        return;
    }
    int slot = -1;
    for (int i = 0; i < c.Buffers; ++i) {
        if (c.Spares[i].Block == 0 || c.Spares[i].Block == n) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        c.ReplaceCursor = c.ReplaceCursor % c.Buffers + 1;
        slot = c.ReplaceCursor - 1;
    }
    SpareSlot& s = c.Spares[slot];
    if (s.Buffer && c.SpareDiscarded && c.SpareDiscarded(slot + 1)) EmptySlot(s);

    std::unique_ptr<BlockBuffer> use = std::move(s.Buffer);
    if (!use && !(c.SpareAllocFails && c.SpareAllocFails())) use = NewBlockBuffer();
    if (!use) {
        // No memory: work with the main buffer alone; the current block is dropped.
        c.CurrentBlock = 0;
        return;
    }
    const bool found = s.Block == n && n != 0;
    const int64_t slotBytes = s.Bytes;
    // A block that came back short of what the file promised (a failed read, a closed
    // handle) is not kept: it would hide the real bytes once they can be read.
    const bool complete = c.BlockBytes >= ExpectedBytes(c, c.CurrentBlock);
    s.Buffer = std::move(c.Main);
    s.Block = complete ? c.CurrentBlock : 0;
    s.Bytes = c.BlockBytes;
    c.Main = std::move(use);
    c.BlockBytes = slotBytes;
    c.CurrentBlock = found ? n : 0;
}

}   // namespace

int64_t ComputeSizeLimit(int64_t maxTextSize) {
    // 0 sets no limit: the line index costs a few bytes a block, whatever the size. Any
    // negative setting admits no file at all.
    if (maxTextSize == 0 || maxTextSize >= (NoSizeLimit >> 20)) return NoSizeLimit;
    if (maxTextSize < -1048576) maxTextSize = -1048576;
    return maxTextSize * 1048576;
}

bool PrepareCache(Document& doc) {
    BlockCache& c = doc.Cache;
    if (c.Main) {
        if (c.Source) c.Source->Close();
        for (SpareSlot& s : c.Spares) EmptySlot(s);
        c.FileSize = 0;
        c.BlockCount = 0;
        doc.Index.LineCount = 0;
        c.Main->KnownLines = 0;
        c.CurrentBlock = 0;
        c.BlockBytes = 0;
        c.BlockOffset = 0;
        return true;
    }
    c.SizeLimit = ComputeSizeLimit(doc.Settings.MaxTextSize);
    if (c.Buffers == -1) c.Buffers = std::clamp(doc.Settings.Buffers, 0, MaxSpareBuffers);
    c.Main = NewBlockBuffer();
    if (!c.Main) return false;
    c.CurrentBlock = 0;
    c.BlockBytes = 0;
    c.BlockOffset = 0;
    return true;
}

void ReleaseCache(Document& doc) {
    BlockCache& c = doc.Cache;
    if (c.Source) c.Source->Close();
    c.Main.reset();
    c.CurrentBlock = 0;
    c.BlockBytes = 0;
    c.BlockOffset = 0;
    for (SpareSlot& s : c.Spares) EmptySlot(s);
    doc.Index.LineCounts.clear();
    doc.Index.LineCounts.shrink_to_fit();
    doc.Index.LinesThrough.clear();
    doc.Index.LinesThrough.shrink_to_fit();
    doc.Index.StepEnds.clear();
    doc.Index.StepEnds.shrink_to_fit();
    c.FileSize = 0;
    c.BlockCount = 0;
    doc.Index.LineCount = 0;
    doc.Index.CurrentLine = 0;
}

void ReleaseFileHandle(Document& doc) {
    if (doc.Cache.Source) doc.Cache.Source->Close();
}

void TrimBlocks(Document& doc) {
    BlockCache& c = doc.Cache;
    if (c.CurrentBlock > 0) {
        c.BlockBytes = std::min(c.BlockBytes, ExpectedBytes(c, c.CurrentBlock));
        if (c.BlockBytes == 0) c.CurrentBlock = 0;
        if (c.Main) c.Main->KnownLines = 0;
    }
    for (SpareSlot& s : c.Spares)
        if (s.Block > 0 && ExpectedBytes(c, s.Block) != s.Bytes) s.Block = 0;
}

bool FileHandleOpen(const Document& doc) { return doc.Cache.Source && doc.Cache.Source->IsOpen(); }

void LoadBlock(Document& doc, int64_t n) {
    BlockCache& c = doc.Cache;
    if (!c.Main || n < 1) return;
    if (n != c.CurrentBlock) {
        if (c.CurrentBlock != 0) SwapInSpare(c, n);
        if (c.CurrentBlock == 0) ReadBlock(c, n);
    }
    c.BlockOffset = 0;
}

int64_t ReadAt(Document& doc, int64_t offset, void* buffer, int64_t count) {
    const BlockCache& c = doc.Cache;
    if (offset < 0 || count <= 0 || offset > c.FileSize - count) return 0;
    if (c.Source && c.Source->IsOpen()) {
        const int64_t r = c.Source->ReadAt(offset, buffer, count);
        return r < 0 ? 0 : r;
    }
    // Handle closed: only bytes of the block in memory can be given.
    if (c.Main && c.CurrentBlock > 0) {
        const int64_t start = (c.CurrentBlock - 1) * BlockSize;
        if (offset >= start && offset + count <= start + c.BlockBytes) {
            std::memcpy(buffer, c.Main->Data + (offset - start), static_cast<size_t>(count));
            return count;
        }
    }
    return 0;
}

int64_t DocumentReader::Size() const { return doc.Cache.FileSize; }

int64_t DocumentReader::ReadAt(int64_t offset, void* dst, int64_t n) {
    if (offset < 0 || n < 0) return -1;
    const int64_t size = doc.Cache.FileSize;
    if (offset >= size || n == 0) return 0;
    if (n > size - offset) n = size - offset;
    return ::ReadAt(doc, offset, dst, n);
}
