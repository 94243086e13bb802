/*
 * Tests the document's block cache: the size limit in bytes, the spare count, loading blocks into
 * the main buffer with spare slots, byte reads at an offset, and releasing everything. Each test
 * builds its own FakeDoc, whose source counts the reads it serves, and runs PrepareCache before
 * any file is opened. OpenRaw sets the file size and block count by hand, so LoadBlock can be
 * tested without building a line index. f.Open goes through the full document open, for ReadAt and
 * GetLine.
 */
#include "document/blockcache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "document/docfake_testutil.h"
#include "document/lineindex.h"

namespace {

// A file of n blocks whose every byte tells its block: block b is filled with 'a' + b - 1.
std::string BlockPattern(int blocks, int64_t lastBytes = BlockSize) {
    // Block numbers start at 1, so BlockPattern(2, 100) gives BlockSize bytes of 'a', then 100 of
    // 'b'.
    std::string s;
    for (int b = 1; b <= blocks; ++b)
        s.append(static_cast<size_t>(b == blocks ? lastBytes : BlockSize), static_cast<char>('a' + b - 1));
    return s;
}

// The cache alone, without counting lines: the file is open and its size known.
void OpenRaw(FakeDoc& f, const std::string& bytes) {
    f.src.files["raw"].bytes = bytes;
    ASSERT_TRUE(PrepareCache(f.doc));
    ASSERT_TRUE(f.src.Open("raw"));
    f.doc.Cache.FileSize = static_cast<int64_t>(bytes.size());
    // Rounds up: a file one byte longer than BlockSize has 2 blocks, and an empty file has 0.
    f.doc.Cache.BlockCount = (f.doc.Cache.FileSize + BlockSize - 1) / BlockSize;
}

TEST(SizeLimit, ComputedInSixtyFourBitsWithZeroForNone) {
    struct Case {
        int64_t mb;
        int64_t limit;
    };
    // Each limit is the setting times 1048576, as with 12 giving 12582912. Zero gives NoSizeLimit,
    // and so does 1<<43 MB, whose product of 2^63 bytes does not fit. A setting of -1 is
    // multiplied as it stands.
    const Case cases[] = {
        {12, 12582912},         {114, 119537664},         {115, 120586240}, {2048, 2147483648LL},
        {32767, 34358689792LL}, {1LL << 43, NoSizeLimit}, {0, NoSizeLimit}, {-1, -1048576},
    };
    for (const Case& c : cases) EXPECT_EQ(ComputeSizeLimit(c.mb), c.limit) << c.mb;
}

TEST(PrepareCache, SpareCountIsClampedAndTakenOnce) {
    struct Case {
        int setting;
        int buffers;
    };
    // Settings above 5 are taken as 5, and negative settings as 0.
    for (Case c : {Case{9, 5}, Case{-3, 0}, Case{5, 5}, Case{0, 0}, Case{2, 2}}) {
        DocumentSettings s;
        s.Buffers = c.setting;
        FakeDoc f(s);
        ASSERT_TRUE(PrepareCache(f.doc));
        EXPECT_EQ(f.doc.Cache.Buffers, c.buffers) << c.setting;
        // The second PrepareCache must keep the count it took the first time, not this new
        // setting.
        f.doc.Settings.Buffers = 3;   // not read again in this run
        ReleaseCache(f.doc);
        ASSERT_TRUE(PrepareCache(f.doc));
        EXPECT_EQ(f.doc.Cache.Buffers, c.buffers);
    }
}

TEST(LoadBlock, SpareSlotPolicyDecidesWhichBlocksAreReadAgain) {
    // Two slots: first empty-or-matching slot, else the slots in turn; the block that
    // was current moves into the slot used.
    DocumentSettings s;
    s.Buffers = 2;
    FakeDoc f(s);
    OpenRaw(f, BlockPattern(6));
    struct Step {
        int64_t block;
        int readings;
    };
    // Traced with two slots. Loads 1, 2 and 3 each read, leaving spares {1,2}. Block 1 comes from
    // slot 1, and current block 3 takes its place: {3,2}. Block 4 is read into slot 1 in turn:
    // {1,2}. Block 2 comes from slot 2: {1,4}. Block 3 is read into slot 2: {1,2}, and so on.
    const Step steps[] = {{1, 1}, {2, 2}, {3, 3}, {1, 3}, {4, 4}, {2, 4},
                          {3, 5}, {1, 5}, {5, 6}, {1, 6}, {5, 6}, {6, 7}};
    for (const Step& st : steps) {
        LoadBlock(f.doc, st.block);
        EXPECT_EQ(f.Readings(), st.readings) << "block " << st.block;
        ASSERT_EQ(f.doc.Cache.CurrentBlock, st.block);
        EXPECT_EQ(f.doc.Cache.BlockBytes, BlockSize);
        EXPECT_EQ(f.doc.Cache.Main->Data[0], 'a' + st.block - 1) << "stale bytes";
        EXPECT_EQ(f.doc.Cache.BlockOffset, 0);
    }
}

TEST(LoadBlock, ZeroSparesReadEveryChangeFiveSparesKeepTwoBlocks) {
    for (int buffers : {0, 5}) {
        DocumentSettings s;
        s.Buffers = buffers;
        FakeDoc f(s);
        OpenRaw(f, BlockPattern(3));
        for (int i = 0; i < 4; ++i) {
            LoadBlock(f.doc, 1);
            LoadBlock(f.doc, 3);
        }
        // With no spares, all 8 loads read. With five spares, only the first two loads read.
        EXPECT_EQ(f.Readings(), buffers == 0 ? 8 : 2) << buffers;
        EXPECT_EQ(f.src.reads, f.Readings()) << "one read per notice";
    }
}

TEST(LoadBlock, DiscardedSpareIsReadAgainAndItsSlotReused) {
    FakeDoc f;
    OpenRaw(f, BlockPattern(3));
    LoadBlock(f.doc, 1);
    // In the default settings, slot 1 is Spares[0].
    LoadBlock(f.doc, 2);   // block 1 to slot 1
    std::vector<int> asked;
    // The hook is asked about a slot that holds the wanted block. Returning true makes that block
    // be read again.
    f.doc.Cache.SpareDiscarded = [&](int slot) {
        asked.push_back(slot);
        return slot == 1;
    };
    LoadBlock(f.doc, 1);
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_EQ(f.Readings(), 3);
    EXPECT_EQ(f.doc.Cache.Main->Data[0], 'a');
    // Block 2 goes into the discarded slot rather than another one, so loading 2 next needs no
    // read.
    EXPECT_EQ(f.doc.Cache.Spares[0].Block, 2) << "slot 1 reused for the block that was current";
    f.doc.Cache.SpareDiscarded = nullptr;
    LoadBlock(f.doc, 2);
    EXPECT_EQ(f.Readings(), 3);
    EXPECT_EQ(f.doc.Cache.Main->Data[0], 'b');
}

TEST(LoadBlock, NoMemoryForASpareReadsTheBlockIntoTheMainBuffer) {
    FakeDoc f;
    OpenRaw(f, BlockPattern(2));
    // When no spare buffer can be had, nothing is kept. Every change of block reads, and Spares[0]
    // stays empty.
    f.doc.Cache.SpareAllocFails = [] { return true; };
    LoadBlock(f.doc, 1);
    LoadBlock(f.doc, 2);
    LoadBlock(f.doc, 1);
    EXPECT_EQ(f.Readings(), 3);
    EXPECT_EQ(f.doc.Cache.Spares[0].Block, 0);
    EXPECT_EQ(f.doc.Cache.Main->Data[0], 'a');
}

TEST(LoadBlock, NeverReadsPastFileSizeOrThroughAClosedHandle) {
    FakeDoc f;
    OpenRaw(f, BlockPattern(2, 10));
    // Reads are bounded by the FileSize taken when opening, not by the file's current length.
    f.src.files["raw"].bytes += std::string(50000, 'z');   // grown after the size was taken
    LoadBlock(f.doc, 2);
    EXPECT_EQ(f.doc.Cache.BlockBytes, 10);
    // Block 3 is beyond BlockCount, so it becomes current with no bytes and no read.
    LoadBlock(f.doc, 3);   // past the end: empty, nothing read
    EXPECT_EQ(f.doc.Cache.BlockBytes, 0);
    EXPECT_EQ(f.src.reads, 1);

    ReleaseFileHandle(f.doc);
    EXPECT_FALSE(FileHandleOpen(f.doc));
    // With the handle closed, the block becomes current but stays empty, and no read is counted.
    LoadBlock(f.doc, 1);
    EXPECT_EQ(f.doc.Cache.CurrentBlock, 1);
    EXPECT_EQ(f.doc.Cache.BlockBytes, 0);
    EXPECT_EQ(f.src.reads, 1);
    EXPECT_EQ(f.Readings(), 1);
}

TEST(LoadBlock, AFailedReadIsAnEmptyBlockThatIsNotKeptAsASpare) {
    FakeDoc f;
    OpenRaw(f, BlockPattern(2));
    f.src.failReads = true;
    LoadBlock(f.doc, 1);
    EXPECT_EQ(f.doc.Cache.BlockBytes, 0);
    f.src.failReads = false;
    LoadBlock(f.doc, 2);
    LoadBlock(f.doc, 1);
    // The failed read of block 1 left no spare copy, so loading 1 again reads it in full.
    EXPECT_EQ(f.doc.Cache.BlockBytes, BlockSize) << "the empty copy of block 1 was kept";
    EXPECT_EQ(f.doc.Cache.Main->Data[0], 'a');
}

TEST(ReadAt, AllOrNothingInsideTheFile) {
    FakeDoc f;
    const std::string bytes = BlockPattern(2, 100);   // 30100 bytes
    ASSERT_EQ(f.Open(bytes), 0);
    const int64_t size = static_cast<int64_t>(bytes.size());
    struct Case {
        int64_t offset, count, result;
    };
    // A range that crosses the end gives 0, as do a negative offset or count and an offset near
    // INT64_MAX whose end would overflow. 29990+20 spans the boundary of blocks 1 and 2 and is
    // served whole.
    const Case cases[] = {
        {size - 16, 16, 16}, {size - 16, 17, 0}, {0, 16, 16},  {29990, 20, 20},       {size, 1, 0},
        {-1, 4, 0},          {5, -3, 0},         {size, 0, 0}, {INT64_MAX - 2, 8, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> buf(32, '#');
        // Counts are cut to 32 to fit the buffer, so 17 stays 17.
        const int64_t got = ReadAt(f.doc, c.offset, buf.data(), std::min<int64_t>(c.count, 32));
        EXPECT_EQ(got, c.result) << c.offset << "+" << c.count;
        if (got > 0) {
            EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(got)),
                      bytes.substr(static_cast<size_t>(c.offset), static_cast<size_t>(got)));
        } else {
            // A read that gives nothing must not write into the buffer.
            EXPECT_EQ(std::string(buf.data(), 32), std::string(32, '#')) << "buffer touched";
        }
    }
}

