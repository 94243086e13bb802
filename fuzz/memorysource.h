// An in-memory file for the fuzz targets that open a document.
#ifndef LECTORIX_FUZZ_MEMORYSOURCE_H
#define LECTORIX_FUZZ_MEMORYSOURCE_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include "document/filesource.h"

// Open succeeds for any name, and Size and ReadAt always read the current bytes, so a target may
// replace them while the source is open.
struct MemorySource final : FileSource {
    std::string bytes;
    bool open = false;
    bool Open(const char*) override { return open = true; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool Stat(const char*, FileStat& out) override {
        out.size = static_cast<int64_t>(bytes.size());
        // The time is always 1, so changing bytes never shows as a new time.
        out.time = 1;
        return true;
    }
    int64_t Size() const override { return static_cast<int64_t>(bytes.size()); }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        // Reads before Open, or with a negative offset or count, give -1; at or past the end they
        // give 0, otherwise they are clipped to what remains.
        if (!open || offset < 0 || n < 0) return -1;
        if (offset >= Size()) return 0;
        n = std::min<int64_t>(n, Size() - offset);
        std::memcpy(dst, bytes.data() + offset, static_cast<size_t>(n));
        return n;
    }
};

#endif
