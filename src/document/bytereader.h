// The narrow view of a file that identification and detail readers need: its size and
// positioned reads. The document's file source implements it; tests use memory.
#ifndef LECTORIX_DOCUMENT_BYTEREADER_H
#define LECTORIX_DOCUMENT_BYTEREADER_H

#include <cstdint>
#include <cstring>
#include <span>

struct ByteReader {
    virtual ~ByteReader() = default;
    // Size of the file in bytes as known to the reader.
    virtual int64_t Size() const = 0;
    // Reads up to n bytes at offset into dst; returns the count read, 0 at or past the
    // end, -1 on a read error. Never reads past Size().
    virtual int64_t ReadAt(int64_t offset, void* dst, int64_t n) = 0;
};

// What a stat of the file tells: size, modification time (seconds since 1970, 0 when
// negative) and the DOS attribute bits (0x01 read-only, 0x02 hidden, 0x04 system,
// 0x20 archive).
struct FileStat {
    int64_t size = 0;
    int64_t time = 0;
    uint16_t attributes = 0;
};

// A reader over bytes in memory (tests, fuzzing, archive members already loaded).
struct MemoryReader final : ByteReader {
    std::span<const uint8_t> bytes;
    explicit MemoryReader(std::span<const uint8_t> b) : bytes(b) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes.size()); }
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override {
        if (offset < 0 || n < 0) return -1;
        const int64_t size = Size();
        if (offset >= size) return 0;
        if (n > size - offset) n = size - offset;
        std::memcpy(dst, bytes.data() + offset, static_cast<size_t>(n));
        return n;
    }
};

#endif
