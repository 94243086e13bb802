// zstd read in place. The cursor is zstd's buffer-less decoder, which keeps no history of
// its own: it decodes each block into a ring of ours that holds the frame's window (the
// output the next blocks may refer back into). A checkpoint sits between two blocks and
// holds a copy of the decoder (its entropy tables, repeat offsets, checksum state) and the
// last window-size bytes of output, packed at zstd's fastest level. The copy's pointers
// name places in the cursor's own decoder and ring, which live as long as the decoder: a
// copy restored into that decoder, and the window put back where it was in the ring,
// decode on as if they had never stopped. Frame starts are checkpoints too, with nothing
// to keep.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#define ZSTD_STATIC_LINKING_ONLY
// ZSTD_copyDCtx is marked for removal upstream; we build against Debian's version, which has it.
#define ZSTD_DISABLE_DEPRECATE_WARNINGS
#include <zstd.h>
#include <zstd_errors.h>
#include "document/compressed_parts.h"

namespace compressed {
namespace {

// A checkpoint keeps a whole window (2 MB for `zstd -3` on a big file, up to 128 MB for
// --long), packed, and packing it costs about as much as decoding three windows. So they
// are at least this many windows apart: for a 2 MB window one every 16 MB of output, a
// tenth more work at open; frames with huge windows get them further apart still.
constexpr int64_t WindowsApart = 8;

struct DCtxFree {
    void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// The frame the cursor is in.
struct Frame {
    uint64_t window = 0;    // its window size
    uint64_t content = 0;   // its size when it says, else ZSTD_CONTENTSIZE_UNKNOWN
    size_t blockMax = 0;
    size_t ring = 0;        // the bytes of the ring it uses, as zstd's own stream would
    int64_t startOut = 0;   // its first byte in the output
    int64_t number = 0;     // counted from 1, skippable frames not counted
};

// The decoder between two blocks, and the window it refers back into.
struct ZstdPoint {
    std::unique_ptr<ZSTD_DCtx, DCtxFree> dctx;
    Frame frame;
    size_t writeAt = 0, prevEnd = 0;   // the ring as it stood (see ZstdDecoder)
    uint32_t ringGen = 0;
    size_t tailLen = 0, headLen = 0;   // the window: before prevEnd, then before writeAt
    // The window as it was copied (the tail's bytes, then the head's) until the packer has
    // packed it; then packed. Both under the packer's lock.
    std::vector<uint8_t> raw;
    size_t packedTail = 0;   // packed: the tail's bytes, then the head's
    std::vector<uint8_t> packed;
    std::atomic<int64_t> held{0};   // the memory it will hold once packed (guessed until then)
};

// Shared with the packer, which may still be packing its window.
// Inside a frame: the point, shared with the packer, which may still be packing its
// window. At a frame's start: only the frames before it.
struct ZstdPayload final : Payload {
    std::shared_ptr<ZstdPoint> point;
    int64_t frames = 0;
    int64_t Memory() const override {
        return point ? point->held + static_cast<int64_t>(ZSTD_sizeof_DCtx(point->dctx.get())) : 0;
    }
};

// Packs a window's two pieces one after the other into packed.
bool PackWindow(ZSTD_CCtx* c, const uint8_t* tail, size_t tailLen, const uint8_t* head, size_t headLen,
                std::vector<uint8_t>& scratch, std::vector<uint8_t>& packed, size_t& packedTail) {
    scratch.resize(ZSTD_compressBound(tailLen) + ZSTD_compressBound(headLen));
    size_t a = 0, b = 0;
    if (tailLen) a = ZSTD_compressCCtx(c, scratch.data(), scratch.size(), tail, tailLen, PackLevel);
    if (ZSTD_isError(a)) return false;
    if (headLen) b = ZSTD_compressCCtx(c, scratch.data() + a, scratch.size() - a, head, headLen, PackLevel);
    if (ZSTD_isError(b)) return false;
    packed.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(a + b));
    packedTail = a;
    return true;
}

// Packing windows costs about a third of decoding them: a thread of its own packs them
// while the decoder goes on, a few windows behind at most (past that the decoder packs
// them itself). It touches only the queued points' windows.
class Packer {
public:
    ~Packer() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> g(lock);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Queues z's window (copied from tail and head) when the thread has room for it.
    bool Queue(const std::shared_ptr<ZstdPoint>& z, const uint8_t* tail, const uint8_t* head) {
        if (!Start()) return false;
        {
            std::lock_guard<std::mutex> g(lock);
            if (queue_.size() >= 2) return false;
            z->raw.resize(z->tailLen + z->headLen);
            std::memcpy(z->raw.data(), tail, z->tailLen);
            std::memcpy(z->raw.data() + z->tailLen, head, z->headLen);
            z->held = static_cast<int64_t>(z->raw.size() / 5);   // about what a log packs to
            queue_.push_back(z);
        }
        wake_.notify_all();
        return true;
    }

