// A compressed file decompressed in place. One decoder, the cursor, goes forward through
// the data; a read behind it, or far ahead of it, starts it again from the last checkpoint
// at or before the read. Output is made in runs of RunBytes at multiples of RunBytes and
// the latest runs are kept, so reading on from where the last read ended, or a little
// back, decompresses nothing again. What a checkpoint holds, and where one can be, is the
// format's own (compressed_gzip.cpp, compressed_zstd.cpp, compressed_xz.cpp); here they
// are kept, thinned and started from.
#include "document/compressed.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#include "document/compressed_parts.h"

using namespace compressed;

namespace {

constexpr int64_t RunBytes = 256 * 1024;
constexpr int RunSlots = 16;
// Read on in order (a search, the view scrolling down), the next runs are decompressed by
// a thread of the source's own while the caller works on the last: this many bytes ahead.
constexpr int64_t AheadBytes = 2 << 20;
constexpr int64_t DefaultSpacing = 1 << 20;
constexpr int DefaultMaxCheckpoints = 4096;
constexpr int64_t DefaultCheckpointMemory = 32 << 20;
// A read this far from where the cursor can start shows the progress of its decoding; the
// runs just before the read are kept, for reading back a little from there.
constexpr int64_t LongDecodeBytes = 4 << 20;
constexpr int64_t KeptRuns = 2;
// Everything `zstd -d --long=31` reads.
constexpr uint64_t DefaultWindowLimit = uint64_t{1} << 31;

// The decoder of each format the source reads.
struct DecoderRow {
    Compression kind;
    std::unique_ptr<Decoder> (*make)(Input& in, Host& host);
};
constexpr DecoderRow Decoders[] = {
    {Compression::Gzip, MakeGzipDecoder},   {Compression::Zstd, MakeZstdDecoder}, {Compression::Xz, MakeXzDecoder},
    {Compression::Bzip2, MakeBzip2Decoder}, {Compression::Lz4, MakeLz4Decoder},
};

std::unique_ptr<Decoder> MakeDecoder(Compression kind, Input& in, Host& host) {
    for (const DecoderRow& row : Decoders)
        if (row.kind == kind) return row.make(in, host);
    return nullptr;
}

struct Run {
    int64_t start = -1;   // -1: empty
    int64_t bytes = 0;
    uint64_t used = 0;
    std::unique_ptr<uint8_t[]> data;
};

}   // namespace

struct CompressedSource::State final : Host {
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
    Fault fault;              // what the damage is, once the size is known
    bool cut = false;         // the data was cut at made, where damaged bytes begin
    uint64_t window = 0;      // the largest window the decoder has taken
    CompressionSniff sniff;   // what the file's first bytes say
    uint64_t windowLimit = DefaultWindowLimit;
    std::function<bool(int64_t, int64_t)> progress;   // of a long decode
    bool stopped = false;                             // the progress stopped the last one

    std::vector<Checkpoint> points;
    int64_t firstSpacing = DefaultSpacing;
    int maxPoints = DefaultMaxCheckpoints;
    int64_t maxMemory = DefaultCheckpointMemory;
    int64_t spacing = DefaultSpacing;
    int64_t memory = 0;   // held by the checkpoints

