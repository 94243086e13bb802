// gzip read in place. A checkpoint sits at a deflate block boundary and holds the bit
// position there and the 32 KB window the next block may refer back into, packed (a tenth
// of a millisecond each at open). The decoder restarts as a raw inflate
// primed with the bits left in the byte before and the window as its dictionary.
// Members joined one after another read as one, as gzip reads them.
#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>
#include "document/compressed.h"
#include "document/compressed_parts.h"

namespace compressed {
namespace {

constexpr uInt WindowBytes = 32768;

struct GzipPoint final : Payload {
    int64_t member = 0;            // the member it is in, counted from 1
    int64_t memberStart = 0;       // where the member's output begins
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
    }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        fault_ = Fault{};
        const int bits = cp.fresh ? 31 : -15;
        if ((ready_ ? inflateReset2(&z_, bits) : inflateInit2(&z_, bits)) != Z_OK) return false;
        ready_ = true;
        withHeader_ = cp.fresh;
        const auto* p = static_cast<const GzipPoint*>(cp.payload.get());
        member_ = p ? p->member : 1;
        memberStart_ = p ? p->memberStart : cp.out;
        if (cp.fresh) return true;
        if (!p) return false;
        if (p->bits && inflatePrime(&z_, p->bits, p->lastByte >> (8 - p->bits)) != Z_OK) return false;
        uint8_t window[WindowBytes];
        size_t have = 0;
        if (!packer_.Unpack(p->window, p->windowBytes, window, sizeof window, have)) return false;
        return !have || inflateSetDictionary(&z_, window, static_cast<uInt>(have)) == Z_OK;
    }

    int64_t Produce(uint8_t* out, int64_t want, int64_t at) override {
        int64_t done = 0;
        while (done < want && end_ == End::None) {
            if (in_.Left() == 0 && !in_.More()) {
                Fail(CompressionFault::Damaged);   // cut off inside a member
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
                if (!whole) Fail(CompressionFault::Damaged);
                else if (!NextMember(at + done)) end_ = End::Clean;
                continue;
            }
            if (rc == Z_BUF_ERROR && z_.avail_in == 0) continue;   // wants input
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                Failed();
                break;
            }
            if (due && (z_.data_type & 128) && !(z_.data_type & 64)) AddPoint(at + done);
        }
        return done;
    }

private:
    // The data breaks off here: in damage the inflater found, or (after a whole member's
    // data) in the member's trailer, whose CRC or length does not match what was made.
    void Failed() {
        const bool trailer = z_.msg && (std::strcmp(z_.msg, "incorrect data check") == 0 ||
                                        std::strcmp(z_.msg, "incorrect length check") == 0);
        if (trailer) CheckFailed(member_, memberStart_);
        else Fail(CompressionFault::Damaged);
    }

    // At the end of a deflate block that is not a member's last.
    void AddPoint(int64_t out) {
        auto p = std::make_shared<GzipPoint>();
        p->member = member_;
        p->memberStart = memberStart_;
        const int64_t in = in_.Offset();
        p->bits = z_.data_type & 7;
        if (p->bits) {
            if (in_.used > 0) {
                p->lastByte = in_.Next()[-1];
            } else if (in_.file->ReadAt(in - 1, &p->lastByte, 1) != 1) {
                return;
            }
        }
        uint8_t window[WindowBytes];
        uInt have = sizeof window;
        if (inflateGetDictionary(&z_, window, &have) != Z_OK) return;
        packer_.Pack(window, have, p->window, p->windowBytes);
        AddCheckpoint(host_, out, in, false, std::move(p));
    }

    // After a member: another follows when the next bytes are a gzip header. Bytes that
    // are not one end the data, as they end it for gzip itself.
    bool NextMember(int64_t out) {
        if (in_.Left() < 3) in_.More();
        if (DetectCompression(in_.Next(), in_.Left()) != Compression::Gzip) return false;
        if (inflateReset2(&z_, 31) != Z_OK) return false;
        withHeader_ = true;
        ++member_;
        memberStart_ = out;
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
    int64_t member_ = 1;        // the member being read, counted from 1
    int64_t memberStart_ = 0;   // where its output begins
    WindowPacker packer_;
};

}   // namespace

std::unique_ptr<Decoder> MakeGzipDecoder(Input& in, Host& host) { return std::make_unique<GzipDecoder>(in, host); }

}   // namespace compressed
