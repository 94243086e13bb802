// Line ends where the reading of blocks seams: the reads of many blocks at once while
// counting, and the end of a sought line read alone from a block not in memory.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "document/docfake_testutil.h"
#include "document/lineindex.h"

namespace {

// Counting reads many blocks with one call, and two threads count every other run of
// blocks, each where it read them. Every block seam of an 80-block file gets one of the
// four seam shapes, so each shape falls inside one read and between two, and between the
// runs of the two threads, whatever number of blocks a read takes; in UTF-16 the shapes
// are units. Lines longer than all others cross seams, one ending soon after it, one
// starting just before it (only the thread that counts the block before knows the part
// there). Every line must come out as a plain reading gives it, found forwards and by
// seeking backwards, and the longest as long as the longest of them.
TEST(CountLines, LineEndsAtTheSeamsOfManyBlocksReadTogether) {
    const char seams[][2] = {{'\r', '\n'}, {'x', '\n'}, {'\r', 'x'}, {'\n', '\n'}};
    for (const TextEncoding e : {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16Le}) {
        const int64_t unit = e == TextEncoding::Utf16Le ? 2 : 1;
        const int64_t blockChars = BlockSize / unit;
        std::string text = Lines(80 * blockChars - 10, 37);
        text.resize(static_cast<size_t>(80 * blockChars - 10));
        for (int64_t b = 1; b < 80; ++b) {
            text[static_cast<size_t>(b * blockChars - 1)] = seams[b % 4][0];
            text[static_cast<size_t>(b * blockChars)] = seams[b % 4][1];
        }
        // One block in two of a run ends soon after a seam, one begins just before it.
        for (const int64_t b : {8, 9, 16, 17, 33, 34, 41, 64, 65}) {
            const int64_t from = b * blockChars - (b % 2 ? 290 : 4);
            for (int64_t i = from; i < from + 300; ++i) text[static_cast<size_t>(i)] = static_cast<char>('A' + b % 26);
            text[static_cast<size_t>(from - 1)] = '\n';
            text[static_cast<size_t>(from + 300)] = '\n';
        }
        size_t longest = 0;
        for (const std::string& line : ReferenceLines(text)) longest = std::max(longest, line.size());
        ASSERT_EQ(longest, 300u);
        std::string bytes;
        for (char ch : text) bytes += unit == 1 ? std::string(1, ch) : std::string{ch, '\0'};
        std::vector<std::string> want;
        for (const std::string& line : ReferenceLines(text)) {
            std::string w;
            for (char ch : line) w += unit == 1 ? std::string(1, ch) : std::string{ch, '\0'};
            want.push_back(w);
        }
        DocumentSettings s;
        s.Encoding = e == TextEncoding::Ansi   ? EncodingChoice::Ansi
                     : e == TextEncoding::Utf8 ? EncodingChoice::Utf8
                                               : EncodingChoice::Utf16Le;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_TRUE(f.doc.Index.IsText);
        EXPECT_EQ(f.doc.Index.LongestLine, 300);
        EXPECT_EQ(f.doc.Cache.BlockCount, 80);
        EXPECT_EQ(f.Readings(), 80) << "one notice for each block read";
        ASSERT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(want.size()));
        EXPECT_EQ(f.AllLines(), want);
        for (int64_t l = f.doc.Index.LineCount; l >= 1; --l)
            ASSERT_EQ(f.Line(l), want[static_cast<size_t>(l - 1)]) << "line " << l;
    }
}

TEST(CountLines, TooLongLineOrShortReadFarIntoTheFile) {
    // A 600-character line across the seam of blocks 50 and 51 makes the file non-text.
    std::string bytes = Lines(50 * BlockSize - 300, 59);
    bytes.resize(50 * BlockSize - 300);
    bytes.back() = '\n';
    bytes += std::string(600, 'L') + "\n" + Lines(BlockSize, 59);
    DocumentSettings s;
    s.MaxLineLen = 512;
    FakeDoc f(s);
    ASSERT_EQ(f.Open(bytes), 0);
    EXPECT_FALSE(f.doc.Index.IsText);
    EXPECT_EQ(f.Readings(), 51) << "counting stopped at the block that showed the line";

    // The file is shorter than its size said when opened: the blocks counted are those read.
    const std::string shorter = Lines(40 * BlockSize + 7, 59);
    FakeDoc g;
    g.src.files["doc.txt"].bytes = shorter;
    g.src.files["doc.txt"].statSize = 100 * BlockSize;
    ASSERT_TRUE(PrepareCache(g.doc));
    ASSERT_EQ(OpenDocument(g.doc, "doc.txt", g.info), OpenResult::Opened);
    ASSERT_TRUE(g.doc.Index.IsText);
    EXPECT_EQ(g.doc.Cache.BlockCount, 41);
    EXPECT_EQ(g.doc.Index.LineCount, static_cast<int64_t>(ReferenceLines(shorter).size()));
    EXPECT_EQ(g.Line(g.doc.Index.LineCount), ReferenceLines(shorter).back());
}

