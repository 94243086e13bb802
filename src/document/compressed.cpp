// Decompressing a gzip, zstd or xz file in place. One decoder, the cursor, goes forward
// through the data; a read behind it, or far ahead of it, starts it again from the last
// checkpoint at or before the read. Output is made in runs of RunBytes at multiples of
// RunBytes and the latest runs are kept, so reading on from where the last read ended,
// or a little back, decompresses nothing again.
//
// gzip: a checkpoint sits at a deflate block boundary and holds the bit position there
// and the 32 KB window the next block may refer back into (packed, as zstd's are); the
// decoder restarts as a raw inflate primed with the bits left in the byte before and the
// window as its dictionary.
// zstd: the cursor is zstd's buffer-less decoder, which keeps no history of its own: it
// decodes each block into a ring of ours that holds the frame's window (the output the
// next blocks may refer back into). A checkpoint sits between two blocks and holds a copy
// of the decoder (its entropy tables, repeat offsets, checksum state) and the last
// window-size bytes of output, packed at zstd's fastest level. The copy's pointers name
// places in the cursor's own decoder and ring, which live as long as the source: a copy
// restored into that decoder, and the window put back where it was in the ring, decode
// on as if they had never stopped. Frame starts are checkpoints too, with nothing to keep.
// xz: a stream is a run of blocks, each decoded on its own, so a checkpoint is a block's
// start and keeps nothing. `xz -T0` writes blocks of three dictionaries (24 MB at -6);
// plain `xz` writes one block, which is then decoded from its start for a read far from
// the cursor.
#include "document/compressed.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include <lzma.h>
#include <zlib.h>
#define ZSTD_STATIC_LINKING_ONLY
// ZSTD_copyDCtx is marked for removal upstream; we build against Debian's version, which has it.
#define ZSTD_DISABLE_DEPRECATE_WARNINGS
#include <zstd.h>

namespace {

constexpr int64_t RunBytes = 256 * 1024;
constexpr int RunSlots = 16;
// Read on in order (a search, the view scrolling down), the next runs are decompressed by
// a thread of the source's own while the caller works on the last: this many bytes ahead.
constexpr int64_t AheadBytes = 2 << 20;
constexpr int64_t InputBytes = 128 * 1024;
constexpr int64_t DefaultSpacing = 1 << 20;
// gzip windows are packed too (32 KB of a log to about 8 KB): four times as many
// checkpoints in the same memory, a quarter of the inflating for a jump, for a tenth of a
// millisecond a checkpoint at open.
constexpr int DefaultMaxCheckpoints = 4096;
constexpr int64_t DefaultCheckpointMemory = 32 << 20;
constexpr int64_t UnknownEnd = INT64_MAX / 4;
// zstd: a checkpoint keeps a whole window (2 MB for `zstd -3` on a big file, up to 128 MB
// for --long), packed, and packing it costs about as much as decoding three windows. So
// they are at least this many windows apart: for a 2 MB window one every 16 MB of output,
// a tenth more work at open; frames with huge windows get them further apart still.
constexpr int64_t ZstdWindowsApart = 8;
// As zstd's own tools: a frame asking for a larger window is refused (--long=31 needs it).
constexpr uint64_t ZstdMaxWindow = uint64_t{1} << ZSTD_WINDOWLOG_LIMIT_DEFAULT;
constexpr int ZstdPackLevel = 1;
constexpr uint64_t XzIndexMemory = 64 << 20;

struct DCtxFree {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// The zstd frame the cursor is in.
struct ZstdFrame {
    uint64_t window = 0;    // its window size
    uint64_t content = 0;   // its size when it says, else ZSTD_CONTENTSIZE_UNKNOWN
    size_t blockMax = 0;
    size_t ring = 0;        // the bytes of the ring it uses, as zstd's own stream would
    int64_t startOut = 0;   // its first byte in the output
};

// A zstd decoder between two blocks, and the window it refers back into.
struct ZstdPoint {
    std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx;
    ZstdFrame frame;
    size_t writeAt = 0, prevEnd = 0;   // the ring as it stood (see State)
    uint32_t ringGen = 0;
    size_t tailLen = 0, headLen = 0;   // the window: before prevEnd, then before writeAt
    // The window as it was copied (the tail's bytes, then the head's) until the packer has
    // packed it; then packed. Both under the state's packLock.
    std::vector<uint8_t> raw;
    size_t packedTail = 0;   // packed: the tail's bytes, then the head's
    std::vector<uint8_t> packed;
    std::atomic<int64_t> held{0};   // the memory it will hold once packed (guessed until then)
};

// Packs a window's two pieces one after the other into packed.
bool PackWindow(ZSTD_CCtx* c, const uint8_t* tail, size_t tailLen, const uint8_t* head, size_t headLen,
                std::vector<uint8_t>& scratch, std::vector<uint8_t>& packed, size_t& packedTail) {
    scratch.resize(ZSTD_compressBound(tailLen) + ZSTD_compressBound(headLen));
    size_t a = 0, b = 0;
    if (tailLen) a = ZSTD_compressCCtx(c, scratch.data(), scratch.size(), tail, tailLen, ZstdPackLevel);
    if (ZSTD_isError(a)) return false;
    if (headLen) b = ZSTD_compressCCtx(c, scratch.data() + a, scratch.size() - a, head, headLen, ZstdPackLevel);
    if (ZSTD_isError(b)) return false;
    packed.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(a + b));
    packedTail = a;
    return true;
}

struct Checkpoint {
    int64_t out = 0;                   // offset in the output
    int64_t in = 0;                    // offset in the file of the first whole byte to read
    int bits = 0;                      // gzip: bits of the byte before `in` not used yet; xz: the check
    uint8_t lastByte = 0;              // that byte
    bool fresh = false;                // a gzip member, zstd frame or xz stream starts at `in`
    std::vector<uint8_t> window;       // gzip: the window, packed when windowBytes > 0
    uint32_t windowBytes = 0;          // its size unpacked
    std::shared_ptr<ZstdPoint> zstd;   // zstd, inside a frame (shared with the packer)

