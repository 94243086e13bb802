// The hand-over's wire format, as the extension builds it and the main window checks it.
#include <gtest/gtest.h>

#include "base/handover.h"

TEST(HandOver, WhatIsBuiltParsesBackAndNothingMalformedDoes) {
    // The layout is a four-byte k, little-endian, then the path's bytes and one NUL: 4 + 12 + 1 =
    // 17 bytes here.
    const std::string data = MakeHandOver(2, "C:\\dir\\a.txt");
    ASSERT_EQ(data.size(), 4 + 12 + 1u);
    EXPECT_EQ(data.substr(0, 4), std::string("\2\0\0\0", 4)) << "k little-endian";
    // k starts at 99 so the check below shows that the parse wrote it.
    uint32_t k = 99;
    std::string_view path;
    ASSERT_TRUE(ParseHandOver(LcxHandOverTag, data.data(), data.size(), k, path));
    EXPECT_EQ(k, 2u);
    EXPECT_EQ(path, "C:\\dir\\a.txt");

    // 259 characters plus the NUL, 4 + 260 bytes in all, is the largest form that parses.
    const std::string longest(259, 'p');
    EXPECT_TRUE(ParseHandOver(LcxHandOverTag, MakeHandOver(0, longest).data(), 4 + 260, k, path));
    EXPECT_TRUE(MakeHandOver(0, std::string(260, 'p')).empty()) << "never cut: too long is not sent";
    // An empty path, or one holding a NUL, is not built either; the parser refuses both shapes
    // too, as the cases below show.
    EXPECT_TRUE(MakeHandOver(0, "").empty());
    EXPECT_TRUE(MakeHandOver(0, std::string("a\0b", 3)).empty());

    const struct {
        const char* what;
        uint32_t tag;
        std::string bytes;
    } bad[] = {
        {"wrong tag", 0x1234, data},
        {"no terminator", LcxHandOverTag, data.substr(0, data.size() - 1)},
        {"empty path", LcxHandOverTag, std::string("\0\0\0\0\0", 5)},
        {"too short", LcxHandOverTag, std::string("\0\0", 2)},
        {"bytes after the path", LcxHandOverTag, data + std::string("x\0", 2)},
        {"too long", LcxHandOverTag, std::string(4, '\0') + std::string(260, 'p') + '\0'},
        {"k out of range", LcxHandOverTag, std::string("\xff\xff\xff\xff", 4) + "a" + '\0'},
    };
    // Each case must fail on its own: the tag must match, the last byte must be the only NUL, and
    // no byte may follow it.
    for (const auto& b : bad) EXPECT_FALSE(ParseHandOver(b.tag, b.bytes.data(), b.bytes.size(), k, path)) << b.what;
    EXPECT_FALSE(ParseHandOver(LcxHandOverTag, nullptr, 10, k, path));
}

// The wide form: UTF-16 little-endian, a two-byte terminator, any length a path may have,
// and the same refusals; the units are read byte by byte, so no alignment is assumed.
TEST(HandOver, WideFormCarriesAnyNameAndRefusesWhatIsNotWhole) {
    const std::u16string name = u"C:\\Папка\\😀 日本語.txt";
    const std::string data = MakeHandOverW(7, name);
    // Sizes count UTF-16 units, so the emoji adds two: 4 + 2 × (units + 1).
    ASSERT_EQ(data.size(), 4 + 2 * (name.size() + 1));
    EXPECT_EQ(data.substr(4, 2), std::string("C\0", 2)) << "little-endian units";
    uint32_t k = 0;
    std::u16string path;
    ASSERT_TRUE(ParseHandOverW(LcxHandOverTagW, data.data(), data.size(), k, path));
    EXPECT_EQ(k, 7u);
    EXPECT_EQ(path, name);
    // Parsing from one byte into this copy reads a buffer that is not two-byte aligned.
    const std::string shifted = "x" + data;   // at an odd address
    ASSERT_TRUE(ParseHandOverW(LcxHandOverTagW, shifted.data() + 1, data.size(), k, path));
    EXPECT_EQ(path, name);

    const std::u16string longest(LcxHandOverMaxPathW, u'p');
    const std::string longData = MakeHandOverW(0, longest);
    EXPECT_TRUE(ParseHandOverW(LcxHandOverTagW, longData.data(), longData.size(), k, path));
    EXPECT_TRUE(MakeHandOverW(0, longest + u'p').empty()) << "never cut: too long is not sent";
    EXPECT_TRUE(MakeHandOverW(0, u"").empty());
    EXPECT_TRUE(MakeHandOverW(0, std::u16string(u"a\0b", 3)).empty());

    // In "a NUL inside" the bytes pair into the units a, NUL, b, NUL, so a terminator is there but
    // is not the only NUL; "half a terminator" leaves an odd size that ends in one zero byte.
    const struct {
        const char* what;
        uint32_t tag;
        std::string bytes;
    } bad[] = {
        {"the ANSI tag", LcxHandOverTag, data},
        {"odd size", LcxHandOverTagW, data + '\0'},
        {"no terminator", LcxHandOverTagW, data.substr(0, data.size() - 2)},
        {"half a terminator", LcxHandOverTagW, data.substr(0, data.size() - 1)},
        {"empty path", LcxHandOverTagW, std::string(6, '\0')},
        {"a NUL inside", LcxHandOverTagW, std::string(4, '\0') + std::string("a\0\0\0b\0\0\0", 8)},
        {"too long", LcxHandOverTagW,
         std::string(4, '\0') + std::string(2 * (LcxHandOverMaxPathW + 1), 'p') + std::string(2, '\0')},
        {"k out of range", LcxHandOverTagW, std::string("\xff\xff\xff\xff", 4) + std::string("a\0\0\0", 4)},
    };
    for (const auto& b : bad) EXPECT_FALSE(ParseHandOverW(b.tag, b.bytes.data(), b.bytes.size(), k, path)) << b.what;
    std::string_view ansi;
    EXPECT_FALSE(ParseHandOver(LcxHandOverTagW, data.data(), data.size(), k, ansi)) << "nor read as ANSI";
    EXPECT_FALSE(ParseHandOverW(LcxHandOverTagW, nullptr, 10, k, path));
}

// A size larger than any hand-over is refused before a byte is read or copied: here the
// size claims 3 MB that are not there, which AddressSanitizer would catch being read.
TEST(HandOver, ASizeBeyondAnyPathIsRefusedUnread) {
    const std::string data = MakeHandOverW(0, u"C:\\a.txt");
    uint32_t k = 0;
    std::u16string path;
    std::string_view ansi;
    // The first claim is one unit past the largest valid wide hand-over and the second is 3 MB,
    // while the buffer holds only 4 + 18 bytes, so neither parser may read beyond those 22 bytes.
    for (size_t claimed : {size_t{4 + 2 * (LcxHandOverMaxPathW + 1) + 2}, size_t{3} << 20}) {
        EXPECT_FALSE(ParseHandOverW(LcxHandOverTagW, data.data(), claimed, k, path)) << claimed;
        EXPECT_FALSE(ParseHandOver(LcxHandOverTag, data.data(), claimed, k, ansi)) << claimed;
    }
}
