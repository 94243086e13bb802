// bzip2 read in place. A stream's blocks are compressed each on its own and start with a
// 48-bit magic at any bit position, so a block can be found by its magic and decoded alone:
// its bits, moved to a byte boundary, are given to libbz2 as a stream of one block (a
// header of the stream's level, the block, the end-of-stream magic and a stream CRC that is
// the block's own). That is how every block is decoded, so a checkpoint is a block's bit
// position and keeps nothing. Streams joined one after another (as pbzip2 writes a stream
// for each block) read as one, as bzip2 reads them.
#include <algorithm>
#include <array>
#include <vector>
#include <bzlib.h>
#include "document/compressed_parts.h"

namespace compressed {
namespace {

constexpr uint64_t BlockMagic = 0x314159265359;
constexpr uint64_t EndMagic = 0x177245385090;
constexpr uint64_t Mask48 = (uint64_t{1} << 48) - 1;
// A block's compressed bits are about its 900 KB at most (level 9, data that does not
// compress); a magic not found within this many bytes is damage.
constexpr size_t MaxBlockBytes = 2 << 20;
constexpr int64_t ReadStep = 128 << 10;

struct Bzip2Point final : Payload {
    int bits = 0;         // bits of the byte before `in` that the block starts with
    int level = 9;        // the stream's block size, in 100 KB
    int64_t blocks = 0;   // the blocks before it
    int64_t Memory() const override { return 0; }
};

// Which 16 bits stand at bytes 1 and 2 of a magic that starts o bits into byte 0, for each
// magic and o: a pair of bytes not listed starts no magic one byte before it.
struct MagicPairs {
    std::array<uint16_t, 65536> at{};   // bit (m * 8 + o) set: magic m may start there
    MagicPairs() {
        const uint64_t magics[2] = {BlockMagic, EndMagic};
        for (int m = 0; m < 2; ++m)
            for (int o = 0; o < 8; ++o) {
                // The magic in a 64-bit big-endian word from byte 0: bits 63 - o down.
                const uint64_t word = magics[m] << (16 - o);
                at[(word >> 40) & 0xFFFF] |= static_cast<uint16_t>(1u << (m * 8 + o));
            }
    }
};
const MagicPairs Pairs;

// 64 bits big-endian from p (which has at least 8 bytes).
uint64_t Be64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
    return v;
}

// Appends bits to a byte string, most significant first, as bzip2 writes them.
struct BitWriter {
    std::vector<uint8_t>& out;
    uint64_t acc = 0;
    int n = 0;
    void Put(uint64_t v, int bits) {
        while (bits > 0) {
            const int take = std::min(bits, 32);
            bits -= take;
            acc = acc << take | ((v >> bits) & ((uint64_t{1} << take) - 1));
            n += take;
            while (n >= 8) {
                n -= 8;
                out.push_back(static_cast<uint8_t>(acc >> n));
            }
        }
    }
    void Flush() {
        if (n > 0) out.push_back(static_cast<uint8_t>(acc << (8 - n)));
        n = 0;
    }
};

class Bzip2Decoder final : public Decoder {
public:
    Bzip2Decoder(Input& in, Host& host) : in_(in), host_(host) {}
    ~Bzip2Decoder() override { EndBlock(); }

    bool StartAt(const Checkpoint& cp) override {
        end_ = End::None;
        fault_ = Fault{};
        EndBlock();
        const auto* p = static_cast<const Bzip2Point*>(cp.payload.get());
        bit_ = cp.in * 8 - (p ? p->bits : 0);
        level_ = p ? p->level : 9;
        blocks_ = p ? p->blocks : 0;
        streamStart_ = cp.fresh;
        whole_ = false;
        return true;
    }

