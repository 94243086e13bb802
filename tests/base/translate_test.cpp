/*
 * Tests the hex-dump line formatter and the single-byte translations: the EBCDIC table and its
 * in-place translators, code page 1252 case mapping, and code page 437 to ANSI mapping.
 * FormatHexLine writes one row into a caller buffer and returns its length, or 0 when the buffer
 * is too small. With EBCDIC on, it translates the caller's bytes in place before drawing the
 * character column, so callers pass a scratch copy.
 */
#include "base/translate.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The bytes are taken by value, so the in-place EBCDIC translation changes only this copy. The
// printed offset is row times 16: row 1 gives 00000010, and row 65536 gives 0x100000, shown as
// 00100000.
std::string Row(std::vector<uint8_t> bytes, int64_t row, bool ebcdic = false) {
    char dst[HexLineCapacity];
    const size_t n = FormatHexLine(bytes.data(), bytes.size(), row, ebcdic, dst);
    return std::string(dst, n);
}

std::vector<uint8_t> Range(int from, int count) {
    std::vector<uint8_t> b;
    for (int i = 0; i < count; ++i) b.push_back(static_cast<uint8_t>(from + i));
    return b;
}

// A full row is the offset, two spaces, sixteen hex pairs with a hyphen after the eighth, three
// spaces, then sixteen characters from column 60.
TEST(FormatHexLine, FullRows) {
    EXPECT_EQ(Row(Range(0x41, 16), 1), "00000010  41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Row(Range(0x00, 16), 0), "00000000  00 01 02 03 04 05 06 07-08 09 0A 0B 0C 0D 0E 0F   ................");
    EXPECT_EQ(Row(Range(0x1D, 16), 65536).substr(0, 8), "00100000");
    EXPECT_EQ(Row(Range(0x41, 16), 0).size(), HexLineWidth);
}

TEST(FormatHexLine, ShortLastRow) {
    const std::string r = Row({0x61, 0x62, 0x63, 0x64, 0x65}, 2);
    // Short rows are padded to the full width, so the character column still starts at 60. With 5
    // bytes, 5 characters and 11 spaces fill columns 60 to 75.
    ASSERT_EQ(r.size(), 76u);
    EXPECT_EQ(r.substr(0, 24), "00000020  61 62 63 64 65");
    EXPECT_EQ(r.substr(24, 36), std::string(36, ' '));
    EXPECT_EQ(r.substr(60, 5), "abcde");
    EXPECT_EQ(r.substr(65), std::string(11, ' '));
    // Eight bytes: the hyphen follows the eighth.
    EXPECT_EQ(Row(Range(0x30, 8), 0).substr(10, 25), "30 31 32 33 34 35 36 37- ");
}

// Byte 0x1F, the range 0x20 to 0x80, and 0x7F and 0x80 themselves show as themselves; 0x00 to 0x1E
// and 0x81 to 0xFF show as dots.
TEST(FormatHexLine, CharacterColumn) {
    const std::vector<std::pair<uint8_t, char>> cases = {
        {0x00, '.'}, {0x1E, '.'}, {0x1F, 0x1F}, {0x20, ' '}, {0x7F, 0x7F}, {0x80, static_cast<char>(0x80)},
        {0x81, '.'}, {0xFF, '.'},
    };
    for (const auto& [byte, shown] : cases) {
        EXPECT_EQ(HexCharOf(byte), shown) << int(byte);
        // Column 60 of a one-byte row proves the formatter uses HexCharOf for its character
        // column.
        EXPECT_EQ(Row({byte}, 0)[60], shown) << int(byte);
    }
}

// The hex pairs show the raw bytes, while the character column shows their translation.
TEST(FormatHexLine, EbcdicShowsRawPairsAndTranslatedCharacters) {
    std::vector<uint8_t> bytes = {0xC1, 0x00, 0xC2, 0x4F, 0x5F};
    char dst[HexLineCapacity];
    const size_t n = FormatHexLine(bytes.data(), bytes.size(), 0, true, dst);
    const std::string r(dst, n);
    EXPECT_EQ(r.substr(10, 14), "C1 00 C2 4F 5F");
    EXPECT_EQ(r.substr(60, 5), "A.BO_");
    // The scratch copy is left translated.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'A', 0x00, 'B', 0x4F, 0x5F}));
}

TEST(FormatHexLine, OffsetsBeyond4GiBWidenTheRow) {
    // Offset 0x100000000 needs nine hex digits, so the row grows by one and the characters start
    // at 61.
    const std::string r = Row(Range(0x41, 16), 0x10000000);   // offset 0x100000000
    EXPECT_EQ(r.size(), HexLineWidth + 1);
    EXPECT_EQ(r.substr(0, 11), "100000000  ");
    EXPECT_EQ(r.substr(61), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Row(Range(0x41, 16), 0x0FFFFFFF).substr(0, 10), "FFFFFFF0  ");
    // The largest row index gives the widest offset, and its row fills HexLineCapacity exactly;
    // that is the buffer size every caller must supply.
    EXPECT_EQ(Row({1}, INT64_MAX / 16).size(), HexLineCapacity);
    // A destination too small for the row gets nothing.
    std::vector<uint8_t> b = Range(0, 16);
    char small[HexLineWidth - 1];
    EXPECT_EQ(FormatHexLine(b.data(), 16, 0, false, small), 0u);
}

TEST(Ebcdic, Table) {
    int changed = 0;
    // This counts the entries that differ from their own index.
    for (int i = 0; i < 256; ++i) changed += EbcdicTable[i] != i;
    EXPECT_EQ(changed, 93);
    const std::vector<std::pair<uint8_t, uint8_t>> cases = {
        {0x40, ' '},
        {0x4A, 0xA2},
        {0x4B, '.'},
        {0x4E, '+'},
        {0x50, '&'},
        {0x5A, '!'},
        {0x5E, ';'},
        {0x60, '-'},
        {0x61, '/'},
        {0x6A, '|'},
        {0x6F, '?'},
        {0x7A, ':'},
        {0x7F, '"'},
        {0x81, 'a'},
        {0x89, 'i'},
        {0x91, 'j'},
        {0x99, 'r'},
        {0xA2, 's'},
        {0xA9, 'z'},
        {0xAD, '['},
        {0xBD, ']'},
        {0xC0, '{'},
        {0xC1, 'A'},
        {0xC9, 'I'},
        {0xD0, '}'},
        {0xD1, 'J'},
        {0xD9, 'R'},
        {0xE0, '\\'},
        {0xE2, 'S'},
        {0xE9, 'Z'},
        {0xF0, '0'},
        {0xF9, '9'},
        // These keep their own values.
        {0x00, 0x00},
        {0x3F, 0x3F},
        {0x4F, 0x4F},
        {0x5F, 0x5F},
        {0x79, 0x79},
        {0xA1, 0xA1},
        {0xE1, 0xE1},
        {0xFF, 0xFF},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EbcdicTable[in], out) << int(in);
    // Only index 0 maps to zero, so translating a NUL-terminated string cannot end it early.
    for (int i = 1; i < 256; ++i) EXPECT_NE(EbcdicTable[i], 0) << i;
}

TEST(Ebcdic, TranslateStringAndBytes) {
    char text[] = "\xC8\x85\x93\x93\x96\x40\xE6\x96\x99\x93\x84\x5A";
    TranslateEbcdic(text);
    EXPECT_STREQ(text, "Hello World!");
    uint8_t bytes[] = {0xC1, 0x00, 0xF1, 0x00};
    // Only the first three bytes are translated. The zero among them maps to zero, and the fourth
    // byte is left as it was.
    TranslateEbcdicBytes(bytes, 3);
    EXPECT_EQ(std::memcmp(bytes,
                          "A\0"
                          "1\0",
                          4),
              0);
}

TEST(AnsiCase, CodePage1252) {
    // Bytes 0xF7, 0xDF and 0xB5 are unchanged by both mappings, so upper then lower returns the
    // original string.
    std::string s = "abc xyz \xE0\xE9\xFE \xF7\xDF\xFF\x9A\x9C\x9E\xB5";
    AnsiUpper(s);
    EXPECT_EQ(s, "ABC XYZ \xC0\xC9\xDE \xF7\xDF\x9F\x8A\x8C\x8E\xB5");
    AnsiLower(s);
    EXPECT_EQ(s, "abc xyz \xE0\xE9\xFE \xF7\xDF\xFF\x9A\x9C\x9E\xB5");
    std::string mixed = "KERNEL \xD7\xC0";
    AnsiLower(mixed);
    EXPECT_EQ(mixed, "kernel \xD7\xE0");
}

TEST(OemToAnsi, CodePage437) {
    const std::vector<std::pair<uint8_t, uint8_t>> cases = {
        {0x41, 0x41},
        {0x0A, 0x0A},
        {0x7F, 0x7F},
        {0x80, 0xC7},
        {0x81, 0xFC},
        {0x84, 0xE4},
        {0x8E, 0xC4},
        {0x9A, 0xDC},
        {0xE1, 0xDF},
        {0x9C, 0xA3},
        {0xA5, 0xD1},
        {0xF8, 0xB0},
        {0xFD, 0xB2},
        {0xFF, 0xA0},
        // Box drawing and shades become their nearest look-alikes.
        {0xC4, '-'},
        {0xB3, 0xA6},
        {0xDA, '+'},
        {0xB0, 0xA6},
        {0xDC, '_'},
    };
    for (const auto& [oem, ansi] : cases) {
        uint8_t b = oem;
        // Each byte is translated in place through a one-element span.
        OemToAnsi(std::span<uint8_t>(&b, 1));
        EXPECT_EQ(b, ansi) << int(oem);
    }
}

}   // namespace