    // The cursor.
    Input in;
    std::unique_ptr<Decoder> dec;
    int64_t pos = -1;     // its offset in the output; -1: none
    bool ended = false;   // it reached the end of the data (or damage)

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
        if (ahead.joinable()) {
            {
                std::lock_guard<std::mutex> g(lock);
                quit = true;
            }
            changed.notify_all();
            ahead.join();
        }
        points.clear();   // before the decoder their payloads were made by
        dec.reset();
    }

    bool Decompressing() const { return kind != Compression::None; }

    // ---- checkpoints -------------------------------------------------------------

    // The output between checkpoints now.
    int64_t Spacing() const { return std::max(spacing, dec ? dec->MinSpacing() : 0); }

    bool Settled() const override { return settled; }
    uint64_t WindowLimit() const override { return windowLimit; }
    int64_t LastPoint() const override { return points.back().out; }
    int64_t NextDue() const override { return points.back().out + Spacing(); }

    // Every other checkpoint goes: the spacing doubles and the memory stays put.
    void Thin() {
        size_t keep = 0;
        for (size_t i = 0; i < points.size(); i += 2) points[keep++] = std::move(points[i]);
        points.resize(keep);
        spacing = Spacing() * 2;
        CountMemory();
    }

    // Counted again: windows packed since (by zstd's packer) hold what they hold now.
    void CountMemory() {
        memory = 0;
        for (const Checkpoint& p : points) memory += p.Memory();
    }

    void AddPoint(Checkpoint&& cp) override {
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

    // ---- the cursor --------------------------------------------------------------

    bool StartAt(const Checkpoint& cp) {
        pos = cp.out;
        ended = false;
        in.Seek(cp.in);
        if (dec->StartAt(cp)) return true;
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
            damaged = damage && dec->Problem().kind != CompressionFault::NeedsMemory;
            fault = damage ? dec->Problem() : Fault{};
            if (damage && fault.kind == CompressionFault::None) fault.kind = CompressionFault::Damaged;
            window = dec->Window();
            settled = true;
            dec->Settle();
            CountMemory();
            while (points.size() > 1 && memory > maxMemory) Thin();
        }
    }

    // Makes up to want bytes at pos into out; fewer only where the data ends.
    int64_t Produce(uint8_t* out, int64_t want) {
        const int64_t got = dec->Produce(out, want, pos);
        pos += got;
        if (dec->Ended() != End::None) EndHere(dec->Ended() == End::Damaged);
        return got;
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

    // The checkpoint the cursor would start from for output offset at.
    const Checkpoint* PointBefore(int64_t at) const {
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if (it->out <= at) return &*it;
        return nullptr;
    }

    // The cursor at or before start, no further back than the checkpoint before it.
    bool CursorBefore(int64_t start) {
        const Checkpoint* cp = PointBefore(start);
        if (!cp) return false;
        // The cursor goes on when it is before start and nearer than any checkpoint.
        const bool goOn = pos >= 0 && !ended && pos <= start && pos >= cp->out;
        return goOn || StartAt(*cp);
    }

    // Moves the cursor on to the run boundary `until` (at most), through the scratch
    // buffer: a long way there keeps the runs read last, and shows its progress. False
    // where the data ends first or the progress stops it.
    bool Skip(int64_t until) {
        const int64_t from = pos, total = until - from;
        const bool watched = progress && total > LongDecodeBytes;
        while (pos < until) {
            const int64_t want = std::min(RunBytes - pos % RunBytes, until - pos);
            if (Produce(scratch.get(), want) < want) break;
            if (watched && pos < until && !progress(pos - from, total)) {
                stopped = true;
                return false;
            }
        }
        if (watched) progress(total, total);
        return pos == until;
    }

    // The run at start (a multiple of RunBytes), made if needed. Null when it cannot be.
    Run* MakeRun(int64_t start) {
        if (!CursorBefore(start)) return nullptr;
        // Into the scratch buffer up to the last runs before start, then run by run.
        const int64_t kept = start - KeptRuns * RunBytes;
        if (pos < kept && !Skip(kept)) return nullptr;
        if (pos % RunBytes && !Skip(std::min(pos - pos % RunBytes + RunBytes, start))) return nullptr;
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
                madeFrom = in.Offset();
            }
            if (at == start) return &r;
            if (at > start) break;
        }
        return nullptr;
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

    // The input, the scratch run and the runs, made once; false when there is no memory.
    bool Buffers() {
        if (in.data) return true;
        in.data.reset(new (std::nothrow) uint8_t[InputBytes]);
        scratch.reset(new (std::nothrow) uint8_t[RunBytes]);
        for (Run& r : runs) r.data.reset(new (std::nothrow) uint8_t[RunBytes]);
        bool ok = in.data && scratch;
        for (Run& r : runs) ok = ok && r.data;
        if (!ok) in.data.reset();
        return ok;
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
        fault = Fault{};
        cut = false;
        window = 0;
        settled = true;
        memory = 0;
        aheadUntil = 0;
        lastEnd = -1;
        dec.reset();   // after the checkpoints its payloads came from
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
    s.sniff = SniffCompression(*s.file);
    const Compression kind = s.sniff.kind;
    s.detected = kind;
    if (kind == Compression::None || s.stored) return true;
    // No memory to decompress: the file's own bytes.
    if (!s.Buffers()) return true;
    s.in.file = s.file.get();
    s.in.size = s.storedSize;
    s.dec = MakeDecoder(kind, s.in, s);
    if (!s.dec) return true;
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
        int64_t take = std::min(n - done, r->start + r->bytes - at);
        if (s.settled) take = std::min(take, s.made - at);   // a cut run ends early
        if (take <= 0) break;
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
    if (s.Decompressing()) {
        f.Fault = s.fault.kind;
        f.FaultPart = s.fault.part;
        f.FaultPartStart = s.fault.partStart;
        f.TextCut = s.cut;
        f.Window = s.fault.kind == CompressionFault::NeedsMemory ? s.fault.window : s.window;
        f.WindowAllowed = s.windowLimit;
    }
    f.Resembles = s.sniff.resembles;
    f.Method = s.sniff.method;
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

void CompressedSource::SetWindowLimit(uint64_t bytes) {
    std::unique_lock<std::mutex> g(s_->lock);
    s_->WaitIdle(g);
    s_->windowLimit = bytes;
}

void CompressedSource::SetLongDecodeProgress(std::function<bool(int64_t done, int64_t total)> progress) {
    std::unique_lock<std::mutex> g(s_->lock);
    s_->WaitIdle(g);
    s_->progress = std::move(progress);
}

bool CompressedSource::MakeReady(int64_t offset) {
    State& s = *s_;
    std::unique_lock<std::mutex> g(s.lock);
    if (!s.Decompressing() || offset < 0 || !s.file->IsOpen()) return true;
    s.WaitIdle(g);
    if (s.settled && offset >= s.made) return true;
    const int64_t start = offset - offset % RunBytes;
    if (s.FindRun(start)) return true;
    s.stopped = false;
    s.MakeRun(start);
    // Anything but the progress stopping it is for the read to find out.
    return !s.stopped;
}

bool CompressedSource::DataDamaged() const {
    std::lock_guard<std::mutex> g(s_->lock);
    return s_->settled && s_->damaged;
}

void CompressedSource::CutAt(int64_t size) {
    State& s = *s_;
    std::unique_lock<std::mutex> g(s.lock);
    s.WaitIdle(g);
    if (!s.Decompressing() || !s.settled || size < 0 || size >= s.made) return;
    s.made = size;
    s.cut = true;
    s.aheadUntil = 0;
}