TEST(ReadAt, LeavesThePositionAloneAndServesAClosedSingleBlockFromMemory) {
    FakeDoc f;
    ASSERT_EQ(f.Open("one\ntwo\nthree\n"), 0);
    EXPECT_FALSE(FileHandleOpen(f.doc)) << "a one-block file is closed after opening";
    EXPECT_EQ(f.Line(1), "one");
    char buf[5] = {};
    EXPECT_EQ(ReadAt(f.doc, 8, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "three");
    // ReadAt must leave the line index where Line(1) put it.
    EXPECT_EQ(f.doc.Index.CurrentLine, 2);
    EXPECT_EQ(f.Line(2), "two");
}

TEST(ReadAt, ClosedHandleOfALargerDocumentGivesOnlyTheCurrentBlock) {
    FakeDoc f;
    std::string bytes = BlockPattern(3);
    for (size_t i = 99; i < bytes.size(); i += 100) bytes[i] = '\n';
    ASSERT_EQ(f.Open(bytes), 0);
    EXPECT_TRUE(FileHandleOpen(f.doc));
    ReleaseFileHandle(f.doc);
    const int reads = f.src.reads;
    char buf[4];
    // After the handle is closed, only ranges inside the current block are served, and with no new
    // reads.
    EXPECT_EQ(ReadAt(f.doc, 10, buf, 4), 4) << "block 1 is current";
    EXPECT_EQ(std::string(buf, 4), "aaaa");
    EXPECT_EQ(ReadAt(f.doc, 30010, buf, 4), 0);
    EXPECT_EQ(ReadAt(f.doc, 29998, buf, 4), 0) << "straddles into block 2";
    EXPECT_EQ(f.src.reads, reads);
}

TEST(DocumentReader, CutsReadsAtTheDocumentSize) {
    FakeDoc f;
    ASSERT_EQ(f.Open("0123456789"), 0);
    DocumentReader r(f.doc);
    char buf[8] = {};
    EXPECT_EQ(r.Size(), 10);
    // Unlike ReadAt, the reader shortens a read that crosses the end: 6+8 gives the 4 bytes left.
    EXPECT_EQ(r.ReadAt(6, buf, 8), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(r.ReadAt(10, buf, 1), 0);
    // A negative offset gives -1 here, where ReadAt gives 0.
    EXPECT_EQ(r.ReadAt(-1, buf, 1), -1);
}

TEST(ReleaseCache, LeavesNoDocumentHandleOrBuffer) {
    FakeDoc f;
    std::string bytes = BlockPattern(3);
    for (size_t i = 99; i < bytes.size(); i += 100) bytes[i] = '\n';
    ASSERT_EQ(f.Open(bytes), 0);
    ReleaseCache(f.doc);
    EXPECT_FALSE(FileHandleOpen(f.doc));
    EXPECT_EQ(f.doc.Cache.Main, nullptr);
    EXPECT_EQ(f.doc.Cache.CurrentBlock, 0);
    EXPECT_EQ(f.doc.Cache.FileSize, 0);
    EXPECT_EQ(f.doc.Index.LineCount, 0);
    for (const SpareSlot& s : f.doc.Cache.Spares) {
        EXPECT_EQ(s.Block, 0);
        EXPECT_EQ(s.Buffer, nullptr);
    }
    int len = -1;
    // After release, GetLine gives an empty string with length 0.
    EXPECT_STREQ(GetLine(f.doc, 1, len), "");
    EXPECT_EQ(len, 0);
    char buf[4];
    EXPECT_EQ(ReadAt(f.doc, 0, buf, 4), 0);
}

TEST(PrepareCache, ResetEmptiesSparesAndKeepsTheCursor) {
    DocumentSettings s;
    s.Buffers = 2;
    FakeDoc f(s);
    OpenRaw(f, BlockPattern(4));
    // Loads 1 and 2 fill no slot and one slot. Load 3 fills the second slot. Load 4 finds no free
    // slot, replaces the slot at the cursor, and moves the cursor on to 1.
    for (int b : {1, 2, 3, 4}) LoadBlock(f.doc, b);   // the third change advances the cursor
    EXPECT_EQ(f.doc.Cache.ReplaceCursor, 1);
    // A second PrepareCache closes the handle and empties the spares, but keeps the replace
    // cursor.
    ASSERT_TRUE(PrepareCache(f.doc));
    EXPECT_FALSE(FileHandleOpen(f.doc));
    EXPECT_EQ(f.doc.Cache.Spares[0].Block, 0);
    EXPECT_EQ(f.doc.Cache.Spares[1].Block, 0);
    EXPECT_EQ(f.doc.Cache.ReplaceCursor, 1);
    EXPECT_EQ(f.doc.Cache.FileSize, 0);
}

}   // namespace