    int64_t Produce(uint8_t* out, int64_t want, int64_t at) override {
        int64_t done = 0;
        while (done < want && end_ == End::None) {
            if (!inBlock_) {
                Next(at + done);
                continue;
            }
            bz_.next_out = reinterpret_cast<char*>(out + done);
            bz_.avail_out = static_cast<unsigned>(std::min<int64_t>(want - done, INT32_MAX));
            const unsigned before = bz_.avail_out;
            const int rc = BZ2_bzDecompress(&bz_);
            done += before - bz_.avail_out;
            blockOut_ += before - bz_.avail_out;
            if (rc == BZ_STREAM_END) {
                BlockDone();
            } else if (rc != BZ_OK || (bz_.avail_in == 0 && bz_.avail_out == before)) {
                // Decoded whole, a block whose CRC does not match has made its output.
                if (blockOut_ > 0) CheckFailed(blocks_, blockStartOut_);
                else Fail(CompressionFault::Damaged);
            }
        }
        return done;
    }

private:
    // What follows the cursor, at output offset out: a stream's header, a block, or the end.
    void Next(int64_t out) {
        if (streamStart_) {
            StreamHeader(out);
            return;
        }
        uint64_t magic = 0;
        if (!Bits(bit_, 48, magic)) return Fail(CompressionFault::Damaged);
        if (magic == EndMagic) return StreamEnd();
        if (magic != BlockMagic) return Fail(CompressionFault::Damaged);
        // A block start keeps nothing: the one before the spacing would be passed is taken,
        // so that no jump decodes more than the spacing before where it lands.
        if (!host_.Settled() && out + lastBlockOut_ > host_.NextDue() && out > host_.LastPoint()) {
            auto p = std::make_shared<Bzip2Point>();
            p->bits = static_cast<int>(bit_ % 8 ? 8 - bit_ % 8 : 0);
            p->level = level_;
            p->blocks = blocks_;
            AddCheckpoint(host_, out, (bit_ + 7) / 8, false, std::move(p));
        }
        if (!BeginBlock()) return Fail(CompressionFault::Damaged);
        ++blocks_;
        blockStartOut_ = out;
    }

    // "BZh" and the level at the byte the cursor is at; the end of the file is a clean end
    // after the first stream, and so is anything else there, as bzip2 ignores it.
    void StreamHeader(int64_t out) {
        uint8_t h[4];
        const int64_t at = bit_ / 8;
        const int64_t got = in_.file->ReadAt(at, h, 4);
        const bool header = got == 4 && h[0] == 'B' && h[1] == 'Z' && h[2] == 'h' && h[3] >= '1' && h[3] <= '9';
        if (!header) {
            if (at == 0) Fail(CompressionFault::Damaged);
            else end_ = End::Clean;
            return;
        }
        if (CheckpointDue(host_, out)) {
            auto p = std::make_shared<Bzip2Point>();
            p->blocks = blocks_;
            AddCheckpoint(host_, out, at, true, std::move(p));
        }
        level_ = h[3] - '0';
        bit_ = (at + 4) * 8;
        streamStart_ = false;
        whole_ = true;
        combined_ = 0;
    }

    // The end-of-stream magic at the cursor: the stream's CRC of its blocks' CRCs checked
    // (when all its blocks were read), then the next stream at the next byte.
    void StreamEnd() {
        uint64_t stored = 0;
        if (!Bits(bit_ + 48, 32, stored)) return Fail(CompressionFault::Damaged);
        if (whole_ && stored != combined_) return Fail(CompressionFault::Damaged);
        bit_ = (bit_ + 80 + 7) / 8 * 8;
        streamStart_ = true;
        in_.Seek(bit_ / 8);
    }

    // The block at the cursor, found whole (up to the next magic) and handed to libbz2 as a
    // stream of its own.
    bool BeginBlock() {
        uint64_t crc = 0;
        if (!Bits(bit_ + 48, 32, crc)) return false;
        const int64_t end = FindMagic(bit_ + 80);
        if (end < 0) return false;
        Synthesize(bit_, end, static_cast<uint32_t>(crc));
        bz_ = bz_stream{};
        if (BZ2_bzDecompressInit(&bz_, 0, 0) != BZ_OK) return false;
        bzReady_ = true;
        bz_.next_in = reinterpret_cast<char*>(stream_.data());
        bz_.avail_in = static_cast<unsigned>(stream_.size());
        inBlock_ = true;
        blockOut_ = 0;
        blockCrc_ = static_cast<uint32_t>(crc);
        blockEnd_ = end;
        return true;
    }

    void BlockDone() {
        EndBlock();
        lastBlockOut_ = blockOut_;
        combined_ = ((combined_ << 1 | combined_ >> 31) ^ blockCrc_) & 0xFFFFFFFF;
        bit_ = blockEnd_;
        in_.Seek(bit_ / 8);
    }

    void EndBlock() {
        if (bzReady_) BZ2_bzDecompressEnd(&bz_);
        bzReady_ = false;
        inBlock_ = false;
    }