    int64_t Memory() const {
        int64_t m = static_cast<int64_t>(window.capacity());
        if (zstd) m += zstd->held + static_cast<int64_t>(ZSTD_sizeof_DCtx(zstd->dctx.get()));
        return m;
    }
};

struct Run {
    int64_t start = -1;   // -1: empty
    int64_t bytes = 0;
    uint64_t used = 0;
    std::unique_ptr<uint8_t[]> data;
};

}   // namespace

Compression DetectCompression(const uint8_t* head, size_t n) {
    if (n >= 3 && head[0] == 0x1F && head[1] == 0x8B && head[2] == 8) return Compression::Gzip;
    if (n >= 4 && head[0] == 0x28 && head[1] == 0xB5 && head[2] == 0x2F && head[3] == 0xFD) return Compression::Zstd;
    if (n >= 6 && std::memcmp(head,
                              "\xFD"
                              "7zXZ\0",
                              6) == 0)
        return Compression::Xz;
    return Compression::None;
}

const char* CompressionName(Compression kind) {
    switch (kind) {
    case Compression::Gzip:
        return "gzip";
    case Compression::Zstd:
        return "zstd";
    case Compression::Xz:
        return "xz";
    case Compression::None:
        break;
    }
    return "";
}

std::string ShortSize(int64_t bytes) {
    static const char* units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double v = static_cast<double>(bytes < 0 ? 0 : bytes);
    int u = 0;
    while (v >= 1024 && u < 4) {
        v /= 1024;
        ++u;
    }
    char buf[32];
    if (u == 0) std::snprintf(buf, sizeof buf, "%lld bytes", static_cast<long long>(bytes));
    else std::snprintf(buf, sizeof buf, v < 99.95 ? "%.1f %s" : "%.0f %s", v, units[u]);
    return buf;
}

std::string CompressionSummary(const CompressionFacts& f) {
    if (f.Kind == Compression::None) return {};
    if (f.Stored) return std::string(CompressionName(f.Kind)) + ", compressed bytes";
    std::string s = std::string(CompressionName(f.Kind)) + ", " + ShortSize(f.StoredSize) + " -> " + ShortSize(f.Size);
    if (!f.SizeKnown) s += " so far";
    if (f.Damaged) s += ", damaged";
    return s;
}

struct CompressedSource::State {
    std::unique_ptr<FileSource> file;
    bool stored = false;
    // The file last opened: opened again unchanged (after its handle was let go), what
    // was learnt of it stays.
    std::string path;
    FileStat stat;
    bool statStored = false;
    Compression detected = Compression::None;   // what the file is compressed with
    Compression kind = Compression::None;       // what is decompressed: None when passed through
    int64_t storedSize = 0;

    // What the passes have found out; read without the lock by Size() and Progress().
    std::atomic<int64_t> made{0};
    std::atomic<int64_t> madeFrom{0};   // file bytes used to make them
    std::atomic<bool> settled{true};
    bool damaged = false;

    std::vector<Checkpoint> points;
    int64_t firstSpacing = DefaultSpacing;
    int maxPoints = DefaultMaxCheckpoints;
    int64_t maxMemory = DefaultCheckpointMemory;
    int64_t spacing = DefaultSpacing;
    int64_t memory = 0;   // held by the checkpoints

    // The cursor.
    int64_t pos = -1;          // its offset in the output; -1: none
    bool ended = false;        // it reached the end of the data (or damage)
    bool gzipHeader = false;   // gzip: the member is read with its header and trailer
    z_stream z{};
    bool zReady = false;
    // zstd. The decoder and the rings stay where they are while the source lives: the
    // checkpoints' copies point into them. A frame that needs a larger ring than the
    // last gets a new one; the older ones stay for the checkpoints made in them (each is
    // larger than the one before, so together they take less than twice the largest).
    ZSTD_DCtx* zd = nullptr;
    ZSTD_DCtx* unpack = nullptr;   // unpacks checkpoints' windows
    ZSTD_CCtx* pack = nullptr;     // packs them
    std::vector<std::unique_ptr<uint8_t[]>> rings;
    std::vector<size_t> ringSizes;
    uint8_t* ring = nullptr;   // the one the cursor decodes into
    uint32_t ringGen = 0;      // its place in rings
    ZstdFrame frame;
    bool inFrame = false;             // between a frame's header and its end
    size_t writeAt = 0;               // where the next block goes in the ring
    size_t prevEnd = 0;               // where the stretch before the last wrap ended
    size_t pendAt = 0, pendLen = 0;   // decoded into the ring, not yet handed out
    std::vector<uint8_t> packing;
    // Packing zstd windows costs about a third of decoding them: it is done by a thread of
    // its own while the decoder goes on, a few windows behind at most (past that the
    // decoder packs them itself). It touches only the queued points' windows.
    std::thread packer;
    std::mutex packLock;
    std::condition_variable packWake;
    std::vector<std::shared_ptr<ZstdPoint>> packQueue;
    bool packBusy = false;   // packing one taken off the queue
    bool packQuit = false;
    bool packerFailed = false;
    // xz: where the cursor is in the stream's layout, and the stream's check.
    enum class XzAt : uint8_t { StreamHeader, BlockOrIndex, Block, AfterStream };
    lzma_stream xs = LZMA_STREAM_INIT;
    XzAt xzAt = XzAt::StreamHeader;
    lzma_check xzCheck = LZMA_CHECK_NONE;
    lzma_block xzBlock{};   // the block decoder writes its sizes here at the block's end
    std::unique_ptr<uint8_t[]> input;
    int64_t inPos = 0;               // file offset of the byte after those in input
    size_t inHave = 0, inUsed = 0;   // bytes in input, bytes of them used (zstd)

