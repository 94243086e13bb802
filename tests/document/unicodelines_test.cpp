// UTF-8 and UTF-16 documents: the encoding found at open, lines in UTF-16 in both byte
// orders across block seams, forwards and backwards, growth split inside a character, and
// bad input. Expected lines come from iconv converting the same bytes.
#include "document/lineindex.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "base/unicode.h"
#include "command_output.h"
#include "document/docfake_testutil.h"
#include "document/follow.h"

namespace {

std::string Encode(const std::string& utf8, TextEncoding e) {
    // Converts UTF-8 test text to the bytes of encoding e one character at a time through UTF-16;
    // the loop has no increment of its own, so it relies on NextUtf16 to move i past the character
    // it returns.
    std::string out;
    const std::u16string units = Utf8ToUtf16(utf8);
    for (size_t i = 0; i < units.size();) AppendEncoded(e, NextUtf16(units, i), out);
    return out;
}

// GetLine decoded to UTF-8 (no tab expansion).
std::string Decoded(FakeDoc& f, int64_t line) {
    // GetLine returns the line's raw bytes in the document's encoding; decoding them and writing
    // UTF-8 lets every check compare with plain UTF-8 strings and with iconv's output.
    int len = 0;
    const char* text = GetLine(f.doc, line, len);
    std::u32string chars;
    DecodeLine(f.doc.Encoding, std::string_view(text, static_cast<size_t>(len)), 0, 100000, chars);
    std::string out;
    for (char32_t c : chars) AppendUtf8(out, c);
    return out;
}

std::vector<std::string> DecodedLines(FakeDoc& f, bool backwards = false) {
    const int64_t n = f.doc.Index.LineCount;
    std::vector<std::string> lines(static_cast<size_t>(n));
    // Line numbers run from 1 to LineCount. Backwards, lines are fetched from last to first but
    // stored at their own index, so both orders must give the same vector, which checks that
    // seeking back finds the same lines.
    for (int64_t i = 0; i < n; ++i) {
        const int64_t l = backwards ? n - i : i + 1;
        lines[static_cast<size_t>(l - 1)] = Decoded(f, l);
    }
    return lines;
}

// The lines iconv finds in bytes (read as from), split by the line-end rules.
std::vector<std::string> IconvLines(const std::string& bytes, const char* from) {
    // The temporary name carries the process id so concurrent test processes do not share a file;
    // the file is removed before iconv's output is split into lines.
    const auto path = std::filesystem::temp_directory_path() / ("lcx_ul_" + std::to_string(getpid()));
    std::ofstream(path, std::ios::binary) << bytes;
    const std::string utf8 = CommandOutput(std::string("iconv -f ") + from + " -t UTF-8 " + path.string());
    std::filesystem::remove(path);
    return ReferenceLines(utf8);
}

// Any encoding but Utf16Be maps to UTF-16LE, so it is only meant for the two UTF-16 encodings.
const char* IconvName(TextEncoding e) { return e == TextEncoding::Utf16Be ? "UTF-16BE" : "UTF-16LE"; }

// Two hundred Cyrillic words: 1,400 characters, 1,200 of them good two-byte ones.
std::string CyrillicWords() {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "Привет ";
    return s;
}

TEST(DetectEncoding, FromTheFirstBytes) {
    struct Case {
        const char* name;
        std::string head;
        TextEncoding expected;
    };
    // The first three cases bound the bad-byte rule: one bad byte among 1,200 good two-byte
    // characters still reads as UTF-8, one bad byte beside a single word does not, nor do three
    // bad bytes among the same words. A mark decides alone, even with nothing after it; without
    // one, UTF-16 is told by where its zero bytes fall, and ASCII, Latin-1 and empty input are
    // Ansi.
    const Case cases[] = {
        {"UTF-8 with one bad byte near the top", "Log \xFF started\r\n" + CyrillicWords(), TextEncoding::Utf8},
        {"one bad byte and too few good characters", "\xFF " + std::string("Привет"), TextEncoding::Ansi},
        {"bad bytes more often than one in a thousand", "\xFF\xC0\xFF " + CyrillicWords(), TextEncoding::Ansi},
        {"Windows-1251 text", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! " + std::string(40, 'x'), TextEncoding::Ansi},
        {"UTF-8 mark", "\xEF\xBB\xBFplain", TextEncoding::Utf8},
        {"UTF-16 LE mark", "\xFF\xFEh\0i\0", TextEncoding::Utf16Le},
        {"UTF-16 BE mark", std::string("\xFE\xFF\0h\0i", 6), TextEncoding::Utf16Be},
        {"mark only", "\xFF\xFE", TextEncoding::Utf16Le},
        {"LE zeros", Encode("hello world\r\n", TextEncoding::Utf16Le), TextEncoding::Utf16Le},
        {"BE zeros", Encode("hello world\r\n", TextEncoding::Utf16Be), TextEncoding::Utf16Be},
        {"LE Cyrillic with spaces", Encode("Привет мир и всем\r\n", TextEncoding::Utf16Le), TextEncoding::Utf16Le},
        {"UTF-8 Cyrillic", "Привет", TextEncoding::Utf8},
        {"UTF-8 cut at the end", "caf\xC3\xA9 \xE2\x82", TextEncoding::Utf8},
        {"UTF-8 invalid then more", "caf\xC3 x", TextEncoding::Ansi},
        {"overlong", "a\xC0\xAF", TextEncoding::Ansi},
        {"surrogate form", "\xED\xA0\x80", TextEncoding::Ansi},
        {"ASCII", "just text\r\n", TextEncoding::Ansi},
        {"Latin-1", "caf\xE9\r\n", TextEncoding::Ansi},
        {"one zero", std::string("a\0b\n", 4), TextEncoding::Ansi},
        {"binary words", std::string("\x01\0\x02\0\x03\0\x04\0\x05\0\x06\0", 12), TextEncoding::Ansi},
        {"zeros both ways", std::string("\0\0\0\0ab\0\0", 8), TextEncoding::Ansi},
        {"empty", "", TextEncoding::Ansi},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectEncoding(c.head), c.expected) << c.name;
}

TEST(OpenDocument, EncodingChoiceAndMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        EncodingChoice choice;
        TextEncoding enc;
        int start;
        std::vector<std::string> lines;
    };
    // start is where text begins after the mark: 2 for a UTF-16 mark, 3 for the UTF-8 one. A
    // forced encoding skips no mark, so forced ANSI shows the UTF-8 mark's three bytes as three
    // characters, and forced BE reads each LE unit byte-swapped. A file holding only a mark still
    // has one empty line.
    const Case cases[] = {
        {"auto LE mark",
         "\xFF\xFE" + Encode("ab\r\ncd", TextEncoding::Utf16Le),
         EncodingChoice::Automatic,
         TextEncoding::Utf16Le,
         2,
         {"ab", "cd"}},
        {"auto UTF-8 mark",
         "\xEF\xBB\xBFn\xC3\xA9\nx",
         EncodingChoice::Automatic,
         TextEncoding::Utf8,
         3,
         {"n\xC3\xA9", "x"}},
        {"forced ANSI keeps the mark as text",
         "\xEF\xBB\xBFn\n",
         EncodingChoice::Ansi,
         TextEncoding::Ansi,
         0,
         {"\xC3\xAF\xC2\xBB\xC2\xBFn"}},
        {"forced BE on LE bytes",
         Encode("ab", TextEncoding::Utf16Le),
         EncodingChoice::Utf16Be,
         TextEncoding::Utf16Be,
         0,
         {"\xE6\x84\x80\xE6\x88\x80"}},
        {"OEM stays OEM", "x\n", EncodingChoice::Oem, TextEncoding::Oem, 0, {"x"}},
        {"mark only", "\xFE\xFF", EncodingChoice::Automatic, TextEncoding::Utf16Be, 2, {""}},
    };
    for (const Case& c : cases) {
        DocumentSettings s;
        s.Encoding = c.choice;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(c.bytes), 0) << c.name;
        EXPECT_EQ(f.doc.Encoding, c.enc) << c.name;
        EXPECT_EQ(f.doc.Index.TextStart, c.start) << c.name;
        EXPECT_TRUE(f.doc.Index.IsText) << c.name;
        EXPECT_EQ(DecodedLines(f), c.lines) << c.name;
    }
}

