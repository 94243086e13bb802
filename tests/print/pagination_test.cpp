#include "print/pagination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "base/textcodec.h"
#include "base/translate.h"
#include "base/unicode.h"

namespace {

TEST(PageLayout, BandsMarginsAndLines) {
    struct Case {
        bool printHF, header, footer;
        int32_t pageHeight, top, bottom, lh, hlh;
        int32_t y0, lines;
    };
    const Case cases[] = {
        // 11 inches at 300 dpi, half-inch top and bottom, 50-unit lines.
        {false, true, true, 3300, 150, 150, 50, 50, 150, 60},
        {true, true, true, 3300, 150, 150, 50, 50, 250, 56},
        {true, true, false, 3300, 150, 150, 50, 50, 250, 58},
        {true, false, true, 3300, 150, 150, 50, 50, 150, 58},
        {false, true, true, 3300, 150, 150, 50, 80, 150, 60},   // bands only with PrintHF
        {true, true, true, 3300, 150, 150, 50, 80, 280, 54},    // a taller header font
        {false, false, false, 3300, 0, 0, 50, 50, 0, 66},
        {false, false, false, 3349, 0, 0, 50, 50, 0, 66},     // rounded toward zero
        {false, false, false, 100, 80, 80, 50, 50, 80, -1},   // margins larger than the page
        {true, true, true, 300, 100, 100, 50, 50, 200, -2},
    };
    for (const Case& c : cases) {
        const PageLayout l =
            ComputePageLayout(c.pageHeight, c.top, c.bottom, c.lh, c.hlh, c.printHF, c.header, c.footer);
        EXPECT_EQ(l.y0, c.y0) << c.pageHeight << " " << c.printHF << c.header << c.footer;
        EXPECT_EQ(l.lines, c.lines) << c.pageHeight << " " << c.printHF << c.header << c.footer;
    }
}

// Every character 10 units wide.
int32_t Width(std::u32string_view s) { return static_cast<int32_t>(s.size()) * 10; }

TEST(NextPrintLine, Wrapping) {
    struct Case {
        const char* piece;
        int32_t width;
        bool wrap;
        const char* out;
        const char* rest;   // what remains for the next row
    };
    const Case cases[] = {
        {"short line", 200, true, "short line", ""},
        {"a line wider than the width", 100, false, "a line wider than the width", ""},
        {"a line wider than the width", 100, true, "a line", "wider than the width"},
        {"wider than the width", 100, true, "wider than", "the width"},   // exactly the width
        {"than the width", 100, true, "than the", "width"},
        {"exactly ten after", 100, true, "exactly", "ten after"},
        {"0123456789 x", 100, true, "0123456789", "x"},   // a word that just fits
        {"supercalifragilistic word", 100, true, "supercalif", "ragilistic word"},
        {"  indented text here", 100, true, "  indented", "text here"},
        {"word     ", 30, true, "wor", "d     "},
        {"ab          ", 50, true, "ab", ""},   // the blanks at a break go
        {"            ", 50, true, "     ", ""},
        {"x", 0, true, "x", ""},   // at least one character
        {"", 100, true, "", ""},
    };
    for (const Case& c : cases) {
        std::u32string piece;
        DecodeLine(TextEncoding::Ansi, c.piece, 0, 1000, piece);
        std::string out, rest;
        const PrintPiece p = NextPrintLine(piece, c.width, c.wrap, Width);
        for (char32_t ch : std::u32string_view(piece).substr(0, p.length)) out += static_cast<char>(ch);
        for (char32_t ch : std::u32string_view(piece).substr(p.rest)) rest += static_cast<char>(ch);
        EXPECT_EQ(out, c.out) << '"' << c.piece << '"';
        EXPECT_EQ(rest, c.rest) << '"' << c.piece << '"';
    }
}

// Writes a file for a document and opens it through the platform's file source.
struct PrintDoc {
    std::filesystem::path path;
    std::unique_ptr<FileSource> source = MakeFileSource();
    Document doc;
    FileKindInfo info;

    explicit PrintDoc(const std::string& bytes, DocumentSettings s = {}) {
        path = std::filesystem::temp_directory_path() /
               ("lcxpage-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt");
        std::ofstream(path, std::ios::binary) << bytes;
        doc.Settings = s;
        doc.Cache.Source = source.get();
        EXPECT_TRUE(PrepareCache(doc));
        EXPECT_EQ(OpenDocument(doc, path.string().c_str(), info), OpenResult::Opened);
    }
    ~PrintDoc() {
        ReleaseCache(doc);
        std::filesystem::remove(path);
    }
};

// Records what a job draws: one text per page, rows as "y:text".
struct Recorder : PrintSurface {
    std::vector<std::vector<std::string>> pages;
    std::vector<std::string> events;
    int failAtPage = 0;    // FinishPage of this page fails
    int cancelAfter = 0;   // Cancelled once this page has been finished
    int finished = 0;
    bool ended = false;

