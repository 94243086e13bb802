// lz4 frames read in place. liblz4's frame decoder is given the frame a piece at a time:
// the header, then each block whole, so that the place between two blocks is known. There
// a checkpoint keeps the frame's flags and, for blocks that refer back into the ones before
// them (`lz4 -BD`), the last 64 KB of output, packed; the decoder starts again there with a
// header of the same flags but no content checksum (made by liblz4's own frame writer) and
// that window as its dictionary. Blocks of `lz4`'s default are independent and keep
// nothing. Skippable frames are passed over; frames joined one after another read as one.
#include <algorithm>
#include <vector>
#define LZ4F_STATIC_LINKING_ONLY
#include <lz4frame.h>
#include "document/compressed_parts.h"
#include "document/littleendian.h"

namespace compressed {
namespace {

constexpr uint32_t FrameMagic = 0x184D2204;
constexpr size_t WindowBytes = 64 << 10;
constexpr int MaxHeaderBytes = 19;

// The frame's flags (its FLG and BD bytes).
struct FrameFlags {
    uint8_t flg = 0, bd = 0;
    bool Independent() const { return flg & 0x20; }
    bool BlockChecksum() const { return flg & 0x10; }
    bool ContentSize() const { return flg & 0x08; }
    bool ContentChecksum() const { return flg & 0x04; }
    bool DictId() const { return flg & 0x01; }
    int HeaderBytes() const { return 7 + (ContentSize() ? 8 : 0) + (DictId() ? 4 : 0); }
};

struct Lz4Point final : Payload {
    FrameFlags flags;
    int64_t frames = 0;            // the frames begun before, or the one it is in
    int64_t frameStart = 0;        // where that frame's output begins
    std::vector<uint8_t> window;   // linked blocks: the last output, packed when windowBytes > 0
    uint32_t windowBytes = 0;
    int64_t Memory() const override { return static_cast<int64_t>(window.capacity()); }
};

class Lz4Decoder final : public Decoder {
public:
    Lz4Decoder(Input& in, Host& host) : in_(in), host_(host) {}
    ~Lz4Decoder() override {
        LZ4F_freeDecompressionContext(dctx_);
        LZ4F_freeCompressionContext(cctx_);
    }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        fault_ = Fault{};
        if (!dctx_ && LZ4F_isError(LZ4F_createDecompressionContext(&dctx_, LZ4F_VERSION))) return false;
        LZ4F_resetDecompressionContext(dctx_);
        const auto* p = static_cast<const Lz4Point*>(cp.payload.get());
        frames_ = p ? p->frames : 0;
        feed_ = skip_ = 0;
        ring_.clear();
        if (cp.fresh) {
            at_ = At::FrameStart;
            return true;
        }
        return p && Resume(*p);
    }

    int64_t Produce(uint8_t* out, int64_t want, int64_t at) override {
        int64_t done = 0;
        while (done < want && end_ == End::None) {
            if (at_ == At::FrameStart) FrameStart(at + done);
            else if (at_ == At::BlockStart) BlockStart(at + done);
            else done += Feed(out + done, want - done);
        }
        return done;
    }

private:
    enum class At : uint8_t { FrameStart, BlockStart, Unit };

    // A frame's magic (or a skippable frame's, or the end) at output offset out.
    void FrameStart(int64_t out) {
        if (in_.Left() < 8) in_.More();
        if (in_.Left() == 0) {
            end_ = End::Clean;
            return;
        }
        if (in_.Left() < 8) return Fail(CompressionFault::Damaged);
        const uint32_t magic = Le32(in_.Next());
        if ((magic & 0xFFFFFFF0) == 0x184D2A50) {
            const int64_t skip = 8 + static_cast<int64_t>(Le32(in_.Next() + 4));
            in_.Seek(in_.Offset() + skip);
            if (in_.pos > in_.size) Fail(CompressionFault::Damaged);
            return;
        }
        if (magic != FrameMagic) return Fail(CompressionFault::Damaged);
        flags_.flg = in_.Next()[4];
        flags_.bd = in_.Next()[5];
        if ((flags_.flg & 0xC0) != 0x40 || flags_.DictId()) return Fail(CompressionFault::Damaged);
        if (CheckpointDue(host_, out)) {
            auto p = std::make_shared<Lz4Point>();
            p->frames = frames_;
            AddCheckpoint(host_, out, in_.Offset(), true, std::move(p));
        }
        LZ4F_resetDecompressionContext(dctx_);
        ++frames_;
        frameStart_ = out;
        whole_ = true;
        ring_.clear();
        Unit(flags_.HeaderBytes(), 0, At::BlockStart);
    }

    // A block's size at output offset out: the block, or the end mark (and the content
    // checksum, which only a frame read from its start can check).
    void BlockStart(int64_t out) {
        if (!in_.Need(4)) return Fail(CompressionFault::Damaged);
        const uint32_t size = Le32(in_.Next());
        if (size == 0) {
            const int sum = flags_.ContentChecksum() ? 4 : 0;
            Unit(4 + (whole_ ? sum : 0), whole_ ? 0 : sum, At::FrameStart);
            return;
        }
        if (CheckpointDue(host_, out)) AddPoint(out);
        Unit(4 + static_cast<int64_t>(size & 0x7FFFFFFF) + (flags_.BlockChecksum() ? 4 : 0), 0, At::BlockStart);
    }

