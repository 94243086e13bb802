#include "document/follow.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "document/docfake_testutil.h"

namespace {

std::vector<std::string> AllLines(FakeDoc& f) {
    std::vector<std::string> lines;
    for (int64_t l = 1; l <= f.doc.Index.LineCount; ++l) lines.push_back(f.Line(l));
    return lines;
}

// Appends more to the open file as a writer would, then lets the document follow; the
// handle is opened again when the document had let it go (a one-block file).
FileChange Append(FakeDoc& f, const std::string& more, int64_t time = 1000000) {
    FakeFile& file = f.src.files["doc.txt"];
    file.bytes += more;
    file.time = time;
    if (!f.src.IsOpen()) f.src.Open("doc.txt");
    return FollowFile(f.doc, static_cast<int64_t>(file.bytes.size()), time);
}

// The grown index must be the one a full count of the same bytes gives.
void ExpectSameAsRecount(FakeDoc& grown, const std::string& bytes, const std::string& name) {
    FakeDoc fresh(grown.doc.Settings);
    ASSERT_EQ(fresh.Open(bytes), 0) << name;
    const LineIndex& g = grown.doc.Index;
    const LineIndex& r = fresh.doc.Index;
    ASSERT_TRUE(r.IsText) << name;
    EXPECT_EQ(grown.doc.Cache.FileSize, fresh.doc.Cache.FileSize) << name;
    EXPECT_EQ(grown.doc.Cache.BlockCount, fresh.doc.Cache.BlockCount) << name;
    EXPECT_EQ(g.LineCount, r.LineCount) << name;
    EXPECT_EQ(g.LongestLine, r.LongestLine) << name;
    EXPECT_EQ(g.LineCounts, r.LineCounts) << name;
    EXPECT_EQ(g.LinesThrough, r.LinesThrough) << name;
    EXPECT_EQ(AllLines(grown), ReferenceLines(bytes)) << name;
}

std::string Filled(size_t n, char c = 'x') { return std::string(n, c); }

std::string Repeated(const std::string& text, size_t size) {
    std::string s;
    while (s.size() < size) s += text;
    return s;
}

TEST(FollowFile, AppendsMatchAFullRecount) {
    // Lines of 100 bytes: byte 29999, the last of block 1, ends line 300.
    const std::string lines = Repeated(Filled(99) + "\n", 30000);
    const std::string toSeam = lines.substr(0, 29999) + "\r";
    struct Case {
        const char* name;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"CR LF split across two writes", {"abc\r", "\ndef\r", "\n"}},
        {"CR then another CR", {"a\r", "\r", "b"}},
        {"unterminated line continued", {"ab", "cd", "ef\ngh"}},
        {"empty file grows", {"", "x\n", "y"}},
        {"empty file gets a lone LF", {"", "\n"}},
        {"CR LF split at the block seam", {toSeam, "\nnext\n"}},
        {"last line crosses the seam", {lines.substr(0, 29995), "abcdefghij\n"}},
        {"block filled exactly, then more", {lines, "z\r\n"}},
        {"many blocks at once", {"head\n", Repeated("some log line\r\nanother\n", 100000)}},
    };
    DocumentSettings s;
    s.MaxLineLen = 1024;
    for (const Case& c : cases) {
        FakeDoc f(s);
        std::string bytes = c.writes[0];
        ASSERT_EQ(f.Open(bytes), 0) << c.name;
        AllLines(f);   // walk once, so line starts are learnt before the file grows
        for (size_t i = 1; i < c.writes.size(); ++i) {
            bytes += c.writes[i];
            ASSERT_EQ(Append(f, c.writes[i]), FileChange::Grown) << c.name << " write " << i;
            ExpectSameAsRecount(f, bytes, std::string(c.name) + " after write " + std::to_string(i));
        }
    }
}