    bool utf8 = false;   // rows recorded as UTF-8 (a Unicode document), else as bytes
    int32_t TextWidth(std::u32string_view s) override { return Width(s); }
    void BeginPage(int page) override {
        pages.emplace_back();
        events.push_back("begin " + std::to_string(page));
    }
    void WriteRow(int32_t y, std::u32string_view text) override {
        std::string row = std::to_string(y) + ":";
        for (char32_t c : text) {
            if (utf8) AppendUtf8(row, c);
            else row += static_cast<char>(c);
        }
        pages.back().push_back(row);
    }
    bool FinishPage(int page) override {
        events.push_back("finish " + std::to_string(page));
        if (page == failAtPage) return false;
        finished = page;
        return true;
    }
    bool Cancelled() override { return cancelAfter && finished >= cancelAfter; }
    void EndDocument() override {
        ended = true;
        events.push_back("end");
    }
};

PrintPass Pass(int32_t lines, int32_t width = 1000) {
    PrintPass p;
    p.width = width;
    p.y0 = 100;
    p.lineHeight = 10;
    p.linesPerPage = lines;
    return p;
}

std::string Numbered(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(TextPages, LinesPerPageAndRange) {
    PrintDoc d(Numbered(1, 7));
    Recorder r;
    const PrintOutcome out = PrintTextPages(d.doc, 1, d.doc.Index.LineCount, Pass(3), r);
    EXPECT_EQ(out.pages, 3);
    EXPECT_FALSE(out.failed);
    EXPECT_FALSE(out.cancelled);
    ASSERT_EQ(r.pages.size(), 3u);
    EXPECT_EQ(r.pages[0], (std::vector<std::string>{"100:line 1", "110:line 2", "120:line 3"}));
    EXPECT_EQ(r.pages[2], (std::vector<std::string>{"100:line 7"}));
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"begin 1", "finish 1", "begin 2", "finish 2", "begin 3", "finish 3", "end"}));

    // A selection's lines, the smaller end first (the caller orders them).
    Recorder sel;
    PrintTextPages(d.doc, 3, 5, Pass(10), sel);
    ASSERT_EQ(sel.pages.size(), 1u);
    EXPECT_EQ(sel.pages[0], (std::vector<std::string>{"100:line 3", "110:line 4", "120:line 5"}));
}

TEST(TextPages, FormFeeds) {
    const std::string text = "\fone\r\ntwo\r\n\fthree\r\nfour\f five\r\n\f\r\nsix\r\n";
    struct Case {
        bool process;
        std::vector<std::vector<std::string>> pages;
    };
    const Case cases[] = {
        {true, {{"100:one", "110:two"}, {"100:three", "110:four\f five"}, {"100:", "110:six"}}},
        {false, {{"100:one", "110:two", "120:three", "130:four\f five", "140:", "150:six"}}},
    };
    PrintDoc d(text);
    for (const Case& c : cases) {
        Recorder r;
        PrintPass pass = Pass(10);
        pass.processFormFeeds = c.process;
        PrintTextPages(d.doc, 1, d.doc.Index.LineCount, pass, r);
        EXPECT_EQ(r.pages, c.pages) << "ProcFF " << c.process;
    }
}

TEST(TextPages, WrappedLinesFillPages) {
    PrintDoc d("alpha beta gamma delta\r\nx\r\n");
    Recorder r;
    PrintPass pass = Pass(2, 100);
    pass.wrap = true;
    PrintTextPages(d.doc, 1, 2, pass, r);
    EXPECT_EQ(r.pages,
              (std::vector<std::vector<std::string>>{{"100:alpha beta", "110:gamma"}, {"100:delta", "110:x"}}));
    Recorder whole;
    pass.wrap = false;
    PrintTextPages(d.doc, 1, 2, pass, whole);
    EXPECT_EQ(whole.pages[0], (std::vector<std::string>{"100:alpha beta gamma delta", "110:x"}));
}

