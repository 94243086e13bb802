// The open document's bytes, 30000 at a time: one current block in the main buffer and
// up to five blocks that were current before it in spare buffers. Owns the file handle.
#ifndef LECTORIX_DOCUMENT_BLOCKCACHE_H
#define LECTORIX_DOCUMENT_BLOCKCACHE_H

#include <cstdint>
#include <functional>
#include <memory>
#include "base/ids.h"
#include "document/filesource.h"

struct Document;

constexpr int64_t BlockSize = 30000;
constexpr int MaxSpareBuffers = 5;
constexpr int StringReading = IDS_READING;   // "Reading..."
constexpr int64_t NoSizeLimit = INT64_MAX;

// Entry i of LineCheckpoints is the offset in the block at which line BaseLine(b) + i
// starts; entries 1..KnownLines are recorded, the rest not yet. They are learnt as lines
// are walked and travel with the block's data to the spare slots and back.
constexpr int CheckpointEntries = BlockSize + 2;
struct BlockBuffer {
    uint8_t Data[BlockSize];
    uint16_t LineCheckpoints[CheckpointEntries];
    int32_t KnownLines;
};

struct SpareSlot {
    int64_t Block = 0;   // 0: empty
    int64_t Bytes = 0;
    std::unique_ptr<BlockBuffer> Buffer;
};

struct BlockCache {
    // Set by the owner before the first open; not owned.
    FileSource* Source = nullptr;
    // Receives string numbers for the status line: StringReading for every block read
    // from the file.
    std::function<void(int)> StatusText;

    std::unique_ptr<BlockBuffer> Main;
    int64_t CurrentBlock = 0;   // 0: the main buffer holds no block
    int64_t BlockBytes = 0;     // valid bytes in the main buffer
    int64_t BlockOffset = 0;    // the read position in the current block

    SpareSlot Spares[MaxSpareBuffers];   // slots 1..Buffers are Spares[0..Buffers-1]
    int Buffers = -1;                    // -1 until the first PrepareCache
    int ReplaceCursor = 0;               // the slot replaced last; never reset

    int64_t FileSize = 0;
    int64_t BlockCount = 0;
    int64_t SizeLimit = 0;

    // Test hooks: a spare buffer "discarded" by the system (slot 1..Buffers), and no
    // memory for a new spare buffer.
    std::function<bool(int)> SpareDiscarded;
    std::function<bool()> SpareAllocFails;
};

// Holds a cache's block notices back for a scope: a long job shows its own progress, and
// a notice for every block read would only repaint the status line each time.
class MutedNotices {
public:
    explicit MutedNotices(BlockCache& cache) : cache_(cache), kept_(std::move(cache.StatusText)) {
        cache_.StatusText = nullptr;
    }
    ~MutedNotices() { cache_.StatusText = std::move(kept_); }
    MutedNotices(const MutedNotices&) = delete;
    MutedNotices& operator=(const MutedNotices&) = delete;

private:
    BlockCache& cache_;
    std::function<void(int)> kept_;
};

// maxTextSize megabytes, computed in 64 bits; 0 is no limit (NoSizeLimit).
int64_t ComputeSizeLimit(int64_t maxTextSize);

// Allocates the buffers (or resets them for a new document). False: no memory.
bool PrepareCache(Document& doc);
// Afterwards no document, no file handle and no buffer exist.
void ReleaseCache(Document& doc);
void ReleaseFileHandle(Document& doc);
// FileSize has shrunk: blocks held past it are let go, the one across it cut short.
void TrimBlocks(Document& doc);
bool FileHandleOpen(const Document& doc);
// Makes block n current (from a spare or the file); the position goes to its start.
void LoadBlock(Document& doc, int64_t n);
// Copies count bytes at offset into buffer; all or nothing (0) when the range does not
// lie inside the file. Leaves the current block and position alone.
int64_t ReadAt(Document& doc, int64_t offset, void* buffer, int64_t count);

// The document as a ByteReader for identification and the detail readers: reads are cut
// at FileSize and go through ReadAt.
struct DocumentReader final : ByteReader {
    Document& doc;
    explicit DocumentReader(Document& d) : doc(d) {}
    int64_t Size() const override;
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override;
};

#endif
