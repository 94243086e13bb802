#include "viewer/paintsource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/textcodec.h"
#include "document/filesource.h"
#include "document/lineindex.h"

namespace {

namespace fs = std::filesystem;

// An 8-bit row's characters back as the bytes they stand for.
std::string Bytes(std::u32string_view chars) {
    std::string out;
    CharsToBytes(chars, out);
    return out;
}

// A document opened on a file written into a fresh temporary directory.
struct OpenFile {
    fs::path dir;
    std::unique_ptr<FileSource> source = MakeFileSource();
    Document doc;

    explicit OpenFile(const std::string& bytes, const DocumentSettings& settings = {}) {
        doc.Settings = settings;
        dir = fs::temp_directory_path() /
              ("lcx_paintsource_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        const fs::path file = dir / "doc.txt";
        std::ofstream(file, std::ios::binary) << bytes;
        doc.Cache.Source = source.get();
        EXPECT_TRUE(PrepareCache(doc));
        FileKindInfo info;
        EXPECT_EQ(OpenDocument(doc, file.string().c_str(), info), OpenResult::Opened);
    }
    ~OpenFile() {
        ReleaseCache(doc);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

ViewState View() {
    ViewState vs;
    vs.charWidth = vs.maxCharWidth = 8;
    vs.lineHeight = 16;
    vs.clientWidth = 640;
    vs.clientHeight = 160;
    return vs;
}

// A UTF-16 file past a size limit the user set: fixed-length rows of code units, cut
// between characters, with the line ends and the byte-order mark shown as blanks.
TEST(DocumentPaint, UnicodeRowsOfAFileTooBigForLinesShowNoLineEnds) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : std::u16string(u"\u0416\u0443\u043A\r\n\U0001F600x\r\n"))
        bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
    DocumentSettings s;
    s.MaxTextSize = -1;   // nothing is counted as lines
    s.FixedLineLen = 4;   // units: 8 bytes a row
    OpenFile f(bytes, s);
    ASSERT_FALSE(f.doc.Index.IsText);
    ASSERT_EQ(f.doc.Encoding, TextEncoding::Utf16Le);
    ASSERT_EQ(f.doc.Index.LineCount, 3);
    DocumentLines lines(f.doc, TextTranslation{});
    EXPECT_EQ(lines.Line(1), U" \u0416\u0443\u043A");
    EXPECT_EQ(lines.Line(2), U"  \U0001F600");
    EXPECT_EQ(lines.Line(3), U"x  ");
}

TEST(DocumentPaint, TextRowsThroughTheLineIndex) {
    OpenFile f("first\r\nsecond\n\x81\x82\xC1\r\nlast");
    ASSERT_EQ(f.doc.Index.LineCount, 4);
    DocumentLines lines(f.doc, {});
    PaintPlan plan;
    BuildTextPlan(plan, View(), {}, f.doc.Index.LineCount, 0, 64, lines);
    ASSERT_GE(plan.rows.size(), 4u);
    EXPECT_EQ(Bytes(plan.rows[0].text), "first");
    EXPECT_EQ(Bytes(plan.rows[1].text), "second");
    EXPECT_EQ(Bytes(plan.rows[2].text), "\x81\x82\xC1");
    EXPECT_EQ(Bytes(plan.rows[3].text), "last");
    EXPECT_EQ(plan.rows[4].line, 0);
}

TEST(DocumentPaint, EbcdicThenOemTranslation) {
    // EBCDIC C1 C2 is "AB"; OEM 81 82 is u-umlaut, e-acute in ANSI.
    OpenFile f("\xC1\xC2\n\x81\x82\n");
    struct Case {
        TextTranslation t;
        int64_t line;
        std::string expected;
    } cases[] = {
        {{true}, 1, "AB"}, {{false}, 2, "\x81\x82"},   // OEM bytes stay: the code page reads them where they are shown
    };
    for (const Case& c : cases) {
        DocumentLines lines(f.doc, c.t);
        EXPECT_EQ(Bytes(lines.Line(c.line)), c.expected) << c.line;
    }
}

// A UTF-8 document's lines come decoded: several bytes make one character, an emoji
// outside the BMP is one, an invalid sequence one U+FFFD per maximal invalid subpart.
TEST(DocumentPaint, Utf8LinesAreDecodedIntoCharacters) {
    OpenFile f(
        "\xD0\x9F\xD1\x80\xD0\xB8\r\n"   // "При"
        "a\xF0\x9F\x98\x80"
        "b\r\n"                           // a, U+1F600, b
        "x\xE2\x82y\xC0\xAFz\xFF\r\n");   // x, E2 82 one subpart, y, C0 and AF two, z, FF
    SetDocumentEncoding(f.doc, TextEncoding::Utf8);
    DocumentLines lines(f.doc, {true});   // the 8-bit translation never touches Unicode text
    const std::pair<int64_t, std::u32string> cases[] = {
        {1, U"\u041F\u0440\u0438"},
        {2, U"a\U0001F600b"},
        {3, U"x\uFFFDy\uFFFD\uFFFDz\uFFFD"},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(lines.Line(line), expected) << line;
    // The file's own bytes stay at hand for Save As.
    EXPECT_EQ(lines.Raw(2),
              "a\xF0\x9F\x98\x80"
              "b");
}

TEST(DocumentPaint, ColumnAtXCountsCharactersOfAUtf8Line) {
    OpenFile f("\xD0\x96\xF0\x9F\x98\x80z\n");   // "Ж😀z"
    SetDocumentEncoding(f.doc, TextEncoding::Utf8);
    DocumentLines lines(f.doc, {});
    ColumnCache cache;
    ViewState vs = View();
    // The emoji 20 pixels wide, everything else 10.
    auto extent = [](std::u32string_view s) {
        int64_t w = 0;
        for (char32_t c : s) w += c > 0xFFFF ? 20 : 10;
        return w;
    };
    // Pixel x to the nearest character boundary: 0, 10, 30 (after the emoji), 40.
    const std::pair<int32_t, int32_t> cases[] = {{8 + 8, 1},  {8 + 19, 1}, {8 + 21, 2},
                                                 {8 + 34, 2}, {8 + 36, 3}, {8 + 50, 3}};
    for (const auto& [x, column] : cases) EXPECT_EQ(ColumnAtX(vs, false, 1, 1, x, cache, lines, extent), column) << x;
}

TEST(DocumentPaint, HexRowsOfATwentyByteFile) {
    std::string bytes;
    for (int i = 0; i < 20; ++i) bytes += static_cast<char>('A' + i);
    OpenFile f(bytes);
    DocumentRows rows(f.doc);
    ViewState vs = View();
    vs.highlightLine = 1;
    vs.highlightColumn = 14;
    vs.highlightLength = 6;   // runs on into the 4-byte last row
    PaintPlan plan;
    BuildHexPlan(plan, vs, {}, f.doc.Cache.FileSize, 0, 48, &rows, HexRowFormatter(false));
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].text.size(), 76u);
    EXPECT_EQ(Bytes(plan.rows[0].text).substr(0, 12), "00000000  41");
    EXPECT_EQ(Bytes(plan.rows[1].text).substr(0, 22), "00000010  51 52 53 54 ");
    EXPECT_EQ(Bytes(plan.rows[1].text).substr(60, 5), "QRST ");
    EXPECT_EQ(plan.rows[2].line, 0);
    // The match: bytes 14 and 15 of row 1, then bytes 0 to 3 of row 2.
    ASSERT_EQ(plan.runs.size(), 5u);
    EXPECT_EQ(plan.runs[1].start, 52);
    EXPECT_EQ(plan.runs[1].count, 5);
    EXPECT_EQ(plan.runs[3].start, 10);
    EXPECT_EQ(plan.runs[3].count, 11);
}

TEST(DocumentPaint, ColumnCacheFetchesALineOnce) {
    OpenFile f("alpha\nbeta\n");
    DocumentLines lines(f.doc, {});
    ColumnCache cache;
    EXPECT_EQ(Bytes(CachedLine(cache, lines, 2)), "beta");
    // The document's buffer is overwritten by the next fetch; the cache keeps its copy.
    lines.Line(1);
    EXPECT_EQ(Bytes(CachedLine(cache, lines, 2)), "beta");
    EXPECT_EQ(Bytes(CachedLine(cache, lines, 1)), "alpha");
    cache = {};
    EXPECT_EQ(cache.line, 0);
}

TEST(DocumentPaint, ColumnAtXMeasuresTheTranslatedLine) {
    OpenFile f("\xC1\xC2\xC3\n0123456789\n");
    DocumentLines lines(f.doc, {true});   // line 1 is "ABC" after EBCDIC
    ColumnCache cache;
    ViewState vs = View();
    // 'A' and 'B' are 20 pixels wide, everything else 4.
    auto extent = [](std::u32string_view s) {
        int64_t w = 0;
        for (char32_t c : s) w += c == U'A' || c == U'B' ? 20 : 4;
        return w;
    };
    struct Case {
        bool hex;
        int64_t line;
        int32_t x;
        int32_t column;
    } cases[] = {
        {false, 1, 8 + 25, 1},    // 5 pixels into 'B'
        {false, 1, 8 + 30, 2},    // its second half
        {false, 1, 8 + 42, 3},    // past the end of "ABC"
        {false, 2, 8 + 42, 10},   // a different line: fetched anew
        {false, 3, 8 + 42, 0},    // beyond the document
        {true, 1, 8 + 30, 0},     // hex mode
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnAtX(vs, c.hex, 2, c.line, c.x, cache, lines, extent), c.column) << c.line << " " << c.x;
}

}   // namespace