TEST(TextPages, Translations) {
    PrintDoc d(std::string("\xC1\xC2\xC3 \x82\x9A") + "\r\n");
    Recorder r;
    PrintPass pass = Pass(5);
    pass.ebcdic = true;
    PrintTextPages(d.doc, 1, 1, pass, r);
    std::string expect = "\xC1\xC2\xC3 \x82\x9A";
    TranslateEbcdicBytes(reinterpret_cast<uint8_t*>(expect.data()), expect.size());
    EXPECT_EQ(r.pages[0][0], "100:" + expect);
    EXPECT_EQ(expect.substr(0, 3), "ABC");

    Recorder oem;
    pass.ebcdic = false;
    pass.oemToAnsi = true;
    PrintTextPages(d.doc, 1, 1, pass, oem);
    std::string ansi = "\xC1\xC2\xC3 \x82\x9A";
    OemToAnsi(std::span<uint8_t>(reinterpret_cast<uint8_t*>(ansi.data()), ansi.size()));
    EXPECT_EQ(oem.pages[0][0], "100:" + ansi);
    EXPECT_EQ(ansi.substr(4), "\xE9\xDC");   // 437 -> 1252: e acute, U umlaut
}

// A UTF-8 document prints its decoded characters and wraps by characters (an emoji is
// one): 13 bytes of Cyrillic fit a row eight characters wide. Tabs are expanded as the
// view shows them; no 8-bit translation touches the text.
TEST(TextPages, Utf8LinesPrintAsCharacters) {
    DocumentSettings s;
    s.Ptabs = true;
    s.TabSize = 4;
    PrintDoc d(
        "\xD0\x96\xD1\x83\xD0\xBA \xD0\xB6\xD1\x83\xD0\xBA\r\n"   // "Жук жук"
        "\t\xF0\x9F\x98\x80\xE4\xB8\xAD \xD0\x96\xD0\x96\r\n",    // a tab, 😀中, "ЖЖ"
        s);
    SetDocumentEncoding(d.doc, TextEncoding::Utf8);
    Recorder r;
    r.utf8 = true;
    PrintPass pass = Pass(5, 80);
    pass.wrap = true;
    pass.ebcdic = pass.oemToAnsi = true;
    PrintTextPages(d.doc, 1, 2, pass, r);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0], (std::vector<std::string>{"100:\xD0\x96\xD1\x83\xD0\xBA \xD0\xB6\xD1\x83\xD0\xBA",
                                                    "110:    \xF0\x9F\x98\x80\xE4\xB8\xAD", "120:\xD0\x96\xD0\x96"}));
}

// In a fixed-pitch font a Unicode line is laid out in display columns, as the view lays it
// out: a row eight columns wide holds four CJK characters, or eight letters that each
// carry a combining accent. (The surface here would give every character a column.)
TEST(TextPages, FixedPitchUnicodeWrapsByDisplayColumns) {
    std::string accented;
    for (int i = 0; i < 8; ++i) accented += "e\xCC\x81";
    PrintDoc d("\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87 ab\r\n" + accented +
               " x\r\n"
               "\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\r\n");
    SetDocumentEncoding(d.doc, TextEncoding::Utf8);
    PrintPass pass = Pass(10, 80);
    pass.wrap = true;
    pass.cell = 10;
    Recorder r;
    r.utf8 = true;
    PrintTextPages(d.doc, 1, 3, pass, r);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0], (std::vector<std::string>{
                              "100:\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", "110:ab", "120:" + accented,
                              "130:x", "140:\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD\xE6\x96\x87", "150:\xE4\xB8\xAD"}));
}

TEST(TextPages, FailureAndCancel) {
    PrintDoc d(Numbered(1, 10));
    Recorder failing;
    failing.failAtPage = 2;
    PrintOutcome out = PrintTextPages(d.doc, 1, 10, Pass(3), failing);
    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.pages, 1);
    EXPECT_FALSE(failing.ended);   // a refused page ends the job without ending the document

    Recorder cancelling;
    cancelling.cancelAfter = 1;
    out = PrintTextPages(d.doc, 1, 10, Pass(3), cancelling);
    EXPECT_TRUE(out.cancelled);
    EXPECT_FALSE(out.failed);
    EXPECT_EQ(cancelling.pages.size(), 1u);
    EXPECT_TRUE(cancelling.ended);   // a cancelled job still ends its document
}

TEST(TextPages, RangeBeyondTheDocument) {
    PrintDoc d(Numbered(1, 3));
    Recorder none;
    PrintOutcome out = PrintTextPages(d.doc, 5, 9, Pass(3), none);
    EXPECT_EQ(out.pages, 0);
    EXPECT_EQ(none.events, (std::vector<std::string>{"end"}));

    // A range running past the last line stops at it rather than printing blank pages.
    Recorder cut;
    out = PrintTextPages(d.doc, 2, 50, Pass(3), cut);
    EXPECT_EQ(out.pages, 1);
    EXPECT_EQ(cut.pages[0], (std::vector<std::string>{"100:line 2", "110:line 3"}));
}

