// The compressed-source fuzz targets' one check, over any bytes: reads never crash or run
// past what was made, the same offset always gives the same bytes however it is reached
// (in order, or from a checkpoint after a jump back), the size is known once the end is
// read, and the checkpoints stay within their memory.
#ifndef LECTORIX_FUZZ_COMPRESSEDCHECK_H
#define LECTORIX_FUZZ_COMPRESSEDCHECK_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "check.h"
#include "document/compressed.h"
#include "memorysource.h"

inline void CheckCompressedSource(const std::string& bytes) {
    // A few bytes can stand for gigabytes: what is read is capped.
    constexpr int64_t Cap = 8 << 20;
    auto file = std::make_unique<MemorySource>();
    file->bytes = bytes;
    CompressedSource src(std::move(file));
    // Checkpoints close together, few and in little memory: jumps restart the decoder
    // often, and thinning runs (a zstd checkpoint's copy of the decoder alone takes 96 KB).
    constexpr int64_t Memory = 512 << 10;
    src.SetCheckpointSpacing(4096, 4, Memory);
    // A zstd frame may ask for a window of gigabytes: not here.
    src.SetWindowLimit(64 << 20);
    if (!src.Open("fuzz")) return;
    std::string all;
    std::string buf(20011, '\0');
    while (static_cast<int64_t>(all.size()) < Cap) {
        const int64_t got = src.ReadAt(static_cast<int64_t>(all.size()), buf.data(), static_cast<int64_t>(buf.size()));
        Check(got >= -1 && got <= static_cast<int64_t>(buf.size()));
        if (got <= 0) break;
        all.append(buf.data(), static_cast<size_t>(got));
    }
    const int64_t n = static_cast<int64_t>(all.size());
    if (n < Cap) {
        Check(src.SizeKnown());
        Check(src.Size() == n);
    }
    Check(src.Size() >= std::min(n, Cap));
    if (!src.Compressed()) {
        Check(all == bytes);
        return;
    }
    Check(src.CheckpointMemory() <= Memory);
    // Jumps back and forth, at offsets taken from the input itself.
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    for (int k = 0; k < 8 && n > 0; ++k) {
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        const int64_t at = static_cast<int64_t>((h >> 17) % static_cast<uint64_t>(n));
        const int64_t want = std::min<int64_t>(static_cast<int64_t>((h >> 5) % 70000) + 1, n - at);
        std::string piece(static_cast<size_t>(want), '\0');
        Check(src.ReadAt(at, piece.data(), want) == want);
        Check(piece.compare(0, piece.size(), all, static_cast<size_t>(at), static_cast<size_t>(want)) == 0);
    }
}

#endif