TEST(FollowFile, RandomWritesMatchAFullRecount) {
    // Line ends and short lines cut at arbitrary points, across several blocks.
    std::mt19937 rng(7);
    const char alphabet[] = {'\r', '\n', 'a', 'b', ' ', '\r', '\n'};
    DocumentSettings s;
    s.MaxLineLen = 1024;
    FakeDoc f(s);
    std::string bytes = "start";
    ASSERT_EQ(f.Open(bytes), 0);
    for (int step = 0; step < 60; ++step) {
        std::string more(rng() % 5000 + 1, ' ');
        for (char& ch : more) ch = alphabet[rng() % sizeof alphabet];
        bytes += more;
        ASSERT_EQ(Append(f, more), FileChange::Grown) << "step " << step;
        if (step % 10 == 9) ExpectSameAsRecount(f, bytes, "step " + std::to_string(step));
        f.Line(static_cast<int64_t>(rng() % static_cast<unsigned>(f.doc.Index.LineCount)) + 1);
    }
    ExpectSameAsRecount(f, bytes, "end");
}

TEST(FollowFile, ShownBytesThatChangedAskForAReload) {
    const std::string log = Repeated("line of the log\n", 70000);
    // restamped: the modification time changed within the same second.
    struct Case {
        const char* name;
        std::string now;
        int64_t time;
        FileChange expected;
        bool restamped = false;
    };
    const Case cases[] = {
        {"truncated to 0", "", 1000000, FileChange::Reload},
        {"truncated mid-line", log.substr(0, 40007), 1000000, FileChange::Reload},
        {"truncated to a block boundary", log.substr(0, 30000), 1000000, FileChange::Reload},
        {"copy-truncate, then more written than before", Repeated("new entry\n", log.size() + 100), 1000000,
         FileChange::Reload},
        {"rewritten in place, same size", std::string(log).replace(log.size() - 5, 4, "LINE"), 1000001,
         FileChange::Reload},
        {"touched, same bytes", log, 1000001, FileChange::Reload},
        {"rewritten in place within the same second", std::string(log).replace(10, 4, "LINE"), 1000000,
         FileChange::Reload, true},
        {"unchanged", log, 1000000, FileChange::None},
        {"grown", log + "more\n", 1000002, FileChange::Grown},
    };
    for (const Case& c : cases) {
        FakeDoc f;
        ASSERT_EQ(f.Open(log), 0) << c.name;
        FakeFile& file = f.src.files["doc.txt"];
        file.bytes = c.now;
        file.time = c.time;
        EXPECT_EQ(FollowFile(f.doc, static_cast<int64_t>(c.now.size()), c.time, c.restamped), c.expected) << c.name;
        if (c.expected == FileChange::Reload) {
            // What the program then shows: the file as it is now, nothing of the old one.
            ASSERT_EQ(f.Open(c.now), 0) << c.name;
            EXPECT_EQ(AllLines(f), ReferenceLines(c.now)) << c.name;
        }
    }
}

