// A document over bytes in memory, for the search tests.
#ifndef LECTORIX_TESTS_SEARCH_MEMDOC_H
#define LECTORIX_TESTS_SEARCH_MEMDOC_H

#include <string>
#include "document/filesource.h"
#include "document/lineindex.h"

// Holds the file's bytes itself; Open accepts any path and only sets the open flag, which ReadAt
// and Size check.
struct MemSource final : FileSource {
    std::string bytes;
    bool open = false;

    bool Open(const char*) override { return open = true; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool Stat(const char* path, FileStat& out) override;
    int64_t Size() const override { return open ? static_cast<int64_t>(bytes.size()) : 0; }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override;
};

// Owns the source, document and file-kind info together; copying is deleted since doc keeps a
// pointer to src.
struct MemDoc {
    MemSource src;
    Document doc;
    FileKindInfo info;

    explicit MemDoc(const std::string& bytes, DocumentSettings s = {});
    MemDoc(const MemDoc&) = delete;
    MemDoc& operator=(const MemDoc&) = delete;
    // Releases the cache the constructor prepared.
    ~MemDoc() { ReleaseCache(doc); }
};

#endif
