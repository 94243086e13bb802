// Decompressing a gzip or zstd file in place. One decoder, the cursor, goes forward
// through the data; a read behind it, or far ahead of it, starts it again from the last
// checkpoint at or before the read. Output is made in runs of RunBytes at multiples of
// RunBytes and the latest runs are kept, so reading on from where the last read ended,
// or a little back, decompresses nothing again.
//
// gzip: a checkpoint sits at a deflate block boundary and holds the bit position there
// and the 32 KB window the next block may refer back into; the decoder restarts as a raw
// inflate primed with the bits left in the byte before and the window as its dictionary.
// zstd: the decoder's state cannot be copied, so checkpoints sit at frame starts only; a
// file that is one big frame is decompressed from its start for a read far from the
// cursor.
#include "document/compressed.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include <zlib.h>
#include <zstd.h>

namespace {

constexpr int64_t RunBytes = 256 * 1024;
constexpr int RunSlots = 16;
constexpr int64_t InputBytes = 128 * 1024;
constexpr int64_t DefaultSpacing = 1 << 20;
constexpr int DefaultMaxCheckpoints = 1024;   // 32 MB of windows at most
constexpr int64_t UnknownEnd = INT64_MAX / 4;

struct Checkpoint {
    int64_t out = 0;          // offset in the output
    int64_t in = 0;           // offset in the file of the first whole byte to read
    int bits = 0;             // gzip: bits of the byte before `in` not used yet
    uint8_t lastByte = 0;     // that byte
    bool fresh = false;       // a gzip member or zstd frame starts at `in`
    std::vector<uint8_t> window;
};

struct Run {
    int64_t start = -1;       // -1: empty
    int64_t bytes = 0;
    uint64_t used = 0;
    std::unique_ptr<uint8_t[]> data;
};

}  // namespace

Compression DetectCompression(const uint8_t* head, size_t n) {
    if (n >= 3 && head[0] == 0x1F && head[1] == 0x8B && head[2] == 8) return Compression::Gzip;
    if (n >= 4 && head[0] == 0x28 && head[1] == 0xB5 && head[2] == 0x2F && head[3] == 0xFD) return Compression::Zstd;
    return Compression::None;
}

const char* CompressionName(Compression kind) {
    switch (kind) {
    case Compression::Gzip: return "gzip";
    case Compression::Zstd: return "zstd";
    case Compression::None: break;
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
    int64_t spacing = DefaultSpacing;

    // The cursor.
    int64_t pos = -1;              // its offset in the output; -1: none
    bool ended = false;            // it reached the end of the data (or damage)
    bool gzipHeader = false;       // gzip: the member is read with its header and trailer
    z_stream z{};
    bool zReady = false;
    ZSTD_DStream* zs = nullptr;
    bool frameOpen = false;        // zstd: the last call left a frame unfinished
    std::unique_ptr<uint8_t[]> input;
    int64_t inPos = 0;             // file offset of the byte after those in input
    size_t inHave = 0, inUsed = 0; // bytes in input, bytes of them used (zstd)

    Run runs[RunSlots];
    uint64_t tick = 0;
    std::unique_ptr<uint8_t[]> scratch;
    mutable std::mutex lock;

    ~State() {
        if (zReady) inflateEnd(&z);
        if (zs) ZSTD_freeDStream(zs);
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

    int64_t NextDue() const { return points.back().out + spacing; }

    void AddPoint(Checkpoint&& cp) {
        if (static_cast<int>(points.size()) >= maxPoints) {
            // Every other one goes: the spacing doubles and the memory stays put.
            size_t keep = 0;
            for (size_t i = 0; i < points.size(); i += 2) points[keep++] = std::move(points[i]);
            points.resize(keep);
            spacing *= 2;
        }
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
        cp.window.assign(window, window + have);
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
                if (!cp.window.empty() &&
                    inflateSetDictionary(&z, cp.window.data(), static_cast<uInt>(cp.window.size())) != Z_OK)
                    return Fail();
            }
        } else {
            if (!zs) zs = ZSTD_createDStream();
            if (!zs || ZSTD_isError(ZSTD_DCtx_reset(zs, ZSTD_reset_session_only))) return Fail();
            inHave = inUsed = 0;
        }
        return true;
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
            const bool noInput = inUsed == inHave && !MoreInput();
            ZSTD_outBuffer ob{out + done, static_cast<size_t>(want - done), 0};
            ZSTD_inBuffer ib{input.get(), inHave, inUsed};
            const size_t rc = ZSTD_decompressStream(zs, &ob, &ib);
            inUsed = ib.pos;
            done += static_cast<int64_t>(ob.pos);
            if (ZSTD_isError(rc)) {
                pos += done;
                EndHere(true);
                return done;
            }
            if (noInput && ob.pos == 0) {
                // Nothing more to read or to flush: a frame left open was cut off.
                pos += done;
                EndHere(frameOpen);
                return done;
            }
            frameOpen = rc != 0;
            if (rc == 0 && !settled && pos + done >= NextDue()) {
                // A frame ended: the next starts here, where a fresh decoder can begin.
                Checkpoint cp;
                cp.out = pos + done;
                cp.in = InOffset();
                cp.fresh = true;
                AddPoint(std::move(cp));
            }
        }
        pos += done;
        return done;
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
        frameOpen = false;
    }
};