    // Waits until every window queued has been packed.
    void Drain() {
        std::unique_lock<std::mutex> held(lock);
        wake_.wait(held, [&] { return queue_.empty() && !busy_; });
    }

    std::mutex lock;   // over the points' raw and packed windows

private:
    bool Start() {
        if (thread_.joinable()) return true;
        if (failed_) return false;
        try {
            thread_ = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            failed_ = true;   // the decoder packs them all itself
        }
        return !failed_;
    }

    void Loop() {
        ZSTD_CCtx* c = ZSTD_createCCtx();
        std::vector<uint8_t> scratch, packed;
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake_.wait(held, [&] { return quit_ || !queue_.empty(); });
            if (quit_) break;
            std::shared_ptr<ZstdPoint> z = queue_.front();
            queue_.erase(queue_.begin());
            busy_ = true;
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
            busy_ = false;
            wake_.notify_all();
        }
        ZSTD_freeCCtx(c);
    }

    std::thread thread_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<ZstdPoint>> queue_;
    bool busy_ = false;   // packing one taken off the queue
    bool quit_ = false;
    bool failed_ = false;
};

class ZstdDecoder final : public Decoder {
public:
    ZstdDecoder(Input& in, Host& host) : in_(in), host_(host) {}
    ~ZstdDecoder() override {
        ZSTD_freeDCtx(zd_);
        ZSTD_freeDCtx(unpack_);
        ZSTD_freeCCtx(pack_);
    }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        fault_ = Fault{};
        pendLen_ = 0;
        inFrame_ = false;
        if (!zd_) zd_ = ZSTD_createDCtx();
        if (!zd_) return false;
        const auto* p = static_cast<const ZstdPayload*>(cp.payload.get());
        frames_ = p ? p->frames : 0;
        return !p || !p->point || Restore(*p->point);
    }

    int64_t Produce(uint8_t* out, int64_t want, int64_t at) override {
        int64_t done = 0;
        while (done < want && end_ == End::None) {
            if (pendLen_ > 0) {
                const size_t take = static_cast<size_t>(std::min<int64_t>(want - done, static_cast<int64_t>(pendLen_)));
                std::memcpy(out + done, ring_ + pendAt_, take);
                pendAt_ += take;
                pendLen_ -= take;
                done += static_cast<int64_t>(take);
            } else if (!inFrame_) {
                const int begun = BeginFrame(at + done);
                if (begun == 0) end_ = End::Clean;
                else if (begun < 0 && end_ == End::None) Fail(CompressionFault::Damaged);
            } else {
                DecodeBlock(at + done);
            }
        }
        return done;
    }

    int64_t MinSpacing() const override {
        if (!inFrame_) return 0;
        return static_cast<int64_t>(std::min<uint64_t>(frame_.window * WindowsApart, UnknownEnd));
    }

    // The windows still being packed were counted at a guess: now as they are.
    void Settle() override { packer_.Drain(); }

    uint64_t Window() const override { return largest_; }

private:
    // Decodes the frame's next block into the ring (or ends the frame) at output offset out.
    void DecodeBlock(int64_t out) {
        const size_t n = ZSTD_nextSrcSizeToDecompress(zd_);
        if (n == 0) {   // the frame is over, its checksum checked
            inFrame_ = false;
            return;
        }
        if (!host_.Settled() && ZSTD_nextInputType(zd_) == ZSTDnit_blockHeader && out >= host_.NextDue()) AddPoint(out);
        if (!in_.Need(n)) {   // cut off inside the frame
            Fail(CompressionFault::Damaged);
            return;
        }
        const size_t got = ZSTD_decompressContinue(zd_, ring_ + writeAt_, frame_.ring - writeAt_, in_.Next(), n);
        if (ZSTD_getErrorCode(got) == ZSTD_error_checksum_wrong) {
            CheckFailed(frame_.number, frame_.startOut);
            return;
        }
        if (ZSTD_isError(got)) {
            Fail(CompressionFault::Damaged);
            return;
        }
        in_.used += n;
        if (got == 0) return;
        pendAt_ = writeAt_;
        pendLen_ = got;
        writeAt_ += got;
        // Back to the ring's start where a largest block no longer fits, as zstd's own
        // stream does: the decoder then reads the older bytes before prevEnd.
        if (frame_.ring < frame_.content && writeAt_ + frame_.blockMax > frame_.ring) {
            prevEnd_ = writeAt_;
            writeAt_ = 0;
        }
    }

