/*
 * Turns stored member names into UTF-8 and computes the CRC-32 that ZIP uses for data and for
 * names. DecodeZipName tries four sources in order: a flagged UTF-8 name, the Unicode Path block
 * that FindExtraBlock returns when its CRC matches the stored bytes, unflagged bytes that are
 * valid UTF-8 with a byte of 0x80 or above, and finally the OEM reader. The default OEM reader
 * maps the upper half through the code page 437 table. LowerUtf8 folds capitals but copies
 * malformed bytes unchanged.
 */
#include "zip/zipnames.h"

#include "base/unicode.h"
#include "document/littleendian.h"

namespace {

// Code page 437's upper half, as Unicode.
constexpr uint16_t Cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

}   // namespace

// This is the reflected CRC-32, computed bit by bit. 0u - (crc & 1) is all ones when the low bit
// is set and zero otherwise, so the loop needs no branch. Inverting on entry and exit lets calls
// chain: ZipCrc32(ZipCrc32(0, a), b) is the CRC of a followed by b.
uint32_t ZipCrc32(uint32_t crc, std::span<const uint8_t> bytes) {
    crc = ~crc;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool ValidUtf8(std::string_view text) { return IsValidUtf8(text); }

bool FindExtraBlock(std::span<const uint8_t> extra, uint16_t id, std::span<const uint8_t>& block) {
    size_t p = 0;
    // Each block is a little-endian 2-byte id and 2-byte size, followed by its bytes. A block that
    // overruns extra ends the search with false even if a later block would match. Up to 3
    // trailing bytes are ignored.
    while (extra.size() - p >= 4) {
        const uint16_t blockId = Le16(extra.data() + p);
        const size_t size = Le16(extra.data() + p + 2);
        if (size > extra.size() - p - 4) return false;
        if (blockId == id) {
            block = extra.subspan(p + 4, size);
            return true;
        }
        p += 4 + size;
    }
    return false;
}

std::string Cp437Name(std::span<const uint8_t> bytes) {
    std::string out;
    // Bytes below 0x80 pass through as ASCII, and the table gives the upper 128.
    for (uint8_t b : bytes) AppendUtf8(out, b < 0x80 ? b : Cp437High[b - 0x80]);
    return out;
}

std::string DecodeZipName(std::span<const uint8_t> stored, uint16_t flags, std::span<const uint8_t> extra,
                          ZipOemNames oem) {
    const std::string_view raw(reinterpret_cast<const char*>(stored.data()), stored.size());
    if ((flags & ZipFlagUtf8) && ValidUtf8(raw)) return std::string(raw);
    std::span<const uint8_t> unicode;
    // The block holds version byte 1, then the CRC of the stored name, then the UTF-8 name from
    // byte 5. A CRC mismatch means the stored name no longer matches the block, so the block is
    // ignored.
    if (FindExtraBlock(extra, 0x7075, unicode) && unicode.size() >= 5 && unicode[0] == 1 &&
        Le32(unicode.data() + 1) == ZipCrc32(0, stored)) {
        const std::string_view name(reinterpret_cast<const char*>(unicode.data() + 5), unicode.size() - 5);
        if (ValidUtf8(name)) return std::string(name);
    }
    // Without the flag: a name that is well-formed UTF-8 and holds a multibyte sequence was
    // written as UTF-8 (OEM names of more than a few characters are hardly ever that).
    bool beyondAscii = false;
    for (uint8_t b : stored) beyondAscii |= b >= 0x80;
    if (beyondAscii && ValidUtf8(raw)) return std::string(raw);
    // A null oem falls back to Cp437Name.
    return (oem ? oem : Cp437Name)(stored);
}

std::string LowerUtf8(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        char32_t c = NextUtf8(text, i);
        // NextUtf8 also yields ReplacementChar for malformed bytes. Only the real three-byte
        // encoding of U+FFFD counts as that character.
        if (c == ReplacementChar && text.substr(start, i - start) != "\xEF\xBF\xBD") {
            out += text.substr(start, i - start);   // not UTF-8: the bytes stay as they are
            continue;
        }
        // Adding 32 lowers A–Z, 0xC0–0xDE except 0xD7, 0x391–0x3AB except 0x3A2, and 0x410–0x42F.
        // The range 0x400–0x40F lies 80 below its lower case.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
            (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
            c += 32;
        else if (c >= 0x400 && c <= 0x40F) c += 80;
        AppendUtf8(out, c);
    }
    return out;
}