TEST(FollowFile, GrowthIsAnAppendOnlyWhenTheIndexedBytesAreUnchanged) {
    // Six blocks of numbered lines of one length, so that a line rewritten at the same
    // length leaves the old end where it was: "cat new > log" with one earlier line changed
    // and more lines after it. No spare buffers: the block in view is the only one held,
    // so each case shows one of the checks alone.
    std::string log;
    for (int i = 1; log.size() < 5 * 30000 + 1234; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "entry %06d of the log\n", i);
        log += line;
    }
    const size_t lineLength = 24;
    const std::string more = "one more entry at the end\n";
    const auto rewrite = [&](size_t at) {
        std::string s = log;
        s.replace(at, 5, "ENTRY");
        return s + more;
    };
    const int64_t viewLine = 3001;   // in block 3, which the view holds
    const size_t viewAt = (viewLine - 1) * lineLength;
    struct Case {
        const char* name;
        std::string now;
        FileChange expected;
    };
    const Case cases[] = {
        {"appended", log + more, FileChange::Grown},
        {"line 1 rewritten", rewrite(0), FileChange::Reload},
        {"a line of the first block rewritten", rewrite(29 * lineLength), FileChange::Reload},
        {"a line of the last block rewritten", rewrite(log.size() - 3 * lineLength), FileChange::Reload},
        {"the line in view rewritten", rewrite(viewAt), FileChange::Reload},
    };
    DocumentSettings settings;
    settings.Buffers = 0;
    for (const Case& c : cases) {
        FakeDoc f(settings);
        ASSERT_EQ(f.Open(log), 0) << c.name;
        ASSERT_EQ(f.doc.Cache.BlockCount, 6) << c.name;
        ASSERT_EQ(viewAt / 30000 + 1, 3u);
        // Read on past the line, as a view does: a jump alone glimpses its step, not the block.
        ASSERT_EQ(f.Line(viewLine), "entry 003001 of the log") << c.name;
        f.Line(viewLine + 1);
        ASSERT_EQ(f.doc.Cache.CurrentBlock, 3) << c.name;
        FakeFile& file = f.src.files["doc.txt"];
        ASSERT_EQ(c.now.compare(log.size() - EndBytesKept, EndBytesKept, log, log.size() - EndBytesKept), 0)
            << c.name << ": the old end is unchanged";
        file.bytes = c.now;
        file.time = 1000001;
        EXPECT_EQ(FollowFile(f.doc, static_cast<int64_t>(c.now.size()), 1000001), c.expected) << c.name;
        if (c.expected == FileChange::Grown) {
            ExpectSameAsRecount(f, c.now, c.name);
            // The fingerprints move on with the end: a rewrite after the append is seen too.
            const std::string later = rewrite(log.size() - lineLength) + more;
            file.bytes = later;
            EXPECT_EQ(FollowFile(f.doc, static_cast<int64_t>(later.size()), 1000002), FileChange::Reload)
                << c.name << ", then the old last line rewritten";
        }
    }
}

// Numbered lines of 24 bytes over several blocks, as a log is.
std::string NumberedLog(int64_t size) {
    std::string log;
    for (int i = 1; static_cast<int64_t>(log.size()) < size; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "entry %06d of the log\n", i);
        log += line;
    }
    return log;
}

// An editor rewrites the file in place at the same size, and the log is appended to before
// the watch looks: the size grew and the old end is where it was, yet a block the sample
// does not hold counts other line ends. Whatever the watch is told must reload.
TEST(FollowFile, ARewriteThatMovesLineEndsWithAnAppendAsksForAReload) {
    const std::string log = NumberedLog(6 * 30000 + 1234);   // 7 blocks
    const std::string more = "one more entry at the end\n";
    // The LF of the line that ends at the first line end at or after offset at.
    const auto lfFrom = [&](size_t at) { return log.find('\n', at); };
    const auto edited = [&](std::vector<std::pair<size_t, char>> changes) {
        std::string s = log;
        for (const auto& [at, c] : changes) s[at] = c;
        return s + more;
    };
    struct Case {
        const char* name;
        std::string now;
    };
    // Block 3 is 60000..89999; its step 2 begins at 60000 + 8192.
    const size_t inBlock3 = lfFrom(70000);
    const size_t stepSeam = lfFrom(60000 + 8192 - 30);
    const Case cases[] = {
        {"two lines joined in block 3", edited({{inBlock3, ' '}})},
        {"a line split in block 4", edited({{95000, '\n'}})},
        {"a line joined in block 2, another split in block 5", edited({{lfFrom(40000), ' '}, {130000, '\n'}})},
        {"a line end moved across a 4096-byte step of block 3", edited({{stepSeam, ' '}, {stepSeam + 40, '\n'}})},
        {"two lines joined in the block before the last", edited({{lfFrom(160000), ' '}})},
    };
    for (const Case& c : cases) {
        FakeDoc f;
        ASSERT_EQ(f.Open(log), 0) << c.name;
        ASSERT_EQ(f.doc.Cache.BlockCount, 7) << c.name;
        // Read near the end, as a follower does; the edited blocks are not in memory.
        f.Line(f.doc.Index.LineCount - 1);
        f.Line(f.doc.Index.LineCount);
        ASSERT_EQ(c.now.size(), log.size() + more.size()) << c.name;
        const size_t lastBlock = log.size() / 30000 * 30000;
        ASSERT_EQ(c.now.compare(lastBlock, log.size() - lastBlock, log, lastBlock), 0)
            << c.name << ": the last block and the last bytes are as they were";
        ASSERT_EQ(c.now.compare(0, 30000, log, 0, 30000), 0) << c.name << ": the first block is as it was";
        FakeFile& file = f.src.files["doc.txt"];
        file.bytes = c.now;
        file.time = 1000001;
        EXPECT_EQ(FollowFile(f.doc, static_cast<int64_t>(c.now.size()), 1000001), FileChange::Reload) << c.name;
    }
}

