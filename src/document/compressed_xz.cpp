// xz read in place. A stream is a run of blocks, each decoded on its own, so a checkpoint
// is a block's start and keeps only the stream's check. `xz -T0` writes blocks of three
// dictionaries (24 MB at -6); plain `xz` writes one block, which is then decoded from its
// start for a read far from the cursor. A block's CRC is checked here, so that a failed
// check is told from damage the decoder finds; a stream read from its start has its index
// checked against the blocks it lists, as `xz -t` checks it.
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
    int64_t blocks = 0;   // the blocks before it
    int64_t Memory() const override { return 0; }
};

// A block's check as it runs over the output: the CRCs liblzma offers; other checks are
// left to liblzma, whose failure then reads as damage.
struct BlockCheck {
    lzma_check kind = LZMA_CHECK_NONE;
    uint32_t crc32 = 0;
    uint64_t crc64 = 0;
    bool Ours() const { return kind == LZMA_CHECK_CRC32 || kind == LZMA_CHECK_CRC64; }
    void Add(const uint8_t* p, size_t n) {
        if (kind == LZMA_CHECK_CRC32) crc32 = lzma_crc32(p, n, crc32);
        else if (kind == LZMA_CHECK_CRC64) crc64 = lzma_crc64(p, n, crc64);
    }
    // The check stored after the block (little-endian) is the one made.
    bool Matches(const uint8_t* stored) const {
        uint64_t v = 0;
        const int bytes = kind == LZMA_CHECK_CRC32 ? 4 : 8;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | stored[i];
        return kind == LZMA_CHECK_CRC32 ? v == crc32 : v == crc64;
    }
};

class XzDecoder final : public Decoder {
public:
    XzDecoder(Input& in, Host& host) : in_(in), host_(host) {}
    ~XzDecoder() override {
        lzma_end(&xs_);
        lzma_index_hash_end(hash_, nullptr);
    }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        fault_ = Fault{};
        at_ = cp.fresh ? At::StreamHeader : At::BlockOrIndex;
        const auto* p = static_cast<const XzPoint*>(cp.payload.get());
        check_ = p ? p->check : LZMA_CHECK_NONE;
        blocks_ = p ? p->blocks : 0;
        whole_ = false;   // until a stream's header: its blocks are not all seen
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
            if (!ok && end_ == End::None) Fail(CompressionFault::Damaged);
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
        header_ = flags;
        at_ = At::BlockOrIndex;
        // The index is checked against every block of a stream read from its start.
        hash_ = lzma_index_hash_init(hash_, nullptr);
        whole_ = hash_ != nullptr;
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
        if (CheckpointDue(host_, out)) {
            auto p = std::make_shared<XzPoint>();
            p->check = check_;
            p->blocks = blocks_;
            AddCheckpoint(host_, out, in_.Offset(), false, std::move(p));
        }
        if (!BlockStart()) return false;
        ++blocks_;
        blockStart_ = out;
        at_ = At::Block;
        return true;
    }

    // Decodes on in the block into out + done.
    bool Block(uint8_t* out, int64_t want, int64_t& done) {
        if (in_.Left() == 0 && !in_.More()) return false;   // cut off inside the block
        xs_.next_in = in_.Next();
        xs_.avail_in = in_.Left();
        xs_.next_out = out + done;
        xs_.avail_out = static_cast<size_t>(want - done);
        const lzma_ret rc = lzma_code(&xs_, LZMA_RUN);
        in_.used = in_.have - xs_.avail_in;
        const int64_t before = done;
        done = want - static_cast<int64_t>(xs_.avail_out);
        if (sum_.Ours()) sum_.Add(out + before, static_cast<size_t>(done - before));
        if (rc != LZMA_STREAM_END) return rc == LZMA_OK;
        at_ = At::BlockOrIndex;
        if (sum_.Ours() && !sum_.Matches(block_.raw_check)) {
            CheckFailed(blocks_, blockStart_);
            return false;
        }
        if (whole_ &&
            lzma_index_hash_append(hash_, lzma_block_unpadded_size(&block_), block_.uncompressed_size) != LZMA_OK)
            whole_ = false;
        return true;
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
        sum_ = BlockCheck{check_};
        block_.ignore_check = sum_.Ours();
        const lzma_ret rc = lzma_block_decoder(&xs_, &block_);
        for (lzma_filter* f = filters; f->id != LZMA_VLI_UNKNOWN; ++f) free(f->options);
        block_.filters = nullptr;
        return rc == LZMA_OK;
    }

    // The index and the stream footer after it: the index must list the blocks as they
    // were (when the stream was read from its start), and the footer agree with both.
    bool IndexAndFooter() {
        lzma_vli indexSize = 0;
        if (!(whole_ ? CheckedIndex(indexSize) : PassIndex(indexSize))) return false;
        lzma_stream_flags flags{};
        if (!in_.Need(LZMA_STREAM_HEADER_SIZE) || lzma_stream_footer_decode(&flags, in_.Next()) != LZMA_OK)
            return false;
        in_.used += LZMA_STREAM_HEADER_SIZE;
        if (flags.backward_size != indexSize || flags.check != check_) return false;
        return !whole_ || lzma_stream_flags_compare(&header_, &flags) == LZMA_OK;
    }

    // The index compared with the blocks decoded; its size in indexSize.
    bool CheckedIndex(lzma_vli& indexSize) {
        for (;;) {
            if (in_.Left() == 0 && !in_.More()) return false;
            size_t used = in_.used;
            const lzma_ret rc = lzma_index_hash_decode(hash_, in_.data.get(), &used, in_.have);
            in_.used = used;
            if (rc == LZMA_STREAM_END) break;
            if (rc != LZMA_OK && rc != LZMA_BUF_ERROR) return false;
        }
        indexSize = lzma_index_hash_size(hash_);
        return true;
    }

    // The index decoded and passed over; its size in indexSize.
    bool PassIndex(lzma_vli& indexSize) {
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
        indexSize = lzma_index_size(index);
        lzma_index_end(index, nullptr);
        return true;
    }

    Input& in_;
    Host& host_;
    lzma_stream xs_ = LZMA_STREAM_INIT;
    At at_ = At::StreamHeader;
    lzma_check check_ = LZMA_CHECK_NONE;
    lzma_block block_{};   // the block decoder writes its sizes here at the block's end
    BlockCheck sum_;       // of the block's output, when it is one of ours
    int64_t blocks_ = 0;   // the blocks begun, counted from the first of the file
    int64_t blockStart_ = 0;
    lzma_stream_flags header_{};   // of the stream being read
    lzma_index_hash* hash_ = nullptr;
    bool whole_ = false;   // the stream was read from its start: hash_ lists its blocks
};

}   // namespace

std::unique_ptr<Decoder> MakeXzDecoder(Input& in, Host& host) { return std::make_unique<XzDecoder>(in, host); }

}   // namespace compressed