    // What follows a frame (or the file's start) at output offset out. 1: a frame has
    // begun (or a skippable one was passed); 0: the data ends cleanly here; -1: what
    // follows is no frame, or one cut off or asking more than may be given.
    int BeginFrame(int64_t out) {
        if (in_.Left() < ZSTD_FRAMEHEADERSIZE_MAX) in_.More();
        const size_t have = in_.Left();
        if (have == 0) return 0;
        if (CheckpointDue(host_, out)) {
            // A frame starts here, where a fresh decoder can begin.
            auto p = std::make_shared<ZstdPayload>();
            p->frames = frames_;
            AddCheckpoint(host_, out, in_.Offset(), true, std::move(p));
        }
        ZSTD_frameHeader h{};
        const size_t rc = ZSTD_getFrameHeader(&h, in_.Next(), have);
        if (ZSTD_isError(rc) || rc > 0) return -1;
        if (h.frameType == ZSTD_skippableFrame) {
            // Its bytes are passed over (headerSize is not filled in for one).
            uint64_t skip = ZSTD_SKIPPABLEHEADERSIZE + h.frameContentSize;
            const size_t here = static_cast<size_t>(std::min<uint64_t>(skip, have));
            in_.used += here;
            skip -= here;
            if (skip > 0) {
                in_.Seek(in_.pos + static_cast<int64_t>(skip));
                if (in_.pos > in_.size) return -1;
            }
            return 1;
        }
        const size_t ringBytes = ZSTD_decodingBufferSize_min(h.windowSize, h.frameContentSize);
        if (ZSTD_isError(ringBytes) || !TakeWindow(h.windowSize, ringBytes)) return -1;
        frame_.window = h.windowSize;
        frame_.content = h.frameContentSize;
        frame_.blockMax = h.blockSizeMax;
        frame_.ring = ringBytes;
        frame_.startOut = out;
        frame_.number = ++frames_;
        writeAt_ = prevEnd_ = 0;
        if (ZSTD_isError(ZSTD_decompressBegin(zd_))) return -1;
        inFrame_ = true;
        return 1;
    }

    // The ring for a frame's window, within the memory allowed. A window beyond it, or
    // one whose memory cannot be had, is not damage: it is a window too large.
    bool TakeWindow(uint64_t window, size_t ringBytes) {
        if (window > host_.WindowLimit() || !UseRing(ringBytes)) {
            Fail(CompressionFault::NeedsMemory);
            fault_.window = window;
            return false;
        }
        largest_ = std::max(largest_, window);
        return true;
    }

    // The rings stay while the decoder lives: the checkpoints' copies point into them. A
    // frame that needs a larger ring than the last gets a new one; the older ones stay for
    // the checkpoints made in them (each is larger than the one before, so together they
    // take less than twice the largest).
    bool UseRing(size_t bytes) {
        if (rings_.empty() || bytes > ringSizes_.back()) {
            const size_t cap = std::max<size_t>(bytes, 1);
            rings_.emplace_back(new (std::nothrow) uint8_t[cap]);
            ringSizes_.push_back(cap);
            if (!rings_.back()) {
                rings_.pop_back();
                ringSizes_.pop_back();
                return false;
            }
        }
        ringGen_ = static_cast<uint32_t>(rings_.size() - 1);
        ring_ = rings_.back().get();
        return true;
    }

