// Checking a counted block against the file's bytes: a rewrite that keeps the size of what
// was counted can still move, add or remove line ends, which only a count of them shows.
#include <algorithm>
#include <iterator>
#include "base/bytescan.h"
#include "document/lineends16.h"
#include "document/lineindex_parts.h"

using namespace lineindex;

bool BlockAsCounted(Document& doc, int64_t b, const uint8_t* d, int64_t n, uint32_t nextUnit) {
    const LineIndex& x = doc.Index;
    // The last block holds the line in progress, and is compared byte for byte anyway.
    if (!x.IsText || b < 1 || b >= doc.Cache.BlockCount || b >= static_cast<int64_t>(x.LineCounts.size())) return true;
    if (n != BlockSize) return false;
    const bool wide = Wide(doc), big = BigEndian(doc);
    // Line 1 starts after a byte-order mark, and so did its count.
    const int64_t from = b == 1 ? std::min<int64_t>(x.TextStart, n) : 0;
    const int64_t maxLen = MaxTextLine(doc);
    LineEndScan scan;
    scan.limit = ScanLimit(doc, maxLen);
    uint16_t steps[StepsPerBlock];
    std::fill(std::begin(steps), std::end(steps), UnknownStep);
    // Steps are counted from the block's first byte, in 8-bit and UTF-8 text.
    if (!wide && from == 0) scan.stepEnds = steps;
    if (wide) ScanLineEnds16(d + from, n - from, big, scan);
    else ScanLineEnds(d + from, n - from, scan);
    if (scan.tooLong) return false;
    // A CR that ends the block and an LF that opens the next are one line end, counted in
    // the next block. Scanned alone, the CR is one here.
    const uint32_t last = wide ? Unit16(d + n - 2, big) : d[n - 1];
    if (nextUnit == ReadNextUnit) nextUnit = last == CR ? UnitAt(doc, b * BlockSize) : NoUnit;
    const int64_t counted = x.LineCounts[static_cast<size_t>(b)];
    const bool seam = last == CR && nextUnit == LF;
    if (nextUnit == NoUnit && last == CR) {
        if (scan.ends != counted && scan.ends - 1 != counted) return false;
    } else if (scan.ends - (seam ? 1 : 0) != counted) {
        return false;
    }
    // A line no longer than what was counted: the longest line counted holds at least as
    // much (UTF-8 counts bytes up to the limit in characters).
    if (std::min(scan.longest, maxLen) > x.LongestLine) return false;
    if (!scan.stepEnds || x.StepEnds.size() < static_cast<size_t>(b) * StepsPerBlock) return true;
    const uint16_t* learnt = x.StepEnds.data() + (b - 1) * StepsPerBlock;
    for (int j = 0; j < StepsPerBlock; ++j)
        if (learnt[j] != UnknownStep && learnt[j] != steps[j]) return false;
    return true;
}

uint32_t UnitAt(Document& doc, int64_t offset) {
    const BlockCache& c = doc.Cache;
    const int64_t unit = Wide(doc) ? 2 : 1;
    uint8_t bytes[2] = {};
    if (!c.Source || !c.Source->IsOpen() || offset < 0 || offset + unit > c.FileSize ||
        c.Source->ReadAt(offset, bytes, unit) != unit)
        return NoUnit;
    return unit == 2 ? Unit16(bytes, BigEndian(doc)) : bytes[0];
}
