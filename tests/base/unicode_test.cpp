#include "base/unicode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::u32string Decode(std::string_view s, bool surrogates = false) {
    std::u32string out;
    for (size_t pos = 0; pos < s.size();) out += NextUtf8(s, pos, surrogates);
    return out;
}

TEST(NextUtf8, WellFormedAndMaximalSubparts) {
    const char32_t R = ReplacementChar;
    struct Case {
        std::string bytes;
        std::u32string chars;
    } cases[] = {
        {"abc", U"abc"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", U"\u041F\u0440\u0438"},   // Cyrillic
        {"\xE6\x97\xA5\xE6\x9C\xAC", U"\u65E5\u672C"},         // CJK
        {"\xF0\x9F\x98\x80", U"\U0001F600"},                   // emoji
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        // The Unicode standard's example: one U+FFFD per maximal subpart.
        {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
        {"\xC0\xAF", {R, R}},                 // overlong: neither byte starts a subpart
        {"\xE0\x80\xAF", {R, R, R}},          // overlong three-byte form
        {"\xED\xA0\x80", {R, R, R}},          // a surrogate is not UTF-8
        {"\xF4\x90\x80\x80", {R, R, R, R}},   // above 10FFFF
        {"\xF5\x80", {R, R}},
        {"\xE2\x82", {R}},   // truncated at the end: one character
        {"\xF0\x9F\x98", {R}},
        {"\xF0\x9F\x98"
         "A",
         {R, U'A'}},   // truncated before a valid byte keeps it
        {std::string("\0", 1), {U'\0'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.chars) << testing::PrintToString(c.bytes);
    EXPECT_EQ(Decode("\xED\xA0\x80", true), std::u32string(1, 0xD800));
}

TEST(Wtf8, Utf16RoundTripsExactlyLoneSurrogatesIncluded) {
    const std::u16string names[] = {u"Привет мир.txt",
                                    u"日本語 ファイル.txt",
                                    u"\U0001F600.log",
                                    u"e\u0301te.txt",
                                    u"\u05E9\u05DC\u05D5\u05DD.txt",
                                    std::u16string(1, 0xD800) + u"x",
                                    u"a" + std::u16string(1, 0xDC00),
                                    std::u16string{0xDC00, 0xD800},
                                    u"",
                                    u"plain.txt"};
    for (const std::u16string& name : names) {
        const std::string narrow = Utf16ToUtf8(name);
        EXPECT_EQ(Utf8ToUtf16(narrow), name);
    }
    EXPECT_EQ(Utf16ToUtf8(u"Привет"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, 0xD83D)), "\xED\xA0\xBD");
    // Bytes that are not UTF-8 at all still give one unit each, never a lost character.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b\xC3"),
              (std::u16string{u'a', 0xFFFD, u'b', 0xFFFD}));
}

TEST(Utf8, ValidityAndLength) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));   // U+FFFD itself is valid
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("\xE9t\xE9"));   // Latin-1
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
    EXPECT_EQ(Utf8Length("\xD0\x9F\xF0\x9F\x98\x80"
                         "a"),
              3u);
    EXPECT_EQ(Utf8Length("\xC0\xAF"), 2u);
}

}   // namespace
