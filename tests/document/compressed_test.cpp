// Compressed logs read in place, checked against what gzip's, zstd's, xz's, bzip2's and
// lz4's own tools make of the same files: every byte read in order, a sample of offsets read
// at random, reads across the checkpoints, joined members and frames, cut and damaged
// files, and the document's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include "document/compressed.h"
#include "document/compressed_testutil.h"
#include "document/lineindex.h"

namespace {

namespace fs = std::filesystem;
using namespace compressedtest;

TEST_F(Compressed, EveryByteInOrderAndAtRandomMatchesTheTool) {
    const std::string text = LogText(6 << 20, 1);
    for (const Tool& t : {Gzip, Zstd, Xz, Bzip2, Lz4}) {
        SCOPED_TRACE(t.cat);
        const std::string file = Make("app.log", text, t.compress, t.suffix);
        const std::string ref = Output(std::string(t.cat) + " '" + file + "'");
        ASSERT_TRUE(ref == text);
        // Small spacing and few checkpoints: they are thinned several times over.
        auto s = Source(64 << 10, 8);
        ASSERT_TRUE(s->Open(file.c_str()));
        EXPECT_TRUE(s->Compressed());
        EXPECT_FALSE(s->SizeKnown());
        EXPECT_TRUE(ReadAll(*s) == ref);
        EXPECT_TRUE(s->SizeKnown());
        EXPECT_EQ(s->Size(), static_cast<int64_t>(ref.size()));
        const CompressionFacts f = s->Facts();
        EXPECT_EQ(f.Kind, t.kind);
        EXPECT_EQ(f.StoredSize, static_cast<int64_t>(fs::file_size(file)));
        EXPECT_FALSE(f.Damaged);

        std::mt19937 rng(7);
        std::vector<int64_t> offsets;
        for (int i = 0; i < 300; ++i) offsets.push_back(static_cast<int64_t>(rng() % (ref.size() + 100)));
        ExpectReads(*s, ref, offsets, 30000);
        ExpectReads(*s, ref, {static_cast<int64_t>(ref.size()) - 1, static_cast<int64_t>(ref.size()), 0}, 4096);
        // In order again, as a search reads: the runs ahead are made by the read-ahead while
        // these are read, and reads elsewhere cut in between them.
        std::string again;
        std::vector<char> buf(30000);
        for (int64_t at = 0, k = 0;; ++k) {
            const int64_t got = s->ReadAt(at, buf.data(), static_cast<int64_t>(buf.size()));
            if (got <= 0) break;
            again.append(buf.data(), static_cast<size_t>(got));
            at += got;
            if (k % 37 == 36) ExpectReads(*s, ref, {offsets[static_cast<size_t>(k) % offsets.size()]}, 5000);
        }
        EXPECT_TRUE(again == ref);
        fs::remove(file);
    }
}

TEST_F(Compressed, ReadsAcrossEveryCheckpointMatch) {
    const std::string text = LogText(3 << 20, 2);
    const std::string file = Make("sys.log", text, "gzip -9", ".gz");
    const std::string ref = Output("zcat '" + file + "'");
    auto s = Source(32 << 10, 4096);
    ASSERT_TRUE(s->Open(file.c_str()));
    ASSERT_TRUE(ReadAll(*s) == ref);
    const std::vector<int64_t> points = s->CheckpointOffsets();
    // gzip -9 on this text makes blocks far apart: a checkpoint for nearly every one.
    ASSERT_GT(points.size(), 10u);
    std::vector<int64_t> around;
    // Backwards, so that each read starts the decoder again from a checkpoint.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        for (int64_t d : {-3, -1, 0, 1, 2}) around.push_back(std::max<int64_t>(0, *it + d));
    ExpectReads(*s, ref, around, 5);
    ExpectReads(*s, ref, around, 70000);
}

TEST_F(Compressed, CheckpointsStayWithinTheirMemory) {
    const std::string text = LogText(8 << 20, 3);
    const std::string file = Make("big.log", text, "gzip -1", ".gz");
    auto s = Source(16 << 10, 16);
    ASSERT_TRUE(s->Open(file.c_str()));
    ASSERT_EQ(ReadAll(*s).size(), text.size());
    const std::vector<int64_t> points = s->CheckpointOffsets();
    EXPECT_LE(points.size(), 16u);
    EXPECT_GE(points.size(), 8u);   // thinned to half, never to nothing
    EXPECT_LE(s->CheckpointMemory(), 16 * 32768);
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
}

TEST_F(Compressed, JoinedMembersAndFramesReadAsOne) {
    const std::string a = LogText(700000, 4), b = LogText(1300000, 5);
    for (const Tool& t : {Gzip, Zstd, Xz, Bzip2, Lz4}) {
        SCOPED_TRACE(t.cat);
        const std::string fa = Make("a.log", a, t.compress, t.suffix);
        const std::string fb = Make("b.log", b, t.compress, t.suffix);
        const std::string fe = Make("e.log", "", t.compress, t.suffix);   // an empty member
        const std::string joined = Path("joined") + t.suffix;
        ASSERT_EQ(std::system(("cat '" + fa + "' '" + fe + "' '" + fb + "' '" + fa + "' > '" + joined + "'").c_str()),
                  0);
        const std::string ref = Output(std::string(t.cat) + " '" + joined + "'");
        ASSERT_TRUE(ref == a + b + a);
        auto s = Source(100 << 10, 64);
        ASSERT_TRUE(s->Open(joined.c_str()));
        EXPECT_TRUE(ReadAll(*s) == ref);
        EXPECT_FALSE(s->Facts().Damaged);
        // Across the seams, from checkpoints after them and before them.
        const int64_t seam1 = static_cast<int64_t>(a.size()), seam2 = seam1 + static_cast<int64_t>(b.size());
        ExpectReads(*s, ref, {seam2 + 5, seam2 - 7, seam1 + 1, seam1 - 9, 0, seam2 + 400000}, 20000);
    }
}

// zstd inside one frame: checkpoints between blocks hold a copy of the decoder and the
// window, and a read far from the cursor starts there. Small windows make the ring wrap
// often and the checkpoints come close together; frames of different windows, a
// skippable frame and a frame without checksum are joined, as `cat` joins them.
TEST_F(Compressed, ZstdReadsFromCheckpointsInsideFramesMatchTheTool) {
    const std::string a = LogText(9 << 20, 21), b = LogText(3 << 20, 22), c = LogText(5 << 20, 23);
    const std::string fa = Make("a.log", a, "zstd -q --rm -3 --zstd=wlog=17", ".zst");
    const std::string fb = Make("b.log", b, "zstd -q --rm -1 --no-check --zstd=wlog=19", ".zst");
    const std::string fc = Make("c.log", c, "zstd -q --rm -19 --zstd=wlog=12", ".zst");
    // A skippable frame: magic 0x184D2A5? and 16 bytes of its own.
    const std::string skip = std::string("\x53\x2a\x4d\x18\x10\0\0\0", 8) + std::string(16, 'x');
    WriteWhole(Path("skip.bin"), skip);
    const std::string joined = Path("joined.zst");
    ASSERT_EQ(std::system(
                  ("cat '" + fa + "' '" + Path("skip.bin") + "' '" + fb + "' '" + fc + "' > '" + joined + "'").c_str()),
              0);
    struct Case {
        const char* name;
        std::string file;
        int64_t memory;
    } cases[] = {
        {"one frame", fa, 32 << 20},
        {"joined frames", joined, 32 << 20},
        {"little memory", fa, 1 << 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string ref = Output("zstdcat '" + k.file + "'");
        ASSERT_GT(ref.size(), a.size() - 1);
        auto s = Source(64 << 10, 1024, k.memory);
        ASSERT_TRUE(s->Open(k.file.c_str()));
        ASSERT_TRUE(ReadAll(*s) == ref);
        EXPECT_FALSE(s->Facts().Damaged);
        const std::vector<int64_t> points = s->CheckpointOffsets();
        EXPECT_LE(s->CheckpointMemory(), k.memory);
        // 128 KB windows: one checkpoint every 1 MB inside the first frame, fewer where
        // the memory is short.
        int inFirst = 0;
        for (int64_t p : points) inFirst += p > 0 && p < static_cast<int64_t>(a.size());
        EXPECT_GE(inFirst, k.memory < (4 << 20) ? 2 : 7);
        std::vector<int64_t> around;
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            for (int64_t d : {-3, -1, 0, 1, 200000})
                around.push_back(std::clamp<int64_t>(*it + d, 0, static_cast<int64_t>(ref.size())));
        ExpectReads(*s, ref, around, 5);
        ExpectReads(*s, ref, around, 70000);
        std::mt19937 rng(31);
        std::vector<int64_t> offsets;
        for (int i = 0; i < 200; ++i) offsets.push_back(static_cast<int64_t>(rng() % (ref.size() + 1)));
        ExpectReads(*s, ref, offsets, 30000);
    }
    // Cut inside the frame: what was made stays readable from its checkpoints.
    const std::string whole = ReadWhole(fa);
    WriteWhole(Path("cut.zst"), whole.substr(0, whole.size() * 3 / 4));
    auto s = Source(64 << 10, 1024);
    ASSERT_TRUE(s->Open(Path("cut.zst").c_str()));
    const std::string got = ReadAll(*s);
    EXPECT_TRUE(s->Facts().Damaged);
    ASSERT_GT(got.size(), a.size() / 2);
    EXPECT_TRUE(got == a.substr(0, got.size()));
    ExpectReads(*s, got, {static_cast<int64_t>(got.size()) - 10, 100, static_cast<int64_t>(got.size()) / 2}, 30000);
}

TEST_F(Compressed, CutOrDamagedFileShowsWhatTheToolShowsAndSaysSo) {
    const std::string text = LogText(2 << 20, 6);
    for (const Tool& t : {Gzip, Zstd, Xz, Bzip2, Lz4}) {
        SCOPED_TRACE(t.cat);
        const std::string file = Make("c.log", text, t.compress, t.suffix);
        const std::string whole = ReadWhole(file);
        struct Case {
            const char* name;
            std::string bytes;
        };
        std::string flipped = whole;
        flipped[flipped.size() / 2] ^= 0x55;
        const Case cases[] = {
            {"cut in the middle", whole.substr(0, whole.size() / 2)},
            {"cut in the trailer", whole.substr(0, whole.size() - 3)},
            {"a byte changed", flipped},
            {"header only", whole.substr(0, 12)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = Path("cut") + t.suffix;
            WriteWhole(path, c.bytes);
            const std::string ref = Output(std::string(t.cat) + " '" + path + "'");
            auto s = Source(64 << 10, 32);
            ASSERT_TRUE(s->Open(path.c_str()));
            const std::string got = ReadAll(*s);
            const CompressionFacts f = s->Facts();
            EXPECT_TRUE(f.Damaged);
            EXPECT_TRUE(f.SizeKnown);
            EXPECT_EQ(f.Size, static_cast<int64_t>(got.size()));
            // What the tool writes before it gives up, and nothing made up: the shorter of the
            // two starts the longer (the tool writes in pieces of its own).
            const size_t common = std::min(got.size(), ref.size());
            EXPECT_TRUE(got.compare(0, common, ref, 0, common) == 0);
            EXPECT_GE(got.size() + 70000, ref.size());
            // Cut short, the bytes shown are the text's own start.
            if (c.bytes.size() < whole.size()) {
                EXPECT_TRUE(got == text.substr(0, got.size()));
            }
        }
        fs::remove(file);
    }
}

TEST_F(Compressed, PlainFilesAndStoredBytesPassThrough) {
    const std::string text = LogText(100000, 8);
    WriteWhole(dir / "plain.log", text);
    auto s = Source();
    ASSERT_TRUE(s->Open(Path("plain.log").c_str()));
    EXPECT_FALSE(s->Compressed());
    EXPECT_TRUE(s->SizeKnown());
    EXPECT_TRUE(ReadAll(*s) == text);

    const std::string file = Make("z.log", text, "gzip -6", ".gz");
    s->ShowStoredBytes(true);
    ASSERT_TRUE(s->Open(file.c_str()));
    EXPECT_FALSE(s->Compressed());
    EXPECT_TRUE(ReadAll(*s) == ReadWhole(file));
    s->ShowStoredBytes(false);
    ASSERT_TRUE(s->Open(file.c_str()));
    EXPECT_TRUE(s->Compressed());
    EXPECT_TRUE(ReadAll(*s) == text);
    // Opened again unchanged (a handle let go while minimised): nothing is lost.
    s->Close();
    ASSERT_TRUE(s->Open(file.c_str()));
    EXPECT_TRUE(s->SizeKnown());
    ExpectReads(*s, text, {50000, 0}, 1000);
}

TEST(CompressionKinds, MagicBytes) {
    struct Case {
        std::string head;
        Compression kind;
    } cases[] = {
        {std::string("\x1f\x8b\x08\x00", 4), Compression::Gzip},
        {std::string("\x1f\x8b\x07\x00", 4), Compression::None},   // no deflate: not ours to read
        {std::string("\x28\xb5\x2f\xfd", 4), Compression::Zstd},
        {std::string("\x28\xb5\x2f", 3), Compression::None},
        {std::string("\xfd"
                     "7zXZ\0\0\x04",
                     8),
         Compression::Xz},
        {std::string("\xfd"
                     "7zXZ",
                     5),
         Compression::None},
        {"PK\x03\x04", Compression::None},
        {"", Compression::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectCompression(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()), c.kind);
}

// The document over a compressed source: its lines are zcat's lines, whatever the size
// limit for text, and a count stopped by Esc leaves what was made so far.
class CompressedDocument : public Compressed {
protected:
    std::unique_ptr<CompressedSource> src = Source(128 << 10, 64);
    Document doc;
    FileKindInfo info;
    void OpenDoc(const std::string& path) {
        doc.Settings.MaxTextSize = 1;   // 1 MB: a plain file this size would not be text
        doc.Cache.Source = src.get();
        ASSERT_TRUE(PrepareCache(doc));
        ASSERT_EQ(OpenDocument(doc, path.c_str(), info), OpenResult::Opened);
    }
    void TearDown() override {
        ReleaseCache(doc);
        Compressed::TearDown();
    }
};

TEST_F(CompressedDocument, EveryLineIsTheToolsLine) {
    std::string text = LogText(5 << 20, 9);
    text += "last line without an end";
    for (const Tool& t : {Gzip, Zstd, Xz, Bzip2, Lz4}) {
        SCOPED_TRACE(t.cat);
        const std::string file = Make("doc.log", text, t.compress, t.suffix);
        OpenDoc(file);
        const std::string ref = Output(std::string(t.cat) + " '" + file + "'");
        std::vector<std::string> lines;
        for (size_t at = 0; at <= ref.size();) {
            size_t end = ref.find('\n', at);
            if (end == std::string::npos) end = ref.size();
            lines.push_back(ref.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_TRUE(doc.Index.IsText);
        EXPECT_EQ(doc.Cache.FileSize, static_cast<int64_t>(ref.size()));
        ASSERT_EQ(doc.Index.LineCount, static_cast<int64_t>(lines.size()));
        for (int64_t i = 1; i <= doc.Index.LineCount; ++i) {
            int len = 0;
            const char* l = GetLine(doc, i, len);
            ASSERT_EQ(std::string(l, static_cast<size_t>(len)), lines[static_cast<size_t>(i - 1)]) << "line " << i;
        }
        // Jumps back and forth, as Goto does.
        std::mt19937 rng(11);
        for (int k = 0; k < 200; ++k) {
            const int64_t i = 1 + static_cast<int64_t>(rng() % lines.size());
            int len = 0;
            const char* l = GetLine(doc, i, len);
            ASSERT_EQ(std::string(l, static_cast<size_t>(len)), lines[static_cast<size_t>(i - 1)]) << "line " << i;
        }
        ReleaseCache(doc);
        fs::remove(file);
    }
}

TEST_F(CompressedDocument, CountStoppedKeepsWhatWasMade) {
    const std::string text = LogText(6 << 20, 10);
    const std::string file = Make("stop.log", text, "gzip -6", ".gz");
    int calls = 0;
    doc.CountProgress = [&](int64_t done, int64_t total) {
        EXPECT_LE(done, total);
        EXPECT_EQ(total, static_cast<int64_t>(fs::file_size(file)));
        return ++calls < 2;
    };
    OpenDoc(file);
    EXPECT_FALSE(doc.Index.IsText);
    EXPECT_FALSE(src->SizeKnown());
    EXPECT_GT(doc.Cache.FileSize, 0);
    EXPECT_LT(doc.Cache.FileSize, static_cast<int64_t>(text.size()));
    std::string got(static_cast<size_t>(doc.Cache.FileSize), '\0');
    EXPECT_EQ(ReadAt(doc, 0, got.data(), doc.Cache.FileSize), doc.Cache.FileSize);
    EXPECT_TRUE(got == text.substr(0, got.size()));
}

TEST_F(CompressedDocument, BinaryContentIsReadToItsEndForItsSize) {
    // Found to be no text while counting (no line end), or before (a program's header).
    std::string bytes(3 << 20, '\0');
    std::mt19937 rng(12);
    for (char& c : bytes) c = static_cast<char>(rng() % 7 == 0 ? rng() % 200 + 20 : 'a');
    std::string program = bytes;
    program.replace(0, 64, std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0", 16) + std::string(48, '\0'));
    for (const std::string* content : {&bytes, &program}) {
        const std::string file = Make("bin", *content, "gzip -6", ".gz");
        doc.Settings.MaxLineLen = 512;   // with no limit, its one long line would be text
        OpenDoc(file);
        EXPECT_FALSE(doc.Index.IsText);
        EXPECT_TRUE(src->SizeKnown());
        EXPECT_EQ(doc.Cache.FileSize, static_cast<int64_t>(content->size()));
        std::string tail(100, '\0');
        EXPECT_EQ(ReadAt(doc, doc.Cache.FileSize - 100, tail.data(), 100), 100);
        EXPECT_TRUE(tail == content->substr(content->size() - 100));
        ReleaseCache(doc);
        fs::remove(file);
    }
}

}   // namespace
