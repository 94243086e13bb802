/*
 * Tests opening a document: the line count that decides whether it is text, per-block line counts,
 * fixed-length lines for non-text, fetching lines with tab expansion, seeking by line or offset,
 * hex rows, and noticing a changed file. Most tests go through FakeDoc, whose fake source holds
 * the file bytes, can be made to fail opening or stat, and counts block reads in Readings().
 * ReferenceLines is a separate splitter used as the expected result, and the line-ending cases
 * check it too. The RealFile fixture runs the same calls on files in a temporary directory through
 * MakeFileSource.
 */
#include "document/lineindex.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>
#include "document/docfake_testutil.h"

namespace {

// CR, LF and CR LF each end a line, and a final line end opens no extra empty line, while an empty
// file still has one empty line. For example "\n\r" is an LF and then a lone CR, so two empty
// lines.
TEST(OpenDocument, LineEndings) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        // Characters of the longest line with its end excluded; a zero byte and a tab each count
        // as one.
        int64_t longest;
    };
    const Case cases[] = {
        {"empty", "", {""}, 0},
        {"a CR LF b", "a\r\nb", {"a", "b"}, 1},
        {"a LF", "a\n", {"a"}, 1},
        {"a LF LF", "a\n\n", {"a", ""}, 1},
        {"CR CR", "\r\r", {"", ""}, 0},
        {"LF CR", "\n\r", {"", ""}, 0},
        {"a CR b", "a\rb", {"a", "b"}, 1},
        {"CR LF CR LF", "\r\n\r\n", {"", ""}, 0},
        {"zero byte", std::string("a\0b\n", 4), {"a b"}, 3},
        {"tab kept", "a\tb", {"a\tb"}, 3},
        {"last line unterminated", "ab\ncdef", {"ab", "cdef"}, 4},
        {"ends with CR", "ab\r", {"ab"}, 2},
    };
    for (const Case& c : cases) {
        FakeDoc f;
        ASSERT_EQ(f.Open(c.bytes), 0) << c.name;
        EXPECT_TRUE(f.doc.Index.IsText) << c.name;
        EXPECT_EQ(f.doc.Index.LongestLine, c.longest) << c.name;
        EXPECT_EQ(f.AllLines(), c.lines) << c.name;
        // Holding the reference splitter to the same table keeps the oracle of the later tests
        // honest.
        EXPECT_EQ(ReferenceLines(c.bytes), c.lines) << c.name << " (reference splitter)";
    }
}

TEST(OpenDocument, LineEndsAtTheBlockSeam) {
    // Byte 29999 is the last of block 1, byte 30000 the first of block 2.
    struct Case {
        const char* name;
        char at29999;
        char at30000;
        int64_t lines;
        // Lines whose end byte falls in block 1 and in block 2, read from LineCounts by block
        // number.
        int64_t block1, block2;
    };
    // Block 1 ends 290 lines of a's, so the counts differ only by where the b line ends. A CR at
    // 29999 followed by an LF is one end in block 2 (290 and 2). A lone CR ends it in block 1 (291
    // and 1, with "xtail" in block 2). LF LF adds an empty line (291 and 2, 293 in all).
    const Case cases[] = {
        {"CR | LF is one line end, counted in block 2", '\r', '\n', 292, 290, 2},
        {"x | LF ends the line of x", 'x', '\n', 292, 290, 2},
        {"CR | x", '\r', 'x', 292, 291, 1},
        {"LF | LF", '\n', '\n', 293, 291, 2},
    };
    DocumentSettings s;
    // Raised so that the line of 999 b's and one more byte stays under the limit and the document
    // is counted as text.
    s.MaxLineLen = 1024;
    for (const Case& c : cases) {
        // 290 lines of 99 a's and an LF fill bytes 0..28999, and the 999 b's take 29000..29998,
        // which puts the two chosen bytes on the seam.
        std::string bytes = Lines(29000, 99, 'a');   // lines 1..290 end in block 1
        bytes += std::string(999, 'b');
        bytes += c.at29999;
        bytes += c.at30000;
        bytes += "tail\n";
        ASSERT_EQ(bytes[29999], c.at29999);
        FakeDoc f(s);
        ASSERT_EQ(f.Open(bytes), 0) << c.name;
        ASSERT_TRUE(f.doc.Index.IsText);
        EXPECT_EQ(f.doc.Index.LineCount, c.lines) << c.name;
        ASSERT_EQ(f.doc.Index.LineCounts.size(), 3u);
        EXPECT_EQ(f.doc.Index.LineCounts[1], c.block1) << c.name;
        EXPECT_EQ(f.doc.Index.LineCounts[2], c.block2) << c.name;
        EXPECT_EQ(f.AllLines(), ReferenceLines(bytes)) << c.name;
        // The same lines backwards, each found by a seek.
        const auto ref = ReferenceLines(bytes);
        for (int64_t l = static_cast<int64_t>(ref.size()); l >= 1; --l)
            EXPECT_EQ(f.Line(l), ref[static_cast<size_t>(l - 1)]) << c.name << " line " << l;
    }
}