    void Unit(int64_t feed, int64_t skip, At then) {
        feed_ = feed;
        skip_ = skip;
        then_ = then;
        at_ = At::Unit;
    }

    // Gives the unit's bytes to the decoder and takes its output, up to room bytes; at the
    // unit's end (all given, all its output taken) the bytes to skip are passed over.
    int64_t Feed(uint8_t* out, int64_t room) {
        if (feed_ > 0 && in_.Left() == 0 && !in_.More()) {
            Fail(CompressionFault::Damaged);   // cut off inside the frame
            return 0;
        }
        size_t src = static_cast<size_t>(std::min<int64_t>(feed_, static_cast<int64_t>(in_.Left())));
        size_t dst = static_cast<size_t>(room);
        const size_t rc = LZ4F_decompress(dctx_, out, &dst, in_.Next(), &src, nullptr);
        if (LZ4F_isError(rc)) {
            const LZ4F_errorCodes e = LZ4F_getErrorCode(rc);
            if (e == LZ4F_ERROR_contentChecksum_invalid || e == LZ4F_ERROR_blockChecksum_invalid)
                CheckFailed(frames_, frameStart_);
            else Fail(CompressionFault::Damaged);
            return 0;
        }
        in_.used += src;
        feed_ -= static_cast<int64_t>(src);
        if (!flags_.Independent()) Keep(out, dst);
        if (feed_ == 0 && static_cast<int64_t>(dst) < room) {
            if (skip_ > 0) in_.Seek(in_.Offset() + skip_);
            skip_ = 0;
            at_ = then_;
        }
        return static_cast<int64_t>(dst);
    }

    // Linked blocks: the last WindowBytes of output, for the checkpoints.
    void Keep(const uint8_t* p, size_t n) {
        if (n >= WindowBytes) {
            ring_.assign(p + n - WindowBytes, p + n);
            return;
        }
        ring_.insert(ring_.end(), p, p + n);
        if (ring_.size() > 2 * WindowBytes) ring_.erase(ring_.begin(), ring_.end() - WindowBytes);
    }

    // Between two blocks, at output offset out.
    void AddPoint(int64_t out) {
        auto p = std::make_shared<Lz4Point>();
        p->flags = flags_;
        p->frames = frames_;
        p->frameStart = frameStart_;
        if (!flags_.Independent()) {
            const size_t n = std::min(ring_.size(), WindowBytes);
            packer_.Pack(ring_.data() + ring_.size() - n, n, p->window, p->windowBytes);
        }
        AddCheckpoint(host_, out, in_.Offset(), false, std::move(p));
    }

    // Inside a frame: the decoder given a header of the frame's flags without its content
    // checksum or size, and the window before the checkpoint.
    bool Resume(const Lz4Point& p) {
        flags_ = p.flags;
        frameStart_ = p.frameStart;
        whole_ = false;
        LZ4F_preferences_t prefs{};
        prefs.frameInfo.blockSizeID = static_cast<LZ4F_blockSizeID_t>((flags_.bd >> 4) & 7);
        prefs.frameInfo.blockMode = flags_.Independent() ? LZ4F_blockIndependent : LZ4F_blockLinked;
        prefs.frameInfo.blockChecksumFlag = flags_.BlockChecksum() ? LZ4F_blockChecksumEnabled : LZ4F_noBlockChecksum;
        prefs.autoFlush = 1;
        if (!cctx_ && LZ4F_isError(LZ4F_createCompressionContext(&cctx_, LZ4F_VERSION))) return false;
        uint8_t header[MaxHeaderBytes + 1];
        const size_t n = LZ4F_compressBegin(cctx_, header, sizeof header, &prefs);
        if (LZ4F_isError(n)) return false;
        size_t have = 0;
        if (!flags_.Independent()) {
            dict_.resize(WindowBytes);
            if (!packer_.Unpack(p.window, p.windowBytes, dict_.data(), dict_.size(), have)) return false;
            dict_.resize(have);
            ring_ = dict_;
        }
        size_t src = n, dst = 0;
        uint8_t none = 0;
        const size_t rc =
            LZ4F_decompress_usingDict(dctx_, &none, &dst, header, &src, have ? dict_.data() : nullptr, have, nullptr);
        if (LZ4F_isError(rc) || src != n) return false;
        at_ = At::BlockStart;
        return true;
    }

    Input& in_;
    Host& host_;
    LZ4F_dctx* dctx_ = nullptr;
    LZ4F_cctx* cctx_ = nullptr;   // writes the header a checkpoint starts again with
    At at_ = At::FrameStart;
    At then_ = At::FrameStart;   // what follows the unit being fed
    int64_t feed_ = 0;           // bytes of the unit still to give the decoder
    int64_t skip_ = 0;           // then to pass over
    FrameFlags flags_;
    int64_t frames_ = 0;   // frames begun, skippable ones not counted
    int64_t frameStart_ = 0;
    bool whole_ = false;          // the frame was read from its header
    std::vector<uint8_t> ring_;   // linked blocks: the latest output
    std::vector<uint8_t> dict_;   // the window a checkpoint gave, in use while its frame is
    WindowPacker packer_;
};

}   // namespace

std::unique_ptr<Decoder> MakeLz4Decoder(Input& in, Host& host) { return std::make_unique<Lz4Decoder>(in, host); }

}   // namespace compressed
