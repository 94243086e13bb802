// Pieces of a compressed source shared by its files: the source itself (compressed.cpp:
// the runs, the checkpoints kept and thinned, the read-ahead, the file-source face) and
// one decoder a format (compressed_gzip.cpp, compressed_zstd.cpp, compressed_xz.cpp).
// The source moves a decoder's cursor; a decoder reads the input, makes the output and
// says, at the places it can start again from, what it would need to start there.
#ifndef LECTORIX_DOCUMENT_COMPRESSED_PARTS_H
#define LECTORIX_DOCUMENT_COMPRESSED_PARTS_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include "document/compressed.h"
#include "document/filesource.h"

namespace compressed {

constexpr int64_t InputBytes = 128 * 1024;
constexpr int64_t UnknownEnd = INT64_MAX / 4;
// Windows kept at checkpoints are packed with zstd at its fastest level.
constexpr int PackLevel = 1;

// The compressed bytes in hand: a stretch of the file that the decoder reads through.
struct Input {
    FileSource* file = nullptr;
    int64_t size = 0;   // the file's own size
    std::unique_ptr<uint8_t[]> data;
    int64_t pos = 0;             // file offset of the byte after those in data
    size_t have = 0, used = 0;   // bytes in data, bytes of them taken

    const uint8_t* Next() const { return data.get() + used; }
    size_t Left() const { return have - used; }
    // File offset of the next byte not taken.
    int64_t Offset() const { return pos - static_cast<int64_t>(have - used); }
    // The next byte read is the file's byte at.
    void Seek(int64_t at) {
        pos = at;
        have = used = 0;
    }
    // Reads more after what is left; false when the file has no more.
    bool More() {
        const size_t left = have - used;
        if (left > 0 && used > 0) std::memmove(data.get(), data.get() + used, left);
        const int64_t got = left < static_cast<size_t>(InputBytes)
                                ? file->ReadAt(pos, data.get() + left, InputBytes - static_cast<int64_t>(left))
                                : 0;
        if (got > 0) pos += got;
        have = left + static_cast<size_t>(got > 0 ? got : 0);
        used = 0;
        return got > 0;
    }
    // At least n bytes in hand; false where the file ends first.
    bool Need(size_t n) {
        if (n > static_cast<size_t>(InputBytes)) return false;
        while (have - used < n)
            if (!More()) return false;
        return true;
    }
};

// Packs the windows checkpoints keep (of gzip and linked lz4 blocks), and unpacks them.
class WindowPacker {
public:
    WindowPacker() = default;
    ~WindowPacker();
    WindowPacker(const WindowPacker&) = delete;
    WindowPacker& operator=(const WindowPacker&) = delete;
    // unpackedBytes: the window's size when packed; 0 when it is kept as it is.
    void Pack(const uint8_t* p, size_t n, std::vector<uint8_t>& packed, uint32_t& unpackedBytes);
    // Into to (room bytes); n: the window's size. False when it cannot be unpacked.
    bool Unpack(const std::vector<uint8_t>& packed, uint32_t unpackedBytes, uint8_t* to, size_t room, size_t& n);

private:
    void* pack_ = nullptr;     // ZSTD_CCtx
    void* unpack_ = nullptr;   // ZSTD_DCtx
    std::vector<uint8_t> scratch_;
};

// What a decoder keeps at a checkpoint besides where it is: a window, a copy of itself.
struct Payload {
    virtual ~Payload() = default;
    virtual int64_t Memory() const = 0;   // bytes it holds
};

// A place the decoder can start again from.
struct Checkpoint {
    int64_t out = 0;      // offset in the output
    int64_t in = 0;       // offset in the file of the first whole byte to read
    bool fresh = false;   // a member, frame or stream starts at `in`
    std::shared_ptr<const Payload> payload;

    int64_t Memory() const { return payload ? payload->Memory() : 0; }
};

// What the source offers its decoder while the decoder makes output.
class Host {
public:
    // The size is known: no more checkpoints are taken.
    virtual bool Settled() const = 0;
    // Output offset of the last checkpoint, and where the next one is due.
    virtual int64_t LastPoint() const = 0;
    virtual int64_t NextDue() const = 0;
    virtual void AddPoint(Checkpoint&& cp) = 0;
    // The largest window a decoder may take memory for.
    virtual uint64_t WindowLimit() const = 0;

protected:
    ~Host() = default;
};

// Whether the host wants a checkpoint at output offset out: the size is not known yet and
// the spacing since the last one has passed.
inline bool CheckpointDue(const Host& host, int64_t out) {
    return !host.Settled() && out >= host.NextDue() && out > host.LastPoint();
}

// Hands the host a checkpoint at output offset out, the next byte to read at file offset
// in; fresh: a frame, member or stream starts there.
inline void AddCheckpoint(Host& host, int64_t out, int64_t in, bool fresh, std::shared_ptr<const Payload> payload) {
    Checkpoint cp;
    cp.out = out;
    cp.in = in;
    cp.fresh = fresh;
    cp.payload = std::move(payload);
    host.AddPoint(std::move(cp));
}

// How the data has ended where a decoder stopped making output.
enum class End : uint8_t { None, Clean, Damaged };

// What the damage is, where a decoder stopped in it.
struct Fault {
    CompressionFault kind = CompressionFault::None;
    int64_t part = 0;        // CheckFailed: which part (1: the first)
    int64_t partStart = 0;   // where its output begins
    uint64_t window = 0;     // NeedsMemory: the window asked for
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // The cursor at cp (the input already at cp.in). False: it cannot start there.
    virtual bool StartAt(const Checkpoint& cp) = 0;
    // Makes up to want bytes into out, the first of them at output offset at; fewer only
    // where the data ends, which Ended() then says.
    virtual int64_t Produce(uint8_t* out, int64_t want, int64_t at) = 0;
    End Ended() const { return end_; }
    const Fault& Problem() const { return fault_; }
    // The least output between checkpoints where the cursor is now.
    virtual int64_t MinSpacing() const { return 0; }
    // The size is known: what the checkpoints hold is finished (and counted as it is).
    virtual void Settle() {}
    // The largest window the data has asked for so far.
    virtual uint64_t Window() const { return 0; }

protected:
    // The data ends here in damage of this kind.
    void Fail(CompressionFault kind) {
        end_ = End::Damaged;
        fault_.kind = kind;
    }
    // A part's check failed: the part, counted from 1, and where its output began.
    void CheckFailed(int64_t part, int64_t partStart) {
        Fail(CompressionFault::CheckFailed);
        fault_.part = part;
        fault_.partStart = partStart;
    }

    End end_ = End::None;
    Fault fault_;
};

std::unique_ptr<Decoder> MakeGzipDecoder(Input& in, Host& host);
std::unique_ptr<Decoder> MakeZstdDecoder(Input& in, Host& host);
std::unique_ptr<Decoder> MakeXzDecoder(Input& in, Host& host);
std::unique_ptr<Decoder> MakeBzip2Decoder(Input& in, Host& host);
std::unique_ptr<Decoder> MakeLz4Decoder(Input& in, Host& host);

}   // namespace compressed

#endif
