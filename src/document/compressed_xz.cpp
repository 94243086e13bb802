// xz read in place. A stream is a run of blocks, each decoded on its own, so a checkpoint
// is a block's start and keeps only the stream's check. `xz -T0` writes blocks of three
// dictionaries (24 MB at -6); plain `xz` writes one block, which is then decoded from its
// start for a read far from the cursor.
#include <cstdlib>
#include <lzma.h>
#include "document/compressed.h"
#include "document/compressed_parts.h"

namespace compressed {
namespace {

// The index's record count is the file's word: a limit keeps a damaged one from asking
// for gigabytes (64 MB is a few million blocks).
constexpr uint64_t IndexMemory = 64 << 20;

struct XzPoint final : Payload {
    lzma_check check = LZMA_CHECK_NONE;
    int64_t Memory() const override { return 0; }
};

class XzDecoder final : public Decoder {
public:
    XzDecoder(Input& in, Host& host) : in_(in), host_(host) {}
    ~XzDecoder() override { lzma_end(&xs_); }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        at_ = cp.fresh ? At::StreamHeader : At::BlockOrIndex;
        const auto* p = static_cast<const XzPoint*>(cp.payload.get());
        check_ = p ? p->check : LZMA_CHECK_NONE;
        return true;
    }

    int64_t Produce(uint8_t* out, int64_t want, int64_t at) override {
        int64_t done = 0;
        while (done < want && end_ == End::None) {
            bool ok = true;
            switch (at_) {
            case At::StreamHeader:
                ok = StreamHeader();
                break;
            case At::BlockOrIndex:
                ok = BlockOrIndex(at + done);
                break;
            case At::Block:
                ok = Block(out, want, done);
                break;
            case At::AfterStream:
                ok = AfterStream();
                break;
            }
            if (!ok) end_ = End::Damaged;
        }
        return done;
    }

private:
    // Where the cursor is in the stream's layout.
    enum class At : uint8_t { StreamHeader, BlockOrIndex, Block, AfterStream };

    bool StreamHeader() {
        lzma_stream_flags flags{};
        if (!in_.Need(LZMA_STREAM_HEADER_SIZE) || lzma_stream_header_decode(&flags, in_.Next()) != LZMA_OK)
            return false;
        in_.used += LZMA_STREAM_HEADER_SIZE;
        check_ = flags.check;
        at_ = At::BlockOrIndex;
        return true;
    }

    // A block's header, or the index that ends the stream's blocks, at output offset out.
    bool BlockOrIndex(int64_t out) {
        if (!in_.Need(1)) return false;
        if (*in_.Next() == 0) {   // the index: the stream's blocks are over
            if (!IndexAndFooter()) return false;
            at_ = At::AfterStream;
            return true;
        }
        if (!host_.Settled() && out >= host_.NextDue() && out > host_.LastPoint()) {
            auto p = std::make_shared<XzPoint>();
            p->check = check_;
            Checkpoint cp;
            cp.out = out;
            cp.in = in_.Offset();
            cp.payload = std::move(p);
            host_.AddPoint(std::move(cp));
        }
        if (!BlockStart()) return false;
        at_ = At::Block;
        return true;
    }

    bool Block(uint8_t* out, int64_t want, int64_t& done) {
        if (in_.Left() == 0 && !in_.More()) return false;   // cut off inside the block
        xs_.next_in = in_.Next();
        xs_.avail_in = in_.Left();
        xs_.next_out = out + done;
        xs_.avail_out = static_cast<size_t>(want - done);
        const lzma_ret rc = lzma_code(&xs_, LZMA_RUN);
        in_.used = in_.have - xs_.avail_in;
        done = want - static_cast<int64_t>(xs_.avail_out);
        if (rc == LZMA_STREAM_END) at_ = At::BlockOrIndex;
        return rc == LZMA_OK || rc == LZMA_STREAM_END;
    }

    // Padding in fours of zero bytes, then another stream or the end.
    bool AfterStream() {
        if (in_.Left() < 4) in_.More();
        if (in_.Left() == 0) {
            end_ = End::Clean;
            return true;
        }
        if (in_.Left() >= 4 && std::memcmp(in_.Next(), "\0\0\0\0", 4) == 0) {
            in_.used += 4;
            return true;
        }
        if (in_.Left() < 6) in_.More();
        // Anything else is what xz calls unexpected data after the stream.
        if (DetectCompression(in_.Next(), in_.Left()) != Compression::Xz) return false;
        at_ = At::StreamHeader;
        return true;
    }

    // The block header at the input, read; the decoder set up for the block after it.
    bool BlockStart() {
        const uint32_t size = lzma_block_header_size_decode(*in_.Next());
        if (!in_.Need(size)) return false;
        // The filters' options are the header's, copied by the decoder as it starts.
        lzma_filter filters[LZMA_FILTERS_MAX + 1];
        block_ = lzma_block{};
        block_.version = 1;
        block_.check = check_;
        block_.filters = filters;
        block_.header_size = size;
        if (lzma_block_header_decode(&block_, nullptr, in_.Next()) != LZMA_OK) return false;
        in_.used += size;
        const lzma_ret rc = lzma_block_decoder(&xs_, &block_);
        for (lzma_filter* f = filters; f->id != LZMA_VLI_UNKNOWN; ++f) free(f->options);
        block_.filters = nullptr;
        return rc == LZMA_OK;
    }

    // The index and the stream footer after it, passed over once they decode.
    bool IndexAndFooter() {
        lzma_index* index = nullptr;
        if (lzma_index_decoder(&xs_, &index, IndexMemory) != LZMA_OK) return false;
        for (;;) {
            if (in_.Left() == 0 && !in_.More()) return false;
            xs_.next_in = in_.Next();
            xs_.avail_in = in_.Left();
            const lzma_ret rc = lzma_code(&xs_, LZMA_RUN);
            in_.used = in_.have - xs_.avail_in;
            if (rc == LZMA_STREAM_END) break;
            if (rc != LZMA_OK) return false;
        }
        lzma_index_end(index, nullptr);
        lzma_stream_flags flags{};
        if (!in_.Need(LZMA_STREAM_HEADER_SIZE) || lzma_stream_footer_decode(&flags, in_.Next()) != LZMA_OK)
            return false;
        in_.used += LZMA_STREAM_HEADER_SIZE;
        return true;
    }

    Input& in_;
    Host& host_;
    lzma_stream xs_ = LZMA_STREAM_INIT;
    At at_ = At::StreamHeader;
    lzma_check check_ = LZMA_CHECK_NONE;
    lzma_block block_{};   // the block decoder writes its sizes here at the block's end
};

}   // namespace

std::unique_ptr<Decoder> MakeXzDecoder(Input& in, Host& host) { return std::make_unique<XzDecoder>(in, host); }

}   // namespace compressed