std::string Bytes(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

TEST(HexPages, RowsPagesAndSelections) {
    struct Case {
        size_t size;
        int64_t first, last;   // selection rows; 0: whole file
        int32_t perPage;
        std::vector<size_t> rowsPerPage;
        const char* firstOffset;
        const char* lastOffset;
    };
    const Case cases[] = {
        {32, 0, 0, 10, {2}, "00000000", "00000010"},   // two rows on one page, page ended
        {33, 0, 0, 2, {2, 1}, "00000000", "00000020"},
        {160, 0, 0, 5, {5, 5}, "00000000", "00000090"},
        {160, 3, 5, 10, {3}, "00000020", "00000040"},   // rows 3 to 5
        {40, 2, 9, 10, {2}, "00000010", "00000020"},    // a selection past the end is cut
        {0, 0, 0, 10, {}, "", ""},
    };
    for (const Case& c : cases) {
        PrintDoc d(Bytes(c.size));
        Recorder r;
        const PrintOutcome out = PrintHexPages(d.doc, c.first, c.last, Pass(c.perPage), r);
        ASSERT_EQ(r.pages.size(), c.rowsPerPage.size()) << c.size << " " << c.first;
        for (size_t p = 0; p < r.pages.size(); ++p) EXPECT_EQ(r.pages[p].size(), c.rowsPerPage[p]);
        EXPECT_EQ(out.pages, static_cast<int>(c.rowsPerPage.size()));
        EXPECT_TRUE(r.ended);
        if (!r.pages.empty()) {
            EXPECT_EQ(r.pages.front().front().substr(4, 8), c.firstOffset);
            EXPECT_EQ(r.pages.back().back().substr(4, 8), c.lastOffset);
            EXPECT_EQ(r.pages.front().front().size(), 4 + HexLineWidth);
            EXPECT_EQ(r.pages.front()[0].substr(0, 4), "100:");
        }
    }
}

TEST(HexPages, RowText) {
    PrintDoc d("0123456789abcdefXY");
    Recorder r;
    PrintHexPages(d.doc, 0, 0, Pass(10), r);
    ASSERT_EQ(r.pages.size(), 1u);
    ASSERT_EQ(r.pages[0].size(), 2u);
    uint8_t bytes[] = {'X', 'Y'};
    char line[HexLineCapacity];
    const size_t n = FormatHexLine(bytes, 2, 1, false, line);
    EXPECT_EQ(r.pages[0][1], "110:" + std::string(line, n));
}

TEST(HexPages, FailureStopsWithoutEnd) {
    PrintDoc d(Bytes(100));
    Recorder r;
    r.failAtPage = 1;
    const PrintOutcome out = PrintHexPages(d.doc, 0, 0, Pass(3), r);
    EXPECT_TRUE(out.failed);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.pages.size(), 1u);
}

}   // namespace

// The colour rules' colours go with each printed row of their line: a wrapped line's later
// rows and a line after a skipped form feed say where their text begins in the line; lines
// without colours are written plain, and the rules are asked once a line.
TEST(TextPages, ColourRulesGoWithTheirRows) {
    struct Rules final : ColourSource {
        std::vector<int64_t> asked;
        void Colours(int64_t n, LineColouring& out) override {
            asked.push_back(n);
            out = {};
            if (n == 2) out.whole = true;
            if (n == 3) out.spans = {{1, 2, {4, -1}}};
        }
    } rules;
    struct Coloured final : Recorder {
        void WriteColouredRow(int32_t y, std::u32string_view text, const LineColouring& c, size_t from) override {
            WriteRow(y, text);
            pages.back().back() += " [" + std::string(c.whole ? "L" : "") + std::to_string(c.spans.size()) + " from " +
                                   std::to_string(from) + "]";
        }
    } r;
    PrintDoc d("plain\r\nwhole line here\r\n\fspan\r\n");
    PrintPass pass = Pass(10);
    pass.wrap = true;
    pass.width = 60;   // six characters
    pass.processFormFeeds = false;
    pass.rules = &rules;
    PrintTextPages(d.doc, 1, 3, pass, r);
    ASSERT_EQ(r.pages.size(), 1u);
    EXPECT_EQ(r.pages[0], (std::vector<std::string>{"100:plain", "110:whole [L0 from 0]", "120:line [L0 from 6]",
                                                    "130:here [L0 from 11]", "140:span [1 from 1]"}));
    EXPECT_EQ(rules.asked, (std::vector<int64_t>{1, 2, 3}));
}
