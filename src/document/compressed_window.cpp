// Windows kept at checkpoints, packed with zstd at its fastest level: 32 KB of a log packs
// to about 8 KB, so four times as many fit in the memory the checkpoints may hold.
#include <zstd.h>
#include "document/compressed_parts.h"

namespace compressed {

WindowPacker::~WindowPacker() {
    ZSTD_freeCCtx(static_cast<ZSTD_CCtx*>(pack_));
    ZSTD_freeDCtx(static_cast<ZSTD_DCtx*>(unpack_));
}

void WindowPacker::Pack(const uint8_t* p, size_t n, std::vector<uint8_t>& packed, uint32_t& unpackedBytes) {
    if (!pack_) pack_ = ZSTD_createCCtx();
    scratch_.resize(ZSTD_compressBound(n));
    const size_t got =
        pack_ ? ZSTD_compressCCtx(static_cast<ZSTD_CCtx*>(pack_), scratch_.data(), scratch_.size(), p, n, PackLevel)
              : 0;
    if (pack_ && !ZSTD_isError(got)) {
        packed.assign(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(got));
        unpackedBytes = static_cast<uint32_t>(n);
    } else {
        packed.assign(p, p + n);   // kept as it is
        unpackedBytes = 0;
    }
}

bool WindowPacker::Unpack(const std::vector<uint8_t>& packed, uint32_t unpackedBytes, uint8_t* to, size_t room,
                          size_t& n) {
    if (!unpackedBytes) {
        if (packed.size() > room) return false;
        std::copy(packed.begin(), packed.end(), to);
        n = packed.size();
        return true;
    }
    if (!unpack_) unpack_ = ZSTD_createDCtx();
    if (!unpack_ || unpackedBytes > room) return false;
    n = unpackedBytes;
    return ZSTD_decompressDCtx(static_cast<ZSTD_DCtx*>(unpack_), to, n, packed.data(), packed.size()) == n;
}

}   // namespace compressed
