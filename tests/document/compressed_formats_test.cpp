// bzip2 and lz4 logs in the ways their tools write them, beyond the cases every format
// shares (compressed_test.cpp): pbzip2's stream for each block, bzip2's levels, lz4's
// linked blocks, block checksums and sizes, skippable frames; checkpoints inside them;
// and damage the tools find, named where it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include "base/ids.h"
#include "document/compressed.h"
#include "document/compressed_testutil.h"

namespace {

namespace fs = std::filesystem;
using namespace compressedtest;

// Reads far apart, back and forth, each started again from the checkpoint before it.
void ExpectRandomReads(CompressedSource& s, const std::string& ref, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<int64_t> offsets;
    for (int i = 0; i < 150; ++i) offsets.push_back(static_cast<int64_t>(rng() % (ref.size() + 1)));
    ExpectReads(s, ref, offsets, 25000);
    const std::vector<int64_t> points = s.CheckpointOffsets();
    std::vector<int64_t> around;
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        for (int64_t d : {-2, 0, 1})
            around.push_back(std::clamp<int64_t>(*it + d, 0, static_cast<int64_t>(ref.size())));
    ExpectReads(s, ref, around, 70000);
}

TEST_F(Compressed, Bzip2AndLz4AsTheirToolsWriteThemReadAsTheToolsReadThem) {
    const std::string text = LogText(5 << 20, 51);
    struct Case {
        const char* compress;
        const char* suffix;
        const char* cat;
        Compression kind;
        size_t minPoints;   // checkpoints inside the file at the spacing below
    } cases[] = {
        {"bzip2 -9", ".bz2", "bzcat", Compression::Bzip2, 4},                   // 900 KB blocks
        {"pbzip2 -q -p2 -b3", ".bz2", "bzcat", Compression::Bzip2, 8},          // a stream for every 300 KB
        {"lz4 -q -f -m --rm", ".lz4", "lz4cat", Compression::Lz4, 1},           // 4 MB independent blocks
        {"lz4 -q -f -m --rm -B5 -BD", ".lz4", "lz4cat", Compression::Lz4, 8},   // linked 256 KB blocks
        {"lz4 -q -f -m --rm -B4 -BX --content-size", ".lz4", "lz4cat", Compression::Lz4, 8},
        {"lz4 -q -f -m --rm -B4 --no-frame-crc", ".lz4", "lz4cat", Compression::Lz4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compress);
        const std::string file = Make("f.log", text, c.compress, c.suffix);
        ASSERT_TRUE(Output(std::string(c.cat) + " '" + file + "'") == text);
        auto s = Source(512 << 10, 256);
        ASSERT_TRUE(s->Open(file.c_str()));
        ASSERT_TRUE(s->Compressed());
        EXPECT_TRUE(ReadAll(*s) == text);
        const CompressionFacts f = s->Facts();
        EXPECT_EQ(f.Kind, c.kind);
        EXPECT_FALSE(f.Damaged);
        EXPECT_GE(s->CheckpointOffsets().size(), c.minPoints + 1);
        ExpectRandomReads(*s, text, 52);
        fs::remove(file);
    }
}

// A skippable frame before and between lz4 frames, and bzip2 files joined as cat joins them.
TEST_F(Compressed, SkippableFramesAndJoinedStreams) {
    const std::string a = LogText(600000, 53), b = LogText(900000, 54);
    const std::string skip = std::string("\x5a\x2a\x4d\x18\x05\0\0\0hello", 13);
    const std::string la = ReadWhole(Make("a.log", a, Lz4.compress, ".lz4"));
    const std::string lb = ReadWhole(Make("b.log", b, Lz4.compress, ".lz4"));
    WriteWhole(Path("j.lz4"), skip + la + skip + lb);
    const std::string ba = ReadWhole(Make("a.log", a, "bzip2 -1", ".bz2"));
    const std::string bb = ReadWhole(Make("b.log", b, "pbzip2 -q -p2 -b2", ".bz2"));
    WriteWhole(Path("j.bz2"), ba + bb + ba);
    struct Case {
        const char* file;
        const char* cat;
        std::string text;
    } cases[] = {{"j.lz4", "lz4cat", a + b}, {"j.bz2", "bzcat", a + b + a}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Output(std::string(c.cat) + " '" + Path(c.file) + "'") == c.text);
        auto s = Source(128 << 10, 256);
        ASSERT_TRUE(s->Open(Path(c.file).c_str()));
        EXPECT_TRUE(ReadAll(*s) == c.text);
        EXPECT_FALSE(s->Facts().Damaged);
        ExpectRandomReads(*s, c.text, 55);
    }
}

