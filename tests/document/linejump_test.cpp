// Jumps to a line of a block not in memory: the line comes from a small read around it,
// and the block is read whole when reading goes on. Whatever the line's place in the
// block and however it ends, the lines, their ends and the position after them must be
// those of a plain reading, and a file that shrank meanwhile must show its new bytes.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "document/docfake_testutil.h"
#include "document/lineindex.h"

namespace {

// Numbered lines of 49 characters and an LF, until there are at least size bytes: each
// line can be told from every other.
std::string NumberedLines(int64_t size, int first = 0) {
    std::string s;
    char line[64];
    for (int n = first; static_cast<int64_t>(s.size()) < size; ++n) {
        std::snprintf(line, sizeof line, "line %07d ....................................\n", n);
        s += line;
    }
    return s;
}

// Blocks 1 and 2 of numbered lines, then in block 3 before (the end of the line before)
// so that rest starts at offset pos of the block, then numbered lines again.
std::string FileWithLineAt(int64_t pos, const std::string& before, const std::string& rest) {
    std::string s = NumberedLines(2 * BlockSize + pos);
    s.resize(static_cast<size_t>(2 * BlockSize + pos) - before.size());
    s += before + rest;
    return s + NumberedLines(3 * BlockSize, 900000);
}

// The number of the line that starts at offset at: one more than the LFs and lone CRs before it.
int64_t LineStartingAt(const std::string& bytes, int64_t at) {
    int64_t ends = 0;
    for (int64_t i = 0; i < at; ++i)
        ends += bytes[static_cast<size_t>(i)] == '\n' ||
                (bytes[static_cast<size_t>(i)] == '\r' && bytes[static_cast<size_t>(i + 1)] != '\n');
    return ends + 1;
}

TEST(GetLine, AJumpIntoABlockNotInMemoryServesTheLineAndReadingGoesOn) {
    struct Case {
        const char* name;
        int64_t pos;
        std::string before, rest;
        LineEnd end;
        bool small;
        int readings;
    };
    const Case cases[] = {
        {"LF inside a step", 5000, "\n", "abc\n", LineEnd::Lf, true, 1},
        {"CR LF", 5000, "\n", "abc\r\n", LineEnd::CrLf, true, 1},
        {"CR alone", 5000, "\n", "abc\rdef\n", LineEnd::Cr, true, 1},
        {"empty line", 5000, "\n", "\n", LineEnd::Lf, true, 1},
        {"zero bytes", 5000, "\n", std::string("a\0b\n", 4), LineEnd::Lf, true, 1},
        {"at a step's first byte", 8192, "\n", "abc\n", LineEnd::Lf, true, 1},
        {"at a step's last byte", 8191, "\n", "abc\n", LineEnd::Lf, true, 1},
        {"after a CR LF split by a step edge", 8193, "\r\n", "abc\n", LineEnd::Lf, true, 1},
        {"after a CR at a step's last byte", 8192, "\r", "abc\n", LineEnd::Lf, true, 1},
        {"in the block's last step", 29000, "\n", "abc\n", LineEnd::Lf, true, 1},
        {"ending at the block's last byte", 29996, "\n", "abc\n", LineEnd::Lf, true, 1},
        {"CR the block's last byte, no LF", 29996, "\n", "abc\rdef\n", LineEnd::Cr, false, 2},
        {"CR LF split by the block seam", 29996, "\n", "abc\r\n", LineEnd::CrLf, false, 2},
        {"going on into the next block", 29990, "\n", std::string(40, 'r') + "\n", LineEnd::Lf, false, 1},
    };
    for (const Case& c : cases) {
        const std::string bytes = FileWithLineAt(c.pos, c.before, c.rest);
        const std::vector<std::string> want = ReferenceLines(bytes);
        const int64_t line = LineStartingAt(bytes, 2 * BlockSize + c.pos);
        auto wanted = [&](int64_t l) { return want[static_cast<size_t>(l - 1)]; };
        FakeDoc f;
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_EQ(f.doc.Cache.CurrentBlock, 1);
        const int before = f.Readings();
        EXPECT_EQ(f.Line(line), wanted(line)) << c.name;
        EXPECT_EQ(f.doc.Index.LastLineEnd, c.end) << c.name;
        EXPECT_EQ(f.Readings() - before, c.readings) << c.name;
        // A small read leaves block 1 current; a line it cannot serve is read with its block.
        EXPECT_EQ(f.doc.Cache.CurrentBlock == 1, c.small) << c.name;
        EXPECT_EQ(f.Line(line), wanted(line)) << c.name << ": again";
        EXPECT_EQ(f.Readings() - before, c.readings) << c.name << ": nothing read again";
        for (int64_t l = line + 1; l <= line + 3; ++l) EXPECT_EQ(f.Line(l), wanted(l)) << c.name << " line " << l;
        EXPECT_EQ(f.Line(line - 1), wanted(line - 1)) << c.name;
        EXPECT_EQ(f.Line(line), wanted(line)) << c.name;
        EXPECT_EQ(f.doc.Index.LastLineEnd, c.end) << c.name;
        // The position is right after the line's end, as for a line read in order.
        size_t after = static_cast<size_t>(2 * BlockSize + c.pos) + c.rest.find_first_of("\r\n") + 1;
        if (c.end == LineEnd::CrLf) ++after;
        int len = 0;
        const char* next = ReadBytes(f.doc, len, 12);
        EXPECT_EQ(std::string(next, static_cast<size_t>(len)), bytes.substr(after, 12)) << c.name;
    }
}

TEST(GetLine, AfterAJumpEveryWayOfGoingOnReadsFromTheLineAfterIt) {
    const std::string bytes = NumberedLines(6 * BlockSize);
    const std::vector<std::string> want = ReferenceLines(bytes);
    const int64_t line = LineStartingAt(bytes, 3 * BlockSize + 7000) + 1;
    const size_t after = bytes.find('\n', bytes.find(want[static_cast<size_t>(line - 1)])) + 1;
    auto check = [&](const char* name, auto goOn, const std::string& expected) {
        FakeDoc f;
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_EQ(f.Line(line), want[static_cast<size_t>(line - 1)]) << name;
        ASSERT_NE(f.doc.Cache.CurrentBlock, 4) << name << ": served from a small read";
        EXPECT_EQ(goOn(f), expected) << name;
    };
    check(
        "NextLine",
        [](FakeDoc& f) {
            int len = 0;
            const char* t = NextLine(f.doc, len);
            return std::string(t, static_cast<size_t>(len));
        },
        want[static_cast<size_t>(line)]);
    check(
        "SkipLines",
        [](FakeDoc& f) {
            SkipLines(f.doc, 2);
            int len = 0;
            const char* t = NextLine(f.doc, len);
            return std::string(t, static_cast<size_t>(len));
        },
        want[static_cast<size_t>(line + 2)]);
    check(
        "ReadBytes",
        [](FakeDoc& f) {
            int len = 0;
            const char* t = ReadBytes(f.doc, len, 20);
            return std::string(t, static_cast<size_t>(len));
        },
        bytes.substr(after, 20));
    // A seek elsewhere forgets the line after the jump.
    check(
        "SeekLine",
        [](FakeDoc& f) {
            SeekLine(f.doc, 2);
            int len = 0;
            const char* t = NextLine(f.doc, len);
            return std::string(t, static_cast<size_t>(len));
        },
        want[1]);
    check(
        "SeekOffset",
        [](FakeDoc& f) {
            SeekOffset(f.doc, 50);
            int len = 0;
            const char* t = ReadBytes(f.doc, len, 10);
            return std::string(t, static_cast<size_t>(len));
        },
        bytes.substr(50, 10));
    check(
        "a line before", [&](FakeDoc& f) { return f.Line(line - 5); }, want[static_cast<size_t>(line - 6)]);
}

TEST(GetLine, JumpingBackToAGlimpsedLineReadsNothing) {
    // A short first line, so that lines cross the seams of blocks.
    const std::string bytes = "x\n" + NumberedLines(8 * BlockSize);
    const std::vector<std::string> want = ReferenceLines(bytes);
    const int64_t inBlock3 = LineStartingAt(bytes, 2 * BlockSize + 9000) + 1;
    // The last line of block 5 goes on into block 6: it is read with its block.
    const int64_t acrossSeam = LineStartingAt(bytes, 5 * BlockSize);
    FakeDoc f;
    ASSERT_EQ(f.Open(bytes), 0);
    const int notices = f.Readings();
    const int reads = f.src.reads;
    EXPECT_EQ(f.Line(inBlock3), want[static_cast<size_t>(inBlock3 - 1)]);
    EXPECT_EQ(f.Line(acrossSeam), want[static_cast<size_t>(acrossSeam - 1)]);
    EXPECT_EQ(f.doc.Cache.CurrentBlock, 5);
    const int notices2 = f.Readings(), reads2 = f.src.reads;
    EXPECT_EQ(notices2 - notices, 2);
    EXPECT_EQ(f.Line(inBlock3), want[static_cast<size_t>(inBlock3 - 1)]);
    EXPECT_EQ(f.Readings(), notices2);
    EXPECT_EQ(f.src.reads, reads2);
    EXPECT_EQ(reads2 - reads, 3) << "the glimpse, block 5 and the first bytes of block 6";
}

TEST(GetLine, AFileThatShrankAfterAJumpShowsOnlyItsNewBytes) {
    // Cut in the line after the one jumped to, and in the line jumped to itself.
    const std::string bytes = NumberedLines(6 * BlockSize);
    const std::vector<std::string> want = ReferenceLines(bytes);
    const int64_t line = LineStartingAt(bytes, 2 * BlockSize + 10000) + 1;
    const size_t start = bytes.find(want[static_cast<size_t>(line - 1)]);
    const size_t next = bytes.find('\n', start) + 1;
    for (const size_t cut : {next + 20, start + 20}) {
        FakeDoc f;
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_EQ(f.Line(line), want[static_cast<size_t>(line - 1)]);
        ASSERT_EQ(f.doc.Cache.CurrentBlock, 1);
        const std::string shorter = bytes.substr(0, cut);
        f.src.files["doc.txt"].bytes = shorter;
        for (int64_t l = line + 1; l <= line + 3; ++l) {
            const std::string got = f.Line(l);
            EXPECT_NE(shorter.find(got), std::string::npos) << "cut " << cut << " line " << l << ": " << got;
        }
        if (cut > next) {
            EXPECT_EQ(f.Line(line + 1), bytes.substr(next, cut - next));
        }
    }
}

TEST(GetLine, AUtf8LineLongerThanTheSmallReadIsReadWhole) {
    DocumentSettings s;
    s.Encoding = EncodingChoice::Utf8;
    s.MaxLineLen = 1024;
    std::string euros;
    for (int i = 0; i < 1000; ++i) euros += "\xE2\x82\xAC";   // 3000 bytes, 1000 characters
    const std::string bytes = FileWithLineAt(4096 + 4000, "\n", euros + "\n");
    const int64_t line = LineStartingAt(bytes, 2 * BlockSize + 4096 + 4000);
    FakeDoc f(s);
    ASSERT_EQ(f.Open(bytes), 0);
    ASSERT_TRUE(f.doc.Index.IsText);
    EXPECT_EQ(f.Line(line), euros);
    EXPECT_EQ(f.doc.Cache.CurrentBlock, 3);
    EXPECT_EQ(f.Line(line + 1), ReferenceLines(bytes)[static_cast<size_t>(line)]);
}

}   // namespace