TEST(OpenDocument, Utf16IsNeverTakenForAProgram) {
    // "MZ" and a ZIP end record as UTF-16 characters' bytes.
    std::string bytes = Encode("MZ text\r\n", TextEncoding::Utf16Le) + std::string("PK\x05\x06", 4) +
                        std::string(18, '\0') + Encode("\r\n", TextEncoding::Utf16Le);
    // The LE mark comes first so the bytes open as UTF-16LE; whatever signatures the bytes hold,
    // the file must stay unidentified, with no archive offset, and be counted as text.
    bytes = "\xFF\xFE" + bytes;
    FakeDoc f;
    ASSERT_EQ(f.Open(bytes), 0);
    EXPECT_EQ(f.info.Kind, NotIdentified);
    EXPECT_EQ(f.info.ArchiveOffset, 0);
    EXPECT_TRUE(f.doc.Index.IsText);
}

// Text with every line-end form, long enough to cross several blocks; chosen lines put
// a CR LF and a surrogate pair across the first seam.
std::string SeamText() {
    std::string s;
    // Five line-end forms in turn: CR LF CR LF adds an empty line and LF CR counts as two ends, as
    // LineEndFormsInBothByteOrders expects. The run of i % 37 x's varies line lengths so ends fall
    // at many offsets, and 70,000 bytes cross several blocks.
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\r"};
    for (int i = 0; s.size() < 70000; ++i) {
        s += "line " + std::to_string(i) + " Ωμέγα жизнь 😀 \t";
        s.append(static_cast<size_t>(i % 37), 'x');
        s += ends[i % 5];
    }
    return s;
}