// Damage each tool finds: bzip2 checks a block's CRC once it has made the block's text,
// and lz4 its frame's checksum at the frame's end; a cut block is damage at its start.
TEST_F(Compressed, Bzip2AndLz4DamageIsNamedWhereTheToolFindsIt) {
    const std::string text = LogText(2 << 20, 56);
    // A byte changed in the middle of a bzip2 file (bzip2 finds it in that block's data or
    // CRC), and lz4's content checksum changed; both cut in half.
    const std::string bz = Make("d.log", text, "bzip2 -1", ".bz2");
    std::string bytes = ReadWhole(bz);
    const std::string lz = Make("d.log", text, "lz4 -q -f -m --rm -B4", ".lz4");
    std::string lbytes = ReadWhole(lz);
    struct Case {
        const char* name;
        const char* suffix;
        const char* cat;
        std::string bytes;
    };
    std::string flippedBz = bytes, flippedLz = lbytes;
    flippedBz[bytes.size() / 2] ^= 0x04;
    flippedLz[lbytes.size() - 2] ^= 0x04;   // the content checksum
    const Case cases[] = {
        {"bzip2, a byte changed", ".bz2", "bzcat", flippedBz},
        {"bzip2, cut", ".bz2", "bzcat", bytes.substr(0, bytes.size() / 2)},
        {"lz4, its checksum changed", ".lz4", "lz4cat", flippedLz},
        {"lz4, cut", ".lz4", "lz4cat", lbytes.substr(0, lbytes.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("bad") + c.suffix;
        WriteWhole(path, c.bytes);
        ASSERT_NE(std::system((std::string(c.cat) + " '" + path + "' >/dev/null 2>&1").c_str()), 0);
        const std::string ref = Output(std::string(c.cat) + " '" + path + "'");
        auto s = Source(64 << 10, 256);
        ASSERT_TRUE(s->Open(path.c_str()));
        const std::string got = ReadAll(*s);
        const CompressionFacts f = s->Facts();
        EXPECT_TRUE(f.Damaged);
        // What the tool made before it stopped, and nothing made up.
        const size_t common = std::min(got.size(), ref.size());
        EXPECT_TRUE(got.compare(0, common, ref, 0, common) == 0);
        EXPECT_GE(got.size() + 200000, ref.size());
        EXPECT_TRUE(got == text.substr(0, got.size()) || f.Fault == CompressionFault::CheckFailed);
        if (std::string(c.name) == "lz4, its checksum changed") {
            EXPECT_EQ(f.Fault, CompressionFault::CheckFailed);
            EXPECT_EQ(f.FaultPart, 1);
            EXPECT_TRUE(got == text);
            std::string args[3];
            EXPECT_EQ(CompressionFaultMessage(f, args), IDS_COMPRESSEDCHECK);
            EXPECT_EQ(args[0], "frame");
        }
    }
}

TEST(CompressionKinds, Bzip2AndLz4ByTheirBytes) {
    struct Case {
        std::string head;
        Compression kind;
    } cases[] = {
        {std::string("BZh91AY&SY", 10), Compression::Bzip2},
        {std::string("BZh1\x17\x72\x45\x38\x50\x90", 10), Compression::Bzip2},   // an empty stream
        {std::string("BZh0"
                     "1AY&SY",
                     10),
         Compression::None},
        {"BZh9 is how this line begins", Compression::None},
        {std::string("\x04\x22\x4d\x18\x64\x40\xa7", 7), Compression::Lz4},
        {std::string("\x04\x22\x4d\x18\xa4\x40\xa7", 7), Compression::None},   // version 10
        {std::string("\x02\x21\x4c\x18", 4), Compression::None},               // lz4's legacy format
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectCompression(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()), c.kind) << c.head;
}

}   // namespace