TEST(OpenDocument, MaxLineLenDecidesText) {
    DocumentSettings s;
    s.MaxLineLen = 100;
    s.FixedLineLen = 60;
    struct Case {
        std::string bytes;
        bool text;
        int64_t longest;
    };
    // 100 characters is at the limit and still text, while 101 is not, even on an unterminated
    // last line. Once a file is non-text, LongestLine becomes FixedLineLen. The CR LF of the last
    // case is not counted in the 100.
    const Case cases[] = {
        {std::string(100, 'x') + "\nshort\n", true, 100},
        {std::string(101, 'x') + "\nshort\n", false, 60},
        {"short\n" + std::string(101, 'x'), false, 60},   // unterminated last line
        {"short\r\n" + std::string(100, 'x') + "\r\n", true, 100},
    };
    for (const Case& c : cases) {
        FakeDoc f(s);
        ASSERT_EQ(f.Open(c.bytes), 0);
        EXPECT_EQ(f.doc.Index.IsText, c.text) << c.bytes.size();
        EXPECT_EQ(f.doc.Index.LongestLine, c.longest) << c.bytes.size();
    }
}

TEST(OpenDocument, LongLineAcrossTheSeamStopsCountingAtOnce) {
    // 600 characters starting 200 bytes before the end of block 1, MaxLineLen 512.
    std::string bytes = Lines(29800, 99);
    // Cutting to 29800 and forcing an LF into byte 29799 guarantees that the long line starts at
    // byte 29800, whatever the helper produced.
    bytes.resize(29800);
    bytes[29799] = '\n';
    bytes += std::string(600, 'L') + "\n";
    bytes += Lines(60000, 50);
    DocumentSettings s;
    s.Buffers = 0;
    s.MaxLineLen = 512;
    FakeDoc f(s);
    ASSERT_EQ(f.Open(bytes), 0);
    EXPECT_FALSE(f.doc.Index.IsText);
    EXPECT_EQ(f.doc.Index.LongestLine, 75);
    // Non-text is shown as lines of 75 bytes, so the count is size divided by 75 and rounded up.
    EXPECT_EQ(f.doc.Index.LineCount, (static_cast<int64_t>(bytes.size()) + 74) / 75);
    // Counting reads block 1 and block 2, where it stops; block 1 stays in memory for
    // line 1 even without spares, and block 3 is never counted.
    EXPECT_EQ(f.Readings(), 2);
    // With no spare buffers, block 2 is given up after counting and block 1 stays current.
    EXPECT_EQ(f.doc.Cache.CurrentBlock, 1);
}