    Run runs[RunSlots];
    uint64_t tick = 0;
    std::unique_ptr<uint8_t[]> scratch;
    mutable std::mutex lock;

    // The read-ahead. While busy its thread has the cursor to itself and works without
    // the lock; whoever else needs the cursor (or what it changes) waits for !busy. It
    // makes runs from the cursor on while the cursor is short of aheadUntil and no read
    // is waiting for it.
    std::thread ahead;
    mutable std::condition_variable changed;
    bool busy = false;
    bool quit = false;
    mutable int waiting = 0;
    int64_t aheadUntil = 0;
    int64_t lastEnd = -1;   // where the last read ended
    std::unique_ptr<uint8_t[]> aheadRun;

    ~State() {
        if (packer.joinable()) {
            {
                std::lock_guard<std::mutex> g(packLock);
                packQuit = true;
            }
            packWake.notify_all();
            packer.join();
        }
        if (ahead.joinable()) {
            {
                std::lock_guard<std::mutex> g(lock);
                quit = true;
            }
            changed.notify_all();
            ahead.join();
        }
        if (zReady) inflateEnd(&z);
        lzma_end(&xs);
        points.clear();   // their decoders first
        ZSTD_freeDCtx(zd);
        ZSTD_freeDCtx(unpack);
        ZSTD_freeCCtx(pack);
    }

    bool Decompressing() const { return kind != Compression::None; }

    // ---- input -------------------------------------------------------------------

    // File offset of the next byte the decoder has not taken.
    int64_t InOffset() const {
        if (kind == Compression::Gzip) return inPos - z.avail_in;
        return inPos - static_cast<int64_t>(inHave - inUsed);
    }

    // Reads more input after what is left; false when the file has no more.
    bool MoreInput() {
        size_t left;
        uint8_t* from;
        if (kind == Compression::Gzip) {
            left = z.avail_in;
            from = z.next_in;
        } else {
            left = inHave - inUsed;
            from = input.get() + inUsed;
        }
        if (left > 0 && from != input.get()) std::memmove(input.get(), from, left);
        const int64_t got = left < static_cast<size_t>(InputBytes)
                                ? file->ReadAt(inPos, input.get() + left, InputBytes - static_cast<int64_t>(left))
                                : 0;
        if (got > 0) inPos += got;
        const size_t have = left + static_cast<size_t>(got > 0 ? got : 0);
        if (kind == Compression::Gzip) {
            z.next_in = input.get();
            z.avail_in = static_cast<uInt>(have);
        } else {
            inHave = have;
            inUsed = 0;
        }
        return got > 0;
    }

    const uint8_t* Pending(size_t& n) {
        if (kind == Compression::Gzip) {
            n = z.avail_in;
            return z.next_in;
        }
        n = inHave - inUsed;
        return input.get() + inUsed;
    }

    // ---- checkpoints -------------------------------------------------------------

    // The output between checkpoints now.
    int64_t Spacing() const {
        if (kind != Compression::Zstd || !inFrame) return spacing;
        const uint64_t apart = frame.window * ZstdWindowsApart;
        return std::max<int64_t>(spacing, static_cast<int64_t>(std::min<uint64_t>(apart, UnknownEnd)));
    }

    int64_t NextDue() const { return points.back().out + Spacing(); }

    // Every other checkpoint goes: the spacing doubles and the memory stays put.
    void Thin() {
        size_t keep = 0;
        for (size_t i = 0; i < points.size(); i += 2) points[keep++] = std::move(points[i]);
        points.resize(keep);
        spacing = Spacing() * 2;
        CountMemory();
    }

    // Counted again: windows the packer has packed since hold what they hold now.
    void CountMemory() {
        memory = 0;
        for (const Checkpoint& p : points) memory += p.Memory();
    }

    void AddPoint(Checkpoint&& cp) {
        const int64_t cost = cp.Memory();
        CountMemory();
        while (points.size() > 1 && (static_cast<int>(points.size()) >= maxPoints || memory + cost > maxMemory)) Thin();
        if (memory + cost > maxMemory && !points.empty()) {
            spacing = Spacing() * 2;   // one window more than all there may be
            return;
        }
        memory += cost;
        points.push_back(std::move(cp));
    }

    // gzip, at the end of a deflate block that is not a member's last.
    void GzipPoint(int64_t out) {
        Checkpoint cp;
        cp.out = out;
        cp.in = InOffset();
        cp.bits = z.data_type & 7;
        if (cp.bits) {
            if (z.next_in > input.get()) {
                cp.lastByte = z.next_in[-1];
            } else if (file->ReadAt(cp.in - 1, &cp.lastByte, 1) != 1) {
                return;
            }
        }
        uint8_t window[32768];
        uInt have = sizeof window;
        if (inflateGetDictionary(&z, window, &have) != Z_OK) return;
        if (!pack) pack = ZSTD_createCCtx();
        packing.resize(ZSTD_compressBound(have));
        const size_t packed =
            pack ? ZSTD_compressCCtx(pack, packing.data(), packing.size(), window, have, ZstdPackLevel) : 0;
        if (pack && !ZSTD_isError(packed)) {
            cp.window.assign(packing.begin(), packing.begin() + static_cast<std::ptrdiff_t>(packed));
            cp.windowBytes = have;
        } else {
            cp.window.assign(window, window + have);
        }
        AddPoint(std::move(cp));
    }

    // ---- the cursor --------------------------------------------------------------

