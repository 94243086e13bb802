// Following a file: checks that the bytes already shown are still there, then extends the
// line index by the appended bytes alone.
#include "document/follow.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include "document/lineends16.h"
#include "document/lineindex_parts.h"

namespace {

// The last bytes as counted are still at the old end. A copy-truncate followed by new
// writes can leave the file longer than before with other bytes in the shown part; their
// end is where that shows first.
bool EndBytesUnchanged(Document& doc) {
    const LineIndex& x = doc.Index;
    if (x.EndCount == 0) return doc.Cache.FileSize == 0;
    uint8_t now[EndBytesKept];
    const int64_t at = doc.Cache.FileSize - x.EndCount;
    const int64_t got = doc.Cache.Source->ReadAt(at, now, x.EndCount);
    return got == x.EndCount && std::memcmp(now, x.EndBytes, static_cast<size_t>(x.EndCount)) == 0;
}

// Growth is an append only when what was indexed is still there. Reading it all again
// would cost as much as a recount, so a sample is compared with the file: the last bytes,
// the first and the last block as they were counted, and every block held in memory
// (what the view paints from). A few hundred kilobytes, whatever the file's size.
bool IndexedBytesUnchanged(Document& doc) {
    const BlockCache& c = doc.Cache;
    const LineIndex& x = doc.Index;
    if (!EndBytesUnchanged(doc)) return false;
    if (static_cast<int64_t>(x.HeadBytes.size()) != std::min(BlockSize, c.FileSize) ||
        static_cast<int64_t>(x.TailBytes.size()) != c.FileSize - x.TailFrom)
        return false;   // they could not be read when the index was built
    if (!FileHoldsBytes(doc, 0, x.HeadBytes) || !FileHoldsBytes(doc, x.TailFrom, x.TailBytes)) return false;
    const auto held = [&](int64_t block, int64_t bytes, const uint8_t* data) {
        const int64_t at = (block - 1) * BlockSize;
        if (block <= 1 || at == x.TailFrom || bytes <= 0 || at + bytes > c.FileSize) return true;   // compared above
        return FileHoldsBytes(doc, at, std::span<const uint8_t>(data, static_cast<size_t>(bytes)));
    };
    if (c.CurrentBlock > 0 && !held(c.CurrentBlock, c.BlockBytes, c.Main->Data)) return false;
    for (int i = 0; i < c.Buffers && i < MaxSpareBuffers; ++i) {
        const SpareSlot& s = c.Spares[i];
        if (!s.Buffer || s.Block == 0 || (c.SpareDiscarded && c.SpareDiscarded(i + 1))) continue;
        if (!held(s.Block, s.Bytes, s.Buffer->Data)) return false;
    }
    return true;
}

// Checks the next blocks in turn between the first and the last, bytes' worth of them (at
// least one) while any is owed since the last growth, against the line ends counted. False
// on a block whose line ends are not those counted. A read that comes back short leaves
// the rest for later: a file that shrank is told by its size.
bool RecheckInTurn(Document& doc, int64_t bytes) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    const int64_t first = 2, last = c.BlockCount - 1;
    if (x.RecheckOwed <= 0 || last < first || !x.IsText) {
        x.RecheckOwed = 0;
        return true;
    }
    if (!c.Source || !c.Source->IsOpen()) return true;
    constexpr int64_t RunBlocks = 4;   // read with one call
    std::unique_ptr<uint8_t[]> run(new (std::nothrow) uint8_t[RunBlocks * BlockSize]);
    if (!run) return true;
    const bool wide = lineindex::Wide(doc), big = lineindex::BigEndian(doc);
    for (int64_t left = std::min(x.RecheckOwed, std::max<int64_t>(1, bytes / BlockSize)); left > 0;) {
        if (x.RecheckNext < first || x.RecheckNext > last) x.RecheckNext = first;
        const int64_t b = x.RecheckNext;
        const int64_t n = std::min({left, RunBlocks, last - b + 1});
        if (c.Source->ReadAt((b - 1) * BlockSize, run.get(), n * BlockSize) != n * BlockSize) return true;
        for (int64_t i = 0; i < n; ++i) {
            const uint8_t* next = run.get() + (i + 1) * BlockSize;
            const uint32_t unit = i + 1 == n ? ReadNextUnit : wide ? Unit16(next, big) : next[0];
            if (!BlockAsCounted(doc, b + i, run.get() + i * BlockSize, BlockSize, unit)) return false;
        }
        x.RecheckNext = b + n;
        x.RecheckOwed -= n;
        left -= n;
    }
    return true;
}

}   // namespace

FileChange RecheckFollowed(Document& doc) {
    if (doc.Index.Stale) return FileChange::Reload;
    return RecheckInTurn(doc, RecheckBytes) ? FileChange::None : FileChange::Reload;
}

FileChange FollowFile(Document& doc, int64_t size, int64_t time, bool restamped) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    if (!c.Main || !c.Source || !c.Source->IsOpen() || size < c.FileSize || x.Stale) return FileChange::Reload;
    if (size == c.FileSize) {
        if (!EndBytesUnchanged(doc)) return FileChange::Reload;
        // Rewritten in place at the same size: the time tells, and nothing shown can be trusted.
        return time == doc.Index.FileTime && !restamped ? FileChange::None : FileChange::Reload;
    }
    // A text document grown past the size that is counted becomes what an open makes of it.
    if (x.IsText && size > c.SizeLimit) return FileChange::Reload;
    if (!IndexedBytesUnchanged(doc)) return FileChange::Reload;
    const int64_t grown = size - c.FileSize;
    if (!ExtendLines(doc, size)) return FileChange::Reload;
    x.FileTime = time;
    RememberEndBytes(doc);
    // The rewrite may have come with the growth anywhere: every block between the first and
    // the last is owed a check again, a share of them now.
    x.Grown = x.IsText;
    x.RecheckOwed = std::max<int64_t>(0, c.BlockCount - 2);
    if (!RecheckInTurn(doc, std::max(RecheckBytes, grown / RecheckShare))) return FileChange::Reload;
    return FileChange::Grown;
}
