// Decoding lines against independent decoders run on the same bytes written to a file:
// iconv for well-formed text, Python's "replace" decoder (U+FFFD per maximal subpart, as
// the Unicode standard recommends) for ill-formed text. And case folding.
#include "base/textcodec.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include "base/unicode.h"
#include "command_output.h"

namespace {

std::string Reference(const std::string& bytes, const std::string& command) {
    const auto path = std::filesystem::temp_directory_path() / ("lcx_tc_" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary) << bytes;
    const std::string out = CommandOutput(command + " '" + path.string() + "'");
    std::filesystem::remove(path);
    return out;
}

std::string Decode(TextEncoding e, const std::string& bytes) {
    std::u32string chars;
    DecodeLine(e, bytes, 0, 1 << 20, chars);
    std::string out;
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

std::string PythonDecode(const char* codec, const std::string& bytes) {
    return Reference(bytes, std::string("python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1],'rb').read()"
                                        ".decode('") +
                                codec + "','replace').encode('utf-8','surrogatepass'))\"");
}

std::string Be(const std::string& le) {
    std::string out = le;
    for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
    return out;
}

TEST(DecodeLine, Utf8MaximalSubpartsAgreeWithAnIndependentDecoder) {
    const std::string cases[] = {
        "plain ASCII",
        "Привет, Ωμέγα, 😀",
        // The standard's examples of maximal subparts, and their kin.
        "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
        "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41",
        "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41",
        "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
        "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41",
        "truncated at the end \xF0\x9F\x98",
        "overlong at the end \xC1\xBF",
        "\xF8\x88\x80\x80\x80",
    };
    for (const std::string& c : cases) EXPECT_EQ(Decode(TextEncoding::Utf8, c), PythonDecode("utf-8", c)) << c;
    // Well-formed text: iconv too.
    for (const std::string c : {"Привет, Ωμέγα, 😀", "\xE2\x82\xAC\xF4\x8F\xBF\xBF"})
        EXPECT_EQ(Decode(TextEncoding::Utf8, c), Reference(c, "iconv -f UTF-8 -t UTF-8")) << c;
}

TEST(DecodeLine, Utf16BothByteOrdersAgreeWithIconv) {
    const std::string le[] = {
        std::string("h\0i\0", 4),
        std::string("\x3D\xD8\x00\xDE", 4),           // U+1F600, a surrogate pair
        std::string("\x1F\x04\x40\x04\xAC\x20", 6),   // Пр€
        std::string("\xFF\xDB\xFF\xDF", 4),           // U+10FFFF
        std::string("\r\0\n\0\r\0\n\0", 8),           // line ends as characters
    };
    for (const std::string& c : le) {
        EXPECT_EQ(Decode(TextEncoding::Utf16Le, c), Reference(c, "iconv -f UTF-16LE -t UTF-8"));
        EXPECT_EQ(Decode(TextEncoding::Utf16Be, Be(c)), Reference(Be(c), "iconv -f UTF-16BE -t UTF-8"));
    }
    // Ill-formed: a lone surrogate of either kind, a high one at the end, an odd byte.
    const std::string bad[] = {std::string("\x3D\xD8x\0", 4), std::string("\x00\xDCx\0", 4),
                               std::string("x\0\x3D\xD8", 4), std::string("x\0y", 3)};
    for (const std::string& c : bad) {
        EXPECT_EQ(Decode(TextEncoding::Utf16Le, c), PythonDecode("utf-16-le", c));
        EXPECT_EQ(Decode(TextEncoding::Utf16Be, Be(c)), PythonDecode("utf-16-be", Be(c)));
    }
}

// Columns in a fixed-pitch row against Python's Unicode database: 0 for a combining mark
// (Mn, Me) or a zero-width format character (Cf), 2 for East Asian Wide and Fullwidth.
TEST(DisplayWidth, AgreesWithTheUnicodeDatabaseForTheScriptsTextMeets) {
    const std::u32string sample =
        U"aZ~\u00E9\u00DF\u0301\u0308\u0327\u036F\u0416\u0436\u0483\u03A9\u05B4\u05D0\u064E\u0627"
        U"\u093F\u0941\u094D\u0E01\u0E31\u0E48\u1100\u1161\u200B\u200D\u2014\u20AC\u20DD\u2500\u2603"
        U"\u3000\u3001\u3042\u3099\u30A2\u4E16\u754C\u9FA5\uAC00\uD7A3\uF900\uFE0F\uFE20\uFF21\uFF61"
        U"\uFFE5\U0001F600\U0001F680\U00020000\U0001D400";
    std::string utf8;
    for (char32_t c : sample) AppendUtf8(utf8, c);
    const std::string expected =
        Reference(utf8,
                  "python3 -c \"import sys, unicodedata as u; t = open(sys.argv[1], encoding='utf-8').read(); "
                  "print(''.join('0' if u.category(c) in ('Mn', 'Me', 'Cf') else '2' if u.east_asian_width(c) in "
                  "('W', 'F') else '1' for c in t), end='')\"");
    std::string got;
    for (char32_t c : sample) got += static_cast<char>('0' + DisplayWidth(c));
    EXPECT_EQ(got, expected);
}

// Tab stops count columns: a CJK character before a tab takes two of them.
TEST(DecodeLine, TabStopsCountDisplayColumns) {
    std::u32string chars;
    DecodeLine(TextEncoding::Utf8, "\xE4\xB8\x96\tx", 4, 100, chars);   // 世, tab, x
    EXPECT_EQ(chars, U"\u4E16  x");
    chars.clear();
    DecodeLine(TextEncoding::Utf8, "e\xCC\x81\tx", 4, 100, chars);   // e and a combining acute: one column
    EXPECT_EQ(chars, U"e\u0301   x");
}

TEST(FoldCase, LettersOfEachScriptFoldAndKeepTheirLength) {
    struct Case {
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"ABCXYZ", "abcxyz"},           {"ÀÉÖØÞ", "àéöøþ"},       {"ĀĂĄĆŁŃŒŠŸŹŽ", "āăąćłńœšÿźž"},
        {"ΑΒΓΣΩΆΈΊΌΎΏ", "αβγσωάέίόύώ"}, {"АБВЁЖЯЀЏ", "абвёжяѐџ"}, {"ѠҐӁӐӨ", "ѡґӂӑө"},
    };
    for (const Case& c : cases) {
        std::string folded;
        for (size_t i = 0; c.upper[i];) AppendUtf8(folded, FoldCase(NextUtf8(c.upper, i)));
        EXPECT_EQ(folded, c.lower) << c.upper;
        for (size_t i = 0; c.upper[i];) {
            const char32_t u = NextUtf8(c.upper, i);
            std::string a, b;
            AppendUtf8(a, u);
            AppendUtf8(b, FoldCase(u));
            EXPECT_EQ(a.size(), b.size()) << c.upper;
        }
    }
    // Letters with partners of another length, and non-letters, stay themselves.
    for (char32_t c : {U'İ', U'ı', U'ſ', U'×', U'1', U'中', U'K'}) EXPECT_EQ(FoldCase(c), c == U'K' ? U'k' : c);
    char32_t v[3];
    ASSERT_EQ(CaseVariants(U'σ', v), 3);
    EXPECT_EQ(std::u32string(v, 3), U"σΣς");
    ASSERT_EQ(CaseVariants(U'1', v), 1);
}

}   // namespace