    bool StartAt(const Checkpoint& cp) {
        pos = cp.out;
        ended = false;
        inPos = cp.in;
        if (kind == Compression::Gzip) {
            const int rc = zReady ? inflateReset2(&z, cp.fresh ? 31 : -15) : inflateInit2(&z, cp.fresh ? 31 : -15);
            if (rc != Z_OK) return Fail();
            zReady = true;
            z.next_in = input.get();
            z.avail_in = 0;
            gzipHeader = cp.fresh;
            if (!cp.fresh) {
                if (cp.bits && inflatePrime(&z, cp.bits, cp.lastByte >> (8 - cp.bits)) != Z_OK) return Fail();
                const uint8_t* window = cp.window.data();
                size_t have = cp.window.size();
                uint8_t unpacked[32768];
                if (cp.windowBytes) {
                    if (!unpack) unpack = ZSTD_createDCtx();
                    if (!unpack || cp.windowBytes > sizeof unpacked ||
                        ZSTD_decompressDCtx(unpack, unpacked, cp.windowBytes, window, have) != cp.windowBytes)
                        return Fail();
                    window = unpacked;
                    have = cp.windowBytes;
                }
                if (have && inflateSetDictionary(&z, window, static_cast<uInt>(have)) != Z_OK) return Fail();
            }
        } else if (kind == Compression::Xz) {
            inHave = inUsed = 0;
            xzAt = cp.fresh ? XzAt::StreamHeader : XzAt::BlockOrIndex;
            xzCheck = static_cast<lzma_check>(cp.bits);
        } else {
            inHave = inUsed = 0;
            pendLen = 0;
            inFrame = false;
            if (!zd) zd = ZSTD_createDCtx();
            if (!zd) return Fail();
            if (cp.zstd && !RestoreZstd(*cp.zstd)) return Fail();
        }
        return true;
    }

    // zstd: the decoder as it was at a checkpoint, its window back in the ring.
    bool RestoreZstd(const ZstdPoint& z) {
        if (z.ringGen >= rings.size()) return false;
        ringGen = z.ringGen;
        ring = rings[ringGen].get();
        std::lock_guard<std::mutex> g(packLock);
        if (!z.raw.empty()) {   // not packed yet
            std::memcpy(ring + z.prevEnd - z.tailLen, z.raw.data(), z.tailLen);
            std::memcpy(ring + z.writeAt - z.headLen, z.raw.data() + z.tailLen, z.headLen);
        } else {
            if (!unpack) unpack = ZSTD_createDCtx();
            if (!unpack) return false;
            const size_t packedHead = z.packed.size() - z.packedTail;
            if (z.tailLen && ZSTD_decompressDCtx(unpack, ring + z.prevEnd - z.tailLen, z.tailLen, z.packed.data(),
                                                 z.packedTail) != z.tailLen)
                return false;
            if (z.headLen && ZSTD_decompressDCtx(unpack, ring + z.writeAt - z.headLen, z.headLen,
                                                 z.packed.data() + z.packedTail, packedHead) != z.headLen)
                return false;
        }
        ZSTD_copyDCtx(zd, z.dctx.get());
        frame = z.frame;
        writeAt = z.writeAt;
        prevEnd = z.prevEnd;
        inFrame = true;
        return true;
    }

    // zstd, between two blocks with all they made handed out: a checkpoint at out.
    void ZstdCheckpoint(int64_t out) {
        auto z = std::make_shared<ZstdPoint>();
        z->dctx.reset(ZSTD_createDCtx());
        if (!pack) pack = ZSTD_createCCtx();
        if (!z->dctx || !pack) return;
        ZSTD_copyDCtx(z->dctx.get(), zd);
        z->frame = frame;
        z->writeAt = writeAt;
        z->prevEnd = prevEnd;
        z->ringGen = ringGen;
        // The window: the frame's last window-size bytes, the older of them before the
        // ring's last wrap (the ring is a window and two blocks larger than the window, so
        // the stretch before a wrap is always longer than what is wanted of it).
        const uint64_t want = std::min<uint64_t>(frame.window, static_cast<uint64_t>(out - frame.startOut));
        z->headLen = static_cast<size_t>(std::min<uint64_t>(want, writeAt));
        z->tailLen = static_cast<size_t>(want) - z->headLen;
        if (z->tailLen > prevEnd) return;
        const uint8_t* tail = ring + prevEnd - z->tailLen;
        const uint8_t* head = ring + writeAt - z->headLen;
        bool queued = false;
        if (StartPacker()) {
            std::lock_guard<std::mutex> g(packLock);
            if (packQueue.size() < 2) {
                z->raw.resize(z->tailLen + z->headLen);
                std::memcpy(z->raw.data(), tail, z->tailLen);
                std::memcpy(z->raw.data() + z->tailLen, head, z->headLen);
                z->held = static_cast<int64_t>(z->raw.size() / 5);   // about what a log packs to
                packQueue.push_back(z);
                queued = true;
            }
        }
        if (queued) {
            packWake.notify_all();
        } else {
            if (!PackWindow(pack, tail, z->tailLen, head, z->headLen, packing, z->packed, z->packedTail)) return;
            z->held = static_cast<int64_t>(z->packed.capacity());
        }
        Checkpoint cp;
        cp.out = out;
        cp.in = InOffset();
        cp.zstd = std::move(z);
        AddPoint(std::move(cp));
    }

    bool Fail() {
        pos = -1;
        return false;
    }

    // The cursor's data has ended at pos: cleanly or in damage.
    void EndHere(bool damage) {
        ended = true;
        if (settled) return;
        if (pos >= made) {
            made = pos;
            madeFrom = storedSize;
            damaged = damage;
            settled = true;
            // The windows still being packed were counted at a guess: now as they are.
            DrainPacker();
            CountMemory();
            while (points.size() > 1 && memory > maxMemory) Thin();
        }
    }

