/*
 * Serves a byte string as a file so search tests can open a Document over memory; MemDoc wires the
 * source into the cache before preparing and opening it.
 */
#include "search/memdoc_testutil.h"

#include <algorithm>
#include <cstring>

bool MemSource::Stat(const char*, FileStat& out) {
    out.size = static_cast<int64_t>(bytes.size());
    out.time = 1000000;
    out.attributes = 0x20;
    return true;
}

int64_t MemSource::ReadAt(int64_t offset, void* dst, int64_t n) {
    if (!open || offset < 0 || n < 0) return -1;
    if (offset >= static_cast<int64_t>(bytes.size())) return 0;
    // Clamps to what remains: with 10 bytes, offset 8 and n 5 it reads 2.
    n = std::min<int64_t>(n, static_cast<int64_t>(bytes.size()) - offset);
    std::memcpy(dst, bytes.data() + offset, static_cast<size_t>(n));
    return n;
}

MemDoc::MemDoc(const std::string& bytes, DocumentSettings s) {
    src.bytes = bytes;
    doc.Settings = s;
    doc.Cache.Source = &src;
    PrepareCache(doc);
    OpenDocument(doc, "mem.txt", info);
}
