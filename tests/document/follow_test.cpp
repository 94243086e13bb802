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

// Between the first and the last block only the line ends are checked again: an editor
// that joins two lines and saves in place at the same size, before the writer appends,
// changes no sampled byte, but every line number after the edit.
TEST(FollowFile, AnEditInPlaceThatChangesTheLineCountIsSeen) {
    // CR LF lines of 7 bytes: the seam after block 4 (byte 120000) falls between a CR and
    // its LF, which the index counts in block 5.
    const std::string crlf = Repeated("abcde\r\n", 6 * 30000 + 100);
    const auto utf16 = [](const std::string& ascii) {
        std::string s = "\xFF\xFE";
        for (char ch : ascii) s += std::string{ch, '\0'};
        return s;
    };
    const auto edit = [](std::string s, size_t at, const std::string& with) {
        return s.replace(at, with.size(), with);
    };
    const size_t middle = 3 * 30000 + 7 * 10 + 4;   // a CR in block 4
    const std::string wide = utf16(Repeated("line\n", 3 * 15000 + 20));
    const size_t wideMiddle = 2 + 2 * 30000 + 2 * (5 * 7 + 4);   // an LF unit in block 3
    struct Case {
        const char* name;
        std::string before, after;   // after: the file before the append
        FileChange expected;
    };
    const Case cases[] = {
        {"unchanged, a CR LF split by a seam", crlf, crlf, FileChange::Grown},
        {"two lines joined", crlf, edit(crlf, middle, "  "), FileChange::Reload},
        {"a line split in two", crlf, edit(crlf, middle - 3, "\n"), FileChange::Reload},
        {"a CR LF made a lone CR: as many lines", crlf, edit(crlf, middle + 1, " "), FileChange::Grown},
        {"text changed, as many lines", crlf, edit(crlf, middle - 4, "ABCD"), FileChange::Grown},
        {"UTF-16, unchanged", wide, wide, FileChange::Grown},
        {"UTF-16, two lines joined", wide, edit(wide, wideMiddle, std::string(" \0", 2)), FileChange::Reload},
    };
    DocumentSettings settings;
    settings.Buffers = 0;
    for (const Case& c : cases) {
        FakeDoc f(settings);
        ASSERT_EQ(f.Open(c.before), 0) << c.name;
        ASSERT_GE(f.doc.Cache.BlockCount, 4) << c.name;
        const std::string more = IsUtf16(f.doc.Encoding) ? std::string("n\0e\0w\0\n\0", 8) : std::string("new\r\n");
        FakeFile& file = f.src.files["doc.txt"];
        file.bytes = c.after;
        EXPECT_EQ(Append(f, more), c.expected) << c.name;
        if (c.expected != FileChange::Grown || c.before != c.after) continue;
        if (!IsUtf16(f.doc.Encoding)) {
            ExpectSameAsRecount(f, c.after + more, c.name);
        } else {   // the reference reading is 8-bit: UTF-16 is compared by its counts
            FakeDoc fresh(settings);
            ASSERT_EQ(fresh.Open(c.after + more), 0) << c.name;
            EXPECT_EQ(f.doc.Index.LineCounts, fresh.doc.Index.LineCounts) << c.name;
        }
    }
}

TEST(FollowFile, ALargeFileIsCheckedAgainInTurn) {
    // 200 blocks: an edit near the end is not seen by the first growth, but before the
    // blocks have all been checked once, a growth at least a block.
    std::string log = Repeated("a line of the log\n", 200 * 30000);
    DocumentSettings settings;
    settings.Buffers = 0;
    FakeDoc f(settings);
    ASSERT_EQ(f.Open(log), 0);
    FakeFile& file = f.src.files["doc.txt"];
    file.bytes.replace(190 * 30000 + 5, 1, " ");   // an LF of block 191
    EXPECT_EQ(Append(f, "one\n"), FileChange::Grown);
    int growths = 1;
    while (growths < 200 && Append(f, "more\n") == FileChange::Grown) ++growths;
    EXPECT_LT(growths, 200) << "the edit was never seen";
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
        s.MaxLineLen = 512;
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
