// Following a file: checks that the bytes already shown are still there, then extends the
// line index by the appended bytes alone.
#include "document/follow.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "base/bytescan.h"
#include "document/lineends16.h"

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

// Line ends whose last unit lies in [from, to) as the index counts them: an LF, or a CR
// not followed by LF (a CR LF split by the seam of two blocks counts in the second).
// -1 when the bytes cannot be read.
int64_t LineEndsIn(Document& doc, int64_t from, int64_t to, std::vector<uint8_t>& buffer) {
    const bool wide = IsUtf16(doc.Encoding), big = doc.Encoding == TextEncoding::Utf16Be;
    const int64_t unit = wide ? 2 : 1;
    const int64_t n = to - from;
    const int64_t want = std::min(n + unit, doc.Cache.FileSize - from);
    buffer.resize(static_cast<size_t>(want));
    if (doc.Cache.Source->ReadAt(from, buffer.data(), want) != want) return -1;
    const uint8_t* d = buffer.data();
    LineEndScan scan;
    if (wide) ScanLineEnds16(d, n, big, scan);
    else ScanLineEnds(d, n, scan);
    const auto unitAt = [&](int64_t i) { return wide ? Unit16(d + i, big) : uint16_t{d[i]}; };
    if (want == n + unit && unitAt(n - unit) == '\r' && unitAt(n) == '\n') scan.ends -= 1;
    return scan.ends;
}

// The samples above miss an edit in place between them that changes how many lines there
// are (two lines joined, and the file saved at the same size before it grew). Between the
// first and the last block, whose bytes are compared, the line ends of a megabyte of
// blocks are counted again at each growth, in turn, so that such an edit shows at once in
// a file of up to a megabyte and within a few growths of a larger one (a followed file
// costs a megabyte read a growth, of at most four growths a second).
constexpr int64_t RecheckBlocks = 35;   // about a megabyte

bool LineEndsUnchanged(Document& doc) {
    LineIndex& x = doc.Index;
    const int64_t last = doc.Cache.BlockCount - 1;   // the last whole block before the tail
    if (!x.IsText || last < 2 || static_cast<int64_t>(x.LinesThrough.size()) <= last) return true;
    std::vector<uint8_t> buffer;
    int64_t b = x.RecheckBlock >= 2 && x.RecheckBlock <= last ? x.RecheckBlock : 2;
    for (int64_t done = 0; done < std::min(RecheckBlocks, last - 1);) {
        const int64_t end = std::min(last, b + RecheckBlocks - done - 1);
        const int64_t counted = x.LinesThrough[end] - x.LinesThrough[b - 1];
        if (LineEndsIn(doc, (b - 1) * BlockSize, end * BlockSize, buffer) != counted) return false;
        done += end - b + 1;
        b = end == last ? 2 : end + 1;
    }
    x.RecheckBlock = b;
    return true;
}

}   // namespace

FileChange FollowFile(Document& doc, int64_t size, int64_t time, bool restamped) {
    BlockCache& c = doc.Cache;
    if (!c.Main || !c.Source || !c.Source->IsOpen() || size < c.FileSize) return FileChange::Reload;
    if (size == c.FileSize) {
        if (!EndBytesUnchanged(doc)) return FileChange::Reload;
        // Rewritten in place at the same size: the time tells, and nothing shown can be trusted.
        return time == doc.Index.FileTime && !restamped ? FileChange::None : FileChange::Reload;
    }
    // A text document grown past the size that is counted becomes what an open makes of it.
    if (doc.Index.IsText && size > c.SizeLimit) return FileChange::Reload;
    if (!IndexedBytesUnchanged(doc) || !LineEndsUnchanged(doc)) return FileChange::Reload;
    if (!ExtendLines(doc, size)) return FileChange::Reload;
    doc.Index.FileTime = time;
    RememberEndBytes(doc);
    return FileChange::Grown;
}