TEST(OpenDocument, SizeLimitEdges) {
    // MaxTextSize 1: 1048576 bytes are counted, one more byte is non-text unread.
    DocumentSettings s;
    s.MaxTextSize = 1;
    // 10-byte lines cut at 1048576 bytes give 104857 whole lines and a 6-byte tail, so 104858
    // lines in ceil(1048576 / 30000) = 35 blocks.
    const std::string atLimit = Lines(1048576, 9).substr(0, 1048576);
    {
        FakeDoc f(s);
        ASSERT_EQ(f.Open(atLimit), 0);
        EXPECT_TRUE(f.doc.Index.IsText);
        EXPECT_EQ(f.doc.Index.LineCount, 104858);
        EXPECT_EQ(f.doc.Cache.BlockCount, 35);
    }
    {
        FakeDoc f(s);
        ASSERT_EQ(f.Open(atLimit + "x"), 0);
        EXPECT_FALSE(f.doc.Index.IsText);
        EXPECT_EQ(f.Readings(), 1) << "only block 1, read fresh";
        EXPECT_EQ(f.doc.Cache.CurrentBlock, 1);
        // 1048577 bytes in 75-byte lines round up to 13982.
        EXPECT_EQ(f.doc.Index.LineCount, (1048577 + 74) / 75);
    }
    // A negative MaxTextSize admits no file, not even an empty one.
    s.MaxTextSize = -1;
    for (const std::string& bytes : {std::string(), std::string("a")}) {
        FakeDoc f(s);
        ASSERT_EQ(f.Open(bytes), 0);
        EXPECT_FALSE(f.doc.Index.IsText);
        // An empty non-text file still shows one line.
        EXPECT_EQ(f.doc.Index.LineCount, 1);
    }
}

// The default sets no limit: a log past the 12 MB that once was one is counted as lines.
TEST(OpenDocument, NoSizeLimitByDefault) {
    const std::string log = Lines(13 * 1048576, 9);
    FakeDoc f;
    ASSERT_EQ(f.Open(log), 0);
    EXPECT_TRUE(f.doc.Index.IsText);
    // The 9 characters and the LF make 10 bytes per line.
    EXPECT_EQ(f.doc.Index.LineCount, static_cast<int64_t>(log.size() / 10));
}

TEST(OpenDocument, CountingStoppedByItsProgressFunctionOpensTheFileAsNonText) {
    const std::string bytes = Lines(6000000, 40);
    FakeDoc f;
    std::vector<int64_t> done;
    // Called with the bytes counted so far and the size; returning false stops counting.
    f.doc.CountProgress = [&](int64_t d, int64_t total) {
        EXPECT_EQ(total, static_cast<int64_t>(bytes.size()));
        done.push_back(d);
        // True after the first report and false after the second, so counting stops at the second
        // report.
        return done.size() < 2;
    };
    ASSERT_EQ(f.Open(bytes), 0);
    EXPECT_FALSE(f.doc.Index.IsText);
    EXPECT_EQ(f.doc.Index.LineCount, (static_cast<int64_t>(bytes.size()) + 74) / 75);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_LT(done[0], done[1]);
    // Stopping at the second report leaves most of the file uncounted.
    EXPECT_LT(done[1], static_cast<int64_t>(bytes.size()) / 2);

    // Left to run, it reports all the way and the file is text.
    FakeDoc g;
    int64_t last = 0;
    // The comma expression records the report and then returns true to keep counting.
    g.doc.CountProgress = [&](int64_t d, int64_t) { return (last = d), true; };
    ASSERT_EQ(g.Open(bytes), 0);
    EXPECT_TRUE(g.doc.Index.IsText);
    // 40 characters and an LF make 41-byte lines.
    EXPECT_EQ(g.doc.Index.LineCount, static_cast<int64_t>(bytes.size()) / 41);
    // The last report comes within 1100000 bytes of the end, not necessarily at the final byte.
    EXPECT_GT(last, static_cast<int64_t>(bytes.size()) - 1100000);
}

TEST(OpenDocument, BlockCountAndHandleAtTheOneBlockEdge) {
    struct Case {
        int64_t size;
        int64_t blocks;
        bool handleOpen;
        int64_t lastBytes;
    };
    // 30000 bytes fit one block, which is read whole, so the handle is closed after counting. One
    // more byte makes a second block of 1 byte, and the handle stays open for it.
    for (Case c : {Case{30000, 1, false, 30000}, Case{30001, 2, true, 1}, Case{60000, 2, true, 30000}}) {
        std::string bytes = Lines(c.size, 49).substr(0, static_cast<size_t>(c.size));
        FakeDoc f;
        ASSERT_EQ(f.Open(bytes), 0);
        EXPECT_EQ(f.doc.Cache.BlockCount, c.blocks) << c.size;
        EXPECT_EQ(FileHandleOpen(f.doc), c.handleOpen) << c.size;
        EXPECT_EQ(f.doc.Cache.CurrentBlock, 1);
        // Counting never reads past the size: one read per block.
        EXPECT_EQ(f.Readings(), c.blocks) << c.size;
        // Seeking to the last byte and asking for 16 bytes yields only that byte. BlockBytes then
        // holds the size of the last block.
        SeekOffset(f.doc, c.size - 1);
        int len = 0;
        ReadBytes(f.doc, len, 16);
        EXPECT_EQ(len, 1);
        EXPECT_EQ(f.doc.Cache.BlockBytes, c.lastBytes);
    }
}