TEST(Utf16Lines, ForwardsAndBackwardsAcrossBlocksMatchIconv) {
    DocumentSettings s;
    // Every SeamText line stays far below 1024 characters, so the document keeps counting lines.
    s.MaxLineLen = 1024;
    for (TextEncoding e : {TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const std::string text = SeamText();
        std::string bytes = Encode(text, e);
        // Variants: a CR at byte 29998 with its LF at 30000; a surrogate pair across 30000.
        std::vector<std::pair<std::string, std::string>> variants = {{"plain", bytes}};
        std::string crlf = bytes;
        // Four bytes are replaced by four, so the file's length and the unit alignment of
        // everything after stay the same and only the lines at the seam change.
        crlf.replace(29998, 4, Encode("\r\n", e));
        variants.push_back({"CR LF across the seam", crlf});
        std::string pair = bytes;
        pair.replace(29998, 4, Encode("😀", e));
        variants.push_back({"surrogates across the seam", pair});
        for (const auto& [name, b] : variants) {
            const std::string label = std::string(IconvName(e)) + " " + name;
            FakeDoc f(s);
            f.doc.Settings.Encoding = e == TextEncoding::Utf16Le ? EncodingChoice::Utf16Le : EncodingChoice::Utf16Be;
            ASSERT_EQ(f.Open(b), 0) << label;
            ASSERT_TRUE(f.doc.Index.IsText) << label;
            // iconv reads the same bytes in the same byte order; its lines give the expected
            // count, the content in both directions and the longest line.
            const auto expected = IconvLines(b, IconvName(e));
            EXPECT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(expected.size())) << label;
            EXPECT_EQ(DecodedLines(f), expected) << label;
            EXPECT_EQ(DecodedLines(f, true), expected) << label << " backwards";
            int64_t longest = 0;
            // LongestLine is in UTF-16 units: each expected line is turned back into UTF-16 for
            // its length, so the emoji in every SeamText line counts as two.
            for (const auto& l : expected)
                longest = std::max<int64_t>(longest, static_cast<int64_t>(Utf8ToUtf16(l).size()));
            EXPECT_EQ(f.doc.Index.LongestLine, longest) << label;
        }
    }
}

