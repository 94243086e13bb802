/*
 * Reads pieces of the file for a long scan and trims the bytes carried across piece edges;
 * ReadPiece points d into the cache for one block, else into span.
 */
#include "search/scanpieces.h"

#include <algorithm>
#include <cstring>

int64_t ReadPiece(Document& doc, int64_t base, int64_t count, std::vector<uint8_t>& span, const uint8_t*& d) {
    BlockCache& c = doc.Cache;
    // Clipped to the file's end; a base at or past it gives 0.
    count = std::min(count, c.FileSize - base);
    if (count <= 0) return 0;
    // Loading a block puts the position at its start, which is no known line: GetLine must
    // not take the position for the line it last read.
    if (count <= BlockSize) {
        LoadBlock(doc, base / BlockSize + 1);
        doc.Index.CurrentLine = 0;
        d = c.Main->Data;
        return std::min(c.BlockBytes, count);
    }
    span.resize(static_cast<size_t>(count));
    d = span.data();
    if (ReadAt(doc, base, span.data(), count) == count) return count;
    // The single read came up short, so the piece is gathered from the cache block by block.
    int64_t got = 0;
    while (got < count) {
        LoadBlock(doc, (base + got) / BlockSize + 1);
        doc.Index.CurrentLine = 0;
        const int64_t take = std::min(c.BlockBytes, count - got);
        if (take <= 0) break;
        std::memcpy(span.data() + got, c.Main->Data, static_cast<size_t>(take));
        got += take;
        // A short block ends the piece: nothing is copied past it.
        if (c.BlockBytes < BlockSize) break;
    }
    return got;
}

void KeepTail(std::string& keep, const uint8_t* d, int64_t n, int64_t max) {
    if (n >= max) {
        keep.assign(reinterpret_cast<const char*>(d + n - max), static_cast<size_t>(max));
        return;
    }
    keep.append(reinterpret_cast<const char*>(d), static_cast<size_t>(n));
    // E.g. keep "abcd", d "xyz", max 5: "abcdxyz" loses its first 2 bytes, leaving "cdxyz".
    if (static_cast<int64_t>(keep.size()) > max) keep.erase(0, keep.size() - static_cast<size_t>(max));
}

void KeepHead(std::string& keep, const uint8_t* d, int64_t n, int64_t max) {
    if (n >= max) {
        keep.assign(reinterpret_cast<const char*>(d), static_cast<size_t>(max));
        return;
    }
    keep.insert(0, reinterpret_cast<const char*>(d), static_cast<size_t>(n));
    if (static_cast<int64_t>(keep.size()) > max) keep.resize(static_cast<size_t>(max));
}