TEST(OpenDocument, FailuresAndIdentifiedKinds) {
    FakeDoc f;
    f.src.failOpen = true;
    EXPECT_EQ(f.Open("text\n"), static_cast<int>(OpenResult::CannotOpen));
    f.src.failOpen = false;
    f.src.failStat = true;
    EXPECT_EQ(f.Open("text\n"), static_cast<int>(OpenResult::CannotStat));
    // A stat failure leaves no handle open.
    EXPECT_FALSE(FileHandleOpen(f.doc));
    f.src.failStat = false;

    // A ZIP end record makes the document non-text even though its lines are short.
    std::string zip = "line\n";
    // "PK\x05\x06" followed by 18 zero bytes is the 22-byte ZIP end-of-central-directory record.
    zip += std::string("PK\x05\x06", 4) + std::string(18, '\0');
    ASSERT_EQ(f.Open(zip), 0);
    EXPECT_NE(f.info.ArchiveOffset, 0);
    EXPECT_FALSE(f.doc.Index.IsText);
    // The file is 27 bytes, so one 75-byte line. Empty LineCounts shows that nothing was counted.
    EXPECT_EQ(f.doc.Index.LineCount, 1);
    EXPECT_EQ(f.doc.Index.LineCounts.size(), 0u);
}

TEST(NonText, FixedLengthLines) {
    DocumentSettings s;
    s.MaxTextSize = -1;   // nothing is counted as text
    s.FixedLineLen = 70;
    FakeDoc f(s);
    std::string bytes(30000, 'q');
    bytes[29961] = '\0';
    ASSERT_EQ(f.Open(bytes), 0);
    EXPECT_FALSE(f.doc.Index.IsText);
    EXPECT_EQ(f.doc.Index.LineCount, 429);
    EXPECT_EQ(f.doc.Index.LongestLine, 70);
    EXPECT_EQ(f.Line(429).size(), 40u);
    EXPECT_EQ(f.Line(429)[1], ' ') << "zero byte shown as a blank";
    EXPECT_EQ(f.Line(1), std::string(70, 'q'));
    int len = 0;
    SeekOffset(f.doc, 29961);
    EXPECT_EQ(ReadBytes(f.doc, len, 4)[0], '\0') << "raw bytes keep zeros";

    SetFixedLineLength(f.doc, 255);
    // 30000 / 255 rounds up to 118 lines; the last holds 30000 − 117 × 255 = 165 bytes.
    EXPECT_EQ(f.doc.Index.LineCount, 118);
    EXPECT_EQ(f.doc.Index.LongestLine, 255);
    EXPECT_EQ(f.Line(118).size(), 30000u - 117 * 255);
    EXPECT_EQ(HexRowOfLine(f.doc, 2), 255 / 16);
}

TEST(NonText, SeekThenGetLineOfTheOpeningLineStillSeeks) {
    DocumentSettings s;
    s.MaxTextSize = -1;
    s.FixedLineLen = 10;
    FakeDoc f(s);
    ASSERT_EQ(f.Open("0123456789abcdefghij"), 0);
    SeekLine(f.doc, 2);
    EXPECT_EQ(f.Line(1), "0123456789");
    EXPECT_EQ(f.Line(2), "abcdefghij");
}

TEST(SetFixedLineLength, TextDocumentKeepsItsLines) {
    FakeDoc f;
    ASSERT_EQ(f.Open("a\nb\nc\n"), 0);
    // A fixed length only changes the setting of a text document; its counted lines stay.
    SetFixedLineLength(f.doc, 2);
    EXPECT_EQ(f.doc.Index.LineCount, 3);
    EXPECT_EQ(f.doc.Settings.FixedLineLen, 2);
    EXPECT_EQ(f.Line(2), "b");
}

