// A compressed log read in place: the file source that gives what a gzip, zstd, xz, bzip2
// or lz4 file decompresses to, at any offset, without a temporary file. One pass at open (the line
// count's) decompresses the whole file and keeps a checkpoint every few megabytes of
// output; a later read decompresses from the nearest checkpoint before it. The rest of
// the program sees a file source like any other.
#ifndef LECTORIX_DOCUMENT_COMPRESSED_H
#define LECTORIX_DOCUMENT_COMPRESSED_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "document/filesource.h"

enum class Compression : uint8_t { None, Gzip, Zstd, Xz, Bzip2, Lz4 };

// What the first bytes of a file say it is compressed with (a frame's or member's magic).
Compression DetectCompression(const uint8_t* head, size_t n);
// What a file is compressed with: its first frame's kind after any skippable frames (which
// zstd and lz4 share, and which pzstd puts before every frame); else a format the file
// resembles but that cannot be read (a gzip header with a method other than deflate).
struct CompressionSniff {
    Compression kind = Compression::None;
    Compression resembles = Compression::None;   // with kind None: what it looks like
    int method = 0;                              // gzip: the method byte it has
};
CompressionSniff SniffCompression(ByteReader& file);
// "gzip", "zstd", "xz", "bzip2", "lz4"; "" for None.
const char* CompressionName(Compression kind);
// What the format calls one of its independently checked parts: "member", "frame", "block".
const char* CompressionPartName(Compression kind);

// What is wrong with the data, when something is.
enum class CompressionFault : uint8_t {
    None,
    Damaged,       // the decoder failed: the data breaks off after Size bytes
    CheckFailed,   // a part's stored check does not match what it decompressed to
    NeedsMemory,   // a zstd frame's window needs more memory than the program allows itself
};

struct CompressionFacts {
    Compression Kind = Compression::None;   // what the file is compressed with
    bool Stored = false;                    // its own bytes are shown, as asked
    int64_t StoredSize = 0;                 // the file's own size
    int64_t Size = 0;                       // the bytes made so far (all once SizeKnown)
    bool SizeKnown = true;
    bool Damaged = false;   // the data breaks off after Size bytes, or its check failed
    CompressionFault Fault = CompressionFault::None;
    int64_t FaultPart = 0;                       // CheckFailed: the part (1: the first) whose check failed
    int64_t FaultPartStart = 0;                  // where its output begins
    bool TextCut = false;                        // the text is shown up to Size, where damaged bytes begin
    uint64_t Window = 0;                         // zstd: the largest window in use, or (NeedsMemory) needed
    uint64_t WindowAllowed = 0;                  // the largest the program allows itself
    Compression Resembles = Compression::None;   // not read, but looks like this
    int Method = 0;                              // gzip's method byte, when it looks like gzip
};

// "gzip, 12.3 MB -> 412 MB" for the title and the status line (ASCII: the status line's
// bitmap font has no arrow); "… so far" while the size is not known, ", damaged" when the
// data breaks off or its check failed, ", window 2.0 GB" for a window beyond the memory
// the program keeps for itself otherwise; "gzip, compressed bytes" when the file's own bytes
// are shown, "looks like gzip, method 7" for a file that cannot be read. Empty for a file
// that is not compressed.
std::string CompressionSummary(const CompressionFacts& f);
// What File Information adds to the type: "gzip", "gzip, compressed bytes", "looks like
// gzip, method 7"; empty for a file that is not compressed.
std::string CompressionNote(const CompressionFacts& f);
// The message that tells what is wrong with the data: its string number and the texts of
// its %s fields in order (three, unused ones empty); 0 when nothing is wrong.
int CompressionFaultMessage(const CompressionFacts& f, std::string (&args)[3]);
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
    // Decompresses as far as offset, with the progress of a long way there; false when
    // stopped by that progress (the bytes before offset stay as they were).
    bool MakeReady(int64_t offset) override;
    bool DataDamaged() const override;
    void CutAt(int64_t size) override;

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
    // The largest zstd window the source allows itself (2 GB, all that `zstd --long=31`
    // writes, unless set lower).
    void SetWindowLimit(uint64_t bytes);
    // Told how far a long decode has come (output bytes of those to make before a read
    // can be served), from the thread that reads: false stops it, and the read gives
    // what it has. Called with done == total when it ends.
    void SetLongDecodeProgress(std::function<bool(int64_t done, int64_t total)> progress);

private:
    struct State;
    std::unique_ptr<State> s_;
};

#endif
