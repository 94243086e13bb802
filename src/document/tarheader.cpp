#include "document/tarheader.h"

#include <algorithm>
#include <cstring>

namespace {

std::span<const uint8_t> Field(std::span<const uint8_t> block, size_t at, size_t n) { return block.subspan(at, n); }

bool AllZero(std::span<const uint8_t> block) {
    return std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0; });
}

}   // namespace

bool TarUstarMagic(std::span<const uint8_t> block) { return std::memcmp(block.data() + 257, "ustar", 5) == 0; }

bool TarChecksumMatches(std::span<const uint8_t> block) {
    int64_t stored = 0;
    if (!TarNumber(Field(block, 148, 8), stored)) return false;
    int64_t unsignedSum = 0, signedSum = 0;
    for (size_t i = 0; i < TarBlock; ++i) {
        const uint8_t b = (i >= 148 && i < 156) ? ' ' : block[i];
        unsignedSum += b;
        signedSum += static_cast<int8_t>(b);
    }
    return stored == unsignedSum || stored == signedSum;
}

bool TarNumber(std::span<const uint8_t> field, int64_t& value) {
    if (field.empty()) return false;
    if (field[0] & 0x80) {
        // Base-256, big-endian; 0xFF first is a negative number, which no size or time we
        // take may be.
        if (field[0] == 0xFF) return false;
        uint64_t v = field[0] & 0x7F;
        for (size_t i = 1; i < field.size(); ++i) {
            if (v >> 55) return false;
            v = (v << 8) | field[i];
        }
        if (v > static_cast<uint64_t>(INT64_MAX)) return false;
        value = static_cast<int64_t>(v);
        return true;
    }
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    uint64_t v = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '7'; ++i) {
        if (v >> 60) return false;
        v = v * 8 + (field[i] - '0');
    }
    // What follows the digits is blanks and NULs only.
    for (; i < field.size(); ++i)
        if (field[i] != ' ' && field[i] != '\0') return false;
    if (v > static_cast<uint64_t>(INT64_MAX)) return false;
    value = static_cast<int64_t>(v);
    return true;
}

bool IsTarHeader(std::span<const uint8_t> block) {
    if (block.size() < TarBlock || AllZero(block.first(TarBlock))) return false;
    if (!TarChecksumMatches(block)) return false;
    if (TarUstarMagic(block)) return true;
    // An old-style header: a name, and numbers where its numbers are.
    int64_t n = 0;
    return block[0] != 0 && TarNumber(Field(block, 100, 8), n) && TarNumber(Field(block, 124, 12), n) &&
           TarNumber(Field(block, 136, 12), n);
}

bool LooksLikeTar(ByteReader& file) {
    uint8_t block[TarBlock];
    if (file.ReadAt(0, block, TarBlock) != TarBlock) return false;
    const std::span<const uint8_t> b(block, TarBlock);
    // With its magic a first header whose checksum is damaged is still a tar's, so that
    // the list can say where the damage is.
    return (TarUstarMagic(b) && !AllZero(b.first(257))) || IsTarHeader(b);
}