TEST(GetLine, ExpandsTabsToTheNextStop) {
    DocumentSettings s;
    // Ptabs turns on tab expansion to stops every TabSize columns.
    s.Ptabs = true;
    struct Case {
        int tab;
        std::string line;
        std::string shown;
    };
    // A line shows MaxLineChars characters at most, blanks of tabs included.
    const std::string allTabs(MaxLineChars, '\t');
    // "abcdefg\th" puts the tab at column 7, one blank short of the stop at 8. A tab already at a
    // stop ("abcdefgh\ti") fills the next 8 columns. With MaxLineChars − 3 y's, the tab's blanks
    // fill the line and the z is cut off.
    const Case cases[] = {
        {8, "a\tb", "a       b"},
        {8, "abcdefg\th", "abcdefg h"},
        {8, "\tx", "        x"},
        {8, "abcdefgh\ti", "abcdefgh        i"},
        {4, "ab\tc\td", "ab  c   d"},
        {2, "\t\t", "    "},
        {8, std::string(MaxLineChars - 3, 'y') + "\tz", std::string(MaxLineChars - 3, 'y') + "   "},
        {8, allTabs, std::string(MaxLineChars, ' ')},
        {16, std::string(MaxLineChars - 1, 'y') + "\t", std::string(MaxLineChars - 1, 'y') + " "},
    };
    for (const Case& c : cases) {
        s.TabSize = c.tab;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(c.line + "\n"), 0);
        ASSERT_TRUE(f.doc.Index.IsText);
        int len = 0;
        const char* text = GetLine(f.doc, 1, len);
        EXPECT_EQ(std::string(text, static_cast<size_t>(len)), c.shown) << c.line.substr(0, 20);
        // The shown text ends with a zero byte at its length.
        EXPECT_EQ(std::strlen(text), static_cast<size_t>(len)) << "terminated at its length";
    }
}

TEST(GetLine, OutsideTheDocumentIsEmptyAndHarmless) {
    FakeDoc f;
    ASSERT_EQ(f.Open(Lines(70000, 30)), 0);
    const int64_t n = f.doc.Index.LineCount;
    // Zero, negative, past the end and the int64 extremes must give empty text and leave seeking
    // unharmed.
    for (int64_t l : {int64_t(0), int64_t(-1), n + 1, INT64_MAX, INT64_MIN}) {
        EXPECT_EQ(f.Line(l), "") << l;
        SeekLine(f.doc, l);
        HexRowOfLine(f.doc, l);
    }
    // Past the last line, the hex row is that of the end of the file: size / 16.
    EXPECT_EQ(HexRowOfLine(f.doc, n + 1), static_cast<int64_t>(Lines(70000, 30).size()) / 16);
    EXPECT_EQ(f.Line(n), std::string(30, 'x'));
    EXPECT_EQ(f.Line(1), std::string(30, 'x'));
}

TEST(SeekLine, LineStartingAtABlockStartAndHexRows) {
    // 3000 lines of 9 characters and LF: line 3001 starts at byte 30000.
    const std::string bytes = Lines(60000, 9);
    FakeDoc f;
    ASSERT_EQ(f.Open(bytes), 0);
    SeekLine(f.doc, 3001);
    EXPECT_EQ(f.doc.Cache.CurrentBlock, 2);
    EXPECT_EQ(f.doc.Cache.BlockOffset, 0);
    EXPECT_EQ(HexRowOfLine(f.doc, 3001), 30000 / 16);
    EXPECT_EQ(HexRowOfLine(f.doc, 2), 10 / 16);
    EXPECT_EQ(HexRowOfLine(f.doc, 5), 40 / 16);
    EXPECT_EQ(f.Line(3001), std::string(9, 'x'));
}