    // After a gzip member: another follows when the next bytes are a gzip header. Bytes
    // that are not one end the data, as they end it for gzip itself.
    bool NextMember() {
        size_t n;
        const uint8_t* p = Pending(n);
        if (n < 3) {
            MoreInput();
            p = Pending(n);
        }
        if (DetectCompression(p, n) != Compression::Gzip) return false;
        if (inflateReset2(&z, 31) != Z_OK) return false;
        gzipHeader = true;
        return true;
    }

    // Skips the 8-byte trailer after a member read as raw deflate.
    bool SkipTrailer() {
        for (int need = 8; need > 0;) {
            if (z.avail_in == 0 && !MoreInput()) return false;
            const int take = std::min<int>(need, static_cast<int>(z.avail_in));
            z.next_in += take;
            z.avail_in -= static_cast<uInt>(take);
            need -= take;
        }
        return true;
    }

    // Makes up to want bytes at pos into out; fewer only where the data ends.
    int64_t Produce(uint8_t* out, int64_t want) {
        if (kind == Compression::Gzip) return ProduceGzip(out, want);
        if (kind == Compression::Xz) return ProduceXz(out, want);
        return ProduceZstd(out, want);
    }

    int64_t ProduceGzip(uint8_t* out, int64_t want) {
        int64_t done = 0;
        while (done < want && !ended) {
            if (z.avail_in == 0 && !MoreInput()) {
                pos += done;
                EndHere(true);   // cut off inside a member
                return done;
            }
            const int64_t at = pos + done;
            const bool due = at >= NextDue() && !settled;
            int64_t room = want - done;
            // Stop where a checkpoint is due, then go on block by block until a boundary.
            if (!due && !settled && NextDue() - at < room) room = NextDue() - at;
            z.next_out = out + done;
            z.avail_out = static_cast<uInt>(room);
            const int rc = inflate(&z, due ? Z_BLOCK : Z_NO_FLUSH);
            done += room - static_cast<int64_t>(z.avail_out);
            if (rc == Z_STREAM_END) {
                // A member read as raw deflate still has its trailer; a cut trailer is damage.
                const bool whole = gzipHeader || SkipTrailer();
                if (!whole || !NextMember()) {
                    pos += done;
                    EndHere(!whole);
                    return done;
                }
                continue;
            }
            if (rc == Z_BUF_ERROR && z.avail_in == 0) continue;   // wants input
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                pos += done;
                EndHere(true);
                return done;
            }
            if (due && (z.data_type & 128) && !(z.data_type & 64)) GzipPoint(pos + done);
        }
        pos += done;
        return done;
    }

    int64_t ProduceZstd(uint8_t* out, int64_t want) {
        int64_t done = 0;
        while (done < want && !ended) {
            if (pendLen > 0) {
                const size_t take = static_cast<size_t>(std::min<int64_t>(want - done, static_cast<int64_t>(pendLen)));
                std::memcpy(out + done, ring + pendAt, take);
                pendAt += take;
                pendLen -= take;
                done += static_cast<int64_t>(take);
                continue;
            }
            if (!inFrame) {
                const int begun = BeginFrame(pos + done);
                if (begun <= 0) {
                    pos += done;
                    EndHere(begun < 0);
                    return done;
                }
                continue;
            }
            const size_t n = ZSTD_nextSrcSizeToDecompress(zd);
            if (n == 0) {   // the frame is over, its checksum checked
                inFrame = false;
                continue;
            }
            if (!settled && ZSTD_nextInputType(zd) == ZSTDnit_blockHeader && pos + done >= NextDue())
                ZstdCheckpoint(pos + done);
            if (!Need(n)) {   // cut off inside the frame
                pos += done;
                EndHere(true);
                return done;
            }
            const size_t got =
                ZSTD_decompressContinue(zd, ring + writeAt, frame.ring - writeAt, input.get() + inUsed, n);
            if (ZSTD_isError(got)) {
                pos += done;
                EndHere(true);
                return done;
            }
            inUsed += n;
            if (got > 0) {
                pendAt = writeAt;
                pendLen = got;
                writeAt += got;
                // Back to the ring's start where a largest block no longer fits, as zstd's
                // own stream does: the decoder then reads the older bytes before prevEnd.
                if (frame.ring < frame.content && writeAt + frame.blockMax > frame.ring) {
                    prevEnd = writeAt;
                    writeAt = 0;
                }
            }
        }
        pos += done;
        return done;
    }

    int64_t ProduceXz(uint8_t* out, int64_t want) {
        int64_t done = 0;
        bool damage = false;
        while (done < want && !ended) {
            if (xzAt == XzAt::StreamHeader) {
                lzma_stream_flags flags{};
                if (!Need(LZMA_STREAM_HEADER_SIZE) ||
                    lzma_stream_header_decode(&flags, input.get() + inUsed) != LZMA_OK) {
                    damage = true;
                    break;
                }
                inUsed += LZMA_STREAM_HEADER_SIZE;
                xzCheck = flags.check;
                xzAt = XzAt::BlockOrIndex;
            } else if (xzAt == XzAt::BlockOrIndex) {
                if (!Need(1)) {
                    damage = true;
                    break;
                }
                if (input[inUsed] == 0) {   // the index: the stream's blocks are over
                    if (!XzIndexAndFooter()) {
                        damage = true;
                        break;
                    }
                    xzAt = XzAt::AfterStream;
                    continue;
                }
                if (!settled && pos + done >= NextDue() && pos + done > points.back().out) {
                    Checkpoint cp;
                    cp.out = pos + done;
                    cp.in = InOffset();
                    cp.bits = static_cast<int>(xzCheck);
                    AddPoint(std::move(cp));
                }
                if (!XzBlockStart()) {
                    damage = true;
                    break;
                }
                xzAt = XzAt::Block;
            } else if (xzAt == XzAt::Block) {
                if (inUsed == inHave && !MoreInput()) {
                    damage = true;   // cut off inside the block
                    break;
                }
                xs.next_in = input.get() + inUsed;
                xs.avail_in = inHave - inUsed;
                xs.next_out = out + done;
                xs.avail_out = static_cast<size_t>(want - done);
                const lzma_ret rc = lzma_code(&xs, LZMA_RUN);
                inUsed = inHave - xs.avail_in;
                done = want - static_cast<int64_t>(xs.avail_out);
                if (rc == LZMA_STREAM_END) xzAt = XzAt::BlockOrIndex;
                else if (rc != LZMA_OK) {
                    damage = true;
                    break;
                }
            } else {
                // Padding in fours of zero bytes, then another stream or the end.
                if (inHave - inUsed < 4) MoreInput();
                const size_t have = inHave - inUsed;
                const uint8_t* p = input.get() + inUsed;
                if (have == 0) {
                    pos += done;
                    EndHere(false);
                    return done;
                }
                if (have >= 4 && std::memcmp(p, "\0\0\0\0", 4) == 0) {
                    inUsed += 4;
                    continue;
                }
                if (inHave - inUsed < 6) MoreInput();
                if (DetectCompression(input.get() + inUsed, inHave - inUsed) != Compression::Xz) {
                    damage = true;   // what xz calls unexpected data after the stream
                    break;
                }
                xzAt = XzAt::StreamHeader;
            }
        }
        pos += done;
        if (damage) EndHere(true);
        return done;
    }

    // xz: the block header at the input, read; the decoder set up for the block after it.
    bool XzBlockStart() {
        const uint32_t size = lzma_block_header_size_decode(input[inUsed]);
        if (!Need(size)) return false;
        // The filters' options are the header's, copied by the decoder as it starts.
        lzma_filter filters[LZMA_FILTERS_MAX + 1];
        xzBlock = lzma_block{};
        xzBlock.version = 1;
        xzBlock.check = xzCheck;
        xzBlock.filters = filters;
        xzBlock.header_size = size;
        if (lzma_block_header_decode(&xzBlock, nullptr, input.get() + inUsed) != LZMA_OK) return false;
        inUsed += size;
        const lzma_ret rc = lzma_block_decoder(&xs, &xzBlock);
        for (lzma_filter* f = filters; f->id != LZMA_VLI_UNKNOWN; ++f) free(f->options);
        xzBlock.filters = nullptr;
        return rc == LZMA_OK;
    }

    // xz: the index and the stream footer after it, passed over once they decode.
    bool XzIndexAndFooter() {
        // Its record count is the file's word: a limit keeps a damaged one from asking for
        // gigabytes (64 MB is a few million blocks).
        lzma_index* index = nullptr;
        if (lzma_index_decoder(&xs, &index, XzIndexMemory) != LZMA_OK) return false;
        for (;;) {
            if (inUsed == inHave && !MoreInput()) return false;
            xs.next_in = input.get() + inUsed;
            xs.avail_in = inHave - inUsed;
            const lzma_ret rc = lzma_code(&xs, LZMA_RUN);
            inUsed = inHave - xs.avail_in;
            if (rc == LZMA_STREAM_END) break;
            if (rc != LZMA_OK) return false;
        }
        lzma_index_end(index, nullptr);
        lzma_stream_flags flags{};
        if (!Need(LZMA_STREAM_HEADER_SIZE) || lzma_stream_footer_decode(&flags, input.get() + inUsed) != LZMA_OK)
            return false;
        inUsed += LZMA_STREAM_HEADER_SIZE;
        return true;
    }

    // At least n bytes of input in hand; false where the file ends first.
    bool Need(size_t n) {
        if (n > static_cast<size_t>(InputBytes)) return false;
        while (inHave - inUsed < n)
            if (!MoreInput()) return false;
        return true;
    }

    // zstd: what follows a frame (or the file's start) at output offset out. 1: a frame
    // has begun (or a skippable one was passed); 0: the data ends cleanly here; -1: what
    // follows is no frame, or one cut off or asking more than may be given.
    int BeginFrame(int64_t out) {
        if (inHave - inUsed < ZSTD_FRAMEHEADERSIZE_MAX) MoreInput();
        const size_t have = inHave - inUsed;
        if (have == 0) return 0;
        if (!settled && out >= points.back().out + spacing && out > points.back().out) {
            // A frame starts here, where a fresh decoder can begin.
            Checkpoint cp;
            cp.out = out;
            cp.in = InOffset();
            cp.fresh = true;
            AddPoint(std::move(cp));
        }
        ZSTD_frameHeader h{};
        const size_t rc = ZSTD_getFrameHeader(&h, input.get() + inUsed, have);
        if (ZSTD_isError(rc) || rc > 0) return -1;
        if (h.frameType == ZSTD_skippableFrame) {
            // Its bytes are passed over (headerSize is not filled in for one).
            uint64_t skip = ZSTD_SKIPPABLEHEADERSIZE + h.frameContentSize;
            const size_t here = static_cast<size_t>(std::min<uint64_t>(skip, have));
            inUsed += here;
            skip -= here;
            if (skip > 0) {
                inPos += static_cast<int64_t>(skip);
                inHave = inUsed = 0;
                if (inPos > storedSize) return -1;
            }
            return 1;
        }
        if (h.windowSize > ZstdMaxWindow) return -1;
        const size_t ringBytes = ZSTD_decodingBufferSize_min(h.windowSize, h.frameContentSize);
        if (ZSTD_isError(ringBytes)) return -1;
        if (rings.empty() || ringBytes > ringSizes.back()) {
            const size_t cap = std::max<size_t>(ringBytes, 1);
            rings.emplace_back(new (std::nothrow) uint8_t[cap]);
            ringSizes.push_back(cap);
            if (!rings.back()) {
                rings.pop_back();
                ringSizes.pop_back();
                return -1;
            }
        }
        ringGen = static_cast<uint32_t>(rings.size() - 1);
        ring = rings.back().get();
        frame.window = h.windowSize;
        frame.content = h.frameContentSize;
        frame.blockMax = h.blockSizeMax;
        frame.ring = ringBytes;
        frame.startOut = out;
        writeAt = prevEnd = 0;
        if (ZSTD_isError(ZSTD_decompressBegin(zd))) return -1;
        inFrame = true;
        return 1;
    }

    // ---- runs --------------------------------------------------------------------

    Run* FindRun(int64_t start) {
        for (Run& r : runs)
            if (r.start == start) {
                r.used = ++tick;
                return &r;
            }
        return nullptr;
    }

    Run& OldestRun() {
        Run* best = &runs[0];
        for (Run& r : runs)
            if (r.used < best->used) best = &r;
        return *best;
    }

    // The run at start (a multiple of RunBytes), made if needed. Null when it cannot be.
    Run* MakeRun(int64_t start) {
        // The cursor goes on when it is before start and nearer than any checkpoint.
        const Checkpoint* cp = nullptr;
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if (it->out <= start) {
                cp = &*it;
                break;
            }
        if (!cp) return nullptr;
        const bool goOn = pos >= 0 && !ended && pos <= start && pos >= cp->out;
        if (!goOn && !StartAt(*cp)) return nullptr;
        // Up to the next multiple of RunBytes into the scratch buffer, then run by run.
        if (pos % RunBytes) {
            const int64_t skip = std::min(RunBytes - pos % RunBytes, start - pos);
            if (Produce(scratch.get(), skip) < skip) return nullptr;
        }
        while (!ended) {
            Run& r = OldestRun();
            const int64_t at = pos;
            r.start = -1;
            const int64_t got = Produce(r.data.get(), RunBytes);
            if (got <= 0) break;
            r.start = at;
            r.bytes = got;
            r.used = ++tick;
            if (!settled && pos > made) {
                made = pos;
                madeFrom = InOffset();
            }
            if (at == start) return &r;
            if (at > start) break;
        }
        return nullptr;
    }

    // ---- the packer --------------------------------------------------------------

    bool StartPacker() {
        if (packer.joinable()) return true;
        if (packerFailed) return false;
        try {
            packer = std::thread([this] { PackLoop(); });
        } catch (const std::system_error&) {
            packerFailed = true;   // the decoder packs them all itself
        }
        return !packerFailed;
    }

    void PackLoop() {
        ZSTD_CCtx* c = ZSTD_createCCtx();
        std::vector<uint8_t> scratch, packed;
        std::unique_lock<std::mutex> held(packLock);
        for (;;) {
            packWake.wait(held, [&] { return packQuit || !packQueue.empty(); });
            if (packQuit) break;
            std::shared_ptr<ZstdPoint> z = packQueue.front();
            packQueue.erase(packQueue.begin());
            packBusy = true;
            // Nobody changes a queued window: it is read without the lock.
            held.unlock();
            size_t packedTail = 0;
            const bool ok = c && PackWindow(c, z->raw.data(), z->tailLen, z->raw.data() + z->tailLen, z->headLen,
                                            scratch, packed, packedTail);
            held.lock();
            if (ok) {
                z->packed.swap(packed);
                z->packedTail = packedTail;
                std::vector<uint8_t>().swap(z->raw);
                z->held = static_cast<int64_t>(z->packed.capacity());
            }
            // A window that cannot be packed stays as it was copied.
            packBusy = false;
            packWake.notify_all();
        }
        ZSTD_freeCCtx(c);
    }

    // Waits until every window queued has been packed.
    void DrainPacker() {
        std::unique_lock<std::mutex> held(packLock);
        packWake.wait(held, [&] { return packQueue.empty() && !packBusy; });
    }

    // ---- the read-ahead ----------------------------------------------------------

    // With the lock held: waits until the read-ahead has given the cursor back.
    void WaitIdle(std::unique_lock<std::mutex>& held) const {
        ++waiting;
        changed.wait(held, [&] { return !busy; });
        --waiting;
    }

    bool AheadWanted() const {
        if (waiting || !Decompressing() || pos < 0 || ended || pos >= aheadUntil || pos % RunBytes || !file->IsOpen())
            return false;
        for (const Run& r : runs)
            if (r.start == pos) return false;
        return true;
    }

    // With the lock held: a read of [start, end) is done. Read in order, the runs after
    // it are made ahead.
    void ReadOn(int64_t start, int64_t end) {
        const bool inOrder = start == lastEnd;
        lastEnd = end;
        // Only once the size is known: while the count runs, its own reader reads ahead.
        if (!inOrder || !settled || end >= made) return;
        aheadUntil = std::max(aheadUntil, end + AheadBytes);
        if (!ahead.joinable()) {
            if (!aheadRun) aheadRun.reset(new (std::nothrow) uint8_t[RunBytes]);
            if (!aheadRun) return;
            try {
                ahead = std::thread([this] { AheadLoop(); });
            } catch (const std::system_error&) {
                return;   // no thread: everything is made as it is read
            }
        }
        changed.notify_all();
    }

    void AheadLoop() {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            changed.wait(held, [&] { return quit || AheadWanted(); });
            if (quit) return;
            const int64_t at = pos;
            busy = true;
            held.unlock();
            const int64_t got = Produce(aheadRun.get(), RunBytes);
            held.lock();
            busy = false;
            if (got > 0) {
                Run& r = OldestRun();
                r.data.swap(aheadRun);
                r.start = at;
                r.bytes = got;
                r.used = ++tick;
            }
            changed.notify_all();
        }
    }

    void Reset() {
        for (Run& r : runs) r.start = -1;
        points.clear();
        spacing = firstSpacing;
        pos = -1;
        ended = false;
        made = 0;
        madeFrom = 0;
        damaged = false;
        settled = true;
        memory = 0;
        aheadUntil = 0;
        lastEnd = -1;
        inFrame = false;
        pendLen = 0;
    }
};