    // Bits [from, end) of the file as a stream of one block: its header at the stream's
    // level, the block's bits, the end-of-stream magic and the block's CRC as the stream's.
    void Synthesize(int64_t from, int64_t end, uint32_t crc) {
        stream_.clear();
        stream_.reserve(static_cast<size_t>((end - from) / 8 + 16));
        BitWriter w{stream_};
        w.Put(0x425A68, 24);   // "BZh"
        w.Put(static_cast<uint64_t>('0' + level_), 8);
        const size_t first = static_cast<size_t>(from / 8 - blockFrom_);
        const int skip = static_cast<int>(from % 8);
        int64_t bits = end - from;
        // The first byte's bits after skip, then whole bytes, then the last byte's bits.
        w.Put(block_[first] & ((1u << (8 - skip)) - 1), 8 - skip);
        bits -= 8 - skip;
        size_t i = first + 1;
        for (; bits >= 8; bits -= 8) w.Put(block_[i++], 8);
        if (bits > 0) w.Put(block_[i] >> (8 - bits), static_cast<int>(bits));
        w.Put(EndMagic, 48);
        w.Put(crc, 32);
        w.Flush();
    }

    // The first magic at or after bit `from`: its bit position, or where the file ends when
    // it ends first (a cut block, which libbz2 then finds damaged); -1 when the block is
    // longer than any block is.
    int64_t FindMagic(int64_t from) {
        blockFrom_ = bit_ / 8;
        block_.clear();
        int64_t j = from / 8 - blockFrom_ + 1;   // byte 1 of the first magic looked for
        for (int64_t at = blockFrom_;;) {
            const size_t have = block_.size();
            block_.resize(have + static_cast<size_t>(ReadStep));
            const int64_t got = std::max<int64_t>(in_.file->ReadAt(at, block_.data() + have, ReadStep), 0);
            block_.resize(have + static_cast<size_t>(got));
            at += got;
            const bool last = got < static_cast<int64_t>(ReadStep);
            const int64_t found = Scan(from, j, last);
            if (found >= 0) return found;
            if (last) return at * 8;
            if (block_.size() > MaxBlockBytes) return -1;
        }
    }

    // Looks for a magic from bit `from` in the block's bytes read so far, going on at byte
    // j (byte 1 of the magic); a magic that may reach past them waits for more, unless the
    // file ends there.
    int64_t Scan(int64_t from, int64_t& j, bool last) {
        const int64_t n = static_cast<int64_t>(block_.size());
        const int64_t stop = last ? n - 1 : n - 8;
        for (; j < stop; ++j) {
            const uint16_t hits = Pairs.at[block_[static_cast<size_t>(j)] << 8 | block_[static_cast<size_t>(j + 1)]];
            if (!hits) continue;
            for (int o = 0; o < 8; ++o) {
                if (!(hits & (0x101 << o))) continue;
                const int64_t bit = (blockFrom_ + j - 1) * 8 + o;
                uint64_t v = 0;
                if (bit < from || !Bits(bit, 48, v)) continue;
                if (v == BlockMagic || v == EndMagic) return bit;
            }
        }
        return -1;
    }

    // n (at most 57) bits of the file at bit `at`, from the block's bytes when they hold
    // them, else read.
    bool Bits(int64_t at, int n, uint64_t& v) {
        uint8_t b[8] = {};
        const int64_t byte = at / 8;
        const int64_t need = (at % 8 + n + 7) / 8;
        const int64_t off = byte - blockFrom_;
        if (off >= 0 && off + need <= static_cast<int64_t>(block_.size())) {
            std::copy_n(block_.data() + off, need, b);
        } else if (in_.file->ReadAt(byte, b, need) != need) {
            return false;
        }
        v = (Be64(b) << (at % 8)) >> (64 - n);
        return true;
    }

    Input& in_;
    Host& host_;
    int64_t bit_ = 0;   // the cursor's bit in the file: what Next looks at
    int level_ = 9;
    bool streamStart_ = true;   // a stream's header is next
    bool whole_ = false;        // the stream was read from its start: combined_ counts all its blocks
    uint32_t combined_ = 0;
    int64_t blocks_ = 0;   // blocks begun, counted from the file's first
    int64_t blockStartOut_ = 0;
    int64_t blockOut_ = 0;       // output of the block being decoded so far
    int64_t lastBlockOut_ = 0;   // output of the block before
    uint32_t blockCrc_ = 0;
    int64_t blockEnd_ = 0;         // the bit after the block
    std::vector<uint8_t> block_;   // the file's bytes from byte blockFrom_, the block's
    int64_t blockFrom_ = 0;
    std::vector<uint8_t> stream_;   // the block as a stream of its own
    bz_stream bz_{};
    bool bzReady_ = false;
    bool inBlock_ = false;
};

}   // namespace

std::unique_ptr<Decoder> MakeBzip2Decoder(Input& in, Host& host) { return std::make_unique<Bzip2Decoder>(in, host); }

}   // namespace compressed