TEST(GetLine, SequentialReadingNeverSeeksAndMovingBetweenTwoBlocksReadsEachOnce) {
    const std::string bytes = Lines(150000, 79);
    FakeDoc f;
    ASSERT_EQ(f.Open(bytes), 0);
    const int after = f.Readings();
    // 300 lines of 80 bytes are 24000 bytes, all inside block 1, which is already in memory after
    // opening.
    for (int64_t l = 1; l <= 300; ++l) ASSERT_EQ(f.Line(l), std::string(79, 'x'));
    EXPECT_EQ(f.Readings(), after);
    // Line 1 (block 1) and line 1500 (block 4): after the first visit no file reads.
    f.Line(1500);
    EXPECT_EQ(f.Readings(), after + 1);
    for (int i = 0; i < 5; ++i) {
        f.Line(1500);
        f.Line(1);
    }
    EXPECT_EQ(f.Readings(), after + 1);
}

TEST(NextLine, AFileChangedAfterCountingNeverOverrunsTheLineBuffer) {
    DocumentSettings s;
    // No spare buffers, so a block left behind must be read from the source again.
    s.Buffers = 0;
    FakeDoc f(s);
    std::string bytes = Lines(2 * MaxLineChars, 20);
    ASSERT_EQ(f.Open(bytes), 0);
    // Rewritten behind our back: no line ends any more, and NULs.
    std::string changed(bytes.size(), 'Z');
    changed[10] = '\0';
    f.src.files["doc.txt"].bytes = changed;
    SeekOffset(f.doc, 40000);   // block 1 given up; it is read again below
    int len = 0;
    const char* text = GetLine(f.doc, 1, len);
    // With no line ends, the fetched line is cut at MaxLineChars.
    EXPECT_EQ(len, MaxLineChars);
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(MaxLineChars));
    // The NUL written at byte 10 shows as a blank.
    EXPECT_EQ(text[10], ' ');
    // And the next fetch is still well-formed.
    text = GetLine(f.doc, 2, len);
    EXPECT_LE(len, MaxLineChars);
}

TEST(CountLines, StopsAtTheBlocksOfTheSizeTakenAtOpen) {
    FakeDoc f;
    std::string bytes = Lines(30000, 9);   // exactly 30000 bytes
    ASSERT_EQ(bytes.size(), 30000u);
    // The stat size, not the bytes the source can deliver, bounds counting.
    f.src.files["doc.txt"].statSize = 30000;
    f.src.files["doc.txt"].bytes = bytes + Lines(90000, 9);   // it grew meanwhile
    ASSERT_TRUE(PrepareCache(f.doc));
    ASSERT_EQ(OpenDocument(f.doc, "doc.txt", f.info), OpenResult::Opened);
    EXPECT_EQ(f.doc.Cache.BlockCount, 1);
    EXPECT_EQ(f.doc.Index.LineCount, 3000);
    // One read for the one block; the bytes beyond it are never read.
    EXPECT_EQ(f.Readings(), 1);
    EXPECT_EQ(f.Line(3000), std::string(9, 'x'));
    EXPECT_EQ(f.Line(3001), "");
}

TEST(CountLines, AFileThatShrankWhileCountedStaysConsistent) {
    FakeDoc f;
    const std::string bytes = Lines(45000, 9);
    // The stat size promises three blocks, but only 45000 bytes exist.
    f.src.files["doc.txt"].statSize = 90000;
    f.src.files["doc.txt"].bytes = bytes;
    ASSERT_TRUE(PrepareCache(f.doc));
    ASSERT_EQ(OpenDocument(f.doc, "doc.txt", f.info), OpenResult::Opened);
    EXPECT_TRUE(f.doc.Index.IsText);
    // Block 3 delivers nothing, so the count keeps just the two blocks read.
    EXPECT_EQ(f.doc.Cache.BlockCount, 2);
    EXPECT_EQ(f.AllLines(), ReferenceLines(bytes));
    SeekOffset(f.doc, 89000);
    int len = 7;
    ReadBytes(f.doc, len, 16);
    // Reading past the bytes that exist returns a length of 0.
    EXPECT_EQ(len, 0);
}

