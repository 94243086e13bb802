// gzip read in place. A checkpoint sits at a deflate block boundary and holds the bit
// position there and the 32 KB window the next block may refer back into, packed with
// zstd (32 KB of a log to about 8 KB: four times as many checkpoints in the same memory,
// for a tenth of a millisecond each at open). The decoder restarts as a raw inflate
// primed with the bits left in the byte before and the window as its dictionary.
// Members joined one after another read as one, as gzip reads them.
#include <algorithm>
#include <vector>
#include <zlib.h>
#include <zstd.h>
#include "document/compressed.h"
#include "document/compressed_parts.h"

namespace compressed {
namespace {

constexpr uInt WindowBytes = 32768;

struct GzipPoint final : Payload {
    int bits = 0;                  // bits of the byte before `in` not used yet
    uint8_t lastByte = 0;          // that byte
    std::vector<uint8_t> window;   // packed when windowBytes > 0
    uint32_t windowBytes = 0;      // its size unpacked
    int64_t Memory() const override { return static_cast<int64_t>(window.capacity()); }
};

class GzipDecoder final : public Decoder {
public:
    GzipDecoder(Input& in, Host& host) : in_(in), host_(host) {}
    ~GzipDecoder() override {
        if (ready_) inflateEnd(&z_);
        ZSTD_freeDCtx(unpack_);
        ZSTD_freeCCtx(pack_);
    }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        const int bits = cp.fresh ? 31 : -15;
        if ((ready_ ? inflateReset2(&z_, bits) : inflateInit2(&z_, bits)) != Z_OK) return false;
        ready_ = true;
        withHeader_ = cp.fresh;
        if (cp.fresh) return true;
        const auto* p = static_cast<const GzipPoint*>(cp.payload.get());
        if (!p) return false;
        if (p->bits && inflatePrime(&z_, p->bits, p->lastByte >> (8 - p->bits)) != Z_OK) return false;
        const uint8_t* window = p->window.data();
        size_t have = p->window.size();
        uint8_t unpacked[WindowBytes];
        if (p->windowBytes) {
            if (!unpack_) unpack_ = ZSTD_createDCtx();
            if (!unpack_ || p->windowBytes > sizeof unpacked ||
                ZSTD_decompressDCtx(unpack_, unpacked, p->windowBytes, window, have) != p->windowBytes)
                return false;
            window = unpacked;
            have = p->windowBytes;
        }
        return !have || inflateSetDictionary(&z_, window, static_cast<uInt>(have)) == Z_OK;
    }

    int64_t Produce(uint8_t* out, int64_t want, int64_t at) override {
        int64_t done = 0;
        while (done < want && end_ == End::None) {
            if (in_.Left() == 0 && !in_.More()) {
                end_ = End::Damaged;   // cut off inside a member
                break;
            }
            const int64_t here = at + done;
            const bool settled = host_.Settled();
            const bool due = !settled && here >= host_.NextDue();
            int64_t room = want - done;
            // Stop where a checkpoint is due, then go on block by block until a boundary.
            if (!due && !settled && host_.NextDue() - here < room) room = host_.NextDue() - here;
            z_.next_in = const_cast<uint8_t*>(in_.Next());
            z_.avail_in = static_cast<uInt>(in_.Left());
            z_.next_out = out + done;
            z_.avail_out = static_cast<uInt>(room);
            const int rc = inflate(&z_, due ? Z_BLOCK : Z_NO_FLUSH);
            in_.used = in_.have - z_.avail_in;
            done += room - static_cast<int64_t>(z_.avail_out);
            if (rc == Z_STREAM_END) {
                // A member read as raw deflate still has its trailer; a cut trailer is damage.
                const bool whole = withHeader_ || SkipTrailer();
                if (!whole || !NextMember()) end_ = whole ? End::Clean : End::Damaged;
                continue;
            }
            if (rc == Z_BUF_ERROR && z_.avail_in == 0) continue;   // wants input
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                end_ = End::Damaged;
                break;
            }
            if (due && (z_.data_type & 128) && !(z_.data_type & 64)) AddPoint(at + done);
        }
        return done;
    }

private:
    // At the end of a deflate block that is not a member's last.
    void AddPoint(int64_t out) {
        auto p = std::make_shared<GzipPoint>();
        Checkpoint cp;
        cp.out = out;
        cp.in = in_.Offset();
        p->bits = z_.data_type & 7;
        if (p->bits) {
            if (in_.used > 0) {
                p->lastByte = in_.Next()[-1];
            } else if (in_.file->ReadAt(cp.in - 1, &p->lastByte, 1) != 1) {
                return;
            }
        }
        uint8_t window[WindowBytes];
        uInt have = sizeof window;
        if (inflateGetDictionary(&z_, window, &have) != Z_OK) return;
        if (!pack_) pack_ = ZSTD_createCCtx();
        packing_.resize(ZSTD_compressBound(have));
        const size_t packed =
            pack_ ? ZSTD_compressCCtx(pack_, packing_.data(), packing_.size(), window, have, PackLevel) : 0;
        if (pack_ && !ZSTD_isError(packed)) {
            p->window.assign(packing_.begin(), packing_.begin() + static_cast<std::ptrdiff_t>(packed));
            p->windowBytes = have;
        } else {
            p->window.assign(window, window + have);
        }
        cp.payload = std::move(p);
        host_.AddPoint(std::move(cp));
    }

    // After a member: another follows when the next bytes are a gzip header. Bytes that
    // are not one end the data, as they end it for gzip itself.
    bool NextMember() {
        if (in_.Left() < 3) in_.More();
        if (DetectCompression(in_.Next(), in_.Left()) != Compression::Gzip) return false;
        if (inflateReset2(&z_, 31) != Z_OK) return false;
        withHeader_ = true;
        return true;
    }

    // Skips the 8-byte trailer after a member read as raw deflate.
    bool SkipTrailer() {
        for (size_t need = 8; need > 0;) {
            if (in_.Left() == 0 && !in_.More()) return false;
            const size_t take = std::min(need, in_.Left());
            in_.used += take;
            need -= take;
        }
        return true;
    }

    Input& in_;
    Host& host_;
    z_stream z_{};
    bool ready_ = false;
    bool withHeader_ = false;   // the member is read with its header and trailer
    ZSTD_CCtx* pack_ = nullptr;
    ZSTD_DCtx* unpack_ = nullptr;
    std::vector<uint8_t> packing_;
};

}   // namespace

std::unique_ptr<Decoder> MakeGzipDecoder(Input& in, Host& host) { return std::make_unique<GzipDecoder>(in, host); }

}   // namespace compressed
