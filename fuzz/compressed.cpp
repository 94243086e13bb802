// A compressed log read in place, over any bytes: reads never crash or run past what was
// made, the same offset always gives the same bytes however it is reached (in order, or
// from a checkpoint after a jump back), and the size is known once the end is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "check.h"
#include "document/compressed.h"
#include "memorysource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few bytes can stand for gigabytes: what is read is capped.
    constexpr int64_t Cap = 8 << 20;
    auto file = std::make_unique<MemorySource>();
    file->bytes.assign(reinterpret_cast<const char*>(data), size);
    CompressedSource src(std::move(file));
    // Checkpoints close together, few and in little memory: jumps restart the decoder
    // often, and thinning runs (a zstd checkpoint's copy of the decoder alone takes 96 KB).
    constexpr int64_t Memory = 512 << 10;
    src.SetCheckpointSpacing(4096, 4, Memory);
    if (!src.Open("fuzz")) return 0;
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
        Check(all == std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    Check(src.CheckpointMemory() <= Memory);
    // Jumps back and forth, at offsets taken from the input itself.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    for (int k = 0; k < 8 && n > 0; ++k) {
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        const int64_t at = static_cast<int64_t>((h >> 17) % static_cast<uint64_t>(n));
        const int64_t want = std::min<int64_t>(static_cast<int64_t>((h >> 5) % 70000) + 1, n - at);
        std::string piece(static_cast<size_t>(want), '\0');
        Check(src.ReadAt(at, piece.data(), want) == want);
        Check(piece.compare(0, piece.size(), all, static_cast<size_t>(at), static_cast<size_t>(want)) == 0);
    }
    return 0;
}