TEST(ParseLineLength, AtMostFourCharactersOneTo255) {
    struct Case {
        const char* field;
        bool ok;
        int value;
    };
    // Only the first four characters count: leading blanks, a tab and a plus sign are skipped, and
    // the parse stops at a non-digit. So "   12" and "00012" read as 1, and "2555" exceeds 255.
    // Zero, a minus sign and no digits fail.
    const Case cases[] = {
        {"0", false, 0},    {"256", false, 0},  {"abc", false, 0},  {"", false, 0},     {" 12", true, 12},
        {"12a", true, 12},  {"1", true, 1},     {"255", true, 255}, {"+7", true, 7},    {"-5", false, 0},
        {"   12", true, 1}, {"00012", true, 1}, {"\t75", true, 75}, {"2555", false, 0},
    };
    for (const Case& c : cases) {
        int v = -1;
        EXPECT_EQ(ParseLineLength(c.field, v), c.ok) << '"' << c.field << '"';
        // On failure the output keeps its earlier value.
        if (c.ok) EXPECT_EQ(v, c.value) << '"' << c.field << '"';
        else EXPECT_EQ(v, -1) << "value untouched";
    }
}

TEST(CheckFileChanged, TimeDecidesWithTheFakeSource) {
    FakeDoc f;
    ASSERT_EQ(f.Open(Lines(70000, 20)), 0);
    ReleaseFileHandle(f.doc);
    EXPECT_EQ(CheckFileChanged(f.doc, "doc.txt"), FileCheck::Unchanged);
    EXPECT_TRUE(FileHandleOpen(f.doc));
    // The file shrinks but its time stays the same, so it is still reported as unchanged.
    f.src.files["doc.txt"].bytes.resize(10);   // same time: counted as unchanged
    ReleaseFileHandle(f.doc);
    EXPECT_EQ(CheckFileChanged(f.doc, "doc.txt"), FileCheck::Unchanged);
    f.src.files["doc.txt"].time += 2;
    // A new time reports Changed and closes the handle.
    EXPECT_EQ(CheckFileChanged(f.doc, "doc.txt"), FileCheck::Changed);
    EXPECT_FALSE(FileHandleOpen(f.doc));
    f.src.failStat = true;
    // A failed stat, like a removed file, reports Gone.
    EXPECT_EQ(CheckFileChanged(f.doc, "doc.txt"), FileCheck::Gone);
    EXPECT_FALSE(FileHandleOpen(f.doc));
    f.src.failStat = false;
    f.src.files.erase("doc.txt");
    EXPECT_EQ(CheckFileChanged(f.doc, "doc.txt"), FileCheck::Gone);
}

TEST(CheckFileChanged, ABlockTakenWhileClosedIsReadAgainOnReopen) {
    DocumentSettings s;
    // No spare buffers, so block 3 can come only from the source.
    s.Buffers = 0;
    FakeDoc f(s);
    const std::string bytes = Lines(90000, 20);
    ASSERT_EQ(f.Open(bytes), 0);
    ReleaseFileHandle(f.doc);
    EXPECT_EQ(f.Line(3000), "") << "block 3 cannot be read while closed";
    ASSERT_EQ(CheckFileChanged(f.doc, "doc.txt"), FileCheck::Unchanged);
    EXPECT_EQ(f.Line(3000), std::string(20, 'x'));
}

// The real files of the platform, through the POSIX source.
class RealFile : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::unique_ptr<FileSource> source = MakeFileSource();
    Document doc;
    void SetUp() override {
        // mkdtemp replaces the XXXXXX with a unique name and creates the directory.
        char tmpl[] = "/tmp/lcxdocXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        doc.Cache.Source = source.get();
    }
    void TearDown() override {
        // The cache is released before the directory is removed, so the handle is closed first.
        ReleaseCache(doc);
        std::filesystem::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto p = dir / name;
        // Binary mode writes the bytes exactly as given, with no line-end translation.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
};