// While the loop counts its runs of blocks the reader reads and counts its own ahead.
// Counting stopped at any progress mark, or left to finish, leaves no read behind it: none
// happens after the open returns, and a count stopped early has read only a little past
// where it stopped (the reader's runs ahead of it), not the file to its end.
TEST(CountLines, ReadingAheadEndsWithTheCount) {
    const std::string bytes = Lines(200 * BlockSize, 59);
    const int64_t blocksPerRead = LineCountRunBytes() / BlockSize;
    ASSERT_EQ(LineCountRunBytes() % BlockSize, 0);
    // Left to finish first: the reads that are not the count's (block 1, identification)
    // are those beyond its reads of blocks 2..200.
    int otherReads = 0;
    for (const int stopAt : {0, 1, 2, 3, 5}) {
        FakeDoc f;
        int marks = 0;
        f.doc.CountProgress = [&](int64_t, int64_t) { return ++marks != stopAt; };
        ASSERT_EQ(f.Open(bytes), 0);
        const int reads = f.src.reads;
        EXPECT_EQ(f.doc.Index.IsText, stopAt == 0) << stopAt;
        if (stopAt == 0) {
            EXPECT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(ReferenceLines(bytes).size()));
            otherReads = reads - static_cast<int>((199 + blocksPerRead - 1) / blocksPerRead);
            EXPECT_GE(otherReads, 0);
        } else {
            // A mark comes every 35 blocks: the blocks read are those counted, the rest of
            // the loop's read in progress, and at most the reader's two runs ahead (of 32
            // blocks), far short of the 199.
            const int64_t read = (reads - otherReads) * blocksPerRead;
            EXPECT_GE(read, stopAt * 35 - 1) << stopAt;
            EXPECT_LE(read, stopAt * 35 + 64 + blocksPerRead) << stopAt;
        }
        EXPECT_EQ(f.Readings(), stopAt == 0 ? 200 : stopAt * 35) << stopAt << ": one notice for each block counted";
        EXPECT_EQ(f.src.reads, reads) << stopAt;
    }
}

// A line sought from afar that goes on into block 3, not in memory: its end comes from
// a small read (one block read for the jump) or, when not among the first bytes of block
// 3, from reading block 3. Either way the line, how it ended, the bytes after it and
// the lines on either side are those of a plain reading.
TEST(GetLine, ASoughtLineEndingInABlockNotInMemory) {
    struct Case {
        const char* name;
        std::string rest;
        LineEnd end;
        int blockReads;
    };
    const Case cases[] = {
        {"LF", "abc\n", LineEnd::Lf, 1},
        {"CR LF", "abc\r\n", LineEnd::CrLf, 1},
        {"CR", "abc\rnext", LineEnd::Cr, 1},
        {"LF as byte 256", std::string(255, 'r') + "\n", LineEnd::Lf, 1},
        {"CR as byte 256, LF after", std::string(255, 'r') + "\r\n", LineEnd::CrLf, 2},
        {"no end in 256 bytes", std::string(300, 'r') + "\n", LineEnd::Lf, 2},
    };
    for (const Case& c : cases) {
        std::string bytes = Lines(2 * BlockSize - 10, 49);
        bytes.resize(2 * BlockSize - 11);
        bytes += "\n0123456789" + c.rest;
        ASSERT_EQ(bytes[2 * BlockSize - 11], '\n');
        bytes += Lines(2 * BlockSize, 49);
        const std::vector<std::string> want = ReferenceLines(bytes);
        const int64_t line =
            static_cast<int64_t>(std::count(bytes.begin(), bytes.begin() + 2 * BlockSize - 10, '\n')) + 1;
        FakeDoc f;
        ASSERT_EQ(f.Open(bytes), 0);
        const int before = f.Readings();
        EXPECT_EQ(f.Line(line), want[static_cast<size_t>(line - 1)]) << c.name;
        EXPECT_EQ(f.doc.Index.LastLineEnd, c.end) << c.name;
        EXPECT_EQ(f.Readings() - before, c.blockReads) << c.name;
        // Bytes from the position: those after the line's end.
        size_t after = static_cast<size_t>(2 * BlockSize) + c.rest.find_first_of("\r\n") + 1;
        if (c.end == LineEnd::CrLf) ++after;
        int len = 0;
        const char* next = ReadBytes(f.doc, len, 8);
        EXPECT_EQ(std::string(next, static_cast<size_t>(len)), bytes.substr(after, 8)) << c.name;
        EXPECT_EQ(f.Line(line), want[static_cast<size_t>(line - 1)]) << c.name;
        for (int64_t l = line + 1; l <= line + 3; ++l) EXPECT_EQ(f.Line(l), want[static_cast<size_t>(l - 1)]) << c.name;
        EXPECT_EQ(f.Line(line - 1), want[static_cast<size_t>(line - 2)]) << c.name;
        EXPECT_EQ(f.Line(line), want[static_cast<size_t>(line - 1)]) << c.name;
    }
}

}   // namespace