CompressedSource::CompressedSource(std::unique_ptr<FileSource> file) : s_(std::make_unique<State>()) {
    s_->file = std::move(file);
}

CompressedSource::~CompressedSource() = default;

bool CompressedSource::Open(const char* path) {
    State& s = *s_;
    std::lock_guard<std::mutex> g(s.lock);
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
    uint8_t head[4] = {};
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
    std::lock_guard<std::mutex> g(s_->lock);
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
    std::lock_guard<std::mutex> g(s.lock);
    if (!s.Decompressing()) return s.file->ReadAt(offset, dst, n);
    if (offset < 0 || n < 0 || !s.file->IsOpen()) return -1;
    auto* to = static_cast<uint8_t*>(dst);
    int64_t done = 0;
    while (done < n) {
        const int64_t at = offset + done;
        if (s.settled && at >= s.made) break;
        const int64_t start = at - at % RunBytes;
        Run* r = s.FindRun(start);
        if (!r) r = s.MakeRun(start);
        if (!r || at >= r->start + r->bytes) break;
        const int64_t take = std::min(n - done, r->start + r->bytes - at);
        std::memcpy(to + done, r->data.get() + (at - r->start), static_cast<size_t>(take));
        done += take;
    }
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
    std::lock_guard<std::mutex> g(s.lock);
    CompressionFacts f;
    f.Kind = s.detected;
    f.Stored = s.detected != Compression::None && !s.Decompressing();
    f.StoredSize = s.storedSize;
    f.Size = s.Decompressing() ? s.made.load() : s.storedSize;
    f.SizeKnown = s.settled;
    f.Damaged = s.damaged;
    return f;
}

void CompressedSource::SetCheckpointSpacing(int64_t spacing, int maxCount) {
    std::lock_guard<std::mutex> g(s_->lock);
    s_->firstSpacing = std::max<int64_t>(1, spacing);
    s_->maxPoints = std::max(2, maxCount);
}

std::vector<int64_t> CompressedSource::CheckpointOffsets() const {
    std::lock_guard<std::mutex> g(s_->lock);
    std::vector<int64_t> at;
    for (const Checkpoint& cp : s_->points) at.push_back(cp.out);
    return at;
}

int64_t CompressedSource::CheckpointMemory() const {
    std::lock_guard<std::mutex> g(s_->lock);
    int64_t sum = 0;
    for (const Checkpoint& cp : s_->points) sum += static_cast<int64_t>(cp.window.capacity());
    return sum;
}