CompressedSource::CompressedSource(std::unique_ptr<FileSource> file) : s_(std::make_unique<State>()) {
    s_->file = std::move(file);
}

CompressedSource::~CompressedSource() = default;

bool CompressedSource::Open(const char* path) {
    State& s = *s_;
    std::unique_lock<std::mutex> g(s.lock);
    s.aheadUntil = 0;
    s.WaitIdle(g);
    FileStat st;
    const bool known = path && s.file->Stat(path, st);
    if (known && s.Decompressing() && s.path == path && st.size == s.stat.size && st.time == s.stat.time &&
        s.statStored == s.stored) {
        if (!s.file->Open(path)) return false;
        s.pos = -1;   // the cursor's input came through the old handle
        return true;
    }
    s.Reset();
    s.kind = s.detected = Compression::None;
    s.path = known ? path : "";
    s.stat = st;
    s.statStored = s.stored;
    if (!s.file->Open(path)) return false;
    s.storedSize = s.file->Size();
    uint8_t head[6] = {};
    const int64_t got = s.file->ReadAt(0, head, sizeof head);
    const Compression kind = got > 0 ? DetectCompression(head, static_cast<size_t>(got)) : Compression::None;
    s.detected = kind;
    if (kind == Compression::None || s.stored) return true;
    if (!s.input) {
        s.input.reset(new (std::nothrow) uint8_t[InputBytes]);
        s.scratch.reset(new (std::nothrow) uint8_t[RunBytes]);
        for (Run& r : s.runs) r.data.reset(new (std::nothrow) uint8_t[RunBytes]);
        bool ok = s.input && s.scratch;
        for (Run& r : s.runs) ok = ok && r.data;
        if (!ok) {
            s.input.reset();
            return true;   // no memory to decompress: the file's own bytes
        }
    }
    s.kind = kind;
    s.settled = false;
    Checkpoint start;
    start.fresh = true;
    s.points.push_back(std::move(start));
    // The first run at once: detection sees real text, and a small file is done.
    s.MakeRun(0);
    return true;
}

