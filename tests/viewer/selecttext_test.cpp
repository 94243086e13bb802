#include "viewer/selecttext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/paintsource.h"

namespace {

struct MemoryLines : LineSource {
    std::vector<std::string> lines;
    std::string_view Line(int64_t n) override { return lines.at(static_cast<size_t>(n - 1)); }
};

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

SelectionMarks Marks(int64_t anchorLine, int32_t anchorColumn, int64_t endLine, int32_t endColumn) {
    return SelectionMarks{anchorLine, endLine, anchorLine, anchorColumn, endColumn};
}

struct SelectTextTest : ::testing::Test {
    MemoryLines lines;
    MemoryRows rows;
    std::string Copy(const SelectionMarks& m, bool hex = false, size_t limit = kClipboardLimit,
                     bool* truncated = nullptr) {
        ClipboardText t = CollectClipboardText(m, hex, lines, rows, HexRowFormatter(false), limit);
        if (truncated) *truncated = t.truncated;
        return t.text;
    }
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
    for (const Case& c : cases) {
        EXPECT_EQ(Copy(c.marks), c.clipboard) << c.marks.anchorLine << ":" << c.marks.anchorColumn;
        EXPECT_EQ(Save(c.marks), c.saved) << c.marks.anchorLine << ":" << c.marks.anchorColumn;
    }
}

TEST_F(SelectTextTest, ZeroBytesAndLineEndsBecomeBlanksButTextTabsStay) {
    lines.lines = {std::string("a\0b\tc\rd", 7), "e\nf"};
    EXPECT_EQ(Copy(Marks(1, 0, 2, 3)), "a b\tc d\r\ne f\r\n");
}

TEST_F(SelectTextTest, HexRowsAreWholeFormattedRowsEachWithCrLf) {
    rows.bytes = "ABCDEFGHIJKLMNOP" "QRSTUVWXYZ\t\0abcd" "xyz";
    rows.bytes.resize(35);
    rows.bytes[26] = '\t';
    rows.bytes[27] = '\0';
    const std::string clip = Copy(Marks(1, 0, 3, 0), true);
    const std::string row1 = "00000000  41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP";
    ASSERT_EQ(clip.substr(0, 78), row1 + "\r\n");
    ASSERT_EQ(clip.size(), 3u * 78u) << "three 76-character rows, each with CR LF";
    EXPECT_EQ(clip.find('\t'), std::string::npos);
    EXPECT_EQ(clip.find('\0'), std::string::npos);
    // Selected upwards from row 3 to row 2: the same two rows.
    EXPECT_EQ(Copy(Marks(3, 0, 2, 0), true), clip.substr(78));
    // Save: no CR LF after the last row.
    EXPECT_EQ(Save(Marks(1, 0, 3, 0), true), clip.substr(0, clip.size() - 2));
}

TEST_F(SelectTextTest, ClipboardStopsBeforeTheFirstLineThatDoesNotFit) {
    for (int i = 0; i < 200; ++i) lines.lines.push_back(std::string(498, static_cast<char>('a' + i % 26)));
    bool truncated = false;
    const std::string all = Copy(Marks(1, 0, 200, 498), false, kClipboardLimit, &truncated);
    EXPECT_TRUE(truncated);
    // 500 bytes a line: 128 lines make exactly 64000, the 129th does not fit.
    ASSERT_EQ(all.size(), 128u * 500u);
    EXPECT_EQ(all.substr(all.size() - 1000), std::string(498, 'a' + 126 % 26) + "\r\n" + std::string(498, 'a' + 127 % 26) + "\r\n");

    // Exactly at the limit: the capacity counts the whole line and its line end.
    lines.lines = {std::string(10, 'x'), std::string(10, 'y')};
    EXPECT_EQ(Copy(Marks(1, 0, 2, 10), false, 24, &truncated), std::string(10, 'x') + "\r\n" + std::string(10, 'y') + "\r\n");
    EXPECT_FALSE(truncated);
    EXPECT_EQ(Copy(Marks(1, 0, 2, 10), false, 23, &truncated), std::string(10, 'x') + "\r\n");
    EXPECT_TRUE(truncated);
}

TEST_F(SelectTextTest, SaveWritesPiecesOfAtMost32000BytesAndTheSameContent) {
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
    const bool ok = WriteSelectionText(Marks(1, 0, 100, 500), false, lines, rows, HexRowFormatter(false),
                                       [&](std::string_view) { return ++calls < 2; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 2);
}

TEST_F(SelectTextTest, NoSelectionGivesNothing) {
    lines.lines = {"abc"};
    EXPECT_EQ(Copy(SelectionMarks{}), "");
    int calls = 0;
    EXPECT_TRUE(WriteSelectionText(SelectionMarks{}, false, lines, rows, HexRowFormatter(false),
                                   [&](std::string_view) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(SelectTextTest, HexSelectionBeyondTheFileStopsAtItsEnd) {
    rows.bytes = "0123456789ABCDEFxyz";
    const std::string clip = Copy(Marks(1, 0, 5, 0), true);
    EXPECT_EQ(clip.size(), 2u * 78u);
}

}  // namespace
