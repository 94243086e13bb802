// Lines sought from afar in blocks not in memory: served from a few kilobytes read around
// them, the block read whole only once reading goes on from there. A random jump then
// costs a read of the part of the block that holds the line, not of the block.
#include <algorithm>
#include <cstring>
#include "base/bytescan.h"
#include "base/translate.h"
#include "document/lineindex_parts.h"

namespace lineindex {

// Appends n bytes at p to the len bytes in LineBuffer; returns the new length. 8-bit text
// shows zero bytes as blanks.
int AppendLineText(LineIndex& x, int len, const uint8_t* p, int64_t n, int cap, bool raw) {
    // A file changed after counting may hold a longer line: keep what fits.
    const int take = static_cast<int>(std::min<int64_t>(n, cap - len));
    char* out = x.LineBuffer.data() + len;
    std::memcpy(out, p, static_cast<size_t>(take));
    for (char* z = out; !raw && (z = static_cast<char*>(std::memchr(z, 0, static_cast<size_t>(out + take - z))));)
        *z++ = ' ';
    return len + take;
}

bool InSpare(const BlockCache& c, int64_t block) {
    for (int i = 0; i < c.Buffers; ++i)
        if (c.Spares[i].Block == block && c.Spares[i].Buffer) return true;
    return false;
}

// The block in which line end e >= 0 lies (e = 0: block 1): the current block or a
// neighbour of the block where e would lie if lines were of one length, else a binary
// search. Lines of a file are mostly alike, and the probes touch few cache lines.
int64_t BlockOfLineEnd(const LineIndex& x, int64_t current, int64_t e) {
    const auto& through = x.LinesThrough;
    const int64_t last = static_cast<int64_t>(through.size()) - 1;
    auto holds = [&](int64_t k) { return k >= 1 && k <= last && through[k] >= e && (k == 1 || through[k - 1] < e); };
    if (holds(current)) return current;
    if (last >= 1 && through[last] > 0) {
        const int64_t guess =
            std::clamp<int64_t>(1 + static_cast<int64_t>(static_cast<double>(e) * static_cast<double>(last) /
                                                         static_cast<double>(through[last])),
                                1, last);
        for (int64_t k = guess - 1; k <= guess + 1; ++k)
            if (holds(k)) return k;
    }
    return std::lower_bound(through.begin() + 1, through.end(), e) - through.begin();
}

bool StepBefore(const LineIndex& x, int64_t k, int64_t i, int64_t& from, int64_t& before) {
    from = 0;
    before = 0;
    if (x.StepEnds.size() < static_cast<size_t>(k) * StepsPerBlock) return false;
    const uint16_t* steps = x.StepEnds.data() + (k - 1) * StepsPerBlock;
    for (int j = StepsPerBlock; j >= 1; --j) {
        if (steps[j - 1] != UnknownStep && steps[j - 1] < i) {
            from = j * LineEndStepBytes;
            before = steps[j - 1];
            break;
        }
    }
    return true;
}

namespace {

// Reads the glimpse of block k from offset from (fresh), unless it holds those bytes
// already. False when they cannot be read whole (an error, or a file that shrank).
bool ReadGlimpse(Document& doc, int64_t k, int64_t from, bool& fresh) {
    BlockCache& c = doc.Cache;
    LineGlimpse& g = doc.Index.Glimpse;
    fresh = false;
    if (g.Block == k && g.From == from) return true;
    // One glimpse a block: a second jump into it reads it whole, and indexes it.
    if (doc.Index.JumpedBlock == k) return false;
    const int64_t start = (k - 1) * BlockSize;
    const int64_t want = std::min(GlimpseBytes, std::min(BlockSize, c.FileSize - start) - from);
    g.Block = 0;
    if (want <= 0 || c.Source->ReadAt(start + from, g.Data, want) != want) return false;
    g.Block = k;
    g.From = from;
    g.Bytes = want;
    fresh = true;
    return true;
}

}   // namespace

bool GlimpseLine(Document& doc, int64_t line, int& len) {
    BlockCache& c = doc.Cache;
    LineIndex& x = doc.Index;
    LineGlimpse& g = x.Glimpse;
    if (Wide(doc) || !x.IsText || line < 2 || !c.Source || !c.Source->IsOpen()) return false;
    const int64_t k = BlockOfLineEnd(x, c.CurrentBlock, line - 1);
    if (k == c.CurrentBlock || k >= static_cast<int64_t>(x.LineCounts.size()) || InSpare(c, k)) return false;
    // Line end i of the block comes before the line, end i + 1 after it: a line that goes
    // on into the next block is read the usual way.
    const int64_t i = line - 1 - x.LinesThrough[k - 1];
    int64_t from = 0, before = 0;
    bool fresh = false;
    if (i < 1 || i + 1 > x.LineCounts[k] || !StepBefore(x, k, i, from, before) || !ReadGlimpse(doc, k, from, fresh))
        return false;
    const int64_t at = NthLineStart(g.Data, g.Bytes, i - before);
    const bool more = (k - 1) * BlockSize + from + g.Bytes < c.FileSize;
    int64_t text = 0, used = 0;
    LineEnd end = LineEnd::None;
    if (at < 0 || !LineEndWithin(g.Data + at, g.Data + g.Bytes, more, text, used, end)) return false;
    const bool raw = IsUnicode(doc.Encoding);
    len = AppendLineText(x, 0, g.Data + at, text, raw ? MaxLineBytes : MaxLineChars, raw);
    x.LineBuffer[len] = 0;
    x.LastLineEnd = end;
    g.NextLine = line + 1;
    g.NextOffset = from + at + used;
    // The jump read from the file as a block read would (a line not served is read with
    // its block, which tells it).
    if (fresh && c.StatusText) c.StatusText(StringReading);
    x.JumpedBlock = k;
    return true;
}

void SettleGlimpse(Document& doc) {
    BlockCache& c = doc.Cache;
    LineGlimpse& g = doc.Index.Glimpse;
    if (g.NextLine == 0) return;
    const int64_t line = g.NextLine;
    g.NextLine = 0;
    LoadBlock(doc, g.Block);
    // From now on the cache holds the block, and knows when it came back short: the
    // glimpsed bytes would hide that.
    g.Block = 0;
    // A block that came back shorter than the glimpse saw: where the line starts is not known.
    const bool found = c.CurrentBlock > 0 && g.NextOffset <= c.BlockBytes;
    c.BlockOffset = std::min(g.NextOffset, c.BlockBytes);
    doc.Index.CurrentLine = found ? line : 0;
}

}   // namespace lineindex

// A jump decompresses a compressed file as far as the block it lands in (a line's block
// from the index, without reading it): the progress of a long way there is the source's.
bool MakeRowReady(Document& doc, int64_t row, bool hex) {
    using namespace lineindex;
    const BlockCache& c = doc.Cache;
    const LineIndex& x = doc.Index;
    if (!c.Main || c.CurrentBlock <= 0 || x.LineCount <= 0 || row < 0 || c.FileSize <= 0) return true;
    int64_t offset = 0;
    if (hex) {
        offset = row * HexRowBytes;
    } else if (!x.IsText) {
        offset = row * RowBytes(doc);
    } else {
        const int64_t line = std::min(row + 1, x.LineCount);
        offset = (BlockOfLineEnd(x, c.CurrentBlock, line - 1) - 1) * BlockSize;
    }
    return c.Source->MakeReady(std::clamp<int64_t>(offset, 0, c.FileSize - 1));
}
