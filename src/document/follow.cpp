// Following a file: checks that the bytes already shown are still there, then extends the
// line index by the appended bytes alone.
#include "document/follow.h"

#include <cstring>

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

}  // namespace

FileChange FollowFile(Document& doc, int64_t size, int64_t time, bool restamped) {
    BlockCache& c = doc.Cache;
    if (!c.Main || !c.Source || !c.Source->IsOpen() || size < c.FileSize) return FileChange::Reload;
    if (!EndBytesUnchanged(doc)) return FileChange::Reload;
    if (size == c.FileSize) {
        // Rewritten in place at the same size: the time tells, and nothing shown can be trusted.
        return time == doc.Index.FileTime && !restamped ? FileChange::None : FileChange::Reload;
    }
    // A text document grown past the size that is counted becomes what an open makes of it.
    if (doc.Index.IsText && size > c.SizeLimit) return FileChange::Reload;
    if (!ExtendLines(doc, size)) return FileChange::Reload;
    doc.Index.FileTime = time;
    RememberEndBytes(doc);
    return FileChange::Grown;
}