TEST_F(RealFile, OpensCountsAndNoticesAChange) {
    const std::string path = Write("log.txt", Lines(100000, 99));
    // A fixed modification time lets the test check FileTime and later move it by 60 seconds.
    struct utimbuf t = {1700000000, 1700000000};
    ASSERT_EQ(utime(path.c_str(), &t), 0);
    ASSERT_TRUE(PrepareCache(doc));
    FileKindInfo info;
    ASSERT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened);
    EXPECT_EQ(doc.Index.LineCount, 1000);
    EXPECT_EQ(doc.Index.FileTime, 1700000000);
    EXPECT_EQ(info.Size, 100000);
    // 0x20 is the DOS archive attribute.
    EXPECT_EQ(info.Attributes & 0x20, 0x20);
    int len = 0;
    EXPECT_EQ(std::string(GetLine(doc, 1000, len)), std::string(99, 'x'));

    ReleaseFileHandle(doc);
    EXPECT_EQ(CheckFileChanged(doc, path.c_str()), FileCheck::Unchanged);
    EXPECT_TRUE(FileHandleOpen(doc));
    ReleaseFileHandle(doc);
    t.modtime += 60;
    ASSERT_EQ(utime(path.c_str(), &t), 0);
    EXPECT_EQ(CheckFileChanged(doc, path.c_str()), FileCheck::Changed);
    EXPECT_FALSE(FileHandleOpen(doc));
    std::filesystem::remove(path);
    EXPECT_EQ(CheckFileChanged(doc, path.c_str()), FileCheck::Gone);
    EXPECT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::CannotOpen);
}

TEST_F(RealFile, StatFileGivesDosAttributes) {
    const std::string plain = Write("plain.txt", "x");
    const std::string hidden = Write(".hidden", "x");
    const std::string ro = Write("ro.txt", "x");
    ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
    FileStat st;
    ASSERT_TRUE(StatFile(plain.c_str(), st));
    EXPECT_EQ(st.attributes, 0x20);
    EXPECT_EQ(st.size, 1);
    ASSERT_TRUE(StatFile(hidden.c_str(), st));
    // A dot name adds the DOS hidden bit 0x02, and mode 0444 adds the read-only bit 0x01.
    EXPECT_EQ(st.attributes, 0x22);
    ASSERT_TRUE(StatFile(ro.c_str(), st));
    EXPECT_EQ(st.attributes, 0x21);
    EXPECT_FALSE(StatFile((dir / "missing").c_str(), st));
    EXPECT_FALSE(source->Open(dir.c_str())) << "a directory is not a document";
}

TEST_F(RealFile, BeyondFourGigabytesEveryOffsetIsSixtyFourBit) {
    // A sparse file of 5 GB and a little: non-text, lines and rows past 2^32 bytes.
    const std::string path = (dir / "big.bin").string();
    // ftruncate makes a sparse file, so 5 GB take little disk. The mark is written past 2^32 =
    // 4294967296.
    const int64_t size = 5LL * 1024 * 1024 * 1024 + 123;
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    const int64_t mark = 4600000000LL;
    ASSERT_EQ(pwrite(fd, "MARK", 4, mark), 4);
    ASSERT_EQ(pwrite(fd, "END", 3, size - 3), 3);
    close(fd);

    doc.Settings.FixedLineLen = 75;
    ASSERT_TRUE(PrepareCache(doc));
    FileKindInfo info;
    ASSERT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened);
    EXPECT_FALSE(doc.Index.IsText);
    EXPECT_EQ(doc.Cache.FileSize, size);
    EXPECT_EQ(doc.Cache.BlockCount, (size + BlockSize - 1) / BlockSize);
    EXPECT_EQ(doc.Index.LineCount, (size + 74) / 75);
    int len = 0;
    const char* last = GetLine(doc, doc.Index.LineCount, len);
    // The last line holds the size modulo 75 bytes, and "END" fills its final 3.
    EXPECT_EQ(len, static_cast<int>(size % 75));
    EXPECT_EQ(std::string(last + len - 3, 3), "END");
    SeekOffset(doc, mark);
    EXPECT_EQ(std::string(ReadBytes(doc, len, 4), 4), "MARK");
    const char* line = GetLine(doc, mark / 75 + 1, len);
    EXPECT_EQ(std::string(line + mark % 75, 4), "MARK");
    // The row is that of the line's first byte, mark rounded down to a multiple of 75, divided by
    // 16.
    EXPECT_EQ(HexRowOfLine(doc, mark / 75 + 1), mark / 75 * 75 / 16);
    char buf[4];
    // ReadAt takes an absolute 64-bit offset and returns the count of bytes read.
    EXPECT_EQ(ReadAt(doc, mark, buf, 4), 4);
    EXPECT_EQ(std::memcmp(buf, "MARK", 4), 0);
}

}   // namespace
