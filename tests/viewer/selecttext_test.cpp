/*
 * Tests how a selection becomes text: CollectClipboardText builds the clipboard string up to a
 * size limit and reports truncation, and WriteSelectionText streams the same selection to a sink
 * callback in pieces for saving. MemoryLines supplies text lines, either as bytes or decoded, and
 * MemoryRows supplies the bytes that hex mode formats into rows. The fixture's Copy and Save
 * helpers run both paths over the same marks. BytesOfColumns maps shown columns back to the file
 * bytes they came from. When a save is given a FileBytes, it writes the file's own bytes and line
 * ends rather than the shown characters.
 */
#include "viewer/selecttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/textcodec.h"
#include "viewer/paintsource.h"

namespace {

// Lines in memory: bytes as characters of the same values, or decoded in an encoding
// with tabs expanded as the view shows them.
struct MemoryLines : LineSource {
    // Line n reads element n - 1, because lines are numbered from 1; at() throws for any number
    // outside them.
    std::vector<std::string> lines;
    bool unicode = false;
    FileBytes file;
    // Every Line call reuses this buffer, and the view that Line returns points into it, so that
    // view is only good until the next call.
    std::u32string chars;
    std::u32string_view Line(int64_t n) override {
        const std::string& bytes = lines.at(static_cast<size_t>(n - 1));
        // Until Use is called, each byte maps to the character of the same value, as in the 8-bit
        // view; Copy turns these characters back into bytes with CharsToBytes.
        if (!unicode) {
            BytesToChars(bytes, chars);
        } else {
            chars.clear();
            DecodeLine(file.encoding, bytes, file.tabSize, 1024, chars);
        }
        return chars;
    }
    // Switches Line to decoding and fills file, so that a save can be handed &file. The raw
    // callback captures this and reads lines only when called, giving the undecoded bytes of line
    // n by the same 1-based rule. The struct must therefore outlive every use of file.
    void Use(TextEncoding e, int tabSize) {
        unicode = true;
        file.encoding = e;
        file.tabSize = tabSize;
        file.raw = [this](int64_t n) { return std::string_view(lines.at(static_cast<size_t>(n - 1))); };
    }
};

// Holds the bytes that hex rows are formatted from. Seek sets the position without any check, and
// Read copies up to n bytes from there, returning fewer at the end and 0 past it; with 19 bytes at
// position 16, a Read of 16 returns 3.
struct MemoryRows : RowSource {
    std::string bytes;
    int64_t pos = 0;
    void Seek(int64_t offset) override { pos = offset; }
    int64_t Read(uint8_t* dst, int64_t n) override {
        int64_t got = 0;
        while (got < n && pos < static_cast<int64_t>(bytes.size()))
            dst[got++] = static_cast<uint8_t>(bytes[static_cast<size_t>(pos++)]);
        return got;
    }
};

// Builds marks from a drag: the anchor is where the mouse went down and the end is where it is
// now. The anchor line fills two of the line fields and the end line one, so an upward drag is
// passed as it happened and the code under test must put it in order itself.
SelectionMarks Marks(int64_t anchorLine, int32_t anchorColumn, int64_t endLine, int32_t endColumn) {
    return SelectionMarks{anchorLine, endLine, anchorLine, anchorColumn, endColumn};
}

struct SelectTextTest : ::testing::Test {
    MemoryLines lines;
    MemoryRows rows;
    // Runs the clipboard path and returns its text as bytes, which is only meaningful for 8-bit
    // text; truncated, when given, receives the result's flag.
    std::string Copy(const SelectionMarks& m, bool hex = false, size_t limit = kClipboardLimit,
                     bool* truncated = nullptr) {
        ClipboardText t = CollectClipboardText(m, hex, lines, rows, HexRowFormatter(false), limit);
        if (truncated) *truncated = t.truncated;
        std::string bytes;
        CharsToBytes(t.text, bytes);
        return bytes;
    }
    // Runs the save path with a sink that always accepts, appending every piece to out; pieces,
    // when given, records each piece's size. The write itself must report success.
    std::string Save(const SelectionMarks& m, bool hex = false, std::vector<size_t>* pieces = nullptr) {
        std::string out;
        EXPECT_TRUE(WriteSelectionText(m, hex, lines, rows, HexRowFormatter(false), [&](std::string_view s) {
            if (pieces) pieces->push_back(s.size());
            out.append(s);
            return true;
        }));
        return out;
    }
};

TEST_F(SelectTextTest, TextSelectionTakesExactlyTheMarkedCharacters) {
    lines.lines = {"first line", "0123456789", "middle", "abcdefghij", "last"};
    struct Case {
        SelectionMarks marks;
        std::string clipboard;
        std::string saved;
    } cases[] = {
        // line 2 column 3 to line 4 column 5, dragged downwards and upwards
        {Marks(2, 3, 4, 5), "3456789\r\nmiddle\r\nabcde", "3456789\r\nmiddle\r\nabcde"},
        {Marks(4, 5, 2, 3), "3456789\r\nmiddle\r\nabcde", "3456789\r\nmiddle\r\nabcde"},
        // within one line, either direction: columns 3 to 6
        {Marks(2, 3, 2, 7), "3456", "3456"},
        {Marks(2, 7, 2, 3), "3456", "3456"},
        // a last line taken whole ends with CR LF on the clipboard, never in the file
        {Marks(1, 0, 5, 4), "first line\r\n0123456789\r\nmiddle\r\nabcdefghij\r\nlast\r\n",
         "first line\r\n0123456789\r\nmiddle\r\nabcdefghij\r\nlast"},
        // Select All: the longest line's length reaches beyond every shorter line
        {Marks(1, 0, 5, 10), "first line\r\n0123456789\r\nmiddle\r\nabcdefghij\r\nlast\r\n",
         "first line\r\n0123456789\r\nmiddle\r\nabcdefghij\r\nlast"},
        // an end column beyond the line's end (the mouse right of a short line)
        {Marks(3, 2, 3, 40), "ddle", "ddle"},
        {Marks(5, 40, 4, 8), "ij\r\nlast\r\n", "ij\r\nlast"},
    };
    // A failing case is identified in the message by its anchor line and column.
    for (const Case& c : cases) {
        EXPECT_EQ(Copy(c.marks), c.clipboard) << c.marks.anchorLine << ":" << c.marks.anchorColumn;
        EXPECT_EQ(Save(c.marks), c.saved) << c.marks.anchorLine << ":" << c.marks.anchorColumn;
    }
}

// UTF-16 LE as a PowerShell script writes it, here without its BOM: "Жук" with the
// emoji U+1F600 (a surrogate pair) and a tab.
std::string Utf16Le(std::u16string_view s) {
    // Each 16-bit unit is written low byte first. A character beyond U+FFFF is already two units
    // in s, so surrogate pairs need no special handling.
    std::string out;
    for (char16_t u : s) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// With tabs of 4, u8 is shown as a at column 0, the tab at columns 1 to 3, Ж at 4, the emoji at 5
// and b at 6. Any column inside the tab yields the whole tab, a count running past the end stops
// at the last character, and a count of 0 yields nothing.
TEST(SelectedBytes, ColumnsMapToTheBytesTheyCameFrom) {
    // Only the encoding and the tab size are set here; BytesOfColumns receives the raw line as its
    // own argument.
    FileBytes utf8{TextEncoding::Utf8, 4, {}, {}};
    FileBytes keepTabs{TextEncoding::Utf8, 0, {}, {}};
    // In u16 the bytes are laid out as a 0-1, tab 2-3, Ж 4-5, emoji 6-9 and b 10-11. So column 5
    // (the emoji) is bytes 6 to 9, and columns 4 onwards start at byte 4.
    FileBytes le{TextEncoding::Utf16Le, 4, {}, {}};
    FileBytes be{TextEncoding::Utf16Be, 0, {}, {}};
    // "a<tab>Ж😀b": shown as a, three blanks, Ж, 😀, b with tabs of 4.
    const std::string u8 =
        "a\t\xD0\x96\xF0\x9F\x98\x80"
        "b";
    const std::string u16 = Utf16Le(u"a\t\u0416\U0001F600b");
    // The length is passed explicitly because the bytes contain zeros, which would end a copy made
    // from a plain string literal. Column 0 is bytes 0-1, column 1 is the pair at 2-5, and the
    // lone byte at 6 counts as column 2.
    const std::string u16be("\x04\x16\xD8\x3D\xDE\x00\x00", 7);   // Ж, 😀, and an odd last byte
    struct Case {
        const char* what;
        const FileBytes& file;
        std::string raw;
        int64_t start, count;
        std::string expected;
    } cases[] = {
        {"the tab's middle blank is the tab", utf8, u8, 2, 1, "\t"},
        {"from the tab's blanks into Ж", utf8, u8, 1, 4, "\t\xD0\x96"},
        {"Ж and the emoji", utf8, u8, 4, 2, "\xD0\x96\xF0\x9F\x98\x80"},
        {"beyond the end", utf8, u8, 6, 10, "b"},
        {"nothing", utf8, u8, 3, 0, ""},
        {"tabs kept: one column", keepTabs, u8, 1, 2, "\t\xD0\x96"},
        {"an invalid subpart is one character", keepTabs, std::string("x\xE2\x82y"), 1, 1, "\xE2\x82"},
        {"UTF-16 LE tab", le, u16, 1, 3, u16.substr(2, 2)},
        {"UTF-16 LE surrogate pair is one column", le, u16, 5, 1, u16.substr(6, 4)},
        {"UTF-16 LE to the end", le, u16, 4, 9, u16.substr(4)},
        {"UTF-16 BE pair", be, u16be, 1, 1, u16be.substr(2, 4)},
        {"UTF-16 BE odd last byte", be, u16be, 2, 1, u16be.substr(6, 1)},
    };
    // Each case's description is printed when it fails.
    for (const Case& c : cases) EXPECT_EQ(BytesOfColumns(c.file, c.raw, c.start, c.count), c.expected) << c.what;
}

TEST_F(SelectTextTest, UnicodeSelectionCopiesCharactersAndSavesTheFilesBytes) {
    // Three lines of a UTF-16 LE file with CR LF line ends, tabs shown 4 wide.
    const std::u16string text[] = {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u03B1\t\U0001F600\u4E2D", u"end"};
    for (const auto& t : text) lines.lines.push_back(Utf16Le(t));
    // Switches to decoding after the lines are filled; the file's raw bytes stay the UTF-16 lines
    // themselves.
    lines.Use(TextEncoding::Utf16Le, 4);
    // The line end is encoded like the text, so the saved expectations join lines with the file's
    // own bytes for CR LF.
    const std::string crlf = Utf16Le(u"\r\n");
    struct Case {
        SelectionMarks marks;
        std::u32string clipboard;
        std::string saved;
    } cases[] = {
        // line 1 column 3 to line 2 column 5 (past the emoji): the tab is whole in the file
        {Marks(1, 3, 2, 5), U"\u0432\u0435\u0442\r\n\u03B1   \U0001F600",
         lines.lines[0].substr(6) + crlf + lines.lines[1].substr(0, 8)},
        // Select All: the whole file but its last line end
        {Marks(1, 0, 3, 40), U"\u041F\u0440\u0438\u0432\u0435\u0442\r\n\u03B1   \U0001F600\u4E2D\r\nend\r\n",
         lines.lines[0] + crlf + lines.lines[1] + crlf + lines.lines[2]},
        // one blank of the tab, within a line
        {Marks(2, 2, 2, 3), U" ", Utf16Le(u"\t")},
    };
    for (const Case& c : cases) {
        // The clipboard text is compared as characters, since decoded text cannot go through
        // CharsToBytes. The tab appears as the blanks shown on screen.
        EXPECT_EQ(CollectClipboardText(c.marks, false, lines, rows, HexRowFormatter(false)).text, c.clipboard)
            << c.marks.anchorLine << ":" << c.marks.anchorColumn;
        std::string saved;
        // Given &lines.file, the save writes bytes taken from file.raw instead of the decoded
        // characters, so one blank of a tab saves the whole tab.
        EXPECT_TRUE(WriteSelectionText(
            c.marks, false, lines, rows, HexRowFormatter(false),
            [&](std::string_view s) {
                saved.append(s);
                return true;
            },
            kSaveChunk, &lines.file));
        EXPECT_EQ(saved, c.saved) << c.marks.anchorLine << ":" << c.marks.anchorColumn;
    }
}

TEST_F(SelectTextTest, UnicodeSelectionSavesEachLineEndAsTheFileHasIt) {
    lines.lines = {"\xD0\xB0", "b", "\xCE\xB3", "d"};
    // A tab size of 0 keeps tabs as single columns; these lines contain none anyway.
    lines.Use(TextEncoding::Utf8, 0);
    const std::string ends[] = {"\n", "\r", "\r\n"};
    // Line n ends with ends[n - 1], so the three lines that have a successor end in LF, CR and CR
    // LF respectively. The lambda captures ends by reference, and the local array lives until the
    // test ends.
    lines.file.lineEnd = [&](int64_t n) { return ends[static_cast<size_t>(n - 1)]; };
    std::string saved;
    EXPECT_TRUE(WriteSelectionText(
        Marks(1, 0, 4, 1), false, lines, rows, HexRowFormatter(false),
        [&](std::string_view s) {
            saved.append(s);
            return true;
        },
        kSaveChunk, &lines.file));
    EXPECT_EQ(saved, "\xD0\xB0\nb\r\xCE\xB3\r\nd");
}

TEST_F(SelectTextTest, ZeroBytesAndLineEndsBecomeBlanksButTextTabsStay) {
    lines.lines = {std::string("a\0b\tc\rd", 7), "e\nf"};
    EXPECT_EQ(Copy(Marks(1, 0, 2, 3)), "a b\tc d\r\ne f\r\n");
}

// Copying hex rows must give the formatted text of each whole row, never the raw bytes, so the tab
// and zero placed below must not reach the clipboard.
TEST_F(SelectTextTest, HexRowsAreWholeFormattedRowsEachWithCrLf) {
    rows.bytes =
        "ABCDEFGHIJKLMNOP"
        "QRSTUVWXYZ\t\0abcd"
        "xyz";
    // Building the string from the literal stops at its embedded zero byte. So the size is fixed
    // at 35, which zero-fills the rest, and offsets 26 and 27 are set explicitly. The 35 bytes
    // make rows of 16, 16 and 3.
    rows.bytes.resize(35);
    rows.bytes[26] = '\t';
    rows.bytes[27] = '\0';
    // Marks(1, 0, 3, 0) takes rows 1 to 3 whole, whatever the columns; each row is 76 characters
    // plus CR LF, which gives 78.
    const std::string clip = Copy(Marks(1, 0, 3, 0), true);
    // The expected first row: the offset, eight byte pairs, a dash, eight more pairs, then the
    // bytes as characters.
    const std::string row1 = "00000000  41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP";
    ASSERT_EQ(clip.substr(0, 78), row1 + "\r\n");
    ASSERT_EQ(clip.size(), 3u * 78u) << "three 76-character rows, each with CR LF";
    // The tab at offset 26 and the zero at 27 fall in row 2's character column, and they must
    // appear there as something other than themselves.
    EXPECT_EQ(clip.find('\t'), std::string::npos);
    EXPECT_EQ(clip.find('\0'), std::string::npos);
    // Selected upwards from row 3 to row 2: the same two rows.
    EXPECT_EQ(Copy(Marks(3, 0, 2, 0), true), clip.substr(78));
    // Save: no CR LF after the last row.
    EXPECT_EQ(Save(Marks(1, 0, 3, 0), true), clip.substr(0, clip.size() - 2));
}

// Each line is 498 letters plus CR LF, which makes 500. A limit of 64000 fits exactly 128 lines
// and marks the result truncated. The last two lines kept are i = 126 and 127, whose letters are
// 'a' + 22 and 'a' + 23.
TEST_F(SelectTextTest, ClipboardStopsBeforeTheFirstLineThatDoesNotFit) {
    for (int i = 0; i < 200; ++i) lines.lines.push_back(std::string(498, static_cast<char>('a' + i % 26)));
    bool truncated = false;
    const std::string all = Copy(Marks(1, 0, 200, 498), false, 64000, &truncated);
    EXPECT_TRUE(truncated);
    // 500 bytes a line: 128 lines make exactly 64000, the 129th does not fit.
    ASSERT_EQ(all.size(), 128u * 500u);
    EXPECT_EQ(all.substr(all.size() - 1000),
              std::string(498, 'a' + 126 % 26) + "\r\n" + std::string(498, 'a' + 127 % 26) + "\r\n");

    // Exactly at the limit: the capacity counts the whole line and its line end.
    lines.lines = {std::string(10, 'x'), std::string(10, 'y')};
    EXPECT_EQ(Copy(Marks(1, 0, 2, 10), false, 24, &truncated),
              std::string(10, 'x') + "\r\n" + std::string(10, 'y') + "\r\n");
    EXPECT_FALSE(truncated);
    EXPECT_EQ(Copy(Marks(1, 0, 2, 10), false, 23, &truncated), std::string(10, 'x') + "\r\n");
    EXPECT_TRUE(truncated);
}

TEST_F(SelectTextTest, SaveWritesPiecesOfAtMost32000BytesAndTheSameContent) {
    // The expected content is 100 lines of 500 bytes joined by 99 CR LFs, 50198 bytes in all. That
    // is more than one piece can hold, so the sink must be called several times.
    for (int i = 0; i < 100; ++i) lines.lines.push_back(std::string(500, static_cast<char>('A' + i % 26)));
    std::vector<size_t> pieces;
    const std::string saved = Save(Marks(1, 0, 100, 500), false, &pieces);
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += lines.lines[static_cast<size_t>(i)] + (i < 99 ? "\r\n" : "");
    EXPECT_EQ(saved, expected);
    ASSERT_GT(pieces.size(), 1u);
    for (size_t p : pieces) EXPECT_LE(p, kSaveChunk);
}

TEST_F(SelectTextTest, SaveReportsAShortWriteAndStops) {
    for (int i = 0; i < 100; ++i) lines.lines.push_back(std::string(500, 'q'));
    int calls = 0;
    // The sink accepts its first piece and refuses its second. The write must then report failure
    // and not call the sink a third time.
    const bool ok = WriteSelectionText(Marks(1, 0, 100, 500), false, lines, rows, HexRowFormatter(false),
                                       [&](std::string_view) { return ++calls < 2; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 2);
}

TEST_F(SelectTextTest, NoSelectionGivesNothing) {
    lines.lines = {"abc"};
    // Default marks mean no selection: the clipboard text is empty and the save succeeds without
    // calling the sink, which would return true if it were called.
    EXPECT_EQ(Copy(SelectionMarks{}), "");
    int calls = 0;
    EXPECT_TRUE(WriteSelectionText(SelectionMarks{}, false, lines, rows, HexRowFormatter(false),
                                   [&](std::string_view) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(SelectTextTest, HexSelectionBeyondTheFileStopsAtItsEnd) {
    rows.bytes = "0123456789ABCDEFxyz";
    // The 19 bytes form two rows, 16 and 3, so a selection reaching row 5 yields only those two
    // rows of 78 characters each.
    const std::string clip = Copy(Marks(1, 0, 5, 0), true);
    EXPECT_EQ(clip.size(), 2u * 78u);
}

}   // namespace