    // The decoder as it was at a checkpoint, its window back in the ring.
    bool Restore(const ZstdPoint& z) {
        if (z.ringGen >= rings_.size()) return false;
        ringGen_ = z.ringGen;
        ring_ = rings_[ringGen_].get();
        std::lock_guard<std::mutex> g(packer_.lock);
        if (!z.raw.empty()) {   // not packed yet
            std::memcpy(ring_ + z.prevEnd - z.tailLen, z.raw.data(), z.tailLen);
            std::memcpy(ring_ + z.writeAt - z.headLen, z.raw.data() + z.tailLen, z.headLen);
        } else {
            if (!unpack_) unpack_ = ZSTD_createDCtx();
            if (!unpack_) return false;
            const size_t packedHead = z.packed.size() - z.packedTail;
            if (z.tailLen && ZSTD_decompressDCtx(unpack_, ring_ + z.prevEnd - z.tailLen, z.tailLen, z.packed.data(),
                                                 z.packedTail) != z.tailLen)
                return false;
            if (z.headLen && ZSTD_decompressDCtx(unpack_, ring_ + z.writeAt - z.headLen, z.headLen,
                                                 z.packed.data() + z.packedTail, packedHead) != z.headLen)
                return false;
        }
        ZSTD_copyDCtx(zd_, z.dctx.get());
        frame_ = z.frame;
        frames_ = frame_.number;
        writeAt_ = z.writeAt;
        prevEnd_ = z.prevEnd;
        inFrame_ = true;
        return true;
    }

    // Between two blocks with all they made handed out: a checkpoint at out.
    void AddPoint(int64_t out) {
        auto z = std::make_shared<ZstdPoint>();
        z->dctx.reset(ZSTD_createDCtx());
        if (!pack_) pack_ = ZSTD_createCCtx();
        if (!z->dctx || !pack_) return;
        ZSTD_copyDCtx(z->dctx.get(), zd_);
        z->frame = frame_;
        z->writeAt = writeAt_;
        z->prevEnd = prevEnd_;
        z->ringGen = ringGen_;
        // The window: the frame's last window-size bytes, the older of them before the
        // ring's last wrap (the ring is a window and two blocks larger than the window, so
        // the stretch before a wrap is always longer than what is wanted of it).
        const uint64_t want = std::min<uint64_t>(frame_.window, static_cast<uint64_t>(out - frame_.startOut));
        z->headLen = static_cast<size_t>(std::min<uint64_t>(want, writeAt_));
        z->tailLen = static_cast<size_t>(want) - z->headLen;
        if (z->tailLen > prevEnd_) return;
        const uint8_t* tail = ring_ + prevEnd_ - z->tailLen;
        const uint8_t* head = ring_ + writeAt_ - z->headLen;
        if (!packer_.Queue(z, tail, head)) {
            if (!PackWindow(pack_, tail, z->tailLen, head, z->headLen, packing_, z->packed, z->packedTail)) return;
            z->held = static_cast<int64_t>(z->packed.capacity());
        }
        auto payload = std::make_shared<ZstdPayload>();
        payload->point = std::move(z);
        AddCheckpoint(host_, out, in_.Offset(), false, std::move(payload));
    }

    Input& in_;
    Host& host_;
    ZSTD_DCtx* zd_ = nullptr;
    ZSTD_DCtx* unpack_ = nullptr;   // unpacks checkpoints' windows
    ZSTD_CCtx* pack_ = nullptr;     // packs them when the packer has no room
    std::vector<std::unique_ptr<uint8_t[]>> rings_;
    std::vector<size_t> ringSizes_;
    uint8_t* ring_ = nullptr;   // the one the cursor decodes into
    uint32_t ringGen_ = 0;      // its place in rings_
    Frame frame_;
    int64_t frames_ = 0;                // the frames begun, skippable ones not counted
    uint64_t largest_ = 0;              // the largest window taken
    bool inFrame_ = false;              // between a frame's header and its end
    size_t writeAt_ = 0;                // where the next block goes in the ring
    size_t prevEnd_ = 0;                // where the stretch before the last wrap ended
    size_t pendAt_ = 0, pendLen_ = 0;   // decoded into the ring, not yet handed out
    std::vector<uint8_t> packing_;
    // Last: it is joined first, before the rings and contexts the decoder frees.
    Packer packer_;
};

}   // namespace

std::unique_ptr<Decoder> MakeZstdDecoder(Input& in, Host& host) { return std::make_unique<ZstdDecoder>(in, host); }

}   // namespace compressed