void CompressedSource::Close() {
    std::unique_lock<std::mutex> g(s_->lock);
    s_->aheadUntil = 0;
    s_->WaitIdle(g);
    s_->file->Close();
}

bool CompressedSource::IsOpen() const { return s_->file->IsOpen(); }

bool CompressedSource::Stat(const char* path, FileStat& out) { return s_->file->Stat(path, out); }

int64_t CompressedSource::Size() const {
    if (!s_->Decompressing()) return s_->file->Size();
    return s_->made;
}

int64_t CompressedSource::ReadAt(int64_t offset, void* dst, int64_t n) {
    State& s = *s_;
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.Decompressing()) return s.file->ReadAt(offset, dst, n);
    if (offset < 0 || n < 0 || !s.file->IsOpen()) return -1;
    auto* to = static_cast<uint8_t*>(dst);
    int64_t done = 0;
    while (done < n) {
        const int64_t at = offset + done;
        if (s.settled && at >= s.made) break;
        const int64_t start = at - at % RunBytes;
        Run* r = s.FindRun(start);
        if (!r && s.busy) {
            // Perhaps the very run being made ahead.
            s.WaitIdle(g);
            continue;
        }
        if (!r) r = s.MakeRun(start);
        if (!r || at >= r->start + r->bytes) break;
        const int64_t take = std::min(n - done, r->start + r->bytes - at);
        std::memcpy(to + done, r->data.get() + (at - r->start), static_cast<size_t>(take));
        done += take;
    }
    s.ReadOn(offset, offset + done);
    return done;
}