TEST(Utf16Lines, LineEndFormsInBothByteOrders) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}}, {"a\n", {"a"}}, {"a\rb", {"a", "b"}}, {"\r\r", {"", ""}},
        {"\n\r", {"", ""}},     {"a\r", {"a"}}, {"", {""}},           {"\r\n\r\n", {"", ""}},
    };
    for (TextEncoding e : {TextEncoding::Utf16Le, TextEncoding::Utf16Be})
        for (const Case& c : cases) {
            DocumentSettings s;
            s.Encoding = e == TextEncoding::Utf16Le ? EncodingChoice::Utf16Le : EncodingChoice::Utf16Be;
            FakeDoc f(s);
            ASSERT_EQ(f.Open(Encode(c.text, e)), 0);
            EXPECT_EQ(DecodedLines(f), c.lines) << IconvName(e) << " " << ::testing::PrintToString(std::string(c.text));
        }
}

TEST(LineEnds, EachLineTellsHowItEnded) {
    // LF, CR, CR LF, and CR LF split by the block seam, in 8-bit, UTF-8 and UTF-16 text.
    for (TextEncoding e : {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        DocumentSettings s;
        s.Encoding = e == TextEncoding::Ansi      ? EncodingChoice::Ansi
                     : e == TextEncoding::Utf8    ? EncodingChoice::Utf8
                     : e == TextEncoding::Utf16Le ? EncodingChoice::Utf16Le
                                                  : EncodingChoice::Utf16Be;
        FakeDoc f(s);
        // unit is bytes per code unit. cr is a unit index, so in UTF-16 the CR sits at byte
        // BlockSize - 2, the last unit of block 1, and its LF is the first unit of block 2.
        const size_t unit = IsUtf16(e) ? 2 : 1;
        std::string text = "a\nb\rc\r\n";
        std::vector<LineEnd> expected = {LineEnd::Lf, LineEnd::Cr, LineEnd::CrLf};
        const size_t cr = static_cast<size_t>(BlockSize) / unit - 1;   // the last unit of block 1
        // Lines of 99 x's and an LF, 100 units each, bring the text within 200 units of cr, each
        // adding an expected Lf; x's then fill it to exactly cr units so the CR lands on index cr.
        while (cr - text.size() > 200) {
            text += std::string(99, 'x') + "\n";
            expected.push_back(LineEnd::Lf);
        }
        text.append(cr - text.size(), 'x');
        text += "\r\nlast";
        // "last" has no line end, so the final line's ending is None.
        expected.insert(expected.end(), {LineEnd::CrLf, LineEnd::None});
        const std::string bytes = IsUtf16(e) ? Encode(text, e) : text;
        ASSERT_EQ(f.Open(bytes), 0);
        const int64_t n = static_cast<int64_t>(expected.size());
        ASSERT_EQ(f.doc.Index.LineCount, n) << static_cast<int>(e);
        for (int64_t line = n; line >= 1; --line) {   // backwards: every line sought
            int len = 0;
            GetLine(f.doc, line, len);
            // LastLineEnd tells how the line most recently fetched by GetLine ended.
            EXPECT_EQ(f.doc.Index.LastLineEnd, expected[line - 1]) << static_cast<int>(e) << " line " << line;
        }
    }
}

TEST(Utf16Lines, TooLongIsCountedInCharacters) {
    DocumentSettings s;
    s.MaxLineLen = 100;
    // A line of 100 characters fits MaxLineLen 100 although it takes 200 bytes; 101 characters
    // leaves the whole document not counted as text.
    for (int n : {100, 101}) {
        FakeDoc f(s);
        ASSERT_EQ(f.Open("\xFF\xFE" + Encode(std::string(static_cast<size_t>(n), 'y') + "\r\n", TextEncoding::Utf16Le)),
                  0);
        EXPECT_EQ(f.doc.Index.IsText, n == 100) << n;
    }
}

TEST(Utf8Lines, TooLongIsCountedInCharacters) {
    // 2-byte letters: lines of 300 and 512 characters fit MaxLineLen 512, 513 does not,
    // also when the line runs across the block seam (295 lines of 100 bytes before it).
    std::string before;
    for (int i = 0; i < 295; ++i) before += std::string(99, 'a') + "\n";
    struct Case {
        bool seam;
        int chars;
        bool text;
    };
    // Each character is two bytes, so 512 characters take 1,024 bytes and still fit; 513 do not,
    // whether or not the seam is crossed.
    const Case cases[] = {
        {false, 300, true}, {false, 512, true}, {false, 513, false}, {true, 512, true}, {true, 513, false}};
    for (const Case& c : cases) {
        DocumentSettings s;
        s.MaxLineLen = 512;
        std::string line;
        for (int i = 0; i < c.chars; ++i) line += "\xD0\xB6";
        FakeDoc f(s);
        ASSERT_EQ(f.Open((c.seam ? before : "") + line + "\r\nnext\n"), 0);
        ASSERT_EQ(f.doc.Encoding, TextEncoding::Utf8);
        EXPECT_EQ(f.doc.Index.IsText, c.text) << c.seam << " " << c.chars;
        if (!c.text) continue;
        // A line that fits is returned whole, and LongestLine counts its characters, not its 1,024
        // bytes.
        EXPECT_TRUE(Decoded(f, c.seam ? 296 : 1) == line) << c.seam << " " << c.chars;
        EXPECT_LE(f.doc.Index.LongestLine, 512);
    }
}

TEST(Utf16Lines, GetLineGivesRawBytesWithZerosAndTabs) {
    DocumentSettings s;
    // Ptabs is set, yet GetLine returns the raw UTF-16 bytes: the tab unit is not expanded and the
    // trailing zero unit stays part of the line instead of ending it.
    s.Ptabs = true;
    FakeDoc f(s);
    const std::string line = Encode("a\tb", TextEncoding::Utf16Le) + std::string("\0\0", 2);
    ASSERT_EQ(f.Open("\xFF\xFE" + line + Encode("\r\n", TextEncoding::Utf16Le)), 0);
    int len = 0;
    const char* text = GetLine(f.doc, 1, len);
    EXPECT_EQ(std::string(text, static_cast<size_t>(len)), line);
}

TEST(Utf16Lines, BadInputLosesAndDuplicatesNothing) {
    const std::string le = Encode("one\r\ntwo\r\n", TextEncoding::Utf16Le);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Bad units decode to U+FFFD, EF BF BD in UTF-8, and the good text around them is kept once.
    // In the UTF-8 tail, "three" and CR LF are seven bytes, read as three units of two ASCII bytes
    // and a leftover byte that becomes U+FFFD; the CR falls inside a unit and the LF is the
    // leftover, so no line end follows.
    const Case cases[] = {
        {"odd length", "\xFF\xFE" + le + "x", {"one", "two", "\xEF\xBF\xBD"}},
        {"lone high surrogate", "\xFF\xFE" + std::string("\x3D\xD8", 2) + le, {"\xEF\xBF\xBDone", "two"}},
        {"lone low surrogate at the end", "\xFF\xFE" + le + std::string("\x00\xDC", 2), {"one", "two", "\xEF\xBF\xBD"}},
        {"switches to UTF-8 halfway", "\xFF\xFE" + le + "three\r\n", {"one", "two", "桴敲൥\xEF\xBF\xBD"}},
    };
    for (const Case& c : cases) {
        FakeDoc f;
        ASSERT_EQ(f.Open(c.bytes), 0) << c.name;
        EXPECT_EQ(DecodedLines(f), c.lines) << c.name;
        // The hex view's bytes are the file's.
        SeekOffset(f.doc, 0);
        int len = 0;
        // Reading 1,024 bytes from offset 0 covers each case's whole file, mark included.
        const char* raw = ReadBytes(f.doc, len, 1024);
        EXPECT_EQ(std::string(raw, static_cast<size_t>(len)), c.bytes) << c.name;
    }
}

TEST(Utf16Lines, GrowthSplitInsideUnitsAndLineEnds) {
    // Pieces a writer appends, cut mid-unit, mid-surrogate-pair and between CR and LF.
    const std::string all = "\xFF\xFE" + Encode("first 😀\r\nsecond\r\nthird", TextEncoding::Utf16Le);
    // Cuts step by 3, so they fall on odd and even offsets, splitting units, the surrogate pair
    // and CR from LF. cut2 is five bytes later but always short of the full size, so the growth
    // always comes in two steps.
    for (size_t cut1 = 3; cut1 + 2 < all.size(); cut1 += 3) {
        const size_t cut2 = std::min(all.size() - 1, cut1 + 5);
        FakeDoc f;
        // The document opens on the first cut1 bytes only; the fake file's bytes are then replaced
        // by longer prefixes, as an appending writer would leave them, and ExtendLines is given
        // each new size.
        ASSERT_EQ(f.Open(all.substr(0, cut1)), 0) << cut1;
        FakeFile& file = f.src.files["doc.txt"];
        for (size_t end : {cut2, all.size()}) {
            file.bytes = all.substr(0, end);
            // The source is reopened if it is closed, so ExtendLines can read the appended bytes.
            if (!f.src.IsOpen()) f.src.Open("doc.txt");
            ASSERT_TRUE(ExtendLines(f.doc, static_cast<int64_t>(end))) << cut1;
        }
        EXPECT_EQ(DecodedLines(f), (std::vector<std::string>{"first 😀", "second", "third"})) << cut1;
    }
}

TEST(Utf8Lines, GrowthSplitInsideCharactersAndLineEnds) {
    const std::string all = "\xEF\xBB\xBFжизнь\r\nΩμέγα\r\n😀";
    // Cuts start at 4, so every prefix holds the three-byte UTF-8 mark and at least one more byte,
    // which keeps the encoding UTF-8; after that every byte offset is tried, inside multi-byte
    // characters and between CR and LF.
    for (size_t cut = 4; cut < all.size(); ++cut) {
        FakeDoc f;
        ASSERT_EQ(f.Open(all.substr(0, cut)), 0) << cut;
        ASSERT_EQ(f.doc.Encoding, TextEncoding::Utf8);
        f.src.files["doc.txt"].bytes = all;
        if (!f.src.IsOpen()) f.src.Open("doc.txt");
        ASSERT_TRUE(ExtendLines(f.doc, static_cast<int64_t>(all.size()))) << cut;
        EXPECT_EQ(DecodedLines(f), (std::vector<std::string>{"жизнь", "Ωμέγα", "😀"})) << cut;
    }
}

TEST(SetDocumentEncoding, RecountsWhenTheLineEndsChange) {
    const std::string text = SeamText();
    const std::string bytes = "\xFF\xFE" + Encode(text, TextEncoding::Utf16Le);
    DocumentSettings s;
    s.MaxLineLen = 1024;
    FakeDoc f(s);
    ASSERT_EQ(f.Open(bytes), 0);
    // iconv gets the bytes after the two-byte mark, the same bytes the document reads from
    // TextStart 2.
    const auto expected = IconvLines(bytes.substr(2), "UTF-16LE");
    ASSERT_EQ(DecodedLines(f), expected);
    // As 8-bit text each line end's zero byte begins a line: another line structure.
    SetDocumentEncoding(f.doc, TextEncoding::Ansi);
    EXPECT_EQ(f.doc.Index.TextStart, 0);
    // The expected count is ReferenceLines applied to the raw UTF-16 bytes, mark included.
    EXPECT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(ReferenceLines(bytes).size()));
    SetDocumentEncoding(f.doc, TextEncoding::Utf16Le);
    EXPECT_EQ(f.doc.Index.TextStart, 2);
    EXPECT_EQ(DecodedLines(f, true), expected);
    // Same line structure: nothing counted again, the lines stay.
    SetDocumentEncoding(f.doc, TextEncoding::Ansi);
    const int64_t count = f.doc.Index.LineCount;
    SetDocumentEncoding(f.doc, TextEncoding::Oem);
    EXPECT_EQ(f.doc.Index.LineCount, count);
}