// Past RecheckBytes a growth checks a share of the blocks: the rest are checked on the
// looks between changes, a share each, and a block the view reads is checked at once.
TEST(FollowFile, ARewriteFarFromTheChecksIsFoundWithinABoundedNumberOfLooks) {
    const std::string log = NumberedLog(4 * RecheckBytes);
    const int64_t blocks = (static_cast<int64_t>(log.size()) + 29999) / 30000;
    const int64_t perLook = RecheckBytes / 30000;
    // Joined near the end, where the checks in turn (from block 2) come last.
    const size_t joined = log.find('\n', log.size() - 3 * 30000);
    const int64_t joinedBlock = static_cast<int64_t>(joined) / 30000 + 1;
    ASSERT_GT(joinedBlock, 2 + 2 * perLook);
    ASSERT_LT(joinedBlock, blocks);
    std::string now = log;
    now[joined] = ' ';
    now += "one more entry at the end\n";
    for (const bool viewed : {false, true}) {
        SCOPED_TRACE(viewed ? "the view reads the rewritten block" : "nothing reads it");
        FakeDoc f;
        ASSERT_EQ(f.Open(log), 0);
        const int64_t joinedLine = static_cast<int64_t>(joined / 24) + 1;
        FakeFile& file = f.src.files["doc.txt"];
        file.bytes = now;
        file.time = 1000001;
        // The growth checks its share, blocks 2 onwards: not yet the rewritten one.
        ASSERT_EQ(FollowFile(f.doc, static_cast<int64_t>(now.size()), 1000001), FileChange::Grown);
        if (viewed) {
            // Read on past the line, as a view does: a jump alone glimpses a step of the block.
            f.Line(joinedLine);
            f.Line(joinedLine + 1);
            EXPECT_EQ(RecheckFollowed(f.doc), FileChange::Reload);
            continue;
        }
        int looks = 1;
        while (RecheckFollowed(f.doc) == FileChange::None && looks < 100) ++looks;
        EXPECT_LE(looks, (blocks - 2 + perLook - 1) / perLook) << "every block checked within a pass";
        EXPECT_GT(looks, 1) << "the first look does not reach the rewritten block";
    }
}

// ASCII text in units of one byte, or of two with a zero byte before or after each.
std::string InUnits(const std::string& text, int unit, bool bigEndian) {
    if (unit == 1) return text;
    std::string out;
    for (char ch : text) out += bigEndian ? std::string(1, '\0') + ch : std::string(1, ch) + '\0';
    return out;
}