bool CompressedSource::SizeKnown() const { return s_->settled; }

bool CompressedSource::Compressed() const { return s_->Decompressing(); }

void CompressedSource::Progress(int64_t& done, int64_t& total) const {
    done = s_->madeFrom;
    total = s_->storedSize;
}

void CompressedSource::ShowStoredBytes(bool stored) {
    std::lock_guard<std::mutex> g(s_->lock);
    s_->stored = stored;
}

bool CompressedSource::ShowingStoredBytes() const { return s_->stored; }

CompressionFacts CompressedSource::Facts() const {
    const State& s = *s_;
    std::unique_lock<std::mutex> g(s.lock);
    s.WaitIdle(g);
    CompressionFacts f;
    f.Kind = s.detected;
    f.Stored = s.detected != Compression::None && !s.Decompressing();
    f.StoredSize = s.storedSize;
    f.Size = s.Decompressing() ? s.made.load() : s.storedSize;
    f.SizeKnown = s.settled;
    f.Damaged = s.damaged;
    return f;
}

void CompressedSource::SetCheckpointSpacing(int64_t spacing, int maxCount, int64_t maxMemory) {
    std::unique_lock<std::mutex> g(s_->lock);
    s_->WaitIdle(g);
    s_->firstSpacing = std::max<int64_t>(1, spacing);
    s_->maxPoints = std::max(2, maxCount);
    s_->maxMemory = std::max<int64_t>(0, maxMemory);
}

std::vector<int64_t> CompressedSource::CheckpointOffsets() const {
    std::unique_lock<std::mutex> g(s_->lock);
    s_->WaitIdle(g);
    std::vector<int64_t> at;
    for (const Checkpoint& cp : s_->points) at.push_back(cp.out);
    return at;
}

int64_t CompressedSource::CheckpointMemory() const {
    std::unique_lock<std::mutex> g(s_->lock);
    s_->WaitIdle(g);
    int64_t sum = 0;
    for (const Checkpoint& cp : s_->points) sum += cp.Memory();
    return sum;
}
