/*
 * Expands one ZIP member, stored (method 0) or raw deflate (method 8), into a ZipSink. It reads
 * compressed bytes from the archive at the member's dataOffset in 64 KiB pieces. Every output byte
 * passes through Emit, which refuses bytes beyond the stated uncompressed size and keeps a running
 * CRC-32. After the copy or inflate loop, ExpandZipMember checks the total and the CRC against the
 * directory's values. Results are UnzipExit codes.
 */
#include "zip/zipexpand.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t Chunk = 1 << 16;

struct Expansion {
    ByteReader& archive;
    const ZipMemberData& member;
    ZipSink& out;
    uint64_t produced = 0;
    uint32_t crc = 0;

    // Checks the size before writing, so a member that lies about it stops here.
    int Emit(const uint8_t* data, size_t n) {
        // produced never exceeds uncompressedSize, so the subtraction cannot wrap. With a size of
        // 100, 90 produced and n of 16, 16 > 10 stops the member before anything more is written.
        if (n > member.entry.uncompressedSize - produced) return UnzipDataError;
        produced += n;
        crc = ZipCrc(crc, data, n);
        return out.Write(data, n) ? UnzipOk : UnzipWriteError;
    }

    static uint32_t ZipCrc(uint32_t c, const uint8_t* data, size_t n) {
        while (n > 0) {
            // crc32 takes a uInt length, so a large n is fed in pieces of at most 2^30 bytes.
            const uInt piece = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
            c = static_cast<uint32_t>(crc32(c, data, piece));
            data += piece;
            n -= piece;
        }
        return c;
    }

    bool ReadIn(uint64_t consumed, uint8_t* dst, size_t n) {
        // A short read means the data does not lie wholly in the file.
        return archive.ReadAt(member.dataOffset + static_cast<int64_t>(consumed), dst, static_cast<int64_t>(n)) ==
               static_cast<int64_t>(n);
    }

    int Copy() {
        std::vector<uint8_t> in(Chunk);
        for (uint64_t consumed = 0; consumed < member.entry.compressedSize;) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(member.entry.compressedSize - consumed, Chunk));
            if (!ReadIn(consumed, in.data(), want)) return UnzipDataError;
            consumed += want;
            if (const int r = Emit(in.data(), want); r != UnzipOk) return r;
        }
        return UnzipOk;
    }

    // Input is refilled only when zlib has used all of it. The output buffer starts empty at each
    // call.
    int Inflate(z_stream& z) {
        std::vector<uint8_t> in(Chunk), buffer(Chunk);
        uint64_t consumed = 0;
        for (;;) {
            if (z.avail_in == 0) {
                const size_t want =
                    static_cast<size_t>(std::min<uint64_t>(member.entry.compressedSize - consumed, Chunk));
                // The compressed bytes ran out before the stream's end.
                if (want == 0 || !ReadIn(consumed, in.data(), want)) return UnzipDataError;
                consumed += want;
                z.next_in = in.data();
                z.avail_in = static_cast<uInt>(want);
            }
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            // Z_BUF_ERROR alone is not fatal: it means no progress this call, so the loop reads
            // more input or checks for a stall.
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) return UnzipDataError;
            const size_t n = buffer.size() - z.avail_out;
            if (const int e = Emit(buffer.data(), n); e != UnzipOk) return e;
            if (r == Z_STREAM_END) return UnzipOk;
            // No progress with input left and room for output: the stream is stuck.
            if (r == Z_BUF_ERROR && z.avail_in != 0 && n == 0) return UnzipDataError;
        }
    }
};

}   // namespace

int ExpandZipMember(ByteReader& archive, const ZipMemberData& member, ZipSink& out) {
    Expansion x{archive, member, out};
    x.crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    int result;
    if (member.entry.method == 8) {
        z_stream z{};
        // Raw deflate: a ZIP member has no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return UnzipDataError;
        result = x.Inflate(z);
        // Runs whatever Inflate returned, so zlib's state is freed on errors too.
        inflateEnd(&z);
    } else if (member.entry.method == 0) {
        result = x.Copy();
    } else {
        result = UnzipUnsupported;
    }
    if (result != UnzipOk) return result;
    // Emit only stops too much output. Too little output, or wrong bytes, show here.
    if (x.produced != member.entry.uncompressedSize || x.crc != member.entry.crc) return UnzipDataError;
    return UnzipOk;
}