TEST(Utf16Lines, TwoGigabyteSparseFileOpensAsHexByteExact) {
    // 2 << 30 bytes is 2 GiB; resize_file pads the short file with zero bytes, which the read of
    // the last 16 bytes expects.
    const auto path = std::filesystem::temp_directory_path() / ("lcx_big16_" + std::to_string(getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        out << "\xFF\xFE" << Encode("start\r\n", TextEncoding::Utf16Le);
    }
    const int64_t size = int64_t{2} << 30;
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
    // The document is set up by hand: the source, the text size setting and the cache's size limit
    // from ComputeSizeLimit come before PrepareCache, and ReleaseCache comes before the file is
    // removed.
    auto source = MakeFileSource();
    Document doc;
    doc.Cache.Source = source.get();
    doc.Settings.MaxTextSize = 12;
    doc.Cache.SizeLimit = ComputeSizeLimit(doc.Settings.MaxTextSize);
    ASSERT_TRUE(PrepareCache(doc));
    FileKindInfo info;
    ASSERT_EQ(OpenDocument(doc, path.string().c_str(), info), OpenResult::Opened);
    EXPECT_EQ(doc.Encoding, TextEncoding::Utf16Le);
    EXPECT_FALSE(doc.Index.IsText);   // beyond the size counted for lines
    // Byte reads go by offset although no lines were counted: the last 16 bytes are the padding
    // zeros and the first four are the mark, s and a zero byte.
    SeekOffset(doc, size - 16);
    int len = 0;
    const char* raw = ReadBytes(doc, len, 16);
    EXPECT_EQ(std::string(raw, static_cast<size_t>(len)), std::string(16, '\0'));
    SeekOffset(doc, 0);
    raw = ReadBytes(doc, len, 4);
    EXPECT_EQ(std::string(raw, static_cast<size_t>(len)), std::string("\xFF\xFEs\0", 4));
    ReleaseCache(doc);
    std::filesystem::remove(path);
}

// A Unicode file past the size limit the user set shows fixed-length rows of FixedLineLen
// code units, cut between characters: every character of the file in exactly one row,
// whole, whichever row is fetched first.
TEST(UnicodeRows, FixedLengthRowsCutBetweenCharacters) {
    // Two lines in three hold one-, two-, three- and four-byte UTF-8 sequences, the rest three
    // two-byte characters, a blank and y, so rows of 1, 2, 7 and 75 units keep meeting characters
    // longer than one unit.
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += i % 3 ? "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n" : "\xD0\x96\xD1\x83\xD0\xBA y\r\n";
    for (const TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const std::string bytes = Encode(text, e);
        for (const int fixed : {1, 2, 7, 75}) {
            DocumentSettings s;
            s.MaxTextSize = -1;   // nothing is counted as lines
            s.FixedLineLen = fixed;
            s.Encoding = e == TextEncoding::Utf8      ? EncodingChoice::Utf8
                         : e == TextEncoding::Utf16Le ? EncodingChoice::Utf16Le
                                                      : EncodingChoice::Utf16Be;
            FakeDoc f(s);
            ASSERT_EQ(f.Open(bytes), 0);
            ASSERT_FALSE(f.doc.Index.IsText);
            const int64_t rowBytes = int64_t{fixed} * (IsUtf16(e) ? 2 : 1);
            // rowBytes is the row width in bytes and the expected count rounds up: with fixed 7 in
            // UTF-16 each row is 14 bytes and a final partial row still counts.
            EXPECT_EQ(f.doc.Index.LineCount, (static_cast<int64_t>(bytes.size()) + rowBytes - 1) / rowBytes);
            for (const bool backwards : {false, true}) {
                std::string joined;
                // Rows keep line ends as ordinary characters: joined in order they must give back
                // the text exactly, CR LF included, so no character is split, lost or repeated
                // between rows, whether rows are fetched from the first or the last.
                for (const std::string& row : DecodedLines(f, backwards)) joined += row;
                EXPECT_EQ(joined, text) << static_cast<int>(e) << ": rows of " << fixed
                                        << (backwards ? " backwards" : "");
            }
        }
    }
}

}   // namespace
