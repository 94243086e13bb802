// A compressed log read in place: the file source that gives what a gzip, zstd or xz file
// decompresses to, at any offset, without a temporary file. One pass at open (the line
// count's) decompresses the whole file and keeps a checkpoint every few megabytes of
// output; a later read decompresses from the nearest checkpoint before it. The rest of
// the program sees a file source like any other.
#ifndef LECTORIX_DOCUMENT_COMPRESSED_H
#define LECTORIX_DOCUMENT_COMPRESSED_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "document/filesource.h"

enum class Compression : uint8_t { None, Gzip, Zstd, Xz };

// What the first bytes of a file say it is compressed with.
Compression DetectCompression(const uint8_t* head, size_t n);
// "gzip", "zstd", "xz"; "" for None.
const char* CompressionName(Compression kind);

struct CompressionFacts {
    Compression Kind = Compression::None;   // what the file is compressed with
    bool Stored = false;                    // its own bytes are shown, as asked
    int64_t StoredSize = 0;                 // the file's own size
    int64_t Size = 0;                       // the bytes made so far (all once SizeKnown)
    bool SizeKnown = true;
    bool Damaged = false;   // the data breaks off after Size bytes
};

// "gzip, 12.3 MB -> 412 MB" for the title and the status line (ASCII: the status line's
// bitmap font has no arrow); "… so far" while the size is
// not known, ", damaged" when the data breaks off; "gzip, compressed bytes" when the file's
// own bytes are shown. Empty for a file that is not compressed.
std::string CompressionSummary(const CompressionFacts& f);
// "12.3 MB", "412 MB", "940 KB", "1.2 GB".
std::string ShortSize(int64_t bytes);

class CompressedSource final : public FileSource {
public:
    // Reads the compressed bytes through file, which it owns.
    explicit CompressedSource(std::unique_ptr<FileSource> file);
    ~CompressedSource() override;

    // A file that is not compressed, or any file while ShowStoredBytes is on, is passed
    // through as it is. A compressed one is decompressed as far as its first run.
    bool Open(const char* path) override;
    void Close() override;
    bool IsOpen() const override;
    bool Stat(const char* path, FileStat& out) override;
    // The bytes made so far until the end has been read; then all of them.
    int64_t Size() const override;
    // Safe from two threads (the count's reader and the view).
    int64_t ReadAt(int64_t offset, void* dst, int64_t n) override;
    bool SizeKnown() const override;
    bool Compressed() const override;
    void Progress(int64_t& done, int64_t& total) const override;

    // From the next Open on: the file's own bytes (true) or what they decompress to.
    void ShowStoredBytes(bool stored);
    bool ShowingStoredBytes() const;
    CompressionFacts Facts() const;

    // The first spacing of checkpoints (in bytes of output), how many there may be and
    // the memory they may hold: when they are all taken, or a new one would hold more,
    // every other one goes and the spacing doubles.
    void SetCheckpointSpacing(int64_t spacing, int maxCount, int64_t maxMemory = 32 << 20);
    std::vector<int64_t> CheckpointOffsets() const;   // where they are in the output
    int64_t CheckpointMemory() const;                 // bytes held by the checkpoints (windows, decoders)

private:
    struct State;
    std::unique_ptr<State> s_;
};

#endif