// What was counted right is never taken for a rewrite: a log that grows by every kind of
// piece, with CR LF split at block seams, in every encoding, read here and there between
// growths and checked whole between them, is followed to its end without a reload.
TEST(FollowFile, UnchangedBlocksPassTheirChecks) {
    struct Case {
        const char* name;
        std::string mark;   // byte-order mark
        int unit;           // bytes a character
        bool bigEndian;
    };
    const Case cases[] = {
        {"8-bit", "", 1, false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF", 1, false},
        {"UTF-16 LE", "\xFF\xFE", 2, false},
        {"UTF-16 BE", "\xFE\xFF", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto encode = [&](const std::string& text) { return InUnits(text, c.unit, c.bigEndian); };
        // Lines end in CR LF, LF and CR. The first block ends with a CR whose LF opens the next.
        const size_t firstChars = 30000 / c.unit - 1 - c.mark.size() / c.unit;
        std::string first;
        while (first.size() + 101 < firstChars) first += std::string(99, 'a') + "\n";
        first += std::string(firstChars - first.size(), 'a') + "\r\n";
        std::string bytes = c.mark + encode(first);
        DocumentSettings s;
        s.MaxLineLen = 1024;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(bytes), 0);
        ASSERT_TRUE(f.doc.Index.IsText);
        std::mt19937 rng(11);
        for (int step = 0; step < 40; ++step) {
            std::string text;
            const size_t want = rng() % 80000 / c.unit + 1;
            while (text.size() < want) {
                text += std::string(rng() % 300, static_cast<char>('b' + rng() % 20));
                const char* ends[] = {"\r\n", "\n", "\r"};
                text += ends[rng() % 3];
            }
            // Pieces end anywhere, even between a CR and its LF.
            const std::string more = encode(text.substr(0, want));
            bytes += more;
            ASSERT_EQ(Append(f, more), FileChange::Grown) << "step " << step;
            f.Line(static_cast<int64_t>(rng() % static_cast<unsigned>(f.doc.Index.LineCount)) + 1);
            f.Line(f.doc.Index.LineCount / 2);
            f.Line(f.doc.Index.LineCount / 2 + 1);
            for (int k = 0; k < 2; ++k) ASSERT_EQ(RecheckFollowed(f.doc), FileChange::None) << "step " << step;
        }
        ASSERT_GT(f.doc.Cache.FileSize, RecheckBytes + 2 * 30000) << "the checks went round in turn";
        for (int look = 0; look < 10 && f.doc.Index.RecheckOwed > 0; ++look)
            ASSERT_EQ(RecheckFollowed(f.doc), FileChange::None);
        EXPECT_EQ(f.doc.Index.RecheckOwed, 0);
        for (int64_t l = 1; l <= f.doc.Index.LineCount; l += 97) f.Line(l);
        EXPECT_EQ(RecheckFollowed(f.doc), FileChange::None);
        FakeDoc fresh(s);
        ASSERT_EQ(fresh.Open(bytes), 0);
        EXPECT_EQ(f.doc.Index.LineCounts, fresh.doc.Index.LineCounts);
    }
}

TEST(FollowFile, GrowthThatChangesTheKindOfDocumentAsksForAReload) {
    struct Case {
        const char* name;
        std::string start, more;
        int64_t maxTextSize;
    };
    const Case cases[] = {
        {"a line too long for text", "short\n", Filled(2000), 12},
        {"past the size counted for text", Filled(100) + "\n", Filled(1048576), 1},
    };
    for (const Case& c : cases) {
        DocumentSettings s;
        s.MaxTextSize = c.maxTextSize;
        FakeDoc f(s);
        ASSERT_EQ(f.Open(c.start), 0) << c.name;
        ASSERT_TRUE(f.doc.Index.IsText) << c.name;
        EXPECT_EQ(Append(f, c.more), FileChange::Reload) << c.name;
    }
}

TEST(FollowFile, AHexDocumentGrowsByItsBytes) {
    DocumentSettings s;
    s.FixedLineLen = 16;
    s.MaxTextSize = -1;   // nothing is counted as text
    FakeDoc f(s);
    ASSERT_EQ(f.Open(Filled(29990, 'a')), 0);
    ASSERT_FALSE(f.doc.Index.IsText);
    SeekOffset(f.doc, 29984);
    int len = 0;
    ReadBytes(f.doc, len, 16);   // the old last block is current
    ASSERT_EQ(Append(f, Filled(40, 'b')), FileChange::Grown);
    EXPECT_EQ(f.doc.Index.LineCount, (29990 + 40 + 15) / 16);
    EXPECT_EQ(f.doc.Cache.BlockCount, 2);
    SeekOffset(f.doc, 29984);
    const char* row = ReadBytes(f.doc, len, 64);
    EXPECT_EQ(std::string(row, static_cast<size_t>(len)), Filled(6, 'a') + Filled(40, 'b'));
}

}   // namespace
